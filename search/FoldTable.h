#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace search {

// The folding of every character of the basic plane on its own, computed once with Qt's tables.
// A character is plain when it folds the same wherever it stands: it is no mark, no surrogate and
// no Hangul jamo, and its folding holds none either, so nothing composes with a neighbour. A text
// of plain characters folds character by character, which is what makes a search of a large file
// cost about as much as decoding it.
class FoldTable {
public:
    static const FoldTable& instance();

    bool isPlain(char16_t unit) const { return m_plain[unit]; }
    bool foldsToItself(char16_t unit) const { return m_itself[unit]; }
    // The one unit a plain character folds to; 0 when it is not plain or folds to several.
    char16_t singleFoldOf(char16_t unit) const { return m_single[unit]; }
    QStringView foldOf(char16_t unit) const { return QStringView(m_pool).sliced(m_start[unit], m_length[unit]); }

private:
    FoldTable();

    QString m_pool;
    std::vector<std::uint32_t> m_start;
    std::vector<std::uint8_t> m_length;
    std::vector<bool> m_plain;
    std::vector<bool> m_itself;
    std::vector<char16_t> m_single;
};

} // namespace search

#include "search/FoldTable.h"

#include <QChar>

#include <algorithm>

namespace search {
namespace {

constexpr int kUnits = 0x10000;

QString foldedByQt(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC)
        .toUpper()
        .toCaseFolded()
        .normalized(QString::NormalizationForm_KC);
}

// A character that may compose with or reorder against its neighbours.
bool mayJoin(QChar character)
{
    return character.isSurrogate() || character.isMark() || character.combiningClass() != 0
        || character.script() == QChar::Script_Hangul;
}

} // namespace

const FoldTable& FoldTable::instance()
{
    // Built once, thread-safe, and never destroyed: a search stopped at the program's end may
    // still be folding its last slice.
    static const FoldTable* const table = new FoldTable;
    return *table;
}

FoldTable::FoldTable()
    : m_start(kUnits)
    , m_length(kUnits)
    , m_plain(kUnits)
    , m_itself(kUnits)
    , m_single(kUnits)
{
    for (int unit = 0; unit < kUnits; ++unit) {
        const QChar character(static_cast<char16_t>(unit));
        if (mayJoin(character))
            continue;
        const QString folded = foldedByQt(QString(character));
        if (folded.size() > 255 || std::any_of(folded.begin(), folded.end(), mayJoin))
            continue;
        m_plain[unit] = true;
        m_itself[unit] = folded.size() == 1 && folded[0] == character;
        if (folded.size() == 1)
            m_single[unit] = folded[0].unicode(); // U+0000 folds to itself and stays 0: the slow way
        m_start[unit] = static_cast<std::uint32_t>(m_pool.size());
        m_length[unit] = static_cast<std::uint8_t>(folded.size());
        m_pool.append(folded);
    }
}

} // namespace search

#pragma once

#include <QString>

#include <stop_token>
#include <vector>

namespace search {

// Whether hiragana and katakana count as the same letters.
enum class KanaMatching { Distinct, Alike };

// A span of characters (UTF-16 code units) in a text.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// Returns text as the search compares it: NFKC, fully case folded, NFKC again (folding may leave a
// sequence that composes), and with kana alike, every hiragana as its katakana. Qt's tables do
// the Unicode work, so both systems fold alike.
QString fold(QStringView text, KanaMatching kana);

// Sets folded to text's folding (without the kana step) when every character of text is plain
// (see FoldTable); false otherwise, folded then unspecified.
bool foldPlain(QStringView text, QString& folded);

// Turns every hiragana of text into its katakana.
void katakanaForHiragana(QString& text);

// A text folded together with the way back: each unit of the folded text knows the piece of the
// original it came from, so a hit in the folded text selects exactly the original characters.
class FoldedText {
public:
    // A stop request ends the work early, leaving a text that is only partly folded.
    FoldedText(QStringView original, KanaMatching kana, std::stop_token stop = {});

    const QString& text() const { return m_text; }
    // The span of the original that the folded units [start, start + length) came from.
    Span originalSpan(qsizetype start, qsizetype length) const;

private:
    void appendPiece(const QString& folded, qsizetype pieceStart, qsizetype pieceEnd);

    QString m_text;
    std::vector<Span> m_origins; // per folded unit: its original piece
};

} // namespace search

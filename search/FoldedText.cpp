#include "search/FoldedText.h"

#include "search/FoldTable.h"

#include <algorithm>

namespace search {
namespace {

// The kana blocks lie parallel: a hiragana and its katakana are 0x60 apart.
constexpr char16_t FirstHiragana = 0x3041;
constexpr char16_t LastHiragana = 0x3096;
constexpr char16_t HiraganaIterationMark = 0x309D;
constexpr char16_t HiraganaVoicedIterationMark = 0x309E;
constexpr char16_t KatakanaOffset = 0x60;

bool isHiragana(char16_t unit)
{
    return (unit >= FirstHiragana && unit <= LastHiragana) || unit == HiraganaIterationMark
        || unit == HiraganaVoicedIterationMark;
}

} // namespace

void katakanaForHiragana(QString& text)
{
    for (QChar& character : text) {
        if (isHiragana(character.unicode()))
            character = QChar(static_cast<char16_t>(character.unicode() + KatakanaOffset));
    }
}

namespace {

// A code point, with a surrogate pair kept whole.
qsizetype codePointLength(QStringView text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

// Qt's normalisation of the whole text; needed only where a character may join its neighbours.
static QString foldedByQt(QStringView text)
{
    // Qt folds one character to one character; its upper case knows the expanding special cases
    // (ß is SS), so folding the upper case gives the full folding that Straße and STRASSE share.
    return text.toString()
        .normalized(QString::NormalizationForm_KC)
        .toUpper()
        .toCaseFolded()
        .normalized(QString::NormalizationForm_KC);
}

// Written straight into the text's storage: most characters fold to one, and a search folds every
// line of the file, so an append per character would cost more than the folding itself.
bool foldPlain(QStringView text, QString& folded)
{
    const FoldTable& table = FoldTable::instance();
    folded.resize(text.size());
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    qsizetype written = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (const char16_t single = table.singleFoldOf(unit)) { // nearly every character
            out[written++] = single;
            continue;
        }
        if (!table.isPlain(unit))
            return false;
        const QStringView piece = table.foldOf(unit);
        if (written + piece.size() + (text.size() - at - 1) > folded.size()) { // a character that folds to several
            folded.resize(written + piece.size() + 2 * (text.size() - at));
            out = reinterpret_cast<char16_t*>(folded.data());
        }
        for (const QChar folding : piece)
            out[written++] = folding.unicode();
    }
    folded.resize(written);
    return true;
}

QString fold(QStringView text, KanaMatching kana)
{
    QString folded;
    if (!foldPlain(text, folded))
        folded = foldedByQt(text);
    if (kana == KanaMatching::Alike)
        katakanaForHiragana(folded);
    return folded;
}

// The original is cut into pieces that fold on their own exactly as they fold in the line: a code
// point joins the piece before it whenever folding the two together differs from folding them
// apart (か and a combining voicing mark, ｶ and ﾞ, a letter and its accent). No table of which
// characters combine is needed; the normalisation itself decides. A plain character joins nothing
// before it (see FoldTable), so only the places before another kind cost a comparison.
FoldedText::FoldedText(QStringView original, KanaMatching kana, std::stop_token stop)
{
    m_text.reserve(original.size());
    m_origins.reserve(static_cast<size_t>(original.size()));
    const FoldTable& table = FoldTable::instance();
    const auto plainAt = [&table, original](qsizetype at) { return table.isPlain(original[at].unicode()); };
    if (std::all_of(original.begin(), original.end(), [&table](QChar c) { return table.isPlain(c.unicode()); })) {
        for (qsizetype at = 0; at < original.size(); ++at) {
            if ((at & 0xFFF) == 0 && stop.stop_requested())
                return;
            QString folded = table.foldOf(original[at].unicode()).toString();
            if (kana == KanaMatching::Alike)
                katakanaForHiragana(folded);
            appendPiece(folded, at, at + 1);
        }
        return;
    }
    qsizetype pieceStart = 0;
    QString pieceFolded;
    qsizetype at = 0;
    while (at < original.size()) {
        if ((at & 0xFFF) == 0 && stop.stop_requested())
            return;
        const qsizetype next = at + codePointLength(original, at);
        if (at > pieceStart) {
            const QString alone = fold(original.sliced(at, next - at), kana);
            if (!plainAt(at)) {
                const QString joined = fold(original.sliced(pieceStart, next - pieceStart), kana);
                if (joined != pieceFolded + alone) {
                    pieceFolded = joined;
                    at = next;
                    continue;
                }
            }
            appendPiece(pieceFolded, pieceStart, at);
            pieceStart = at;
            pieceFolded = alone;
        } else {
            pieceFolded = fold(original.sliced(at, next - at), kana);
        }
        at = next;
    }
    if (pieceStart < original.size())
        appendPiece(pieceFolded, pieceStart, original.size());
}

void FoldedText::appendPiece(const QString& folded, qsizetype pieceStart, qsizetype pieceEnd)
{
    m_text.append(folded);
    m_origins.insert(m_origins.end(), static_cast<size_t>(folded.size()), Span{pieceStart, pieceEnd - pieceStart});
}

Span FoldedText::originalSpan(qsizetype start, qsizetype length) const
{
    const Span& first = m_origins[static_cast<size_t>(start)];
    const Span& last = m_origins[static_cast<size_t>(start + length - 1)];
    return {first.start, last.start + last.length - first.start};
}

} // namespace search

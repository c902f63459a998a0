/*
 * Checks where a query hits a text, with starts and lengths counted in UTF-16 units of the
 * original text, not of its folded form. Two table-driven tests take their rows from the matching
 * _data functions: one compares the first hit under either kana setting, the other the whole list
 * in order. A last test uses lines longer than 65536 units to see that hits survive slicing. They
 * all go through Matcher::findAll, which fills a vector owned by the caller.
 */
#include "search/Matcher.h"

#include <QTest>

#include <optional>

using search::KanaMatching;
using search::Matcher;
using search::Span;

// The test table stores its cells by meta type, so these types must be declared, at global scope,
// before a column or a QFETCH uses them.
Q_DECLARE_METATYPE(search::KanaMatching)
Q_DECLARE_METATYPE(std::optional<search::Span>)
Q_DECLARE_METATYPE(std::vector<search::Span>)

namespace {

std::optional<Span> firstHit(const QString& text, const QString& query, KanaMatching kana)
{
    std::vector<Span> hits;
    // Reading front() below relies on findAll returning true only when it has stored at least one
    // hit.
    if (!Matcher(query, kana).findAll(text, hits))
        return std::nullopt;
    return hits.front();
}

QString spanText(const std::optional<Span>& span)
{
    return span ? QStringLiteral("(%1, %2)").arg(span->start).arg(span->length) : QStringLiteral("none");
}

} // namespace

// Qt Test pairs slots by name: a test slot runs once for each row that the slot with the same name
// plus _data adds.
class MatcherTest : public QObject {
    Q_OBJECT
private slots:
    void firstHitInOriginal_data();
    void firstHitInOriginal();
    void everyHitInOrder_data();
    void everyHitInOrder();
    void aLongLineIsFoldedInSlicesWithoutLosingAHit();
};

void MatcherTest::firstHitInOriginal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<KanaMatching>("kana");
    QTest::addColumn<std::optional<Span>>("expected");
    // Typed in full because a cell must have exactly its column's type; a bare std::nullopt would
    // not match.
    const auto none = std::optional<Span>();
    const auto distinct = KanaMatching::Distinct;
    const auto alike = KanaMatching::Alike;

    QTest::newRow("full-width letters match ASCII in any case")
        << u"ＵＳＢ接続"_qs << u"usb"_qs << distinct << std::optional(Span{0, 3});
    // Each voicing mark is a unit of its own here, so five units of text match three of the query
    // and the span still covers all five.
    QTest::newRow("half-width katakana with voicing marks match full-width")
        << u"ｶﾞｲﾄﾞ"_qs << u"ガイド"_qs << distinct << std::optional(Span{0, 5});
    QTest::newRow("ka with a combining voicing mark matches ga")
        << u"か\u3099"_qs << u"が"_qs << distinct << std::optional(Span{0, 2});
    QTest::newRow("ga never matches ka") << u"が"_qs << u"か"_qs << distinct << none;
    QTest::newRow("ka never matches inside ga of a longer word") << u"がくせい"_qs << u"かく"_qs << distinct << none;
    QTest::newRow("katakana and hiragana differ with the option off")
        << u"クラス"_qs << u"くらす"_qs << distinct << none;
    QTest::newRow("katakana and hiragana match with the option on")
        << u"クラス"_qs << u"くらす"_qs << alike << std::optional(Span{0, 3});
    QTest::newRow("voicing marks still count with the option on") << u"ガイド"_qs << u"かいど"_qs << alike << none;
    QTest::newRow("hiragana text found by a half-width katakana query with the option on")
        << u"ぐらふ"_qs << u"ｸﾞﾗﾌ"_qs << alike << std::optional(Span{0, 3});
    // One character folds to five, yet the span counts the single unit that stands in the text.
    QTest::newRow("a square unit matches its letters")
        << u"㌶"_qs << u"ヘクタール"_qs << distinct << std::optional(Span{0, 1});
    QTest::newRow("sharp s folds to ss") << u"Straße"_qs << u"STRASSE"_qs << distinct << std::optional(Span{0, 6});
    // The hit starts at the last letter of the folded ㌶, which is unit 3, so the span widens to
    // the whole character and takes で at 4 with it.
    QTest::newRow("a hit spanning a folded character selects all of it")
        << u"面積は㌶です"_qs << u"ルで"_qs << distinct << std::optional(Span{3, 2});
    QTest::newRow("a hit behind a folded character lands on its own characters")
        << u"ＵＳＢケーブル"_qs << u"ｹｰﾌﾞﾙ"_qs << distinct << std::optional(Span{3, 4});
    QTest::newRow("a line that folds to itself")
        << u"help の使い方"_qs << u"の使"_qs << distinct << std::optional(Span{5, 2});
    QTest::newRow("a query that folds to nothing but a blank matches nowhere")
        << u"全角　空白"_qs << u"　"_qs << distinct << none;
    QTest::newRow("the empty query matches nowhere") << u"text"_qs << QString() << distinct << none;
    QTest::newRow("blanks around a query are not part of it")
        << u"a USB b"_qs << u" usb "_qs << distinct << std::optional(Span{2, 3});
    // The first character is a surrogate pair and fills units 0 and 1, so the hit starts at 2.
    QTest::newRow("a character outside the basic plane stays whole")
        << u"𠮷野家"_qs << u"野"_qs << distinct << std::optional(Span{2, 1});
    // A lone low surrogate stands for the byte; it takes one unit, which moves the hit to 1.
    QTest::newRow("an undecodable byte never matches a letter")
        << QString(QChar(0xDC85)) + u"abc"_qs << u"abc"_qs << distinct << std::optional(Span{1, 3});
}

void MatcherTest::firstHitInOriginal()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(KanaMatching, kana);
    QFETCH(std::optional<Span>, expected);
    const std::optional<Span> actual = firstHit(text, query, kana);
    if (actual != expected)
        QFAIL(qPrintable(QStringLiteral("got %1, expected %2").arg(spanText(actual), spanText(expected))));
}

void MatcherTest::everyHitInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::vector<Span>>("expected");

    QTest::newRow("every form of the word, in order")
        << u"ＵＳＢとusbとUsb"_qs << u"USB"_qs << std::vector<Span>{{0, 3}, {4, 3}, {8, 3}};
    QTest::newRow("hits do not overlap") << u"aaaa"_qs << u"aa"_qs << std::vector<Span>{{0, 2}, {2, 2}};
    // Ⅲ folds to three letters, and all three would map back to unit 1, so they count as one hit.
    QTest::newRow("i in roman numeral three is one hit, not three")
        << u"第Ⅲ章とi"_qs << u"i"_qs << std::vector<Span>{{1, 1}, {4, 1}};
    QTest::newRow("m in a millimetre sign is one hit, not two") << u"5㎜"_qs << u"m"_qs << std::vector<Span>{{1, 1}};
    // The six folded letters hold three pairs, but the middle one straddles both characters. After
    // a hit the search goes on behind the whole original character, which leaves one hit for each.
    QTest::newRow("a folded character gives each of its hits once")
        << u"ⅢⅢ"_qs << u"ii"_qs << std::vector<Span>{{0, 1}, {1, 1}};
}

void MatcherTest::everyHitInOrder()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(std::vector<Span>, expected);
    std::vector<Span> hits;
    // The returned flag is not needed, as the comparison of the lists also covers the case of no
    // hits.
    Matcher(query, KanaMatching::Distinct).findAll(text, hits);
    QStringList got;
    for (const Span& span : hits)
        got << spanText(span);
    QVERIFY2(hits == expected, qPrintable(got.join(u' ')));
}

// A slice boundary falls before a plain character; the hit across it is found all the same.
void MatcherTest::aLongLineIsFoldedInSlicesWithoutLosingAHit()
{
    QString line = QString(u"が"_qs).repeated(40000);
    // The word fills units 65534 to 65536 and so lies across index 65536.
    line.insert(65536 - 2, u"ＵＳＢ"_qs);
    std::vector<Span> hits;
    QVERIFY(Matcher(u"usb", KanaMatching::Distinct).findAll(line, hits));
    QVERIFY((hits == std::vector<Span>{{65534, 3}}));
    // The vector still holds the earlier hit, so the exact count below also requires findAll to
    // replace old contents instead of adding to them.
    QVERIFY(Matcher(u"が", KanaMatching::Distinct).findAll(line, hits));
    QCOMPARE(hits.size(), size_t(40000));
    // Hits never overlap, across slices too: each slice goes on after the last hit.
    QVERIFY(Matcher(u"aa", KanaMatching::Distinct).findAll(QString(70001, u'a'), hits));
    // An odd length leaves one letter over: 70001 letters give 35000 pairs.
    QCOMPARE(hits.size(), size_t(35000));
    for (size_t i = 0; i < hits.size(); ++i)
        QVERIFY((hits[i] == Span{qsizetype(2 * i), 2}));
}

// No application object is created, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(MatcherTest)
#include "MatcherTest.moc"

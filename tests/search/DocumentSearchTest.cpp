/*
 * Runs the document search over small help.txt files written to a temporary folder and checks
 * which hits come back, in what order and how their rows read. A test writes the bytes, calls
 * searchDocument() on the folder, then compares the hits or rows with literal values or with a
 * list built from the whole text. The fixtures are raw code page 932 bytes while the expected
 * spans count UTF-16 units, so byte offsets and hit offsets differ after any Japanese character.
 * The later tests cover a missing file, a requested stop and delivery in batches.
 */
#include "search/DocumentSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

using helpfile::LinePlace;
using search::Hit;
using search::KanaMatching;
using search::searchDocument;

// Lets the expected hits be a column type of the data tables, which addColumn() and QFETCH handle
// through Qt's meta-type system. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(std::vector<search::Hit>)

namespace {

// The line markers in code page 932, so the fixture never comes from the code under test.
const QByteArray BlackCircle("\x81\x9c"); // ● title
// A marker takes two bytes in the file but one unit in the decoded text, and spans count it: in
// "■Usb guide" the word starts at 1, not 0.
const QByteArray BlackSquare("\x81\xa1"); // ■ heading
const QByteArray WhiteDiamond("\x81\x9e"); // ◇ directive
// Three full-width letters decode to three units, so a match on them has the same length as one on
// plain "usb".
const QByteArray FullWidthUsb("\x82\x74\x82\x72\x82\x61"); // ＵＳＢ
const QByteArray RomanThree("\x87\x56"); // Ⅲ
const QByteArray Millimetre("\x87\x6f"); // ㎜

// Topic -1 stands for a line that belongs to no topic, such as the title. The default length 3
// fits the query "usb"; other queries pass their own.
Hit hitAt(LinePlace place, int topic, int line, qsizetype start, qsizetype length = 3)
{
    return {place, topic, line, {start, length}};
}

QString describe(const std::vector<Hit>& hits)
{
    QStringList parts;
    for (const Hit& hit : hits)
        parts << QStringLiteral("(%1 %2:%3 @%4+%5)")
                     .arg(static_cast<int>(hit.place))
                     .arg(hit.topic)
                     .arg(hit.line)
                     .arg(hit.span.start)
                     .arg(hit.span.length);
    return parts.join(u' ');
}

// Copies the hits out in list order, so comparing the vectors checks the order as well as the
// content.
std::vector<Hit> hitsOf(const search::HitList& list)
{
    std::vector<Hit> hits;
    for (qsizetype i = 0; i < list.size(); ++i)
        hits.push_back(list.hit(i));
    return hits;
}

} // namespace

// QTest pairs a slot with its table by name, so a test and its _data slot must be renamed
// together.
class DocumentSearchTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot and again before every data row, so no help.txt is left over
    // from an earlier one.
    void init();
    void searchesWhatAReaderCanRead_data();
    void searchesWhatAReaderCanRead();
    void rowsCentreTheHit_data();
    void rowsCentreTheHit();
    void aRowKeepsOnlyWhatItShows();
    void aLineLongerThanAReadFindsWhatTheWholeLineWould();
    void rowsReadTheSameInACopyAndAfterAppending();
    void readsTheFileAfreshAndNeverWritesIt();
    void missingFileFindsNothing();
    void stoppedSearchEndsEarly();
    void aStopEndsTheSearchInsideALongLine();
    void hitsArriveInBatchesInDocumentOrder();

private:
    void write(const QByteArray& bytes);
    QByteArray read() const;
    // Goes through UTF-16 so that a temporary path with non-ASCII characters does not depend on
    // the platform's narrow encoding.
    std::filesystem::path directory() const { return m_dir->path().toStdU16String(); }

    // Held by pointer so that init() can replace it; dropping the old object removes its folder
    // and the help.txt inside.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DocumentSearchTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

// Replaces the whole file, since WriteOnly truncates. The QFile closes on return, which flushes
// the bytes before a search opens the file.
void DocumentSearchTest::write(const QByteArray& bytes)
{
    QFile file(m_dir->filePath(QStringLiteral("help.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array when the file cannot be opened.
QByteArray DocumentSearchTest::read() const
{
    QFile file(m_dir->filePath(QStringLiteral("help.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void DocumentSearchTest::searchesWhatAReaderCanRead_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::vector<Hit>>("expected");
    const auto title = LinePlace::Title;
    const auto heading = LinePlace::Heading;
    const auto text = LinePlace::Text;

    QTest::newRow("notes before the title and the lines before the first topic are no hits")
        << "notes usb\r\n" + BlackCircle + "Title USB\r\nintro usb\r\n" + BlackSquare + "Usb guide\r\n" + WhiteDiamond
            + "1-12 usb\r\nfirst line\r\n" + FullWidthUsb + " here and usb\r\n" + BlackSquare + "Other\r\nusb"
        << u"usb"_qs
        << std::vector<Hit>{hitAt(title, -1, 1, 7), hitAt(heading, 0, 0, 1), hitAt(text, 0, 1, 0),
               hitAt(text, 0, 1, 13), hitAt(text, 1, 0, 0)};
    QTest::newRow("a document without topics is searched whole, by its lines in the file")
        << "notes usb\r\n" + BlackCircle + "Title USB\r\nintro usb" << u"usb"_qs
        << std::vector<Hit>{hitAt(text, -1, 0, 6), hitAt(title, -1, 1, 7), hitAt(text, -1, 2, 6)};
    // Only CR LF ends a line. The LFs count as characters of the title: marker 0, "Title" 1 to 5,
    // LF 6, "usb" 7 to 9, LF 10, the square 11, the second "usb" 12.
    QTest::newRow("a file with LF line ends is one line, its title") << BlackCircle + "Title\nusb\n" + BlackSquare
            + "usb\n" << u"usb"_qs << std::vector<Hit>{hitAt(title, -1, 0, 7), hitAt(title, -1, 0, 12)};
    // The skipped topic still keeps its number, so the hit under "Next" is in topic 2, not 1.
    QTest::newRow("a topic whose heading equals an earlier one cannot be opened: no hits") << BlackCircle + "Title\r\n"
            + BlackSquare + "Same\r\nusb\r\n" + BlackSquare + "Same\r\nusb usb\r\n" + BlackSquare
            + "Next\r\nusb" << u"usb"_qs << std::vector<Hit>{hitAt(text, 0, 0, 0), hitAt(text, 2, 0, 0)};
    // A second line with the title's marker opens a topic, here topic 0, which is why "Next" is
    // topic 1.
    QTest::newRow("a topic whose heading equals the title cannot be opened: no hits")
        << BlackCircle + "Same\r\n" + BlackCircle + "Same\r\nusb\r\n" + BlackSquare + "Next\r\nusb" << u"usb"_qs
        << std::vector<Hit>{hitAt(text, 1, 0, 0)};
    QTest::newRow("the same words behind another marker are another heading") << BlackCircle + "Same\r\n" + BlackSquare
            + "Same\r\nusb" << u"usb"_qs << std::vector<Hit>{hitAt(text, 0, 0, 0)};
    // Headings are compared whole, not by prefix: topic 1 repeats topic 0 and gives no hit, while
    // "Same x" is its own heading and does.
    QTest::newRow("a heading that only the same text follows is still a duplicate")
        << BlackCircle + "T\r\n" + BlackSquare + "Same\r\n" + BlackSquare + "Same\r\n" + BlackSquare + "Same x\r\n"
        << u"same"_qs << std::vector<Hit>{hitAt(heading, 0, 0, 1, 4), hitAt(heading, 2, 0, 1, 4)};
    // The numeral folds to "iii", where the query matches three times, but all three lie in one
    // character of the line. They are reported as one span of length 1 at offset 1, after the
    // character before it.
    QTest::newRow("i in a roman numeral three is one hit") << BlackCircle + "T\r\n" + BlackSquare + "A\r\n" + "\x91\xe6"
            + RomanThree + "\x8f\xcd" << u"i"_qs << std::vector<Hit>{hitAt(text, 0, 0, 1, 1)};
    QTest::newRow("m in a millimetre sign is one hit") << BlackCircle + "T\r\n" + BlackSquare + "A\r\n5" + Millimetre
                                                       << u"m"_qs << std::vector<Hit>{hitAt(text, 0, 0, 1, 1)};
}

void DocumentSearchTest::searchesWhatAReaderCanRead()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, query);
    QFETCH(std::vector<Hit>, expected);
    write(document);
    const search::SearchResult result = searchDocument(directory(), query, KanaMatching::Distinct);
    QCOMPARE(result.end, search::SearchEnd::Done);
    const std::vector<Hit> actual = hitsOf(result.hits);
    // The vectors are compared by hand because QFAIL can then show both lists in full.
    if (actual != expected)
        QFAIL(qPrintable(u"got "_qs + describe(actual) + u"\nexpected "_qs + describe(expected)));
}

// A row shows at most 12 characters before the hit, 24 of the hit and 16 after it. A cut side
// gains one ellipsis beyond that count: before "uvw" stand the ellipsis and the 12 characters
// "ijklmnopqrst".
void DocumentSearchTest::rowsCentreTheHit_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("matched");
    QTest::addColumn<QString>("after");
    const QByteArray line = "abcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+";

    QTest::newRow("a hit at the start: nothing cut before it")
        << line << u"abc"_qs << QString() << u"abc"_qs << u"defghijklmnopqrs…"_qs;
    QTest::newRow("a hit at the end: nothing cut after it")
        << line << u"()*+"_qs << u"…3456789!#$%&"_qs << u"()*+"_qs << QString();
    QTest::newRow("a hit in the middle of a long line: cut on both sides")
        << line << u"uvw"_qs << u"…ijklmnopqrst"_qs << u"uvw"_qs << u"xyz0123456789!#$…"_qs;
    // The hit of 40 keeps 24 characters and an ellipsis. Nothing follows it because the hit itself
    // reaches the end of the line.
    QTest::newRow("a hit longer than a row is cut itself")
        << QByteArray(40, 'a') << QString(40, u'a') << QString() << QString(24, u'a') + u"…"_qs << QString();
    QTest::newRow("a line break inside a line shows as a blank")
        << QByteArray("one\ntwo\tthree") << u"two"_qs << u"one "_qs << u"two"_qs << u" three"_qs;
    // "ヘルプの使い方を見るusb の説明" and a long ASCII tail: a row keeps Japanese and plain parts alike.
    QTest::newRow("Japanese before the hit, plain text after it")
        << QByteArray("\x83\x77\x83\x8b\x83\x76\x82\xcc\x8e\x67\x82\xa2\x95\xfb\x82\xf0\x8c\xa9\x82\xe9"
                      "usb drives and more text")
        << u"usb"_qs << u"ヘルプの使い方を見る"_qs << u"usb"_qs << u" drives and more…"_qs;
    QTest::newRow("a Japanese hit between plain words")
        << QByteArray("see \x83\x77\x83\x8b\x83\x76 here") << u"ヘルプ"_qs << u"see "_qs << u"ヘルプ"_qs << u" here"_qs;
    QTest::newRow("half-width katakana after the hit")
        << QByteArray("usb \xb6\xc5") << u"usb"_qs << QString() << u"usb"_qs << u" ｶﾅ"_qs;
    QTest::newRow("a byte that is no character shows as the replacement character")
        << QByteArray("usb \xff end") << u"usb"_qs << QString() << u"usb"_qs << u" \uFFFD end"_qs;
}

void DocumentSearchTest::rowsCentreTheHit()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, query);
    QFETCH(QString, before);
    QFETCH(QString, matched);
    QFETCH(QString, after);
    write(BlackCircle + "T\r\n" + BlackSquare + "Topic\r\n" + line);
    const search::SearchResult result = searchDocument(directory(), query, KanaMatching::Distinct);
    // A failed comparison leaves the test here, so row(0) is read only when there is a hit.
    QCOMPARE(result.hits.size(), qsizetype(1));
    const search::HitRow row = result.hits.row(0);
    QCOMPARE(row.heading, u"■Topic"_qs);
    QCOMPARE(row.before, before);
    QCOMPARE(row.matched, matched);
    QCOMPARE(row.after, after);
    QCOMPARE(row.text(), u"■Topic: "_qs + before + matched + after);
}

// A file with LF line ends is one line, the title: its rows must not copy it for every hit.
void DocumentSearchTest::aRowKeepsOnlyWhatItShows()
{
    const QByteArray longTitle = BlackCircle + QByteArray("Title ") + QByteArray("line ").repeated(20000);
    write(longTitle);
    const search::SearchResult result = searchDocument(directory(), u"line", KanaMatching::Distinct);
    QCOMPARE(result.hits.size(), qsizetype(20000));
    const search::HitRow row = result.hits.row(10000);
    QCOMPARE(row.heading, u"●Title line line…"_qs);
    // The parts are the heading with its ellipsis, ": ", an ellipsis, the text before, "line", the
    // text after and a last ellipsis: 16 + 1 + 2 + 1 + 12 + 4 + 16 + 1 = 53 characters, out of a
    // title of about 100,000.
    QCOMPARE(row.text().size(),
        qsizetype(
            search::HitList::LongestHeading + 1 + 2 + 1 + search::HitList::Before + 4 + search::HitList::After + 1));
}

// A file of LF line ends is one line, read in slices: hits across a cut between two slices are
// found once, and every row reads as it would from the whole line.
void DocumentSearchTest::aLineLongerThanAReadFindsWhatTheWholeLineWould()
{
    // The bytes and the decoded text grow side by side but at different rates, 13 bytes against 10
    // characters a round. An offset counted in bytes, or restarted at a cut, would therefore miss
    // the expected spans.
    QByteArray bytes = BlackCircle + "Guide ";
    QString line = u"●Guide "_qs;
    while (bytes.size() < 200000) { // about three reads; a hit stands across each cut
        bytes += "line \x83\x77\x83\x8b\x83\x76 \n"; // "line ヘルプ " and a lone LF
        line += u"line ヘルプ \n"_qs;
    }
    write(bytes);
    const search::SearchResult result = searchDocument(directory(), u"line", KanaMatching::Distinct);
    QCOMPARE(result.end, search::SearchEnd::Done);

    // Builds the expected list from the undivided text. The 256 characters passed as heading are
    // more than a row shows, so the cut heading comes out as it would from the whole line.
    search::HitList whole;
    const std::u16string text = line.toStdU16String();
    for (qsizetype at = line.indexOf(u"line"_qs); at >= 0; at = line.indexOf(u"line"_qs, at + 4))
        whole.add(hitAt(LinePlace::Title, -1, 0, at, 4), text, std::u16string_view(text).substr(0, 256));
    // Equal descriptions also mean equal counts, so the loop below may index both lists.
    QCOMPARE(describe(hitsOf(result.hits)), describe(hitsOf(whole)));
    for (qsizetype i = 0; i < whole.size(); ++i)
        QCOMPARE(result.hits.row(i).text(), whole.row(i).text());
}

// Rows of plain, Japanese and cut stretches, in more than one block of storage, read the same from
// a copy of part of the list and from a list the hits were appended to.
void DocumentSearchTest::rowsReadTheSameInACopyAndAfterAppending()
{
    QByteArray document = BlackCircle + "T\r\n";
    for (int topic = 0; topic < 3; ++topic) {
        document += BlackSquare + "Topic " + QByteArray::number(topic) + "\r\n";
        for (int line = 0; line < 3000; ++line)
            document += "usb \x83\x77\x83\x8b\x83\x76 " + QByteArray::number(line) + " and a long tail of words\r\n"
                + "\x93\xfa\x96\x7b usb\r\n"; // "日本 usb"
    }
    write(document);
    const search::SearchResult result = searchDocument(directory(), u"usb", KanaMatching::Distinct);
    // 3 topics of 3000 rounds with two matching lines each: even hits are the long lines, odd ones
    // the short Japanese lines.
    QCOMPARE(result.hits.size(), qsizetype(18000));
    QCOMPARE(result.hits.row(2).text(), u"■Topic 0: usb ヘルプ 1 and a lon…"_qs);
    QCOMPARE(result.hits.row(3).text(), u"■Topic 0: 日本 usb"_qs);

    // The ranges are half-open: 5000 hits from the first copy and 8000 from the second make 13000.
    // With 6000 hits a topic, the second copy starts inside topic 0 and ends inside topic 2, so
    // its rows need the headings of all three.
    const qsizetype first = 5000;
    const qsizetype last = 13000;
    search::HitList appended = result.hits.copyOf(0, first);
    appended.append(result.hits.copyOf(first, last));
    QCOMPARE(appended.size(), last);
    for (qsizetype i = 0; i < last; ++i) {
        QCOMPARE(appended.hit(i), result.hits.hit(i));
        QCOMPARE(appended.row(i).text(), result.hits.row(i).text());
        QCOMPARE(appended.row(i).matched, u"usb"_qs);
    }
}

void DocumentSearchTest::readsTheFileAfreshAndNeverWritesIt()
{
    write(BlackCircle + "Title\r\n" + BlackSquare + "One\r\nusb\r\n");
    const QByteArray before = read();
    QCOMPARE(searchDocument(directory(), u"usb", KanaMatching::Distinct).hits.size(), qsizetype(1));
    QCOMPARE(read(), before);
    // The count must go from 1 to 2 on the same path, which a search working from remembered
    // content would not give.
    write(BlackCircle + "Title\r\n" + BlackSquare + "One\r\nusb usb\r\n");
    QCOMPARE(searchDocument(directory(), u"usb", KanaMatching::Distinct).hits.size(), qsizetype(2));
}

// Nothing is written first, so the folder is empty. The result must tell this apart from a
// finished search without hits, which ends as Done.
void DocumentSearchTest::missingFileFindsNothing()
{
    const search::SearchResult result = searchDocument(directory(), u"usb", KanaMatching::Distinct);
    QCOMPARE(result.end, search::SearchEnd::Missing);
    QVERIFY(result.hits.empty());
}

void DocumentSearchTest::stoppedSearchEndsEarly()
{
    // The document does contain a hit, so the empty result comes from the stop, requested before
    // the call.
    write(BlackCircle + "Title\r\n" + BlackSquare + "One\r\nusb\r\n");
    std::stop_source stop;
    stop.request_stop();
    const search::SearchResult result = searchDocument(directory(), u"usb", KanaMatching::Distinct, stop.get_token());
    QCOMPARE(result.end, search::SearchEnd::Stopped);
    QVERIFY(result.hits.empty());
}

// One line of two million characters that need Qt's normalisation (a voicing mark after every
// kana): folding it takes a while. Stopped a quarter of the way through, the search must end long
// before a whole search would, measured in the same run.
void DocumentSearchTest::aStopEndsTheSearchInsideALongLine()
{
    const QByteArray kaWithMark = "\x82\xa9\x81\x4a"; // か and a spacing voicing mark
    write(BlackCircle + "T\r\n" + BlackSquare + "A\r\n" + kaWithMark.repeated(1 << 20));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point wholeStart = Clock::now();
    QCOMPARE(searchDocument(directory(), u"が"_qs, KanaMatching::Distinct).end, search::SearchEnd::Done);
    // The time of a full search sets both the moment of the stop and the limit, so the test adapts
    // to the machine: if it takes 400 ms, the stop comes at 100 ms and the search must return
    // within 200 ms.
    const Clock::duration whole = Clock::now() - wholeStart;

    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(whole / 4);
        stop.request_stop();
    });
    const Clock::time_point start = Clock::now();
    const search::SearchResult result = searchDocument(directory(), u"が"_qs, KanaMatching::Distinct, stop.get_token());
    const Clock::duration stopped = Clock::now() - start;
    // Join before the first check: a failed check returns from the test, and destroying a thread
    // that is still joinable ends the program. The thread also refers to locals of this function.
    stopper.join();
    QCOMPARE(result.end, search::SearchEnd::Stopped);
    const auto ms
        = [](Clock::duration d) { return QString::number(std::chrono::duration<double, std::milli>(d).count()); };
    QVERIFY2(stopped < whole / 2, qPrintable(ms(stopped) + u" ms of "_qs + ms(whole)));
}

void DocumentSearchTest::hitsArriveInBatchesInDocumentOrder()
{
    QByteArray document = BlackCircle + "T\r\n";
    for (int topic = 0; topic < 50; ++topic)
        document += BlackSquare + "Topic " + QByteArray::number(topic) + "\r\n" + QByteArray("usb\r\n").repeated(200);
    write(document);
    std::vector<qsizetype> batches;
    search::HitList all;
    // This form hands over the hits through the callback and returns only how the search ended.
    // The empty braces give a token that can never be stopped.
    const search::SearchEnd end
        = searchDocument(directory(), u"usb", KanaMatching::Distinct, {}, [&](search::HitList&& batch) {
              batches.push_back(batch.size());
              all.append(std::move(batch));
          });
    QCOMPARE(end, search::SearchEnd::Done);
    // A single batch at the end would give the same hits, so delivery in parts needs its own
    // check.
    QVERIFY(batches.size() > 1);
    QCOMPARE(all.size(), qsizetype(10000));
    for (qsizetype i = 1; i < all.size(); ++i) {
        const Hit& previous = all.hit(i - 1);
        const Hit& next = all.hit(i);
        // Each line holds one hit, so topic and line must strictly increase: (0, 199) comes before
        // (1, 0), and a repeated or misplaced hit fails.
        QVERIFY(std::tie(previous.topic, previous.line) < std::tie(next.topic, next.line));
    }
    // With 200 hits a topic, hit 9999 falls in topic 49, so its heading is still right after all
    // the batches were appended.
    QCOMPARE(all.row(9999).heading, u"■Topic 49"_qs);
    QCOMPARE(all.row(0).heading, u"■Topic 0"_qs);
}

// Creates no application object, so searching has to work without an event loop.
QTEST_APPLESS_MAIN(DocumentSearchTest)
#include "DocumentSearchTest.moc"

#include "search/DocumentSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using helpfile::LinePlace;
using search::KanaMatching;
using search::searchDocument;

namespace {

// The line markers in code page 932, so the fixture never comes from the code under test.
const QByteArray BlackCircle("\x81\x9c"); // ● title
const QByteArray BlackSquare("\x81\xa1"); // ■ heading
const QByteArray WhiteDiamond("\x81\x9e"); // ◇ directive
const QByteArray FullWidthUsb("\x82\x74\x82\x72\x82\x61"); // ＵＳＢ

QByteArray document()
{
    return "preamble usb\r\n" + BlackCircle + "Title USB\r\n" + "intro usb\r\n" + BlackSquare + "Usb guide\r\n"
        + WhiteDiamond + "1-12 usb\r\n" + "first line\r\n" + FullWidthUsb + " here and usb\r\n" + BlackSquare
        + "Other\r\n" + "usb";
}

struct ExpectedHit {
    LinePlace place;
    int topic;
    int line;
    qsizetype start;
    QString heading;
};

} // namespace

class DocumentSearchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void findsEveryShownLineAndNoDirective();
    void readsTheFileAfreshAndNeverWritesIt();
    void missingFileFindsNothing();
    void stoppedSearchEndsEarly();
    void excerptCutsAroundTheHit();

private:
    void write(const QByteArray& bytes);
    QByteArray read() const;
    std::filesystem::path directory() const { return m_dir->path().toStdU16String(); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void DocumentSearchTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    write(document());
}

void DocumentSearchTest::write(const QByteArray& bytes)
{
    QFile file(m_dir->filePath(QStringLiteral("help.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray DocumentSearchTest::read() const
{
    QFile file(m_dir->filePath(QStringLiteral("help.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void DocumentSearchTest::findsEveryShownLineAndNoDirective()
{
    const QString title = u"●Title USB"_qs;
    const ExpectedHit expected[] = {
        {LinePlace::Text, -1, 0, 9, QString()},          // preamble: line 0 of the whole-text view
        {LinePlace::Title, -1, 1, 7, title},             // the title
        {LinePlace::Text, -1, 2, 6, title},              // introduction
        {LinePlace::Heading, 0, 0, 1, u"■Usb guide"_qs}, // a topic's heading
        {LinePlace::Text, 0, 1, 0, u"■Usb guide"_qs},    // the directive is no shown line
        {LinePlace::Text, 0, 1, 13, u"■Usb guide"_qs},   // a second hit in the same line
        {LinePlace::Text, 1, 0, 0, u"■Other"_qs},        // the last line, without a line end
    };
    const search::SearchResult result = searchDocument(directory(), u"usb", KanaMatching::Distinct);
    QCOMPARE(result.count, qsizetype(std::size(expected)));
    QCOMPARE(result.hits.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const search::Hit& hit = result.hits[i];
        QCOMPARE(hit.place, expected[i].place);
        QCOMPARE(hit.topic, expected[i].topic);
        QCOMPARE(hit.line, expected[i].line);
        QCOMPARE(hit.span.start, expected[i].start);
        QCOMPARE(hit.span.length, qsizetype(3));
        QCOMPARE(hit.heading, expected[i].heading);
    }
    QCOMPARE(result.hits[4].excerpt, u"ＵＳＢ here and usb"_qs);
    QCOMPARE(result.hits[5].excerpt, u"… here and usb"_qs);
}

void DocumentSearchTest::readsTheFileAfreshAndNeverWritesIt()
{
    const QByteArray before = read();
    QCOMPARE(searchDocument(directory(), u"usb", KanaMatching::Distinct).count, qsizetype(7));
    QCOMPARE(read(), before);
    write(BlackCircle + "Title\r\n" + BlackSquare + "One\r\nusb usb\r\n");
    QCOMPARE(searchDocument(directory(), u"usb", KanaMatching::Distinct).count, qsizetype(2));
}

void DocumentSearchTest::missingFileFindsNothing()
{
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("help.txt"))));
    const search::SearchResult result = searchDocument(directory(), u"usb", KanaMatching::Distinct);
    QVERIFY(result.fileMissing);
    QCOMPARE(result.count, qsizetype(0));
}

void DocumentSearchTest::stoppedSearchEndsEarly()
{
    std::stop_source stop;
    stop.request_stop();
    QCOMPARE(searchDocument(directory(), u"usb", KanaMatching::Distinct, stop.get_token()).count, qsizetype(0));
}

void DocumentSearchTest::excerptCutsAroundTheHit()
{
    const QString line = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs;
    QCOMPARE(search::excerptAround(line, {20, 2}), u"…abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN…"_qs);
    QCOMPARE(search::excerptAround(u"a\nb\tc", {0, 1}), u"a b c"_qs);
}

QTEST_APPLESS_MAIN(DocumentSearchTest)
#include "DocumentSearchTest.moc"

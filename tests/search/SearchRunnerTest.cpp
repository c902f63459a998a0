/*
 * Runs searches in the background and checks what they report by signal: batches of hits through
 * found, then one outcome through finished. Each test writes help.txt where it needs one, starts a
 * runner on the folder and lets a signal spy turn the event loop until the outcome arrives. The
 * tests for replacing and destroying a runner use a document large enough to keep a search busy.
 */
#include "search/SearchRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using search::KanaMatching;
using search::SearchOutcome;
using search::SearchRunner;

Q_DECLARE_METATYPE(search::SearchOutcome)
Q_DECLARE_METATYPE(std::shared_ptr<search::HitList>)

namespace {

const QByteArray BlackCircle("\x81\x9c"); // ● title
const QByteArray BlackSquare("\x81\xa1"); // ■ heading

// A document large enough that a search of it is still under way when the test acts.
QByteArray largeDocument()
{
    QByteArray text = BlackCircle + "Title\r\n";
    // Gives 200 * 2000 = 400000 lines with one "usb" each, while "Topic 199" stands only in the
    // last heading, so the two queries have very different counts.
    for (int topic = 0; topic < 200; ++topic)
        text += BlackSquare + "Topic " + QByteArray::number(topic) + "\r\n"
            + QByteArray("usb and more words on the line\r\n").repeated(2000);
    return text;
}

} // namespace

// The tests share one temporary folder, and each write replaces the help.txt of the test before.
class SearchRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsHitsThenTheOutcome();
    void aMissingFileIsTheOutcome();
    void aNewSearchStopsTheOldOneAndOnlyTheNewReports();
    void destroyingTheRunnerNeverWaitsForItsSearch();

private:
    void write(const QByteArray& bytes);
    std::filesystem::path directory() const { return m_dir.path().toStdU16String(); }

    QTemporaryDir m_dir;
};

void SearchRunnerTest::initTestCase()
{
    // A spy keeps signal arguments as QVariants, so both types are registered before the first spy
    // is made.
    qRegisterMetaType<search::SearchOutcome>();
    qRegisterMetaType<std::shared_ptr<search::HitList>>();
}

void SearchRunnerTest::write(const QByteArray& bytes)
{
    QFile file(m_dir.filePath(QStringLiteral("help.txt")));
    // A failure here leaves only this helper; the calling test is marked as failed but runs on.
    // The file is closed on return, so its bytes are written out before a search starts.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void SearchRunnerTest::reportsHitsThenTheOutcome()
{
    write(BlackCircle + "Title\r\n" + BlackSquare + "One\r\nusb\r\nusb usb\r\n");
    SearchRunner runner(directory());
    // Both spies are connected before start, so no early signal can be missed.
    QSignalSpy found(&runner, &SearchRunner::found);
    QSignalSpy finished(&runner, &SearchRunner::finished);
    runner.start(u"usb"_qs, KanaMatching::Distinct);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<SearchOutcome>(), SearchOutcome::Done);
    // How the hits are split into batches is left open, so only their sum is checked: 1 + 2 = 3.
    qsizetype hits = 0;
    for (const QList<QVariant>& batch : found)
        hits += batch.first().value<std::shared_ptr<search::HitList>>()->size();
    QCOMPARE(hits, qsizetype(3));
}

void SearchRunnerTest::aMissingFileIsTheOutcome()
{
    SearchRunner runner(directory() / "nowhere");
    QSignalSpy finished(&runner, &SearchRunner::finished);
    runner.start(u"usb"_qs, KanaMatching::Distinct);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<SearchOutcome>(), SearchOutcome::Missing);
}

void SearchRunnerTest::aNewSearchStopsTheOldOneAndOnlyTheNewReports()
{
    write(largeDocument());
    SearchRunner runner(directory());
    QSignalSpy found(&runner, &SearchRunner::found);
    QSignalSpy finished(&runner, &SearchRunner::finished);
    runner.start(u"usb"_qs, KanaMatching::Distinct);
    // Started at once, while the first search has most of its 400000 hits ahead; a single batch of
    // those would push the sum below past 1.
    runner.start(u"Topic 199"_qs, KanaMatching::Distinct);
    QVERIFY(finished.wait(30000));
    QTest::qWait(200); // a report of the first search would have come by now
    QCOMPARE(finished.size(), 1);
    qsizetype hits = 0;
    for (const QList<QVariant>& batch : found)
        hits += batch.first().value<std::shared_ptr<search::HitList>>()->size();
    QCOMPARE(hits, qsizetype(1));
}

// The search goes on in its thread after the runner is gone; nothing waits, nothing is reported.
// Measured against a whole search of the same file in the same run.
void SearchRunnerTest::destroyingTheRunnerNeverWaitsForItsSearch()
{
    write(largeDocument());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(search::searchDocument(directory(), u"usb", KanaMatching::Distinct).hits.size(), qsizetype(400000));
    const qint64 wholeSearch = clock.elapsed();
    auto runner = std::make_unique<SearchRunner>(directory());
    runner->start(u"usb"_qs, KanaMatching::Distinct);
    // Restarted after start, so that only the destructor is timed.
    clock.restart();
    runner.reset();
    const qint64 destroying = clock.elapsed();
    // A ratio holds on slow and fast machines alike: if the whole search takes 200 ms, 49 ms
    // passes and 50 ms fails.
    QVERIFY2(destroying * 4 < wholeSearch, qPrintable(QStringLiteral("%1 ms of %2").arg(destroying).arg(wholeSearch)));
    QTest::qWait(500); // its reports, had any been posted, would reach a runner that is gone
}

// The waits need an event loop, so a core application is created, without a GUI.
QTEST_GUILESS_MAIN(SearchRunnerTest)
#include "SearchRunnerTest.moc"

// The follower against the real file system: each way an editor saves is told once, only once
// its writes have settled, and our own saves and other files of the folder are never told.

#include "GuiTestSupport.h"

#include "follow/DocumentFollower.h"
#include "helpfile/AtomicFileWriter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using follow::DocumentFollower;
using namespace std::chrono_literals;

// Short enough for a test, long enough that a loaded machine still settles within them.
const DocumentFollower::Timing TestTiming{150ms, 1000ms, 400ms};

const std::string Before = "\x81\x9c" "Guide\r\n\x81\xa1" "One\r\nOld body.\r\n";
const std::string After = "\x81\x9c" "Guide\r\n\x81\xa1" "One\r\nNew body, somewhat longer than the old one.\r\n";

void writeFile(const fs::path& file, const std::string& bytes, std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream out(file, std::ios::binary | std::ios::out | mode);
    out << bytes;
}

std::optional<std::string> readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// As cp does it: the target opened with truncation, and the source's bytes written into it.
void copyOver(const fs::path& from, const fs::path& to)
{
    writeFile(to, readFile(from).value_or(std::string()));
}

// An editor pausing between its writes for less than the settling time.
void pauseBetweenWrites()
{
    QTest::qWait(40);
}

struct Folder {
    QTemporaryDir dir;
    fs::path path() const { return fs::path(dir.path().toStdString()); }
    fs::path help() const { return path() / "help.txt"; }
};

using Save = std::function<void(const Folder&)>;

} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(std::optional<std::string>)

class DocumentFollowerTest : public QObject {
    Q_OBJECT
private slots:
    void eachSaveIsToldOnceAndWhole_data();
    void eachSaveIsToldOnceAndWhole();
    void aSymbolicLinksTargetReplacedIsTold();
    void lookingFindsASaveWhereNoEventCame();
    void aSecondSaveAfterARenameIsToldToo();
};

void DocumentFollowerTest::eachSaveIsToldOnceAndWhole_data()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<int>("told");
    QTest::addColumn<std::optional<std::string>>("seen"); // the file when it was told; none: missing

    QTest::newRow("a new file renamed over it") << Save([](const Folder& folder) {
        writeFile(folder.path() / ".help.txt.new", After.substr(0, 10));
        pauseBetweenWrites();
        writeFile(folder.path() / ".help.txt.new", After.substr(10), std::ios::app);
        fs::rename(folder.path() / ".help.txt.new", folder.help());
    }) << 1 << std::optional(After);
    QTest::newRow("truncated, then written in place in parts") << Save([](const Folder& folder) {
        writeFile(folder.help(), "");
        pauseBetweenWrites();
        writeFile(folder.help(), After.substr(0, 12), std::ios::app);
        pauseBetweenWrites();
        writeFile(folder.help(), After.substr(12), std::ios::app);
    }) << 1 << std::optional(After);
    QTest::newRow("appended to") << Save([](const Folder& folder) {
        writeFile(folder.help(), "Added.\r\n", std::ios::app);
    }) << 1 << std::optional(Before + "Added.\r\n");
    QTest::newRow("deleted, then made again") << Save([](const Folder& folder) {
        fs::remove(folder.help());
        pauseBetweenWrites();
        writeFile(folder.help(), After);
    }) << 1 << std::optional(After);
    QTest::newRow("copied over") << Save([](const Folder& folder) {
        writeFile(folder.path() / "elsewhere.txt", After);
        copyOver(folder.path() / "elsewhere.txt", folder.help());
    }) << 1 << std::optional(After);
    QTest::newRow("gone for longer than a moment") << Save([](const Folder& folder) {
        fs::remove(folder.help());
    }) << 1 << std::optional<std::string>();
    QTest::newRow("emptied for longer than a moment") << Save([](const Folder& folder) {
        writeFile(folder.help(), "");
    }) << 1 << std::optional<std::string>("");
    QTest::newRow("gone a moment, then back as it was") << Save([](const Folder& folder) {
        fs::rename(folder.help(), folder.path() / "help.txt~");
        pauseBetweenWrites();
        fs::rename(folder.path() / "help.txt~", folder.help());
    }) << 0 << std::optional<std::string>();
    QTest::newRow("the folder's other files: a swap file, a backup") << Save([](const Folder& folder) {
        writeFile(folder.path() / ".help.txt.swp", "swap");
        pauseBetweenWrites();
        writeFile(folder.path() / ".help.txt.swp", "more swap", std::ios::app);
        copyOver(folder.help(), folder.path() / "help.txt~");
        fs::remove(folder.path() / ".help.txt.swp");
    }) << 0 << std::optional<std::string>();
    QTest::newRow("our own save") << Save([](const Folder& folder) {
        QVERIFY(helpfile::AtomicFileWriter::replace(folder.help(), After).result
            == helpfile::ReplaceResult::Replaced);
    }) << 0 << std::optional<std::string>();
}

void DocumentFollowerTest::eachSaveIsToldOnceAndWhole()
{
    QFETCH(Save, save);
    QFETCH(int, told);
    QFETCH(std::optional<std::string>, seen);
    Folder folder;
    writeFile(folder.help(), Before);
    DocumentFollower follower(folder.help(), TestTiming);
    QVERIFY(follower.watching());
    std::vector<std::optional<std::string>> seenWhenTold;
    connect(&follower, &DocumentFollower::documentChanged, this,
        [&] { seenWhenTold.push_back(readFile(folder.help())); });

    save(folder);
    if (told > 0)
        QTRY_VERIFY_WITH_TIMEOUT(!seenWhenTold.empty(), 5000);
    QTest::qWait(1500); // longer than the gap: nothing more comes

    QCOMPARE(int(seenWhenTold.size()), told);
    if (told > 0)
        QCOMPARE(seenWhenTold.front(), seen);
}

void DocumentFollowerTest::aSymbolicLinksTargetReplacedIsTold()
{
    Folder folder;
    fs::create_directory(folder.path() / "real");
    const fs::path target = folder.path() / "real" / "guide.txt";
    writeFile(target, Before);
    fs::create_directory(folder.path() / "app");
    const fs::path link = folder.path() / "app" / "help.txt";
    std::error_code noLinks;
    fs::create_symlink(target, link, noLinks);
    if (noLinks)
        QSKIP("this system makes no symbolic links for its user");
    DocumentFollower follower(link, TestTiming);
    QSignalSpy told(&follower, &DocumentFollower::documentChanged);

    writeFile(folder.path() / "real" / ".guide.new", After);
    fs::rename(folder.path() / "real" / ".guide.new", target);
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 5000);
    QCOMPARE(readFile(link), std::optional(After));
    QTest::qWait(600);
    QCOMPARE(told.count(), 1);
}

// A folder that is not there yet cannot be watched; looking at the file finds it all the same.
void DocumentFollowerTest::lookingFindsASaveWhereNoEventCame()
{
    Folder folder;
    const fs::path later = folder.path() / "later";
    DocumentFollower follower(later / "help.txt", TestTiming);
    QVERIFY(!follower.watching());
    QSignalSpy told(&follower, &DocumentFollower::documentChanged);

    fs::create_directory(later);
    writeFile(later / "help.txt", After);
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(follower.watching(), 2000);

    writeFile(later / "help.txt", Before); // now through the watch set since
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 2, 5000);
}

// The watch on the file follows the file it was set on: after a rename over the path, the new
// file's own writes must be told as well.
void DocumentFollowerTest::aSecondSaveAfterARenameIsToldToo()
{
    Folder folder;
    writeFile(folder.help(), Before);
    DocumentFollower follower(folder.help(), {150ms, 1000ms, 60000ms}); // no looking in between
    QSignalSpy told(&follower, &DocumentFollower::documentChanged);

    writeFile(folder.path() / "new.txt", After);
    fs::rename(folder.path() / "new.txt", folder.help());
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, 5000);
    writeFile(folder.help(), "Appended.\r\n", std::ios::app);
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 2, 5000);
}

PALLAVIEW_GUI_TEST_MAIN(DocumentFollowerTest)
#include "DocumentFollowerTest.moc"

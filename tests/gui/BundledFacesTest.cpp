/*
 * Builds a temporary folder for each table row, hands it to window::addFacesIn, and compares the
 * returned family names with those the row expects. A row mixes copies of one installed font with
 * short text files, so both the file name and the content are put to the test. The last test
 * passes a path that does not exist and expects an empty list.
 */
#include "GuiTestSupport.h"

#include "window/BundledFaces.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The design's face as the portable folder brings it.
const QString designFaceFile = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");

struct FolderCase {
    const char* name;
    QStringList faceFiles; // copies of the design's face, by these names
    QStringList otherFiles; // files of a few bytes that are no face
    QStringList families; // what the folder must bring
};

} // namespace

// Test columns carry their values as QVariant, so the struct needs a metatype, declared at global
// scope after its definition.
Q_DECLARE_METATYPE(FolderCase)

class BundledFacesTest : public QObject {
    Q_OBJECT
private slots:
    void addsTheFacesOfAFolder_data();
    void addsTheFacesOfAFolder();
    void aFolderThatIsNotThereBringsNothing();
};

void BundledFacesTest::addsTheFacesOfAFolder_data()
{
    QTest::addColumn<FolderCase>("folder");
    const QStringList design{QStringLiteral("IPAPGothic")};
    // The name and the bytes both count: ipagp.dat is a real face under the wrong extension,
    // broken.ttf the reverse, and neither may bring a family.
    const FolderCase cases[] = {
        {"the design's face", {"ipagp.ttf"}, {}, design},
        {"the face beside files that are not faces", {"ipagp.ttf"}, {"help.txt", "README"}, design},
        {"a text file named as a face", {}, {"broken.ttf"}, {}},
        {"a broken face beside a good one", {"ipagp.ttf"}, {"broken.otf"}, design},
        {"a face under another extension", {"ipagp.dat"}, {}, {}},
        {"an empty folder", {}, {}, {}},
    };
    for (const FolderCase& folder : cases)
        QTest::newRow(folder.name) << folder;
}

void BundledFacesTest::addsTheFacesOfAFolder()
{
    QFETCH(FolderCase, folder);
    // Without the installed font each row is skipped, also those that copy no face.
    if (!QFile::exists(designFaceFile))
        QSKIP("fonts-ipafont-gothic is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : folder.faceFiles)
        QVERIFY(QFile::copy(designFaceFile, dir.filePath(name)));
    // Each QFile closes at the end of its pass, so the bytes are on disk before the folder is
    // read.
    for (const QString& name : folder.otherFiles) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a face\n");
    }

    const QStringList families = window::addFacesIn(dir.path());
    QCOMPARE(families, folder.families);
}

void BundledFacesTest::aFolderThatIsNotThereBringsNothing()
{
    QVERIFY(window::addFacesIn(QStringLiteral("/nonexistent/pallaview/fonts")).isEmpty());
}

PALLAVIEW_GUI_TEST_MAIN(BundledFacesTest)
#include "BundledFacesTest.moc"

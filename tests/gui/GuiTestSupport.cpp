#include "GuiTestSupport.h"

#include "window/BorderlessWindow.h"
#include "window/ReaderSettings.h"

#include <QApplication>
#include <QDateTime>
#include <QSettings>
#include <QFile>
#include <QTest>

QByteArray crlfLines(std::initializer_list<QByteArray> lines)
{
    QByteArray joined;
    for (const QByteArray& line : lines)
        joined += line + "\r\n";
    return joined;
}

HelpFolder::HelpFolder() = default;

HelpFolder::HelpFolder(const QByteArray& contents)
{
    write(contents);
}

std::filesystem::path HelpFolder::path() const
{
    return m_dir.path().toStdString();
}

QString HelpFolder::filePath() const
{
    return m_dir.filePath(QStringLiteral("help.txt"));
}

void HelpFolder::write(const QByteArray& contents) const
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()
        || !file.flush())
        qFatal("cannot write the test's help.txt");
    // Saved a while ago, as a reader finds it: a file written a moment ago is left to its writer.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

QByteArray HelpFolder::read() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool HelpFolder::fileExists() const
{
    return QFile::exists(filePath());
}

void HelpFolder::remove() const
{
    QFile::remove(filePath());
}

int runGuiTest(QObject& test, int argc, char** argv)
{
    // Offscreen unless the caller names a platform: the Windows build has no offscreen platform
    // and runs these on real windows (under Wine in a private X server).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The reader's settings (the zoom) of a folder of the test's own, never the user's.
    QTemporaryDir readerSettings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, readerSettings.path());
    // PALLAVIEW_TEST_ZOOM=150 runs a test's windows at a reader's zoom, for the tests that hold at
    // every zoom (names, roles and extents for screen readers).
    if (const int zoom = qEnvironmentVariableIntValue("PALLAVIEW_TEST_ZOOM"); zoom > 0)
        window::ReaderSettings::setZoomPercent(zoom);
    // A drag by the system's move loop is proved end to end with real input; here a press that
    // starts one must not wait for a release no synthetic event gives.
    window::BorderlessWindow::setSystemMoveAllowed(false);
    return QTest::qExec(&test, argc, argv);
}

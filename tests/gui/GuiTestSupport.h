#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <initializer_list>

class QApplication;

// Code page 932 bytes of the line markers, so that fixtures never come from the code under test.
namespace Cp932 {
inline const QByteArray BlackCircle("\x81\x9c"); // ● heading
inline const QByteArray BlackSquare("\x81\xa1"); // ■ heading
inline const QByteArray WhiteDiamond("\x81\x9e"); // ◇ directive
} // namespace Cp932

// The lines joined and each ended by CR LF, as help.txt is written.
QByteArray crlfLines(std::initializer_list<QByteArray> lines);

// A temporary folder that holds a help.txt for one test.
class HelpFolder {
public:
    HelpFolder();
    explicit HelpFolder(const QByteArray& contents);

    std::filesystem::path path() const;
    QString filePath() const;
    void write(const QByteArray& contents) const;
    QByteArray read() const;
    bool fileExists() const;
    void remove() const;

private:
    QTemporaryDir m_dir;
};

// Takes the place of the system's browser, so that no test opens one.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Runs a QTest object on the offscreen platform with the program's pictures registered.
int runGuiTest(QObject& test, int argc, char** argv);

#define PALLAVIEW_GUI_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return runGuiTest(test, argc, argv);                                                                           \
    }

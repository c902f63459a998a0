#include "viewer/Form1.h"
#include "window/Accessibility.h"
#include "window/HeldKeys.h"
#include "window/Program.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char* argv[])
{
    window::Program::choosePlatform();
    window::keepAccessibilityOn();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the viewer's windows decide when the program ends
    window::Program::closeWindowsOnTermination();
    window::Program::useJapaneseToolkitTexts();
    window::reportHeldKeysAsRepeatedPresses();

    const std::filesystem::path directory = QCoreApplication::applicationDirPath().toStdString();
    Form1 viewer(directory);
    viewer.load();
    return QApplication::exec();
}

#include "assets/AssetPaths.h"
#include "viewer/ContentsAhead.h"
#include "viewer/Form1.h"
#include "window/Accessibility.h"
#include "window/Contrast.h"
#include "window/Fonts.h"
#include "window/HeldKeys.h"
#include "window/Picture.h"
#include "window/Program.h"

#include <QApplication>

#include <filesystem>
#include <memory>
#include <utility>

int main(int argc, char* argv[])
{
    window::Program::choosePlatform();
    window::keepAccessibilityOn();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the viewer's windows decide when the program ends
    // From UTF-16, so a folder named in Japanese stays itself on Windows too, where a narrow
    // string would pass through the system's code page.
    const std::filesystem::path directory = QCoreApplication::applicationDirPath().toStdU16String();
    window::Program::closeWindowsOnTermination();
    // Read, and the background made for the screen and the zoom, while the toolkit loads its fonts
    // and the window is built.
    auto firstContents = std::make_unique<ContentsAhead>(directory);
    window::beginPictureForFirstWindow(QString::fromLatin1(assets::ViewerBackground));
    window::Program::useJapaneseToolkitTexts();
    window::useDesignFaceForToolkitTexts();
    window::Program::useClassicControls();
    window::reportHeldKeysAsRepeatedPresses();
    window::keepBoldAtScale(window::largestScreenScale());
    // The system is asked about high contrast now, so the answer is there by the time the window shows.
    window::Contrast::instance();

    Form1 viewer(directory, std::move(firstContents));
    viewer.load();
    return QApplication::exec();
}

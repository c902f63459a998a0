#pragma once

#include <QObject>

class QString;

namespace window {

// The program's lifetime: it ends when its last window has closed, or at once on request.
class Program : public QObject {
    Q_OBJECT
public:
    static Program& instance();

    // Before the application object exists: under Wayland, where a window can neither place
    // itself nor stay on top, run on XWayland unless the user chose a platform.
    static void choosePlatform();
    // A desktop that ends the program (SIGTERM, SIGHUP, SIGINT; on Windows the end of the session
    // and the console's close or Ctrl+C) closes its windows the ordinary way, so each one's unload
    // runs. Each system's way lives in its own file, chosen by the build.
    static void closeWindowsOnTermination();
    // The toolkit's own texts (the menus of the text and of a scroll bar) in Japanese, like every
    // other word of the windows; they stay as they are where its translations are not installed.
    static void useJapaneseToolkitTexts();
    // The system's classic controls, as the design has them: a list marks its selection in the
    // highlight colour with white text. On Windows the toolkit would pick its themed style, which
    // marks it in pale blue; elsewhere its default style already draws the classic way.
    static void useClassicControls();
    // Closes every window the ordinary way and ends the program once none is open.
    static void closeWindowsThenEnd();
    // Ends the program once none of its windows is open (checked after the current event).
    static void endWhenNoWindowOpen();
    // After the window that had the keyboard closed, a window of ours that is still shown gets it,
    // as a desktop does (checked after the current event; another program's window keeps it).
    static void activateShownWindow();
    // Closes every window and ends the program at once.
    static void end();
    // Opens an address with the system's handler; the result is not reported.
    static void openUrl(const QString& address);
    static bool anyWindowOpen();

signals:
    void ended();

private:
    Program() = default;
    void finish();

    bool m_finishing = false;
};

} // namespace window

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
    // A desktop that ends the program (SIGTERM, SIGHUP, SIGINT) closes its windows the ordinary
    // way, so each one's unload runs.
    static void closeWindowsOnTermination();
    // Ends the program once none of its windows is open (checked after the current event).
    static void endWhenNoWindowOpen();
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

#include "window/Program.h"

#include "window/BorderlessWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace window {

static int terminationPipe[2] = {-1, -1};

Program& Program::instance()
{
    static Program program;
    return program;
}

void Program::choosePlatform()
{
    const bool userChose = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!userChose && qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

static void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

static void closeAllWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<BorderlessWindow*>(widget) && widget->isVisible())
            widget->close();
    }
}

void Program::closeWindowsOnTermination()
{
    if (terminationPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &instance());
    connect(notifier, &QSocketNotifier::activated, &instance(), [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(terminationPipe[0], &byte, 1);
        closeAllWindows();
        endWhenNoWindowOpen();
    });
    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

bool Program::anyWindowOpen()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<BorderlessWindow*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

void Program::endWhenNoWindowOpen()
{
    QTimer::singleShot(0, &instance(), [] {
        if (!anyWindowOpen())
            instance().finish();
    });
}

void Program::end()
{
    closeAllWindows();
    instance().finish();
}

void Program::finish()
{
    // "×" ends the program and its closing windows ask for the same end once more.
    if (m_finishing)
        return;
    m_finishing = true;
    emit ended();
    QCoreApplication::exit(0);
    QTimer::singleShot(0, this, [this] { m_finishing = false; });
}

void Program::openUrl(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace window

#include "window/Program.h"

#include "window/BorderlessWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <cerrno>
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

// The interrupted code may be about to read errno, which a failed write would change.
static void onTerminationSignal(int)
{
    const int interruptedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = interruptedErrno;
}

static QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<BorderlessWindow*>(widget) && widget->isVisible())
            shown.append(widget);
    }
    return shown;
}

static void closeAllWindows()
{
    for (QWidget* window : shownWindows())
        window->close();
}

// Close-on-exec: a program started from here (the browser of the About link) holds no end of it.
void Program::closeWindowsOnTermination()
{
    if (terminationPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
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

void Program::useJapaneseToolkitTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_ja");
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator->load(name, QCoreApplication::applicationDirPath() + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool Program::anyWindowOpen()
{
    return !shownWindows().isEmpty();
}

void Program::endWhenNoWindowOpen()
{
    QTimer::singleShot(0, &instance(), [] {
        if (!anyWindowOpen())
            instance().finish();
    });
}

void Program::activateShownWindow()
{
    QTimer::singleShot(0, &instance(), [] {
        const QWidget* active = QApplication::activeWindow();
        const QList<QWidget*> shown = shownWindows();
        if ((active && active->isVisible()) || shown.isEmpty())
            return;
        shown.first()->activateWindow();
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

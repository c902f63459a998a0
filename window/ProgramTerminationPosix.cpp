// How a POSIX desktop ends the program: a signal, turned into an event through a socket pair
// because a signal handler may do next to nothing itself.
#include "window/Program.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace window {

static int terminationPipe[2] = {-1, -1};

// The interrupted code may be about to read errno, which a failed write would change.
static void onTerminationSignal(int)
{
    const int interruptedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = interruptedErrno;
}

// A signal ignored at start stays ignored, as "nohup pallaview &" and a shell's background job
// without job control ask: the viewer then outlives its terminal.
static void catchUnlessIgnored(int signal, const struct sigaction& action)
{
    struct sigaction present { };
    if (::sigaction(signal, nullptr, &present) == 0 && present.sa_handler == SIG_IGN)
        return;
    ::sigaction(signal, &action, nullptr);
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
        closeWindowsThenEnd();
    });
    // Should the socket ever be full, a signal must not block in its handler: one byte waiting is enough.
    ::fcntl(terminationPipe[1], F_SETFL, ::fcntl(terminationPipe[1], F_GETFL) | O_NONBLOCK);
    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        catchUnlessIgnored(signal, action);
}

} // namespace window

// How Windows ends the program: the end of the session reaches a window program through the
// toolkit's session manager; a console's close, Ctrl+C or Ctrl+Break through a console handler.
#include "window/Program.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <windows.h>

namespace window {
namespace {

// Signalled once the program has ended, so a console handler knows its windows have saved.
HANDLE programEnded = nullptr;

// For these the system ends the process as soon as the handler returns (after a few seconds at
// most), so the handler waits for the windows; Ctrl+C and Ctrl+Break leave the process alone.
bool endsProcessOnReturn(DWORD event)
{
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// Runs on a thread the system starts for it; the windows close on the program's own thread.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    QMetaObject::invokeMethod(&Program::instance(), &Program::closeWindowsThenEnd, Qt::QueuedConnection);
    if (endsProcessOnReturn(event))
        WaitForSingleObject(programEnded, 4000);
    return TRUE;
}

} // namespace

void Program::closeWindowsOnTermination()
{
    if (programEnded)
        return;
    programEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    connect(&instance(), &Program::ended, &instance(), [] { SetEvent(programEnded); });
    // The windows close while the system still waits for the answer to "may the session end?",
    // before it ends the process.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, &instance(),
        [](QSessionManager&) { closeWindowsThenEnd(); }, Qt::DirectConnection);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

} // namespace window

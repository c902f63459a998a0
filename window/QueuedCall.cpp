/*
 * Folds repeated requests into one zero-timer call, with a flag marking the call as waiting.
 */
#include "window/QueuedCall.h"

#include <QTimer>

#include <utility>

namespace window {

QueuedCall::QueuedCall(QObject* context, std::function<void()> call)
    : m_context(context)
    , m_call(std::move(call))
{
}

void QueuedCall::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, m_context, [this] {
        // Cleared before the call, so a request made inside it schedules another turn instead of
        // being lost.
        m_pending = false;
        m_call();
    });
}

} // namespace window

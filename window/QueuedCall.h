#pragma once

#include <QObject>

#include <functional>

namespace window {

// Runs a function once in a later turn of the event loop, however often it is asked for before
// that turn comes: several requests in one handler cost one call. Dies with its owner's context.
class QueuedCall {
public:
    QueuedCall(QObject* context, std::function<void()> call);

    void request();

private:
    QObject* m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};

} // namespace window

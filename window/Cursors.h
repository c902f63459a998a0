#pragma once

#include <QCursor>

#include <chrono>
#include <functional>

namespace window {

// The hand pointer of the pictures' buttons and links: a hand pointing up, hot spot at the
// finger tip, drawn for the scale of the screen (the primary screen when none is given).
QCursor handCursor();
QCursor handCursor(qreal scale);

// Runs work that blocks the windows, with the busy pointer over them while it runs when the work
// before took longer than a moment. The viewer's passes each read the whole file, so the last one
// foretells the next; quick work never makes the pointer flicker.
class BusyPointer {
public:
    explicit BusyPointer(std::chrono::milliseconds moment = std::chrono::milliseconds(150));

    void run(const std::function<void()>& work);
    // Whether the next run shows the busy pointer.
    bool showsNextTime() const { return m_lastWasSlow; }

private:
    std::chrono::milliseconds m_moment;
    bool m_lastWasSlow = false;
};

} // namespace window

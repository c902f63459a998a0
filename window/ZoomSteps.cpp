#include "window/ZoomSteps.h"

#include <algorithm>

namespace window {

static constexpr int WheelNotch = 120;

bool isZoomStep(int percent)
{
    return std::find(ZoomSteps.begin(), ZoomSteps.end(), percent) != ZoomSteps.end();
}

int zoomStepAfter(int percent, ZoomCommand command)
{
    // The step at or below percent: where an odd value stands among the steps.
    auto at = std::upper_bound(ZoomSteps.begin(), ZoomSteps.end(), percent);
    if (at != ZoomSteps.begin())
        --at;
    switch (command) {
    case ZoomCommand::In: return std::next(at) == ZoomSteps.end() ? *at : *std::next(at);
    case ZoomCommand::Out:
        if (*at < percent)
            return *at; // an odd value steps down to the step just below it
        return at == ZoomSteps.begin() ? *at : *std::prev(at);
    case ZoomCommand::Reset: return UnzoomedPercent;
    case ZoomCommand::None: break;
    }
    return isZoomStep(percent) ? percent : *at;
}

ZoomCommand zoomCommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift makes + of =, and keypad keys carry their own modifier; neither changes the command.
    const Qt::KeyboardModifiers others = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::ControlModifier)
        return ZoomCommand::None;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return ZoomCommand::In;
    case Qt::Key_Minus: return ZoomCommand::Out;
    case Qt::Key_0: return ZoomCommand::Reset;
    default: return ZoomCommand::None;
    }
}

int WheelSteps::add(int angleDelta)
{
    if ((angleDelta > 0 && m_gathered < 0) || (angleDelta < 0 && m_gathered > 0))
        m_gathered = 0;
    m_gathered += angleDelta;
    const int steps = m_gathered / WheelNotch;
    m_gathered -= steps * WheelNotch;
    return steps;
}

} // namespace window

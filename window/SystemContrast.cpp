/*
 * Stores the new answer before emitting changed(), so a slot reading highContrast() sees it; no
 * answer and false count as different.
 */
#include "window/SystemContrast.h"

namespace window {

void SystemContrast::take(std::optional<bool> highContrast)
{
    if (highContrast == m_highContrast)
        return;
    m_highContrast = highContrast;
    emit changed();
}

} // namespace window

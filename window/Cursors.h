#pragma once

#include <QCursor>

namespace window {

// The hand pointer of the pictures' buttons and links: a hand pointing up, hot spot at the
// finger tip.
QCursor handCursor();

} // namespace window

#pragma once

class QKeyEvent;

namespace window {

// Whether NumLock was on when the key was pressed, as far as the platform tells; true where it
// does not tell, so that keypad keys keep their ordinary meaning there.
bool numLockOn(const QKeyEvent& event);

} // namespace window

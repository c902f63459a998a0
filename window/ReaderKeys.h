#pragma once

class QKeyEvent;

namespace window {

// Whether a key belongs to the screen reader: a keypad key with NumLock off (keypad Enter, the
// keypad arrows and the other keys a reader uses for its own commands) while a reader is active.
bool isScreenReaderKey(const QKeyEvent& event);
// Keeps every screen-reader key away from every window and control of the program; once.
void keepScreenReaderKeysAway();

} // namespace window

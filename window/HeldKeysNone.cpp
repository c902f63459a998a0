#include "window/HeldKeys.h"

namespace window {

// Only an X server needs asking; elsewhere the system or the toolkit tells the repeats apart.
void reportHeldKeysAsRepeatedPresses()
{
}

} // namespace window

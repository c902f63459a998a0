#pragma once

namespace window {

// Asks the display server to report a held key as repeated presses and one release, so that only
// the real release reaches the key-up handlers. Where it was not asked or refused, the toolkit's
// own look-ahead marks the repeats' releases, which the key handlers drop.
void reportHeldKeysAsRepeatedPresses();

} // namespace window

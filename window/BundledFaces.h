#pragma once

namespace window {

// The faces in the fonts/ folder beside the program (the portable Linux folder brings the design's
// face there), added for this program's own windows only: the system and other programs never see
// them. True when one was added.
bool addBundledFaces();

} // namespace window

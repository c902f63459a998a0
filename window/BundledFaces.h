#pragma once

#include <QString>
#include <QStringList>

namespace window {

// The faces in the fonts/ folder beside the program (the portable Linux folder brings the design's
// face there), added for this program's own windows only: the system and other programs never see
// them. True when one was added.
bool addBundledFaces();

// The faces (.ttf, .otf, .ttc) in a folder, added as above; the families they brought. A file that
// is no face is passed over.
QStringList addFacesIn(const QString& folder);

} // namespace window

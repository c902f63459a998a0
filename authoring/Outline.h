#pragma once

#include "authoring/Document.h"

#include <iosfwd>
#include <string_view>

namespace authoring {

// Writes the title, every listed topic (index, line, body lines, whether it opens or which earlier
// line shadows it) and the settings the directives leave, as text or as one JSON object. Lines
// are counted as an editor counts them.
void writeOutline(std::string_view bytes, const Document& document, bool json, std::ostream& out);

} // namespace authoring

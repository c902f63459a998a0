#pragma once

#include "authoring/Catalogue.h"
#include "authoring/Document.h"

#include <iosfwd>
#include <string_view>

namespace authoring {

// Writes the title, every listed topic (its number in the list from 1, line, lines with text,
// whether it opens or which earlier line shadows it) and the settings the directives leave, as
// text in the words of language or as one JSON object. Lines are counted as an editor counts them.
// afterLineEndFix says that bytes are the file as fix would leave it (JSON carries it; the text
// form's note is the caller's).
void writeOutline(std::string_view bytes, const Document& document, bool json, bool afterLineEndFix, Language language,
    std::ostream& out);

} // namespace authoring

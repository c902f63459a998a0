/*
 * Classifies lines by their first character and splits directives into a digit and a view of the
 * caller's text.
 */
#include "helpfile/LineKind.h"

#include <algorithm>

namespace helpfile {

bool isHeadingMarker(char16_t character)
{
    return std::find(HeadingMarkers.begin(), HeadingMarkers.end(), character) != HeadingMarkers.end();
}

LineKind lineKindOf(char16_t firstCharacter)
{
    if (isHeadingMarker(firstCharacter))
        return LineKind::Heading;
    return firstCharacter == DirectiveMarker ? LineKind::Directive : LineKind::Text;
}

LineKind lineKind(std::u16string_view line)
{
    // An empty view has no front(), so it is answered first.
    return line.empty() ? LineKind::Text : lineKindOf(line.front());
}

std::optional<Directive> parseDirective(std::u16string_view line)
{
    // The size test keeps the indexing in range; "◇1-" passes with an empty value.
    if (line.size() < 3 || line[0] != DirectiveMarker || line[2] != u'-')
        return std::nullopt;
    if (line[1] < u'0' || line[1] > u'9')
        return std::nullopt;
    return Directive{line[1], line.substr(3)};
}

} // namespace helpfile

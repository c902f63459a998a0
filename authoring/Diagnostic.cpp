/*
 * Judges and orders lists of findings; a finding stores no severity, so it is looked up through
 * the rule id.
 */
#include "authoring/Diagnostic.h"

#include <algorithm>

namespace authoring {

bool reachesLevel(const std::vector<Diagnostic>& diagnostics, Severity level)
{
    // An empty list gives false, whatever the level.
    return std::any_of(diagnostics.begin(), diagnostics.end(),
        [level](const Diagnostic& diagnostic) { return ruleOf(diagnostic.rule).severity >= level; });
}

void sortByPlace(std::vector<Diagnostic>& diagnostics)
{
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
        [](const Diagnostic& a, const Diagnostic& b) { return a.byteOffset < b.byteOffset; });
}

} // namespace authoring

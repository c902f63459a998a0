#pragma once

#include "authoring/Rules.h"

#include <cstddef>
#include <string>
#include <vector>

namespace authoring {

// A second place that a finding points at (the first of two equal headings, say).
struct RelatedPlace {
    std::size_t byteOffset;
    std::string message; // UTF-8
};

// One finding, placed by the byte offset in the file where it starts; lines and columns are
// worked out only when it is printed.
struct Diagnostic {
    RuleId rule;
    std::size_t byteOffset;
    std::string message; // UTF-8, without the rule id
    std::vector<RelatedPlace> related;
};

// Returns whether any diagnostic is at or above the level.
bool reachesLevel(const std::vector<Diagnostic>& diagnostics, Severity level);

// Orders diagnostics by their place in the file; equal places keep the order they were found in.
void sortByPlace(std::vector<Diagnostic>& diagnostics);

} // namespace authoring

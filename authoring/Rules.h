#pragma once

#include "authoring/Catalogue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace authoring {

// How much a finding matters; the order is the order of --fail-level.
enum class Severity { Note, Warning, Error };

// Every finding the author's tool can report; the ids below are part of its interface.
enum class RuleId {
    Utf8File,
    OtherEncoding,
    InvalidByte,
    UserDefinedChar,
    LfLineEnd,
    StrayLf,
    NoTitle,
    NoTopics,
    DuplicateHeading,
    EmptyTopic,
    TooManyTopics,
    HeadingTooWide,
    BadDirectiveValue,
    UnknownDirective,
    FullwidthDirective,
    IndentedHeading,
    LookalikeMarker,
    PositionLines,
    UnmappableChar,
    InvalidUtf8,
    JisFormChar,
};

// One row of the rule table: the id that output carries, its severity and the key of its one-line
// description in each language's catalogue.
struct Rule {
    RuleId rule;
    std::string_view id;
    Severity severity;
    std::string_view command; // the sub-command that reports it
    MessageKey summary;
};

// The one table of rules, in the order of RuleId; --help, the SARIF rule list and the README's table come from it.
const std::array<Rule, 21>& rules();

// Returns the row of a rule.
const Rule& ruleOf(RuleId rule);

// Returns the index of a rule in rules(), as SARIF's ruleIndex counts.
std::size_t ruleIndex(RuleId rule);

// Returns "error", "warning" or "note".
std::string_view severityName(Severity severity);

// Reads "error", "warning" or "note"; nothing for anything else.
std::optional<Severity> severityNamed(std::string_view name);

} // namespace authoring

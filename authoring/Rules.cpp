/*
 * Holds the fixed table of rules and answers lookups in it. A RuleId's numeric value is its index
 * in the table, so ruleOf finds an entry without searching, and compile-time checks guard that
 * order. The severity names convert both ways through one function, severityName, so the two
 * directions agree.
 */
#include "authoring/Rules.h"

#include "authoring/HeadingWidth.h"

namespace authoring {
namespace {

// A new rule needs its entry at the place its RuleId has in the enumeration, and the size 21
// changed here and in the type rules() returns. The identifiers go into reports as they are, so
// renaming one changes the output.
constexpr std::array<Rule, 21> kRules{{
    {RuleId::Utf8File, "utf8-file", Severity::Error, "check", MessageKey::RuleUtf8File},
    {RuleId::OtherEncoding, "other-encoding", Severity::Error, "check", MessageKey::RuleOtherEncoding},
    {RuleId::InvalidByte, "invalid-byte", Severity::Error, "check", MessageKey::RuleInvalidByte},
    {RuleId::UserDefinedChar, "user-defined-char", Severity::Warning, "check", MessageKey::RuleUserDefinedChar},
    {RuleId::LfLineEnd, "lf-line-end", Severity::Error, "check", MessageKey::RuleLfLineEnd},
    {RuleId::StrayLf, "stray-lf", Severity::Warning, "check", MessageKey::RuleStrayLf},
    {RuleId::NoTitle, "no-title", Severity::Warning, "check", MessageKey::RuleNoTitle},
    {RuleId::NoTopics, "no-topics", Severity::Warning, "check", MessageKey::RuleNoTopics},
    {RuleId::DuplicateHeading, "duplicate-heading", Severity::Error, "check", MessageKey::RuleDuplicateHeading},
    {RuleId::EmptyTopic, "empty-topic", Severity::Warning, "check", MessageKey::RuleEmptyTopic},
    {RuleId::TooManyTopics, "too-many-topics", Severity::Error, "check", MessageKey::RuleTooManyTopics},
    {RuleId::HeadingTooWide, "heading-too-wide", Severity::Warning, "check", MessageKey::RuleHeadingTooWide},
    {RuleId::BadDirectiveValue, "bad-directive-value", Severity::Warning, "check", MessageKey::RuleBadDirectiveValue},
    {RuleId::UnknownDirective, "unknown-directive", Severity::Note, "check", MessageKey::RuleUnknownDirective},
    {RuleId::FullwidthDirective, "fullwidth-directive", Severity::Warning, "check", MessageKey::RuleFullwidthDirective},
    {RuleId::IndentedHeading, "indented-heading", Severity::Note, "check", MessageKey::RuleIndentedHeading},
    {RuleId::LookalikeMarker, "lookalike-marker", Severity::Warning, "check", MessageKey::RuleLookalikeMarker},
    {RuleId::PositionLines, "position-lines", Severity::Note, "check", MessageKey::RulePositionLines},
    {RuleId::UnmappableChar, "unmappable-char", Severity::Error, "convert", MessageKey::RuleUnmappableChar},
    {RuleId::InvalidUtf8, "invalid-utf8", Severity::Error, "convert", MessageKey::RuleInvalidUtf8},
    {RuleId::JisFormChar, "jis-form-char", Severity::Note, "convert", MessageKey::RuleJisFormChar},
}};

// With too few entries the rest would be zero-filled, and their rule value 0 would not match their
// index. Only the table's entries are compared, so an enumerator added to RuleId needs its entry
// here.
constexpr bool tableFollowsRuleIds()
{
    for (std::size_t i = 0; i < kRules.size(); ++i)
        if (static_cast<std::size_t>(kRules[i].rule) != i)
            return false;
    return true;
}
static_assert(tableFollowsRuleIds(), "the rule table lists the rules in the order of RuleId");
static_assert(
    kTitleCells == 39 && kListCells == 36, "heading-too-wide's text names the cells of the title and the list");

} // namespace

const std::array<Rule, 21>& rules()
{
    return kRules;
}

// The index is not checked, so rule must be a real enumerator; the reference stays valid for the
// whole run.
const Rule& ruleOf(RuleId rule)
{
    return kRules[ruleIndex(rule)];
}

std::size_t ruleIndex(RuleId rule)
{
    return static_cast<std::size_t>(rule);
}

// These fixed words are never translated: the JSON report prints them, and SARIF takes them as its
// levels.
std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
    }
    return "note";
}

// The match is exact, case included: "error" is found, while "Error" gives nothing.
std::optional<Severity> severityNamed(std::string_view name)
{
    for (const Severity severity : {Severity::Error, Severity::Warning, Severity::Note})
        if (severityName(severity) == name)
            return severity;
    return std::nullopt;
}

} // namespace authoring

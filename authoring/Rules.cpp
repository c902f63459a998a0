#include "authoring/Rules.h"

#include "authoring/HeadingWidth.h"

namespace authoring {
namespace {

constexpr std::array<Rule, 21> kRules{{
    {RuleId::Utf8File, "utf8-file", Severity::Error, "check",
        "the file is UTF-8 (a byte-order mark, or multi-byte UTF-8 that is no sensible code page 932); convert it with "
        "`convert --from utf-8`"},
    {RuleId::OtherEncoding, "other-encoding", Severity::Error, "check",
        "a UTF-16 or UTF-32 byte-order mark, or NUL bytes: the viewer shows garbage and never writes such a file"},
    {RuleId::InvalidByte, "invalid-byte", Severity::Error, "check",
        "a byte or pair that code page 932 cannot read (80, A0, FD to FF, a lead byte without its trail byte): the "
        "viewer shows U+FFFD"},
    {RuleId::UserDefinedChar, "user-defined-char", Severity::Warning, "check",
        "a character from the user-defined area (F040 to F9FC): no font draws it"},
    {RuleId::LfLineEnd, "lf-line-end", Severity::Error, "check",
        "the file ends its lines with LF and has no CR at all: the viewer reads it as one line (`fix` repairs it)"},
    {RuleId::StrayLf, "stray-lf", Severity::Warning, "check",
        "a lone LF in a file with CR LF line ends: that LF does not end the line (`fix` repairs it)"},
    {RuleId::NoTitle, "no-title", Severity::Warning, "check", "no heading line: the viewer shows the whole file"},
    {RuleId::NoTopics, "no-topics", Severity::Warning, "check",
        "a title and no topic: the viewer shows the whole file"},
    {RuleId::DuplicateHeading, "duplicate-heading", Severity::Error, "check",
        "a heading equal to an earlier heading or to the title: this topic can never be opened"},
    {RuleId::EmptyTopic, "empty-topic", Severity::Warning, "check",
        "a topic without a text line (blank lines and directives do not count)"},
    {RuleId::TooManyTopics, "too-many-topics", Severity::Error, "check",
        "topics past the 32767th are never listed (reported once, at the first)"},
    {RuleId::HeadingTooWide, "heading-too-wide", Severity::Warning, "check",
        "a heading wider than the viewer's title (39 cells) or contents list (36 cells) shows cut; measured in "
        "cells (a full-width character takes two) of a proportional font, so close, not exact"},
    {RuleId::BadDirectiveValue, "bad-directive-value", Severity::Warning, "check",
        "`◇1-` not a number from 1 to 200, or `◇2-`, `◇4-`, `◇5-` not a number: the line sets nothing (`◇2-` turns "
        "bold off)"},
    {RuleId::UnknownDirective, "unknown-directive", Severity::Note, "check",
        "a `◇` line that is none of `◇1-`, `◇2-`, `◇4-`, `◇5-`: it never shows and sets nothing"},
    {RuleId::FullwidthDirective, "fullwidth-directive", Severity::Warning, "check",
        "a `◇` line whose digit or hyphen is full-width (`◇１-12`, `◇1－12`): it sets nothing"},
    {RuleId::IndentedHeading, "indented-heading", Severity::Note, "check",
        "a heading marker behind leading blanks (ASCII or U+3000): the line is text"},
    {RuleId::LookalikeMarker, "lookalike-marker", Severity::Warning, "check",
        "a line that starts with ◯ (U+25EF) or 〇 (U+3007), drawn like the marker ○: the line is text"},
    {RuleId::PositionLines, "position-lines", Severity::Note, "check",
        "a `◇4-` or `◇5-` line: the viewer writes these itself"},
    {RuleId::UnmappableChar, "unmappable-char", Severity::Error, "convert",
        "a character that code page 932 cannot hold: nothing is written"},
    {RuleId::InvalidUtf8, "invalid-utf8", Severity::Error, "convert",
        "a byte that is not part of valid UTF-8 in a file converted from UTF-8: nothing is written"},
    {RuleId::JisFormChar, "jis-form-char", Severity::Note, "convert",
        "a character in its JIS form (〜 ‖ − ¢ £ ¬ —), written as the code page 932 character that looks the same"},
}};

constexpr bool tableFollowsRuleIds()
{
    for (std::size_t i = 0; i < kRules.size(); ++i)
        if (static_cast<std::size_t>(kRules[i].rule) != i)
            return false;
    return true;
}
static_assert(tableFollowsRuleIds(), "the rule table lists the rules in the order of RuleId");
static_assert(kTitleCells == 39 && kListCells == 36, "heading-too-wide's text names the cells of the title and the list");

} // namespace

const std::array<Rule, 21>& rules()
{
    return kRules;
}

const Rule& ruleOf(RuleId rule)
{
    return kRules[ruleIndex(rule)];
}

std::size_t ruleIndex(RuleId rule)
{
    return static_cast<std::size_t>(rule);
}

std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
    }
    return "note";
}

std::optional<Severity> severityNamed(std::string_view name)
{
    for (const Severity severity : {Severity::Error, Severity::Warning, Severity::Note})
        if (severityName(severity) == name)
            return severity;
    return std::nullopt;
}

} // namespace authoring

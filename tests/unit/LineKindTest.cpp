/*
 * Checks how one decoded line is classified by its first character, and how the directive parser
 * takes a "◇" line apart into a digit and a value. Both tests walk a table and put the row's name
 * in the failure trace, so a new case needs just a new row.
 */
#include "helpfile/LineKind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using helpfile::LineKind;

struct KindRow {
    const char* name;
    std::u16string line;
    LineKind kind;
};

TEST(LineKind, FirstCharacterDecides)
{
    const KindRow rows[] = {
        {"black circle", u"●Title", LineKind::Heading},
        {"white circle", u"○a", LineKind::Heading},
        {"black square", u"■a", LineKind::Heading},
        {"white square", u"□a", LineKind::Heading},
        {"white up triangle", u"△a", LineKind::Heading},
        {"black up triangle", u"▲a", LineKind::Heading},
        {"black star", u"★a", LineKind::Heading},
        {"white star", u"☆a", LineKind::Heading},
        {"black down triangle", u"▼a", LineKind::Heading},
        {"white down triangle", u"▽a", LineKind::Heading},
        {"marker alone", u"●", LineKind::Heading},
        {"white diamond", u"◇1-12", LineKind::Directive},
        {"white diamond alone", u"◇", LineKind::Directive},
        {"black diamond is text", u"◆a", LineKind::Text},
        {"bullseye is text", u"◎a", LineKind::Text},
        {"blank before marker is text", u" ●a", LineKind::Text},
        {"ideographic space before marker is text", u"\u3000●a", LineKind::Text},
        {"marker further on is text", u"a●", LineKind::Text},
        {"empty line is text", u"", LineKind::Text},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helpfile::lineKind(row.line), row.kind);
    }
}

// A row with an empty digit expects no directive at all, and its value is then not compared.
struct DirectiveRow {
    const char* name;
    std::u16string line;
    std::optional<char16_t> digit;
    std::u16string value;
};

// The name is exactly three characters: the diamond, one ASCII digit and one ASCII hyphen. What
// follows is the value, untouched, so "◇4--150" gives the digit 4 and "-150", because just the
// first hyphen belongs to the name.
TEST(LineKind, DirectiveNameIsDiamondDigitAndHyphen)
{
    const DirectiveRow rows[] = {
        {"size", u"◇1-12", u'1', u"12"},
        {"blank kept in value", u"◇4- 1200", u'4', u" 1200"},
        {"negative value keeps its minus", u"◇4--150", u'4', u"-150"},
        {"empty value", u"◇5-", u'5', u""},
        {"reserved digit", u"◇3-anything", u'3', u"anything"},
        {"full-width digit is no name", u"◇４-1", std::nullopt, u""},
        {"full-width hyphen is no name", u"◇4－1", std::nullopt, u""},
        {"letter is no name", u"◇a-1", std::nullopt, u""},
        {"missing hyphen", u"◇41", std::nullopt, u""},
        {"too short", u"◇4", std::nullopt, u""},
        {"not a directive line", u"●1-12", std::nullopt, u""},
    };
    for (const DirectiveRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<helpfile::Directive> directive = helpfile::parseDirective(row.line);
        // Ends the test on a mismatch, because the comparisons below dereference both optionals
        // and a directive where none was expected would read an empty digit.
        ASSERT_EQ(directive.has_value(), row.digit.has_value());
        if (!directive)
            continue;
        EXPECT_EQ(directive->digit, *row.digit);
        EXPECT_EQ(directive->value, row.value);
    }
}

} // namespace

/*
 * Runs parseDirectiveNumber over one table of texts twice, first under the locale the process has,
 * then under one with a decimal comma. Both tests share the table, so a new row is checked under
 * both locales.
 */
#include "helpfile/DirectiveNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

struct NumberRow {
    const char* name;
    std::u16string value;
    // No value means the whole text is refused: 12pt must not be read as 12.
    std::optional<float> number;
};

// Numbers are compared for exact equality. The range rows lie on both sides of the largest float,
// about 3.4028e38: 3.4e38 is read and 1e39 is refused.
const NumberRow kNumberRows[] = {
    {"whole number", u"12", 12.0f},
    {"leading blank", u" 12", 12.0f},
    {"blanks both sides", u"  1200  ", 1200.0f},
    {"tab and ideographic space count as blanks", u"\t12\u3000", 12.0f},
    {"decimal fraction", u"10.5", 10.5f},
    {"negative", u"-150", -150.0f},
    {"explicit plus", u"+5", 5.0f},
    {"exponent", u"1e3", 1000.0f},
    {"capital exponent with sign", u"2.5E-1", 0.25f},
    {"fraction without integer part", u".5", 0.5f},
    {"integer part without fraction", u"5.", 5.0f},
    {"zero", u"0", 0.0f},
    {"largest float", u"3.4e38", 3.4e38f},
    {"empty value", u"", std::nullopt},
    {"only blanks", u"   ", std::nullopt},
    {"word", u"abc", std::nullopt},
    {"unit behind digits", u"12pt", std::nullopt},
    {"digit grouping", u"1,200", std::nullopt},
    {"decimal comma", u"1,5", std::nullopt},
    {"hexadecimal", u"0x10", std::nullopt},
    {"infinity word", u"inf", std::nullopt},
    {"not-a-number word", u"nan", std::nullopt},
    {"too large for a float", u"1e39", std::nullopt},
    {"too large negative", u"-1e39", std::nullopt},
    {"sign alone", u"-", std::nullopt},
    {"two signs", u"--5", std::nullopt},
    {"sign after blank inside", u"- 5", std::nullopt},
    {"exponent without digits", u"1e", std::nullopt},
    {"point alone", u".", std::nullopt},
    {"blank inside digits", u"1 2", std::nullopt},
    {"full-width digits", u"１２", std::nullopt},
    {"line feed behind the digits", u"12\n", std::nullopt},
};

void expectRows()
{
    for (const NumberRow& row : kNumberRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(helpfile::parseDirectiveNumber(row.value), row.number);
    }
}

TEST(DirectiveNumber, ReadsPlainDecimalFormsOnly)
{
    expectRows();
}

// A toolkit may switch the process to a locale with a decimal comma; the file format must not follow it.
TEST(DirectiveNumber, IgnoresTheProcessLocale)
{
    // A null locale only asks for the current name. It is copied because a later setlocale call
    // may overwrite the returned text.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The second locale is tried only if the first is not installed. When both calls fail the
    // locale is unchanged, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    expectRows();
    // Reached even when rows differ, since EXPECT_EQ does not leave the function; later tests then
    // run under the earlier locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

} // namespace

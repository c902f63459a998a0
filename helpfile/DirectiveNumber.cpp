/*
 * Turns a UTF-16 directive value into a float in two stages: the text is first checked against a
 * strict decimal form, and only what passes is narrowed to bytes and converted by std::from_chars.
 * The sign is taken off before both stages and put back on the result. The order matters, because
 * the check guarantees that the narrowing meets ASCII characters only.
 */
#include "helpfile/DirectiveNumber.h"

#include <charconv>
#include <string>
#include <system_error>

namespace helpfile {
namespace {

bool isBlank(char16_t character)
{
    return character == u' ' || character == u'\t' || character == u'\u3000';
}

bool isDigit(char16_t character)
{
    return character >= u'0' && character <= u'9';
}

std::u16string_view trimBlanks(std::u16string_view value)
{
    while (!value.empty() && isBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isBlank(value.back()))
        value.remove_suffix(1);
    return value;
}

size_t skipDigits(std::u16string_view text, size_t position)
{
    while (position < text.size() && isDigit(text[position]))
        ++position;
    return position;
}

// Checks the unsigned decimal form by hand: std::from_chars would also take "inf", "nan" and
// hexadecimal-looking prefixes, none of which this format calls a number.
bool isPlainDecimal(std::u16string_view text)
{
    size_t position = skipDigits(text, 0);
    size_t digits = position;
    if (position < text.size() && text[position] == u'.') {
        const size_t fractionEnd = skipDigits(text, position + 1);
        // For "1.25" position is 1 and fractionEnd is 4, so 2 digits join the 1 already counted;
        // "5." and ".5" pass, while a lone "." leaves 0.
        digits += fractionEnd - position - 1;
        position = fractionEnd;
    }
    if (digits == 0)
        return false;
    if (position < text.size() && (text[position] == u'e' || text[position] == u'E')) {
        ++position;
        if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
            ++position;
        const size_t exponentEnd = skipDigits(text, position);
        if (exponentEnd == position)
            return false;
        position = exponentEnd;
    }
    return position == text.size();
}

} // namespace

std::optional<float> parseDirectiveNumber(std::u16string_view value)
{
    std::u16string_view text = trimBlanks(value);
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        // Only one sign is removed, so "+-5" still fails the check below; from_chars itself would
        // refuse a leading '+'.
        text.remove_prefix(1);
    }
    if (!isPlainDecimal(text))
        return std::nullopt;
    std::string ascii(text.begin(), text.end());
    float number = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
    // A well-formed value can still fail here: "1e99" passes the check, but from_chars reports it
    // as out of range.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return negative ? -number : number;
}

} // namespace helpfile

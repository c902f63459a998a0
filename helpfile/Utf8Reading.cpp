#include "helpfile/Utf8Reading.h"

#include "helpfile/Cp932Codec.h"

namespace helpfile {
namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The shortest length and the range of the second byte for each lead byte, as Unicode's table of
// well-formed UTF-8 gives them; rules out overlong forms, surrogates and values past U+10FFFF.
struct LeadForm {
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

LeadForm leadForm(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Half-width katakana (A1 to DF) is what the lead bytes of two-byte UTF-8 read as in code page
// 932, and the bytes of three-byte UTF-8 fall apart into such katakana and bytes it cannot read;
// real code page 932 text rarely forms valid UTF-8 at all.
bool readsAsSensibleCodePage932(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const Cp932Codec::Character character = Cp932Codec::decodeAt(bytes, at);
        const char16_t unit = character.unit;
        if (Cp932Codec::isUndecodable(unit) || Cp932Codec::isUserDefined(unit) || (unit >= 0xFF61 && unit <= 0xFF9F))
            return false;
        at += character.length;
    }
    return true;
}

} // namespace

Utf8Step readUtf8(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return {lead, 1, true};
    const LeadForm form = leadForm(lead);
    if (form.length == 0 || at + form.length > bytes.size())
        return {lead, 1, false};
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < form.secondLow || second > form.secondHigh)
        return {lead, 1, false};
    char32_t codePoint = lead & (0x7F >> form.length);
    for (std::size_t i = 1; i < form.length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte))
            return {lead, 1, false};
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    return {codePoint, form.length, true};
}

bool isMultiByteUtf8(std::string_view bytes)
{
    bool multiByte = false;
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Step step = readUtf8(bytes, at);
        if (!step.valid)
            return false;
        multiByte = true;
        at += step.length;
    }
    return multiByte;
}

bool isUtf8WithoutMark(std::string_view bytes)
{
    return isMultiByteUtf8(bytes) && !readsAsSensibleCodePage932(bytes);
}

} // namespace helpfile

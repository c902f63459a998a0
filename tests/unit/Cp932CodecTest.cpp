/*
 * Checks the conversion between code page 932 bytes and UTF-16 in both directions, mostly from
 * tables. Decoding turns a byte it cannot read into the unit 0xDC00 plus that byte, so 0x80
 * becomes 0xDC80; encoding refuses such a unit. Decoding whole texts, taking their first character
 * and stepping through them must agree with each other.
 */
#include "helpfile/Cp932Codec.h"
#include "helpfile/LineKind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using helpfile::Cp932Codec;

struct DecodeRow {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(Cp932Codec, DecodesBytesAndEscapesWhatItCannotDecode)
{
    // A lead byte without a valid trail uses up one byte only, so the next byte is read again on
    // its own: 0x81 0x7F gives 0xDC81 and 0x7F, and 0x85 0x40 gives 0xDC85 and a plain 0x40.
    const DecodeRow rows[] = {
        {"ASCII", "Sample 12", u"Sample 12"},
        {"backslash and tilde stay ASCII", "\\~", u"\\~"},
        {"markers", "\x81\x9c\x81\x9e\x81\xa1", u"●◇■"},
        {"katakana and kanji", "\x83\x77\x83\x8b\x83\x76\x8e\x67\x82\xa2\x95\xfb", u"ヘルプ使い方"},
        {"half-width katakana", "\xb1\xdf", u"ｱﾟ"},
        {"ideographic space", "\x81\x40", u"\u3000"},
        {"NEC and IBM forms of one character decode alike", "\x81\xe6\x87\x9a", u"∵∵"},
        {"undefined single bytes escape", "\x80\xa0\xfd\xfe\xff", u"\xDC80\xDCA0\xDCFD\xDCFE\xDCFF"},
        {"lead byte at the end escapes", "a\x81", u"a\xDC81"},
        {"lead byte before an invalid trail escapes alone", "\x81\x7f", u"\xDC81\x7f"},
        {"lead byte before a line feed keeps the line feed", "\x81\n", u"\xDC81\n"},
        {"unassigned pair escapes both bytes", "\x85\x40", u"\xDC85\x40"},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Cp932Codec::decode(row.bytes), row.text);
        // front() needs a text that is not empty, so no row here may be empty; the empty input has
        // its own test below.
        EXPECT_EQ(Cp932Codec::decodeFirst(row.bytes), row.text.front());
    }
}

TEST(Cp932Codec, DecodeFirstOfNothingIsZero)
{
    EXPECT_EQ(Cp932Codec::decodeFirst(""), u'\0');
}

struct MarkerRow {
    char16_t marker;
    std::string bytes;
};

TEST(Cp932Codec, MarkersHaveTheirCodePageBytesBothWays)
{
    const MarkerRow rows[] = {
        {u'●', "\x81\x9c"}, {u'○', "\x81\x9b"}, {u'■', "\x81\xa1"}, {u'□', "\x81\xa0"},
        {u'△', "\x81\xa2"}, {u'▲', "\x81\xa3"}, {u'★', "\x81\x9a"}, {u'☆', "\x81\x99"},
        {u'▼', "\x81\xa5"}, {u'▽', "\x81\xa4"}, {u'◇', "\x81\x9e"},
    };
    // One row more than HeadingMarkers has entries: a marker added there without a row here stops
    // the test.
    ASSERT_EQ(std::size(rows), helpfile::HeadingMarkers.size() + 1);
    for (const MarkerRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.marker));
        EXPECT_EQ(Cp932Codec::decode(row.bytes), std::u16string(1, row.marker));
        EXPECT_EQ(Cp932Codec::encode(std::u16string(1, row.marker)), row.bytes);
    }
}

TEST(Cp932Codec, EncodesPositionLinesAndRefusesWhatHasNoBytes)
{
    // The literal is split after 0x9E because a hex escape takes in every hex digit that follows,
    // and the 4 would join it.
    EXPECT_EQ(Cp932Codec::encode(u"◇4- 1200"), std::string("\x81\x9e" "4- 1200"));
    EXPECT_EQ(Cp932Codec::encode(u"◇5--150"), std::string("\x81\x9e" "5--150"));
    EXPECT_EQ(Cp932Codec::encode(u"😀"), std::nullopt);
    EXPECT_EQ(Cp932Codec::encode(u"\xDC80"), std::nullopt);
}

// decodeAt is the decoder's own step: walking a text with it gives decode's characters and byte counts.
TEST(Cp932Codec, DecodeAtStepsThroughTheTextAsDecodeReadsIt)
{
    // Read as a, the pair 0x93 0xFA, the single byte 0xB1, then six single bytes, of which 0x81,
    // 0x85, 0xFF and the last 0x81 are escaped. That makes nine characters, and only the second is
    // two bytes long.
    const std::string bytes = "a\x93\xfa\xb1\x81\x7f\x85\x40\xff\x81";
    const std::u16string text = Cp932Codec::decode(bytes);
    std::u16string stepped;
    std::string lengths;
    // The loop moves on by the reported length alone, so decodeAt must report at least 1 for the
    // loop to end.
    for (size_t at = 0; at < bytes.size();) {
        const Cp932Codec::Character character = Cp932Codec::decodeAt(bytes, at);
        stepped.push_back(character.unit);
        lengths.push_back(static_cast<char>('0' + character.length));
        at += character.length;
    }
    EXPECT_EQ(stepped, text);
    EXPECT_EQ(lengths, "121111111");
    EXPECT_TRUE(Cp932Codec::isUndecodable(text[3]));
    EXPECT_FALSE(Cp932Codec::isUndecodable(text[4]));
    EXPECT_TRUE(Cp932Codec::isLeadByte(0x81));
    EXPECT_FALSE(Cp932Codec::isLeadByte(0xA0));
    EXPECT_TRUE(Cp932Codec::isUserDefined(Cp932Codec::decode("\xf0\x40").front()));
}

struct ExactRow {
    const char* name;
    char16_t unit;
    std::optional<std::string> bytes;
};

TEST(Cp932Codec, EncodesExactlyOnlyWhatDecodesBackToItself)
{
    const ExactRow rows[] = {
        {"ASCII", u'A', "A"},
        {"kanji", u'日', "\x93\xfa"},
        {"half-width katakana", u'ｱ', "\xb1"},
        {"NEC form chosen as the code page writes it", u'≒', "\x81\xe0"},
        {"IBM form chosen as the code page writes it", u'ⅰ', "\xfa\x40"},
        {"yen sign would come back as a backslash", u'¥', std::nullopt},
        {"wave dash would come back as a full-width tilde", u'〜', std::nullopt},
        {"a lone surrogate", u'\xD83D', std::nullopt},
        {"an escaped bad byte", u'\xDC80', std::nullopt},
    };
    for (const ExactRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The leading x shows that encodeExact appends: 0x93 0xFA ends up behind it, and a refused
        // unit must leave just the x.
        std::string out = "x";
        EXPECT_EQ(Cp932Codec::encodeExact(row.unit, out), row.bytes.has_value());
        EXPECT_EQ(out, "x" + row.bytes.value_or(""));
    }
}

} // namespace

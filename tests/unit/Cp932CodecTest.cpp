#include "helpfile/Cp932Codec.h"
#include "helpfile/LineKind.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(std::size(rows), helpfile::HeadingMarkers.size() + 1);
    for (const MarkerRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.marker));
        EXPECT_EQ(Cp932Codec::decode(row.bytes), std::u16string(1, row.marker));
        EXPECT_EQ(Cp932Codec::encode(std::u16string(1, row.marker)), row.bytes);
    }
}

TEST(Cp932Codec, EncodesPositionLinesAndRefusesWhatHasNoBytes)
{
    EXPECT_EQ(Cp932Codec::encode(u"◇4- 1200"), std::string("\x81\x9e" "4- 1200"));
    EXPECT_EQ(Cp932Codec::encode(u"◇5--150"), std::string("\x81\x9e" "5--150"));
    EXPECT_EQ(Cp932Codec::encode(u"😀"), std::nullopt);
    EXPECT_EQ(Cp932Codec::encode(u"\xDC80"), std::nullopt);
}

} // namespace

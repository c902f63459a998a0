// The committed code page 932 table must be what the C library's iconv says, byte for byte, so a
// regenerated table that differs, or a hand edit, fails here.
#include "IconvCp932Table.h"
#include "helpfile/Cp932Table.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace committed = helpfile::cp932;

// The iconv table is built at the first call and shared by both tests. Without a converter each
// call throws, which fails the calling test.
const cp932::IconvCp932Table& iconvTable()
{
    static const std::optional<cp932::IconvCp932Table> table = cp932::buildIconvCp932Table();
    if (!table)
        throw std::runtime_error("the C library has no code page 932 converter");
    return *table;
}

char16_t committedPair(unsigned lead, unsigned trail)
{
    // kLeadRow holds the row number plus one, and 0 marks a byte that leads no pair: an entry of 3
    // means kPairs[2]. Subtracting before testing for 0 would index outside the table.
    const unsigned row = committed::kLeadRow[lead];
    return row == 0 ? committed::kNoCharacter : committed::kPairs[row - 1][trail];
}

TEST(Cp932Table, DecodesEveryByteAndPairAsIconvDoes)
{
    const cp932::IconvCp932Table& expected = iconvTable();
    for (unsigned lead = 0; lead < 256; ++lead) {
        SCOPED_TRACE(lead);
        EXPECT_EQ(committed::kSingleByte[lead], expected.single[lead]);
        EXPECT_EQ(committed::kLeadRow[lead] != 0, expected.lead[lead]);
        for (unsigned trail = 0; trail < 256; ++trail) {
            // The pair's two bytes form the index: 0x81 and 0x9C give 0x819C.
            if (committedPair(lead, trail) != expected.pairs[lead << 8 | trail])
                ADD_FAILURE() << "pair " << lead << " " << trail;
        }
    }
}

TEST(Cp932Table, EncodesEveryUnitAsIconvDoes)
{
    const cp932::IconvCp932Table& expected = iconvTable();
    // Equal sizes must be certain before the loop indexes both tables by i. The order of the
    // entries is compared too.
    ASSERT_EQ(committed::kEncoded.size(), expected.encoded.size());
    for (size_t i = 0; i < expected.encoded.size(); ++i) {
        SCOPED_TRACE(static_cast<unsigned>(expected.encoded[i].unit));
        EXPECT_EQ(committed::kEncoded[i].unit, expected.encoded[i].unit);
        EXPECT_EQ(committed::kEncoded[i].bytes, expected.encoded[i].bytes);
    }
}

} // namespace

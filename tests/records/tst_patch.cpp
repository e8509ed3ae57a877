/*
 * Checks three pieces that deal with bytes to be written: how Patch gathers added bytes into runs,
 * how firstDifference finds where two buffers part, and which ranges EditRegions lets a patch
 * touch. The first two work on small made-up data. The last builds a one-run patch per row and
 * asks for a verdict on it.
 */
#include "records/patches/EditRegions.h"
#include "rom/ByteSpan.h"
#include "rom/Patch.h"

#include <gtest/gtest.h>

// The second piece starts at 0x102, right where the two bytes from 0x100 end, so they become one
// run; 0x200 stays apart.
TEST(Patch, JoinsRunsThatMeet)
{
    Patch patch;
    patch.add(0x100, {1, 2});
    patch.add(0x102, {3});
    patch.add(0x200, {4});
    ASSERT_EQ(patch.runs().size(), 2u);
    EXPECT_EQ(patch.runs()[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(patch.byteCount(), 4u);
    EXPECT_EQ(patch.lowest(), 0x100u);
    // One past the last byte: the run at 0x200 is one byte long.
    EXPECT_EQ(patch.highest(), 0x201u);
}

// Every place a difference can fall within and around the eight-byte steps, from every
// start and to every end, against a byte-at-a-time scan.
TEST(ByteSpan, FirstDifferenceAtEveryPlace)
{
    // Five steps of eight bytes, leaving room for starts and ends off a step's edge.
    constexpr std::size_t kLength = 40;
    const std::vector<std::uint8_t> a(kLength, 0x5A);
    for (std::size_t differs = 0; differs <= kLength; ++differs) {
        std::vector<std::uint8_t> b = a;
        if (differs < kLength)
            b[differs] ^= 0x80; // differs == kLength: the two are equal
        for (std::size_t from = 0; from <= kLength; ++from) {
            // Starting at end == from covers the empty range, for which the answer is from itself.
            for (std::size_t end = from; end <= kLength; ++end) {
                std::size_t expected = from;
                while (expected < end && a[expected] == b[expected])
                    ++expected;
                // With no difference in the range the result is end. ASSERT stops at the first
                // miss, as there are over 35,000 combinations.
                ASSERT_EQ(firstDifference(a.data(), b.data(), from, end), expected)
                    << "difference at " << differs << ", from " << from << " to " << end;
            }
        }
    }
}

TEST(EditRegions, EdgesOfEveryTable)
{
    struct Case {
        std::uint32_t offset;
        std::uint32_t count;
        bool inside;
    };
    // Rows sit on both sides of an edge. 0x1597E7 plus 94 * 230 bytes ends at 0x15EC5B, which is
    // the first byte refused. A patch that is partly inside, such as two bytes from 0x1547BF, is
    // refused too.
    const Case cases[] = {
        {0x110200, 1, true},
        {0x1101FF, 1, false},
        {0x1547BF, 1, true},
        {0x1547BF, 2, false},
        {0x155226, 1, false},
        {0x155227, 38, true},
        {0x1578B1, 1, true},
        {0x1578B2, 1, false},
        {0x1578B9, 455, true},
        {0x1578B8, 1, false},
        {0x158F7A, 425, true},
        {0x158F7A, 426, false},
        {0x1597E7, 94 * 230, true},
        {0x15EC5B, 1, false},
        {0x101DC, 4, true},
        {0x101DB, 2, false},
        {0x101DF, 2, false},
        // The sprite palettes are written; the grouping table that names them is not.
        {0x30200, 256, true},
        {0x301FF, 2, false},
        {0x302FF, 2, false},
        {0x2F153F, 1, false},
        {0x2F1C7F, 25, false},
        {0x2F4C3F, 1, false},
    };
    for (const Case &c : cases) {
        Patch patch;
        patch.add(c.offset, std::vector<std::uint8_t>(c.count, 0));
        // check returns something when it refuses, so an empty result means the patch is allowed.
        EXPECT_EQ(!EditRegions::check(patch).has_value(), c.inside) << std::hex << c.offset << " " << c.count;
    }
}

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
        // The battle palettes are written; the battle sprite table before them is not.
        {0x0E6714, 1024, true},
        {0x0E6713, 2, false},
        {0x0E6B13, 2, false},
        {0x0E64EE, 5, false},
    };
    for (const Case &c : cases) {
        Patch patch;
        patch.add(c.offset, std::vector<std::uint8_t>(c.count, 0));
        EXPECT_EQ(!EditRegions::check(patch).has_value(), c.inside) << std::hex << c.offset << " " << c.count;
    }
}

// The battle sprites' streams are regions derived from the image: each from its pointer to
// its end marker, as the table the image holds now places it, and only usable ones.
TEST(EditRegions, BattleSpriteStreamsAsTheImageHoldsThem)
{
    std::vector<std::uint8_t> image(0x160000, 0x44);
    const auto entry = [&image](int number, long offset, std::uint8_t size) {
        const long at = 0x0E64EE + 5L * (number - 1);
        const std::uint32_t address = static_cast<std::uint32_t>(offset - 0x200) | 0xC00000u;
        for (int k = 0; k < 4; ++k)
            image[static_cast<std::size_t>(at + k)] = static_cast<std::uint8_t>(address >> (8 * k));
        image[static_cast<std::size_t>(at + 4)] = size;
    };
    // Sprite 3: a 32 x 32 stream at 0x0E1000, a long fill of 256 and a long copy of 256,
    // its end marker at 0x0E1007.
    const std::vector<std::uint8_t> stream = {0xE4, 0xFF, 0x00, 0xF0, 0xFF, 0x00, 0x00, 0xFF};
    std::copy(stream.begin(), stream.end(), image.begin() + 0x0E1000);
    entry(3, 0x0E1000, 1);
    entry(4, 0x0E2000, 9); // unusable: its bytes are no region
    const ByteReader rom = [&image](long offset) -> std::uint8_t {
        return offset >= 0 && offset < static_cast<long>(image.size())
                   ? image[static_cast<std::size_t>(offset)]
                   : 0;
    };
    const long end = static_cast<long>(image.size());
    struct Case {
        long offset;
        std::size_t count;
        bool inside;
    } const cases[] = {
        {0x0E1000, 8, true},  {0x0E0FFF, 2, false}, {0x0E1007, 1, true}, {0x0E1007, 2, false},
        {0x0E1008, 1, false}, {0x0E2000, 1, false}, {0x0E6714, 2, true},
    };
    for (const Case &c : cases) {
        Patch patch;
        patch.add(static_cast<std::uint32_t>(c.offset), std::vector<std::uint8_t>(c.count, 0));
        EXPECT_EQ(!EditRegions::check(patch, rom, end).has_value(), c.inside)
            << std::hex << c.offset << " " << c.count;
        // Without the image, only the fixed regions.
        EXPECT_EQ(!EditRegions::check(patch).has_value(), c.offset == 0x0E6714) << std::hex << c.offset;
    }
    // The pointer moved: the region moves with it.
    entry(3, 0x0E1003, 1);
    Patch first;
    first.add(0x0E1000, std::vector<std::uint8_t>(1, 0));
    EXPECT_TRUE(EditRegions::check(first, rom, end).has_value());
}

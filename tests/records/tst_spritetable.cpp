// The table of the 1144 overworld sprites: where each one lies, its size and its palette.
#include "records/sprites/mdSprite.h"

#include <gtest/gtest.h>

class SpriteTable : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The tests read the shared Sprites table
    // without changing it, so one filling serves them all and they can run in any order.
    static void SetUpTestSuite() { FillSprites(); }
};

TEST_F(SpriteTable, Checkpoints)
{
    struct Case {
        const char *name;
        int n;
        std::int32_t address;
        int width;
        int height;
        int palette;
    };
    // The picks are the two ends of the table and the entries on either side of a gap, where a
    // wrong step would show first. Sprite 353 at 0x1300C0 takes 2 * 3 * 32 = 0xC0 bytes, which
    // puts 354 at 0x130180.
    const Case cases[] = {
        {"0, the first", 0, 0x110200, 4, 6, 0},
        {"18, the largest", 18, 0x114A00, 8, 10, 2},
        {"106, one tile row", 106, 0x11DA00, 6, 1, 0},
        {"107, after the first gap", 107, 0x11DD00, 6, 4, 0},
        {"353", 353, 0x1300C0, 2, 3, 0},
        {"354", 354, 0x130180, 2, 2, 0},
        {"511, palette 4", 511, 0x137700, 2, 3, 4},
        {"1099", 1099, 0x152E00, 2, 3, 0},
        {"1100, after the second gap", 1100, 0x153100, 2, 3, 0},
        {"1143, the last", 1143, 0x154740, 2, 2, 0},
    };
    for (const Case &c : cases) {
        const SpriteEntry &e = Sprites[std::size_t(c.n)];
        EXPECT_EQ(e.address, c.address) << c.name;
        EXPECT_EQ(e.width, c.width) << c.name;
        EXPECT_EQ(e.height, c.height) << c.name;
        EXPECT_EQ(e.palette, c.palette) << c.name;
    }
}

TEST_F(SpriteTable, RunsCoverEverySpriteOnce)
{
    // The number the next run has to start with. Comparing each start with the end before it, plus
    // one, rules out holes and overlaps alike.
    int next = 0;
    for (const SpriteRun &run : SpriteRuns) {
        EXPECT_EQ(run.first, next);
        EXPECT_GE(run.last, run.first);
        next = run.last + 1;
    }
    EXPECT_EQ(next, kSpriteCount);
    EXPECT_EQ(Sprites.size(), 1144u);
}

TEST_F(SpriteTable, RunOffsetsFollowTheRule)
{
    // Each run carries its first offset as typed in from the list; the filled table, which
    // derives every offset from the sizes, must agree with all 187 of them.
    for (const SpriteRun &run : SpriteRuns) {
        EXPECT_EQ(Sprites[std::size_t(run.first)].address, run.firstAddress) << "sprite " << run.first;
        for (int n = run.first; n <= run.last; ++n) {
            const SpriteEntry &e = Sprites[std::size_t(n)];
            EXPECT_EQ(e.width, run.width) << "sprite " << n;
            EXPECT_EQ(e.height, run.height) << "sprite " << n;
            EXPECT_EQ(e.palette, run.palette) << "sprite " << n;
        }
    }
}

TEST_F(SpriteTable, SpritesFollowOneAnother)
{
    int gaps = 0;
    for (int n = 0; n < kSpriteCount; ++n) {
        const SpriteEntry &e = Sprites[std::size_t(n)];
        EXPECT_TRUE(e.address >= 0x110200 && e.address <= 0x154740) << "sprite " << n;
        EXPECT_TRUE(e.width >= 2 && e.width <= 8) << "sprite " << n;
        EXPECT_TRUE(e.height >= 1 && e.height <= 10) << "sprite " << n;
        EXPECT_TRUE(e.palette >= 0 && e.palette <= 4) << "sprite " << n;
        // A tile takes 32 bytes, so sprite 106, 6 by 1 tiles, ends at 0x11DA00 + 0xC0 = 0x11DAC0.
        // Sprite 107 starts at 0x11DD00, which is the gap of 0x240 expected below.
        const std::int32_t end = e.address + e.width * e.height * 32;
        // The last sprite has no successor. Its end is compared with a fixed value, and the loop
        // leaves before n + 1 would index past the table.
        if (n + 1 == kSpriteCount) {
            EXPECT_EQ(end, 0x1547C0);
            break;
        }
        const std::int32_t next = Sprites[std::size_t(n + 1)].address;
        if (next != end) {
            EXPECT_TRUE(n == 106 || n == 1099) << "gap after sprite " << n;
            EXPECT_EQ(next - end, 0x240) << "sprite " << n;
            ++gaps;
        }
    }
    EXPECT_EQ(gaps, 2);
}

TEST_F(SpriteTable, SizeCounts)
{
    // Each row is a width, a height and the number of sprites of that size.
    const int sizes[][3] = {{2, 3, 727}, {2, 2, 205}, {4, 4, 98}, {4, 6, 20}, {2, 4, 17}, {4, 2, 16},
                            {3, 3, 15},  {3, 2, 11},  {6, 4, 9},  {8, 6, 8},  {6, 2, 4},  {6, 6, 3},
                            {2, 6, 3},   {8, 10, 1},  {8, 8, 1},  {6, 3, 1},  {6, 1, 1},  {4, 3, 1},
                            {4, 5, 1},   {3, 5, 1},   {3, 4, 1}};
    int total = 0;
    for (const auto &s : sizes) {
        int found = 0;
        for (const SpriteEntry &e : Sprites)
            found += (e.width == s[0] && e.height == s[1]);
        EXPECT_EQ(found, s[2]) << s[0] << " x " << s[1];
        total += s[2];
    }
    // The listed sizes account for every sprite, so no other size may occur.
    EXPECT_EQ(total, kSpriteCount);
}

TEST_F(SpriteTable, PaletteCounts)
{
    // The counts for 0 to 4 add up to 1144, so a sprite with any other palette would leave one of
    // these rows short.
    const int counts[][2] = {{0, 928}, {1, 69}, {2, 105}, {3, 34}, {4, 8}, {5, 0}};
    for (const auto &c : counts) {
        int found = 0;
        for (const SpriteEntry &e : Sprites)
            found += (e.palette == c[0]);
        EXPECT_EQ(found, c[1]) << "palette " << c[0];
    }
}

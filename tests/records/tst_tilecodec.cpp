// The planar tile codec and the sprite's pixels, on bytes in memory.
#include "records/sprites/clsSprite.h"
#include "records/sprites/clsTile.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <tuple>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::tuple<int, int, int>; // x, y, colour index

// The colour index of pixel (x, y) of the tile whose 32 bytes start at bytes[at], straight
// from the layout: plane p of row y is byte 2y (+1 for planes 1 and 3, +16 for planes 2
// and 3), bit 7 the leftmost pixel.
int decode(const Bytes &bytes, std::size_t at, int x, int y)
{
    int index = 0;
    for (int p = 0; p < 4; ++p) {
        const std::uint8_t b = bytes.at(at + (p >= 2 ? 16 : 0) + 2 * std::size_t(y) + (p & 1));
        index |= ((b >> (7 - x)) & 1) << p;
    }
    return index;
}

Bytes encode(const std::array<int, 64> &pixels)
{
    Bytes bytes(32, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int p = 0; p < 4; ++p)
                if (pixels[std::size_t(y * 8 + x)] & (1 << p))
                    bytes[std::size_t((p >= 2 ? 16 : 0) + 2 * y + (p & 1))] |= std::uint8_t(0x80 >> x);
    return bytes;
}

clsTile::Bytes tileBytes(const Bytes &bytes)
{
    clsTile::Bytes tile{};
    std::copy(bytes.begin(), bytes.end(), tile.begin());
    return tile;
}

Bytes asVector(const clsTile::Bytes &bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

// A stretch of image in memory from file offset `base`; reads elsewhere give 0xEE, so a read
// outside the sprite shows.
struct Image {
    long base;
    Bytes bytes;
    ByteReader reader() const
    {
        return [this](long offset) {
            const long at = offset - base;
            return at >= 0 && at < long(bytes.size()) ? bytes[std::size_t(at)] : std::uint8_t(0xEE);
        };
    }
};

Image randomImage(long base, std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Image image{base, Bytes(size)};
    for (auto &b : image.bytes)
        b = std::uint8_t(random());
    return image;
}

} // namespace

TEST(Tile, ReadsEachPlaneIntoItsBit)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, std::uint8_t>> bytes; // tile byte, value; the rest 0
        std::vector<Pixel> set;                          // every other pixel reads 0
    };
    const Case cases[] = {
        {"zero tile", {}, {}},
        {"planes 0 and 1, top left", {{0, 0x80}, {1, 0x80}}, {{0, 0, 3}}},
        {"plane 3, bottom right", {{31, 0x01}}, {{7, 7, 8}}},
        {"plane 2, row 3 column 3", {{16 + 2 * 3, 0x10}}, {{3, 3, 4}}},
        {"planes 1 and 3 share row 5", {{2 * 5 + 1, 0x41}, {17 + 2 * 5, 0x01}}, {{1, 5, 2}, {7, 5, 10}}},
    };
    for (const Case &c : cases) {
        Bytes bytes(32, 0);
        for (const auto &[at, value] : c.bytes)
            bytes[std::size_t(at)] = value;
        const clsTile tile(tileBytes(bytes));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                int expected = 0;
                for (const auto &[px, py, index] : c.set)
                    if (px == x && py == y)
                        expected = index;
                EXPECT_EQ(tile.GetPix(std::int16_t(x), std::int16_t(y)), expected)
                    << c.name << " " << x << "," << y;
                for (int p = 0; p < 4; ++p)
                    EXPECT_EQ(tile.Planes()[std::size_t(p)].GetPix(std::int16_t(x), std::int16_t(y)),
                              (expected >> p) & 1)
                        << c.name;
            }
        }
        // Untouched, the tile gives back the bytes it was built from.
        EXPECT_EQ(asVector(tile.bytes()), bytes) << c.name;
    }
}

TEST(Tile, SetPixChangesTheFourPlanes)
{
    struct Case {
        const char *name;
        std::vector<Pixel> paint;
        std::vector<std::pair<int, std::uint8_t>> expected; // tile byte, value; the rest 0
    };
    const Case cases[] = {
        {"15 at (0,0)", {{0, 0, 15}}, {{0, 0x80}, {1, 0x80}, {16, 0x80}, {17, 0x80}}},
        {"5 at (7,0)", {{7, 0, 5}}, {{0, 0x01}, {16, 0x01}}},
        {"10 at (3,7)", {{3, 7, 10}}, {{15, 0x10}, {31, 0x10}}},
        {"painted over: 15 then 2 at (2,4)", {{2, 4, 15}, {2, 4, 2}}, {{2 * 4 + 1, 0x20}}},
        {"only the low four bits: 0x1A at (0,1)", {{0, 1, 0x1A}}, {{3, 0x80}, {19, 0x80}}},
        {"outside the tile: ignored", {{8, 0, 15}, {0, -1, 15}}, {}},
    };
    for (const Case &c : cases) {
        clsTile tile;
        for (const auto &[x, y, index] : c.paint)
            tile.SetPix(std::int16_t(x), std::int16_t(y), std::uint8_t(index));
        Bytes expected(32, 0);
        for (const auto &[at, value] : c.expected)
            expected[std::size_t(at)] = value;
        EXPECT_EQ(asVector(tile.bytes()), expected) << c.name;
    }
}

TEST(Tile, RandomTilesRoundTrip)
{
    std::mt19937 random(4);
    for (int round = 0; round < 200; ++round) {
        Bytes bytes(32);
        for (auto &b : bytes)
            b = std::uint8_t(random());
        // Read at an address through a byte source, as the sprite reads its tiles.
        // 5 bytes either side that are not the tile's.
        Image withTile{0x11BC00 - 5, Bytes(42, 0x33)};
        std::copy(bytes.begin(), bytes.end(), withTile.bytes.begin() + 5);
        clsTile tile;
        tile.address = 0x11BC00;
        tile.Initialize(withTile.reader());

        std::array<int, 64> pixels{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                pixels[std::size_t(y * 8 + x)] = decode(bytes, 0, x, y);
                ASSERT_EQ(tile.GetPix(std::int16_t(x), std::int16_t(y)), pixels[std::size_t(y * 8 + x)]);
            }
        ASSERT_EQ(asVector(tile.bytes()), bytes);

        // Repaint a few pixels; the tile must give exactly the new picture.
        for (int n = 0; n < 10; ++n) {
            const int x = int(random() % 8), y = int(random() % 8), index = int(random() % 16);
            tile.SetPix(std::int16_t(x), std::int16_t(y), std::uint8_t(index));
            pixels[std::size_t(y * 8 + x)] = index;
        }
        ASSERT_EQ(asVector(tile.bytes()), encode(pixels));
    }
}

TEST(Sprite, ReadsItsTilesRowByRow)
{
    const Image image = randomImage(0x11BC00, 192, 11);
    clsSprite sprite;
    ASSERT_TRUE(sprite.Initialize(2, 3, 0, 0x11BC00, image.reader()));
    EXPECT_EQ(sprite.width(), 1);
    EXPECT_EQ(sprite.height(), 2);
    EXPECT_EQ(sprite.pixelWidth(), 16);
    EXPECT_EQ(sprite.pixelHeight(), 24);
    EXPECT_EQ(sprite.byteCount(), 192u);
    const std::int32_t expected[3][2] = {{0x11BC00, 0x11BC20}, {0x11BC40, 0x11BC60}, {0x11BC80, 0x11BCA0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(sprite.Tile(c, r).address, expected[r][c]);

    // Every one of the 16 x 24 pixels is what the 192 bytes say: tile (x / 8, y / 8) lies
    // 32 x (row x 2 + column) bytes in.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(sprite.GetPix(x, y),
                      decode(image.bytes, std::size_t(32 * ((y / 8) * 2 + x / 8)), x % 8, y % 8))
                << x << "," << y;
}

TEST(Sprite, PatchIsEveryTileInOneRun)
{
    // Read and given back untouched: exactly the bytes read, in one run at the address.
    const Image image = randomImage(0x114A00, 8 * 10 * 32, 5);
    clsSprite sprite;
    ASSERT_TRUE(sprite.Initialize(8, 10, 2, 0x114A00, image.reader()));
    const Patch untouched = sprite.patch();
    ASSERT_EQ(untouched.runs().size(), 1u);
    EXPECT_EQ(untouched.runs()[0].offset, 0x114A00u);
    EXPECT_EQ(untouched.runs()[0].bytes, image.bytes);

    // A painted pixel changes only the bytes of its own tile's planes: pixel (15, 23) of a
    // 2 x 3 sprite is pixel (7, 7) of tile (1, 2), the last tile, bytes 160-191.
    const Image small{0x11BC00, Bytes(192, 0)};
    ASSERT_TRUE(sprite.Initialize(2, 3, 0, 0x11BC00, small.reader()));
    EXPECT_TRUE(clsSprite().patch().empty()); // nothing loaded, nothing to write
    sprite.SetPix(15, 23, 9);
    Bytes expected(192, 0);
    expected[160 + 14] = 0x01; // plane 0, row 7
    expected[160 + 31] = 0x01; // plane 3, row 7
    const Patch painted = sprite.patch();
    ASSERT_EQ(painted.runs().size(), 1u);
    EXPECT_EQ(painted.runs()[0].bytes, expected);
}

TEST(Sprite, SetPixLandsInItsTile)
{
    const Image image = randomImage(0x11BC00, 192, 3);
    clsSprite sprite;
    ASSERT_TRUE(sprite.Initialize(2, 3, 0, 0x11BC00, image.reader()));
    std::vector<int> before;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            before.push_back(sprite.GetPix(x, y));
    const int old = sprite.Tile(1, 2).GetPix(7, 7);
    const int index = old == 7 ? 8 : 7;
    sprite.SetPix(15, 23, std::uint8_t(index));
    EXPECT_EQ(sprite.Tile(1, 2).GetPix(7, 7), index);
    EXPECT_EQ(sprite.GetPix(15, 23), index);
    // Outside the sprite: nothing happens.
    sprite.SetPix(16, 0, 3);
    sprite.SetPix(0, 24, 3);
    sprite.SetPix(-1, 0, 3);
    EXPECT_EQ(sprite.GetPix(16, 0), 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            if (x != 15 || y != 23) {
                ASSERT_EQ(sprite.GetPix(x, y), before[std::size_t(y * 16 + x)]) << x << "," << y;
            }
}

TEST(Sprite, RefusesWhatItCannotHold)
{
    const Image image = randomImage(0x110200, 4 * 6 * 32, 9);
    clsSprite sprite;
    ASSERT_TRUE(sprite.Initialize(4, 6, 0, 0x110200, image.reader()));
    const Patch loaded = sprite.patch();
    const Image other = randomImage(0x11BC00, 4096, 10);
    EXPECT_FALSE(sprite.Initialize(2, 2, 6, 0x11BC00, other.reader()));   // palette outside 0..5
    EXPECT_FALSE(sprite.Initialize(2, 2, -1, 0x11BC00, other.reader()));  // palette outside 0..5
    EXPECT_FALSE(sprite.Initialize(0, 2, 0, 0x11BC00, other.reader()));   // no columns
    EXPECT_FALSE(sprite.Initialize(2, -1, 0, 0x11BC00, other.reader()));  // no rows
    EXPECT_FALSE(sprite.Initialize(64, 17, 0, 0x11BC00, other.reader())); // 1088 tiles
    // Still the sprite loaded first, pixels and all.
    EXPECT_EQ(sprite.address(), 0x110200);
    EXPECT_EQ(sprite.width(), 3);
    EXPECT_EQ(sprite.height(), 5);
    EXPECT_EQ(sprite.patch(), loaded);
}

TEST(Sprite, ColorTableRowByRow)
{
    // Red, green, blue of colour index 0..15 in palettes 0..5, as the editor draws them.
    const int rgb[16][6][3] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 176, 128}},
        {{240, 240, 240}, {240, 248, 248}, {240, 240, 176}, {240, 240, 176}, {96, 128, 248}, {240, 240, 240}},
        {{200, 200, 200},
         {168, 168, 168},
         {192, 176, 128},
         {192, 176, 128},
         {248, 248, 248},
         {200, 200, 200}},
        {{144, 160, 128},
         {136, 136, 136},
         {192, 160, 104},
         {192, 160, 104},
         {112, 112, 240},
         {144, 160, 128}},
        {{0, 160, 128}, {152, 120, 44}, {152, 120, 88}, {152, 120, 88}, {88, 72, 152}, {0, 176, 128}},
        {{0, 128, 112}, {240, 48, 64}, {128, 96, 64}, {128, 96, 64}, {128, 96, 64}, {0, 144, 112}},
        {{80, 112, 96}, {224, 208, 32}, {80, 64, 40}, {80, 64, 40}, {80, 64, 40}, {80, 112, 96}},
        {{240, 176, 144}, {240, 148, 0}, {240, 176, 144}, {0, 176, 128}, {240, 176, 144}, {240, 176, 144}},
        {{200, 152, 120}, {200, 152, 120}, {200, 152, 120}, {0, 144, 112}, {248, 248, 248}, {200, 152, 120}},
        {{240, 144, 144}, {240, 144, 144}, {80, 112, 88}, {80, 112, 88}, {72, 80, 80}, {240, 144, 144}},
        {{240, 0, 96}, {240, 0, 96}, {240, 176, 144}, {240, 176, 144}, {80, 112, 88}, {240, 0, 96}},
        {{144, 0, 24}, {80, 120, 96}, {240, 144, 144}, {240, 144, 144}, {240, 176, 144}, {144, 0, 48}},
        {{224, 208, 32}, {224, 208, 32}, {160, 136, 240}, {240, 240, 240}, {240, 144, 144}, {224, 208, 32}},
        {{240, 144, 0}, {192, 208, 152}, {112, 88, 224}, {200, 200, 200}, {160, 136, 240}, {240, 144, 0}},
        {{112, 112, 240}, {144, 152, 96}, {112, 112, 240}, {240, 240, 240}, {112, 88, 224}, {112, 112, 240}},
        {{48, 32, 32}, {48, 32, 32}, {48, 32, 32}, {48, 32, 32}, {80, 0, 120}, {48, 32, 32}},
    };
    for (int index = 0; index < 16; ++index) {
        for (int palette = 0; palette < 6; ++palette) {
            const int *c = rgb[index][palette];
            const std::uint32_t argb =
                0xFF000000u + std::uint32_t(c[0]) * 65536u + std::uint32_t(c[1]) * 256u + std::uint32_t(c[2]);
            EXPECT_EQ(clsSprite::ColorTable[std::size_t(index)][std::size_t(palette)], argb)
                << "index " << index << ", palette " << palette;
        }
    }

    // A sprite's pixel shows the colour of its index in the sprite's palette.
    const Image image{0x11BC00, Bytes(128, 0)};
    clsSprite sprite;
    ASSERT_TRUE(sprite.Initialize(2, 2, 1, 0x11BC00, image.reader()));
    sprite.SetPix(5, 6, 4);
    EXPECT_EQ(sprite.Color(5, 6), 0xFF98782Cu); // 152, 120, 44
    EXPECT_EQ(sprite.Color(0, 0), 0xFF000000u);
}

#include "records/sprites/SpriteGroupTable.h"
#include "records/tables/JsonValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace
{

using Table = SpriteGroupTable;

// Offsets stated here, not taken from the unit: the pointer table, the grouping data's end
// and the palettes, as file offsets of a headered image.
constexpr long kPointers = 0x2F153F;
constexpr long kData = 0x2F1C7F;    // the address EF:1A7F
constexpr long kDataEnd = 0x2F4C40; // one past the last byte
constexpr long kPalettes = 0x30200;

// An image that ends just after the grouping data, with every pointer aimed at the data's
// start until a test says otherwise.
struct Image {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kDataEnd + 0x10, 0);

    ByteReader reader() const
    {
        return [this](long offset) -> std::uint8_t {
            return offset >= 0 && offset < static_cast<long>(bytes.size())
                       ? bytes[static_cast<std::size_t>(offset)]
                       : 0;
        };
    }
    long end() const { return static_cast<long>(bytes.size()); }
    void put16(long at, unsigned value)
    {
        bytes.at(static_cast<std::size_t>(at)) = static_cast<std::uint8_t>(value);
        bytes.at(static_cast<std::size_t>(at + 1)) = static_cast<std::uint8_t>(value >> 8);
    }
    void pointTo(int g, std::uint32_t hirom)
    {
        put16(kPointers + 4 * g, hirom & 0xFFFF);
        put16(kPointers + 4 * g + 2, hirom >> 16);
    }
    // A grouping's bytes at file offset at: the head, then the pointers.
    void grouping(long at, int rows, int columns, std::uint8_t byte3, std::uint8_t bank,
                  const std::vector<unsigned> &pointers)
    {
        const std::vector<std::uint8_t> head = {static_cast<std::uint8_t>(rows),
                                                static_cast<std::uint8_t>(columns * 16),
                                                5,
                                                byte3,
                                                8,
                                                8,
                                                8,
                                                8,
                                                bank};
        std::copy(head.begin(), head.end(), bytes.begin() + at);
        for (std::size_t k = 0; k < pointers.size(); ++k)
            put16(at + 9 + 2 * static_cast<long>(k), pointers[k]);
    }
    // Every grouping at the last place that holds eight pointers, so that only the ones a
    // test lays out elsewhere differ.
    Image()
    {
        const long last = kDataEnd - 9 - 16;
        grouping(last, 1, 1, 0, 0xD1, std::vector<unsigned>(8, 0x0000));
        for (int g = 0; g < 464; ++g)
            pointTo(g, static_cast<std::uint32_t>(last - 0x200) | 0xC00000u);
    }
};

std::vector<unsigned> eight(unsigned pointer)
{
    return std::vector<unsigned>(8, pointer);
}

} // namespace

// Pointers are counted up to the next grouping by address, groupings at one address are
// the same, and the last runs to the end of the data.
TEST(SpriteGroups, CountsPointersUpToTheNextGroupingByAddress)
{
    Image image;
    // Just before the groupings at the last place: grouping 7, 2 x 3 tiles, palette 5 (byte
    // 3 = 0x1A), bank 0xD1, nine pointers; grouping 3 shares its bytes; grouping 9 follows
    // with sixteen pointers.
    const long last = kDataEnd - 9 - 16;
    const long ninth = last - 9 - 32;
    const long seventh = ninth - 9 - 18;
    const auto hirom = [](long offset) { return static_cast<std::uint32_t>(offset - 0x200) | 0xC00000u; };
    std::vector<unsigned> nine = {0xCF00, 0xCF01, 0xCFC1, 0xD0C1, 0xCE40, 0xD440, 0xCFC0, 0xD0C0, 0xCE42};
    image.grouping(seventh, 3, 2, 0x1A, 0xD1, nine);
    image.pointTo(7, hirom(seventh));
    image.pointTo(3, hirom(seventh));
    image.grouping(ninth, 4, 4, 0x0E, 0xD2, std::vector<unsigned>(16, 0x1230));
    image.pointTo(9, hirom(ninth));
    // Grouping 11 before them has room for forty pointers: the game looks at sixteen at most.
    const long eleventh = seventh - 9 - 80;
    image.grouping(eleventh, 2, 2, 0, 0xD1, std::vector<unsigned>(40, 0x0400));
    image.pointTo(11, hirom(eleventh));

    const Table table = Table::read(image.reader(), image.end());
    const SpriteGrouping &g7 = table.grouping(7);
    ASSERT_TRUE(g7.ok()) << g7.error;
    EXPECT_EQ(g7.offset, seventh);
    EXPECT_EQ(g7.rows, 3);
    EXPECT_EQ(g7.columns, 2);
    EXPECT_EQ(g7.palette, 5);
    EXPECT_EQ(g7.bank, 0xD1);
    EXPECT_EQ(g7.frameBytes(), 6 * 32);
    ASSERT_EQ(g7.frames.size(), 9u);
    // (0xD1 << 16 | 0xCF00) is file 0x11CF00 + 0x200; the flag bits do not move the frame.
    EXPECT_EQ(g7.frames[0].offset, 0x11D100);
    EXPECT_EQ(g7.frames[1].offset, 0x11D100);
    EXPECT_FALSE(g7.frames[0].mirrored());
    EXPECT_TRUE(g7.frames[1].mirrored());
    EXPECT_EQ(g7.frames[4].offset, 0x11D040);
    EXPECT_TRUE(g7.frames[8].plain());
    EXPECT_FALSE(g7.frames[8].mirrored());
    EXPECT_EQ(g7.frames[8].offset, 0x11D040);
    EXPECT_EQ(g7.distinctFrames(), (std::vector<long>{0x11D100, 0x11D1C0, 0x11D2C0, 0x11D040, 0x11D640}));

    const SpriteGrouping &g3 = table.grouping(3);
    ASSERT_TRUE(g3.ok());
    EXPECT_EQ(g3.frames.size(), 9u);
    EXPECT_EQ(table.grouping(9).frames.size(), 16u);
    EXPECT_EQ(table.grouping(11).frames.size(), 16u);
    EXPECT_EQ(table.grouping(9).palette, 7);
    EXPECT_EQ(table.grouping(9).frames[0].offset, 0x121430);
    // The groupings at the last place run to the data's end: eight pointers.
    EXPECT_EQ(table.grouping(0).offset, last);
    EXPECT_EQ(table.grouping(0).frames.size(), 8u);

    // Who uses a frame's bytes: the groupings whose frames overlap them.
    EXPECT_EQ(table.usersOf(0x11D100 + 191, 1), (std::vector<int>{3, 7}));
    EXPECT_EQ(table.usersOf(0x11D280 - 1, 1), (std::vector<int>{3, 7}));
    EXPECT_TRUE(table.usersOf(0x11D280, 0x40).empty());
}

// A grouping the bytes make unusable is reported with its number and followed no further;
// the others are read as ever.
TEST(SpriteGroups, RefusesWhatItCannotFollow)
{
    struct Case {
        const char *what;
        int number;
        void (*lay)(Image &);
        const char *says;
    };
    const Case cases[] = {
        {"pointer into the code", 12, [](Image &i) { i.pointTo(12, 0xC00000); },
         "outside the sprite grouping data"},
        {"pointer above the banks", 13, [](Image &i) { i.pointTo(13, 0x01EF1A7F); },
         "outside the sprite grouping data"},
        {"no room for the head", 14, [](Image &i) { i.pointTo(14, 0xEF4A3A); },
         "outside the sprite grouping data"},
        {"runs into the next", 20,
         [](Image &i) {
             i.grouping(kData, 2, 2, 0, 0xD1, eight(0));
             i.pointTo(20, 0xEF1A7F);
             i.pointTo(21, 0xEF1A7F + 9 + 10); // five pointers' room
         },
         "runs into grouping 21"},
        {"frame past the image", 30,
         [](Image &i) {
             i.grouping(kData, 2, 2, 0, 0xFF, eight(0xFF00));
             i.pointTo(30, 0xEF1A7F);
         },
         "past the end of the image"},
        {"no size", 31,
         [](Image &i) {
             i.grouping(kData, 0, 2, 0, 0xD1, eight(0));
             i.pointTo(31, 0xEF1A7F);
         },
         "no size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        c.lay(image);
        const Table table = Table::read(image.reader(), image.end());
        const SpriteGrouping &bad = table.grouping(c.number);
        EXPECT_FALSE(bad.ok());
        EXPECT_NE(bad.error.find("grouping " + std::to_string(c.number)), std::string::npos) << bad.error;
        EXPECT_NE(bad.error.find(c.says), std::string::npos) << bad.error;
        EXPECT_TRUE(bad.frames.empty());
        EXPECT_TRUE(table.grouping(0).ok()) << table.grouping(0).error;
        EXPECT_TRUE(table.grouping(463).ok());
    }

    // An image that ends before the grouping data has no usable grouping at all.
    Image short_;
    short_.bytes.resize(0x2F0000);
    const Table none = Table::read(short_.reader(), short_.end());
    EXPECT_FALSE(none.grouping(0).ok());
    EXPECT_NE(none.grouping(0).error.find("image ends"), std::string::npos);
    EXPECT_FALSE(none.grouping(-1).ok());
    EXPECT_FALSE(none.grouping(464).ok());
}

// A frame's bank is mapped as every address is: in an image of more than 4 MiB banks
// 0x40-0x7D lie past 4 MiB (bank 0x51 is file 0x510200, not 0x110200), and a bank that maps
// to no byte of the image, or a frame that runs past its bank's end, makes the grouping
// unusable.
TEST(SpriteGroups, MapsFrameBanksAsEveryAddress)
{
    struct Case {
        const char *what;
        long size; // the image's file size, header counted
        std::uint8_t bank;
        unsigned pointer;
        long offset; // of the first frame; -1 when refused
        const char *says;
    };
    constexpr long k3MiB = 0x300200, k6MiB = 0x600200;
    const Case cases[] = {
        {"bank 0x51, 6 MiB", k6MiB, 0x51, 0x0200, 0x510400, ""},
        {"bank 0x40, 6 MiB", k6MiB, 0x40, 0x0000, 0x400200, ""},
        {"bank 0xD1, 6 MiB", k6MiB, 0xD1, 0x0200, 0x110400, ""},
        {"bank 0xD1, 3 MiB", k3MiB, 0xD1, 0x0200, 0x110400, ""},
        {"bank 0x51, 3 MiB", k3MiB, 0x51, 0x0200, -1, "only an image of more than 4 MiB has"},
        {"bank 0x11, 6 MiB", k6MiB, 0x11, 0x0200, -1, "in no bank of the game's data"},
        {"bank 0x7E, 6 MiB", k6MiB, 0x7E, 0x0200, -1, "in no bank of the game's data"},
        {"bank 0x5F past the end", k6MiB - 0x10000, 0x5F, 0x0200, -1, "past the end of the image"},
        {"across the bank's end", k6MiB, 0x51, 0xFFC0, -1, "runs past the end of its bank"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        image.bytes.resize(static_cast<std::size_t>(c.size), 0);
        image.grouping(kData, 2, 2, 0, c.bank, eight(c.pointer));
        image.pointTo(40, 0xEF1A7F);
        const Table table = Table::read(image.reader(), image.end());
        const SpriteGrouping &g = table.grouping(40);
        if (c.offset < 0) {
            EXPECT_FALSE(g.ok());
            EXPECT_NE(g.error.find("grouping 40: frame 0"), std::string::npos) << g.error;
            EXPECT_NE(g.error.find(c.says), std::string::npos) << g.error;
            EXPECT_TRUE(g.frames.empty());
        } else {
            ASSERT_TRUE(g.ok()) << g.error;
            EXPECT_EQ(g.frames.front().offset, c.offset);
        }
    }

    // The grouping pointers go through the same mapping: a mirror bank is no way in.
    Image mirrored;
    mirrored.grouping(kData, 2, 2, 0, 0xD1, eight(0));
    mirrored.pointTo(41, 0x2F1A7F);
    EXPECT_FALSE(Table::read(mirrored.reader(), mirrored.end()).grouping(41).ok());
}

// The palettes are BGR555, little-endian, 16 colours each from 0x30200; the console widens
// each 5-bit part by repeating its top bits.
TEST(SpriteGroups, ReadsAndRoundsPalettes)
{
    Image image;
    image.put16(kPalettes + 2 * (3 * 16 + 5), 0x7C1F);  // palette 3, colour 5: blue 31, red 31
    image.put16(kPalettes + 2 * (7 * 16 + 15), 0x03E0); // palette 7, colour 15: green 31
    image.put16(kPalettes + 2 * 1, 0x2108);             // palette 0, colour 1: 8, 8, 8
    const Table table = Table::read(image.reader(), image.end());
    EXPECT_EQ(table.palette(3)[5], 0x7C1F);
    EXPECT_EQ(table.colours(3)[5], 0xFFFF00FFu);
    EXPECT_EQ(table.colours(7)[15], 0xFF00FF00u);
    EXPECT_EQ(table.colours(0)[1], 0xFF424242u); // 8 -> 0x42
    EXPECT_EQ(table.colours(0)[0], 0xFF000000u);

    // Every stored colour (bit 15 aside) comes back from the colour it is shown as, and every
    // 8-bit value goes to the nearest of the 32 the console shows.
    for (unsigned bgr = 0; bgr < 0x8000; ++bgr)
        ASSERT_EQ(Table::bgrOf(Table::rgbOf(static_cast<std::uint16_t>(bgr))), bgr);
    for (unsigned c = 0; c < 256; ++c) {
        const unsigned five = Table::bgrOf(c << 16) & 31;
        const auto shown = [](unsigned v) { return static_cast<int>(v << 3 | v >> 2); };
        for (unsigned other = 0; other < 32; ++other)
            ASSERT_LE(std::abs(shown(five) - static_cast<int>(c)),
                      std::abs(shown(other) - static_cast<int>(c)))
                << c;
    }

    const Patch patch = Table::colourPatch(2, 9, 0x1234);
    ASSERT_EQ(patch.runs().size(), 1u);
    EXPECT_EQ(patch.runs()[0].offset, static_cast<std::uint32_t>(kPalettes + 2 * (2 * 16 + 9)));
    EXPECT_EQ(patch.runs()[0].bytes, (std::vector<std::uint8_t>{0x34, 0x12}));
}

// The game's own grouping table, laid into an image from the shared file: every grouping
// reads as the game has it, and together they reach every one of the 1146 frames.
TEST(SpriteGroups, ReadsTheGamesTable)
{
    const std::string path = std::string(OXWING_REALGAME) + "/realgame-sprite-groupings.json";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        GTEST_SKIP() << path << " is not at hand (the game's tables lie beside the checkout)";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FormatError error;
    const std::optional<JsonValue> json = JsonValue::parse(text, error);
    ASSERT_TRUE(json && json->isArray());
    ASSERT_EQ(json->items().size(), 464u);
    const auto number = [](const JsonValue &object, const char *key) {
        const JsonValue *value = object.find(key);
        return value ? static_cast<long>(value->integer().value_or(-1)) : -1L;
    };

    Image image;
    image.bytes.assign(0x300200, 0);
    for (const JsonValue &g : json->items()) {
        const int id = static_cast<int>(number(g, "id"));
        const long at = number(g, "file_offset");
        std::vector<unsigned> pointers;
        for (const JsonValue &p : g.find("spritepointerarray")->items())
            pointers.push_back(static_cast<unsigned>(p.integer().value_or(0)));
        image.grouping(at, static_cast<int>(number(g, "height")), static_cast<int>(number(g, "width") / 16),
                       static_cast<std::uint8_t>(number(g, "palette")),
                       static_cast<std::uint8_t>(number(g, "spritebank")), pointers);
        image.pointTo(id, static_cast<std::uint32_t>(number(g, "address")));
    }
    const Table table = Table::read(image.reader(), image.end());

    std::set<std::pair<long, int>> frames;
    for (const JsonValue &g : json->items()) {
        const int id = static_cast<int>(number(g, "id"));
        SCOPED_TRACE("grouping " + std::to_string(id));
        const SpriteGrouping &grouping = table.grouping(id);
        ASSERT_TRUE(grouping.ok()) << grouping.error;
        EXPECT_EQ(grouping.palette, number(g, "oam_palette"));
        EXPECT_EQ(grouping.columns, number(g, "tile_columns"));
        EXPECT_EQ(grouping.rows, number(g, "tile_rows"));
        const std::vector<JsonValue> &offsets = g.find("frame_file_offsets")->items();
        const std::vector<JsonValue> &flags = g.find("frame_flags")->items();
        ASSERT_EQ(grouping.frames.size(), offsets.size());
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            EXPECT_EQ(grouping.frames[k].offset, offsets[k].integer().value_or(-1));
            EXPECT_EQ(grouping.frames[k].mirrored(), (flags[k].integer().value_or(0) & 1) != 0);
            frames.insert({grouping.frames[k].offset, grouping.frameBytes()});
        }
    }
    // 1146 frames, back to back from 0x110200 to 0x1547C0 with neither gap nor overlap.
    EXPECT_EQ(frames.size(), 1146u);
    long next = 0x110200;
    for (const auto &[offset, size] : frames) {
        ASSERT_EQ(offset, next);
        next = offset + size;
    }
    EXPECT_EQ(next, 0x1547C0);
}

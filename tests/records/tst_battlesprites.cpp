#include "records/battle/BattleSpriteTable.h"
#include "records/battle/Compression.h"
#include "records/tables/JsonValue.h"
#include "rom/BankMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace
{

using Table = BattleSpriteTable;
using Bytes = std::vector<std::uint8_t>;

// Offsets stated here, not taken from the unit (file offsets of a headered image).
constexpr long kTable = 0x0E64EE;
constexpr long kPalettes = 0x0E6714;
constexpr long kEnemies = 0x1597E7; // the window's enemy 0, the game's enemy 1
constexpr long kStreams = 0x0E0200; // where the tests lay their streams

std::string readFile(const std::string &name)
{
    std::ifstream in(std::string(OXWING_REALGAME) + "/" + name, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : std::string();
}

// An image past the enemy table; every sprite entry points at one stream of a 32 x 32
// picture of colour 1 until a test says otherwise.
struct Image {
    Bytes bytes = Bytes(0x160000, 0x33);
    Bytes stream; // the one every entry points at

    ByteReader reader() const
    {
        return [this](long offset) -> std::uint8_t {
            if (offset < 0 || offset >= static_cast<long>(bytes.size())) {
                ADD_FAILURE() << "read outside the image at " << offset;
                return 0;
            }
            return bytes[static_cast<std::size_t>(offset)];
        };
    }
    long end() const { return static_cast<long>(bytes.size()); }
    void put(long at, const Bytes &b) { std::copy(b.begin(), b.end(), bytes.begin() + at); }
    void entry(int number, std::uint32_t pointer, std::uint8_t size)
    {
        const long at = kTable + 5L * (number - 1);
        put(at, {static_cast<std::uint8_t>(pointer), static_cast<std::uint8_t>(pointer >> 8),
                 static_cast<std::uint8_t>(pointer >> 16), static_cast<std::uint8_t>(pointer >> 24), size});
    }
    static std::uint32_t address(long offset)
    {
        return static_cast<std::uint32_t>(offset - 0x200) | 0xC00000u;
    }
    Image()
    {
        // Colour 1 everywhere: plane 0 all ones, in each of the 16 tiles.
        Bytes tile(32, 0);
        for (int r = 0; r < 8; ++r)
            tile[static_cast<std::size_t>(2 * r)] = 0xFF;
        Bytes graphics;
        for (int t = 0; t < 16; ++t)
            graphics.insert(graphics.end(), tile.begin(), tile.end());
        stream = Compression::encode(graphics);
        put(kStreams, stream);
        for (int n = 1; n <= 110; ++n)
            entry(n, address(kStreams), 1);
    }
    void enemy(int k, int sprite)
    {
        put(kEnemies + 94L * k + 28,
            {static_cast<std::uint8_t>(sprite), static_cast<std::uint8_t>(sprite >> 8)});
    }
};

} // namespace

// The pixels of every size come from blocks of 32 x 32 in rows from the top left, each of
// 16 tiles four to a row, and go back to the same bytes.
TEST(BattleSprites, LayoutOfBlocksAndTiles)
{
    for (int code = 1; code <= 6; ++code) {
        SCOPED_TRACE(code);
        const int w = Table::widthOf(code), h = Table::heightOf(code);
        // Tile t of the stream holds colour (t % 15) + 1 in its top left pixel alone.
        Bytes graphics(static_cast<std::size_t>(w * h / 2), 0);
        const int tiles = w * h / 64;
        for (int t = 0; t < tiles; ++t) {
            const int colour = t % 15 + 1;
            for (int p = 0; p < 4; ++p)
                if (colour & (1 << p))
                    graphics[static_cast<std::size_t>(32 * t + (p < 2 ? p : 16 + p - 2))] |= 0x80;
        }
        const Bytes pixels = Table::pixelsOf(graphics, w, h);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w * h));
        for (int t = 0; t < tiles; ++t) {
            const int block = t / 16, within = t % 16, blocksWide = w / 32;
            const int x = (block % blocksWide) * 32 + (within % 4) * 8;
            const int y = (block / blocksWide) * 32 + (within / 4) * 8;
            EXPECT_EQ(pixels[static_cast<std::size_t>(y * w + x)], t % 15 + 1) << "tile " << t;
            EXPECT_EQ(pixels[static_cast<std::size_t>(y * w + x + 1)], 0) << "tile " << t;
        }
        EXPECT_EQ(Table::graphicsOf(pixels, w, h), graphics);
    }
    // Every bit of every tile: noise read as pixels and written back as tiles
    // gives the same bytes, and a pixel is the four planes' bits of its place.
    std::mt19937 noise(5);
    for (int code = 1; code <= 6; ++code) {
        SCOPED_TRACE(code);
        const int w = Table::widthOf(code), h = Table::heightOf(code);
        Bytes graphics(static_cast<std::size_t>(w * h / 2));
        for (auto &b : graphics)
            b = static_cast<std::uint8_t>(noise());
        const Bytes pixels = Table::pixelsOf(graphics, w, h);
        EXPECT_EQ(Table::graphicsOf(pixels, w, h), graphics);
        // Tile 5's row 3, pixel 6 (the first block's second row of tiles, second column).
        const unsigned bit = 7 - 6;
        const auto plane = [&](int offset) {
            return (graphics[static_cast<std::size_t>(32 * 5 + offset)] >> bit) & 1;
        };
        const unsigned want =
            plane(2 * 3) | plane(2 * 3 + 1) << 1 | plane(16 + 2 * 3) << 2 | plane(17 + 2 * 3) << 3;
        EXPECT_EQ(pixels[static_cast<std::size_t>((8 + 3) * w + 8 + 6)], want);
    }
    EXPECT_EQ(Table::sizeList(), "32 x 32, 64 x 32, 32 x 64, 64 x 64, 128 x 64 or 128 x 128");
    EXPECT_EQ(Table::widthOf(0), 0);
    EXPECT_EQ(Table::widthOf(7), 0);
}

// An entry the bytes make unusable is reported with its sprite's number and followed no
// further; the others are read as ever.
TEST(BattleSprites, RefusesWhatItCannotFollow)
{
    struct Case {
        const char *what;
        void (*lay)(Image &);
        const char *says;
    };
    const Case cases[] = {
        {"pointer past the image", [](Image &i) { i.entry(12, 0xF00000, 1); }, "past the end of the image"},
        {"pointer into work memory", [](Image &i) { i.entry(12, 0x7E2000, 1); },
         "in no bank of the game's data"},
        {"pointer with a fourth byte", [](Image &i) { i.entry(12, 0x01CE0000, 1); }, "in no bank"},
        {"bank of a larger image", [](Image &i) { i.entry(12, 0x510000, 1); }, "more than 4 MiB"},
        {"size code 0", [](Image &i) { i.entry(12, Image::address(kStreams), 0); }, "size code 0"},
        {"size code 7", [](Image &i) { i.entry(12, Image::address(kStreams), 7); },
         "is none of 1-6 (32 x 32, 64 x 32"},
        {"stream short of its size", [](Image &i) { i.entry(12, Image::address(kStreams), 2); },
         "before the 1024 of its size"},
        {"stream past its size",
         [](Image &i) {
             i.put(0x0E1000, {0xE7, 0xFF, 0x00, 0xFF});
             i.entry(12, Image::address(0x0E1000), 1);
         },
         "gives more than the 512 bytes of its size"},
        {"stream at the image's end",
         [](Image &i) {
             i.put(static_cast<long>(i.bytes.size()) - 3, {0x01, 0x00, 0x00});
             i.entry(12, Image::address(static_cast<long>(i.bytes.size()) - 3), 1);
         },
         "without its end marker"},
        {"long header cut by the image's end",
         [](Image &i) {
             i.put(static_cast<long>(i.bytes.size()) - 1, {0xE1});
             i.entry(12, Image::address(static_cast<long>(i.bytes.size()) - 1), 1);
         },
         "long header at 0x15FFFF is cut by the end of the image"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        c.lay(image);
        const Table table = Table::read(image.reader(), image.end());
        const BattleSprite &bad = table.sprite(12);
        EXPECT_FALSE(bad.ok());
        EXPECT_EQ(bad.error.rfind("battle sprite 12", 0), 0u) << bad.error;
        EXPECT_NE(bad.error.find(c.says), std::string::npos) << bad.error;
        EXPECT_FALSE(table.picture(12, image.reader(), image.end()).ok());
        EXPECT_TRUE(table.sprite(11).ok()) << table.sprite(11).error;
        EXPECT_TRUE(table.sprite(110).ok());
        EXPECT_FALSE(table.insideStream(image.end() - 1, 1));
    }
    Image image;
    const Table table = Table::read(image.reader(), image.end());
    EXPECT_FALSE(table.sprite(0).ok());
    EXPECT_FALSE(table.sprite(111).ok());
    // An image that ends before the table has no usable sprite.
    Image short_;
    short_.bytes.resize(0x0E6000);
    const Table none = Table::read(short_.reader(), short_.end());
    EXPECT_FALSE(none.sprite(1).ok());
    EXPECT_NE(none.sprite(1).error.find("before the battle sprite table"), std::string::npos);
}

// The picture and the palettes as the image holds them, and who uses a sprite.
TEST(BattleSprites, ReadsPicturesPalettesAndUsers)
{
    Image image;
    image.put(kPalettes + 3 * 32 + 2 * 5, {0x1F, 0x7C}); // palette 3, colour 5: red 31, blue 31
    image.enemy(103, 12);
    image.enemy(104, 12);
    image.enemy(7, 0x010C); // a high byte: not sprite 12
    const Table table = Table::read(image.reader(), image.end());
    const BattleSprite &s = table.sprite(12);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.offset, kStreams);
    EXPECT_EQ(s.streamLength, static_cast<long>(image.stream.size()));
    EXPECT_TRUE(table.insideStream(kStreams, s.streamLength));
    EXPECT_FALSE(table.insideStream(kStreams, s.streamLength + 1));
    EXPECT_EQ(table.streamsAt(kStreams).size(), 110u);
    const BattlePicture picture = table.picture(12, image.reader(), image.end());
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 32);
    EXPECT_EQ(picture.pixels, Bytes(1024, 1));
    EXPECT_EQ(table.palette(3)[5], 0x7C1F);
    EXPECT_EQ(table.colours(3)[5], 0xFFFF00FFu);
    EXPECT_EQ(Table::enemiesUsing(12, image.reader()), (std::vector<int>{103, 104}));
    EXPECT_EQ(Table::colourPatch(3, 5, 0x7C1F).runs().front().offset,
              static_cast<std::uint32_t>(kPalettes + 106));
    EXPECT_TRUE(Table::touchesPalettes(0x0E6B13, 1));
    EXPECT_FALSE(Table::touchesPalettes(0x0E6B14, 1));
    EXPECT_FALSE(Table::touchesPalettes(0x0E6713, 1));
}

// Save writes the new stream over the old one when it fits, and only the bytes that differ;
// the bytes after it up to the old length stay. Otherwise it says by how many bytes the
// stream is too long and writes nothing.
TEST(BattleSprites, SavesInPlaceOrSaysByHowMuch)
{
    Image image;
    // Sprite 5: a 32 x 32 stream of 200 plain bytes (far longer than it needs to be).
    const long at = 0x0E2000;
    Bytes graphics(512, 0);
    for (std::size_t i = 0; i < graphics.size(); ++i)
        graphics[i] = static_cast<std::uint8_t>(i * 7 % 13);
    Bytes stream;
    for (std::size_t i = 0; i < graphics.size(); i += 32) {
        stream.push_back(0x1F);
        stream.insert(stream.end(), graphics.begin() + static_cast<long>(i),
                      graphics.begin() + static_cast<long>(i) + 32);
    }
    stream.push_back(0xFF);
    image.put(at, stream);
    image.entry(5, Image::address(at), 1);
    const Table table = Table::read(image.reader(), image.end());
    ASSERT_TRUE(table.sprite(5).ok()) << table.sprite(5).error;
    EXPECT_EQ(table.sprite(5).streamLength, static_cast<long>(stream.size()));

    // Unchanged: nothing to write.
    const BattlePicture present = table.picture(5, image.reader(), image.end());
    ASSERT_TRUE(present.ok());
    const Table::Save same = table.save(5, present.pixels, image.reader(), image.end());
    EXPECT_TRUE(same.ok());
    EXPECT_TRUE(same.patch.empty());

    // One pixel painted: the patch lies within the old stream, and decoding the stream as
    // the patch leaves it gives the painted picture, with the old bytes after it.
    Bytes painted = present.pixels;
    painted[33] = 9;
    const Table::Save saved = table.save(5, painted, image.reader(), image.end());
    ASSERT_TRUE(saved.ok()) << saved.error;
    ASSERT_FALSE(saved.patch.empty());
    EXPECT_GE(saved.patch.lowest(), static_cast<std::uint32_t>(at));
    EXPECT_LE(saved.patch.highest(), static_cast<std::uint32_t>(at + saved.streamBytes));
    EXPECT_LT(saved.streamBytes, static_cast<long>(stream.size()));
    Image after = image;
    for (const PatchRun &run : saved.patch.runs())
        after.put(run.offset, run.bytes);
    for (long k = at + saved.streamBytes; k < at + static_cast<long>(stream.size()); ++k)
        EXPECT_EQ(after.bytes[static_cast<std::size_t>(k)], image.bytes[static_cast<std::size_t>(k)]) << k;
    const Table reread = Table::read(after.reader(), after.end());
    EXPECT_EQ(reread.picture(5, after.reader(), after.end()).pixels, painted);
    EXPECT_EQ(reread.sprite(5).streamLength, saved.streamBytes);

    // Noise cannot fit in the shared 32 x 32 stream of sprite 7.
    Bytes noise(1024);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 7 & 15);
    const long needs = static_cast<long>(Compression::encode(Table::graphicsOf(noise, 32, 32)).size());
    const long has = table.sprite(7).streamLength;
    const Table::Save refused = table.save(7, noise, image.reader(), image.end());
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.patch.empty());
    EXPECT_NE(refused.error.find("compresses to " + std::to_string(needs) + " bytes, " +
                                 std::to_string(needs - has) + " bytes too long for the " +
                                 std::to_string(has) + " bytes its stream has"),
              std::string::npos)
        << refused.error;

    // A picture of the wrong size, a colour past 15, and a stream another sprite's overlaps.
    EXPECT_FALSE(table.save(5, Bytes(100, 0), image.reader(), image.end()).ok());
    Bytes sixteen = present.pixels;
    sixteen[0] = 16;
    EXPECT_FALSE(table.save(5, sixteen, image.reader(), image.end()).ok());
    Image overlapping = image;
    overlapping.entry(6, Image::address(at + 4), 1);
    overlapping.put(at + 4, {0xE5, 0xFF, 0x00, 0xFF}); // a fill of 512 inside sprite 5's stream
    const Table both = Table::read(overlapping.reader(), overlapping.end());
    ASSERT_TRUE(both.sprite(6).ok()) << both.sprite(6).error;
    const Table::Save shared = both.save(5, painted, overlapping.reader(), overlapping.end());
    EXPECT_FALSE(shared.ok());
    EXPECT_NE(shared.error.find("shares bytes with that of battle sprite"), std::string::npos)
        << shared.error;
}

// The program's table offsets against the game's: each entry where the game has it, and
// each pointer mapped to the stream's file offset.
TEST(BattleSprites, TheGamesTableLiesWhereTheProgramReadsIt)
{
    const std::string text = readFile("realgame-battle-sprites.json");
    if (text.empty())
        GTEST_SKIP() << "the game's battle sprite table (realgame-battle-sprites.json) does not lie beside "
                        "the checkout";
    FormatError error;
    const std::optional<JsonValue> json = JsonValue::parse(text, error);
    ASSERT_TRUE(json && json->isArray()) << error.message;
    ASSERT_EQ(json->items().size(), static_cast<std::size_t>(Table::kCount));
    for (const JsonValue &row : json->items()) {
        const long id = static_cast<long>(row.find("id")->integer().value_or(-1));
        EXPECT_EQ(row.find("pointer_table_entry_file_offset")->integer().value_or(-1),
                  Table::kTable + Table::kEntrySize * (id - 1));
        const auto pointer = static_cast<std::uint32_t>(row.find("pointer")->integer().value_or(0));
        EXPECT_EQ(BankMap::fileOffset(pointer, 0x300200).value_or(-1),
                  row.find("file_offset")->integer().value_or(-2));
        const int size = static_cast<int>(row.find("size")->integer().value_or(0));
        std::string name = row.find("size_name")->string(); // "32x64"
        name.replace(name.find('x'), 1, " x ");
        EXPECT_EQ(Table::sizeName(size), name);
    }
}

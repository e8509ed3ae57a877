#pragma once

#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The enemies' battle pictures: how big each is, and where its compressed stream lies.
struct BattleSprite {
    int number = 0;            // 1-110, the value of an enemy's bytes 28-29
    std::uint32_t pointer = 0; // as stored: a 24-bit address and a zero byte
    int sizeCode = 0;          // 1-6
    long offset = -1;          // file offset of the stream's first byte
    long streamLength = 0;     // from the pointer to the end marker, the marker included
    // Why the game's data for it cannot be used; empty when it can.
    std::string error;
    // The bytes its stream gives, where the table was read with them.
    std::vector<std::uint8_t> graphics;

    bool ok() const { return error.empty(); }
    int width() const;  // pixels; 0 for a size code outside 1-6
    int height() const; // pixels
    // The bytes the stream gives: 32 per 8 x 8 tile.
    int bytes() const { return width() * height() / 2; }
};

// A battle sprite's pixels, one colour index (0-15) per byte, row by row from the top left.
struct BattlePicture {
    int number = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error; // why there is no picture
    bool ok() const { return error.empty(); }
};

// The battle sprite table, the pictures and the 32 battle palettes, read from the image.
//
// The table holds 110 entries of 5 bytes from file offset 0x0E64EE: a 4-byte little-endian
// pointer, then a size code. Entry n is battle sprite n + 1 (an enemy's 0 is no picture).
// Size codes 1-6 are 32 x 32, 64 x 32, 32 x 64, 64 x 64, 128 x 64 and 128 x 128 pixels. A
// picture is 32 x 32 blocks in rows from the top left, each block 16 ordinary 4-bit tiles
// of 32 bytes, four to a row. The palettes are 32 of 16 BGR555 colours from 0x0E6714 to
// 0x0E6B13; an enemy's byte 53 picks one, and colour 0 is transparent.
//
// Every stream is decoded to its end marker when the table is read, so that its length is
// known: the bytes a new stream may take, and the region the program may write. A pointer
// that maps to no byte of the image, a size code outside 1-6 and a stream that does not
// decode make that sprite unusable, with its number and the reason; the others are read as
// ever.
class BattleSpriteTable
{
public:
    static constexpr long kTable = 0x0E64EE;
    static constexpr int kCount = 110;
    static constexpr int kEntrySize = 5;
    static constexpr long kTableEnd = kTable + kCount * kEntrySize; // 0x0E6714
    static constexpr long kPalettes = 0x0E6714;
    static constexpr int kPaletteCount = 32;
    static constexpr int kPaletteColours = 16;
    static constexpr long kPalettesEnd = kPalettes + 2 * kPaletteCount * kPaletteColours; // 0x0E6B14
    static constexpr int kSizeCodes = 6;
    static constexpr int kBlock = 32;                      // pixels of a block's side
    static constexpr int kBlockBytes = 16 * 32;            // 16 tiles
    static constexpr int kLargestBytes = 16 * kBlockBytes; // 128 x 128

    using Palette = std::array<std::uint16_t, kPaletteColours>; // BGR555 as stored

    BattleSpriteTable() = default;

    // The table, the streams' lengths and the palettes, read through rom; end is one past
    // the image's last file offset.
    static BattleSpriteTable read(const ByteReader &rom, long end);
    // The table and the streams' lengths alone, without the palettes or the pictures: for
    // what needs only where the streams lie.
    static BattleSpriteTable readStreams(const ByteReader &rom, long end);
    // The same for the streams that may hold a byte of [first, last) alone: those that start
    // before last and whose longest stream for their size would reach first. The others are
    // unusable ("not read").
    static BattleSpriteTable readStreamsAround(const ByteReader &rom, long first, long last, long end);
    // The most bytes a stream of `bytes` bytes can take: a copy of one byte for every byte
    // (three stream bytes each), and the end marker.
    static constexpr long longestStream(long bytes) { return 3 * bytes + 1; }

    // Sprite number (1-110); an unusable one for any other number.
    const BattleSprite &sprite(int number) const;
    const std::vector<BattleSprite> &sprites() const { return m_sprites; }
    const Palette &palette(int p) const { return m_palettes.at(static_cast<std::size_t>(p)); }
    // The palette's colours as 0xFFRRGGBB, as the console shows them.
    std::array<std::uint32_t, kPaletteColours> colours(int p) const;

    // Sprite number's pixels as the image holds them; the reason when it has none.
    BattlePicture picture(int number, const ByteReader &rom, long end) const;
    // Its pixels as they were when the table was read (by read(), which keeps them): for
    // work that reads the table and every picture at one look at the image.
    BattlePicture pictureAsRead(int number) const;

    // What Save of a picture writes: the new stream's bytes that differ from those there
    // (empty when the picture is the one the image holds), or why nothing can be written.
    struct Save {
        Patch patch;
        long streamBytes = 0; // the new stream's length (0 when the picture is unchanged)
        std::string error;
        bool ok() const { return error.empty(); }
    };
    // The picture compressed by the program's own compressor and written over the old
    // stream when it fits in the old stream's bytes, leaving those after it as they are;
    // refused, saying by how many bytes it is too long, when it does not fit, and when the
    // bytes it would write lie in another sprite's stream.
    Save save(int number, const std::vector<std::uint8_t> &pixels, const ByteReader &rom, long end) const;

    // The bytes [offset, offset + count) all lie in one usable sprite's stream.
    bool insideStream(long offset, long count) const;
    // The usable sprites whose streams hold the byte at offset, ascending.
    std::vector<int> streamsAt(long offset) const;

    // For every sprite number 0-110, the enemy records (numbered as the enemy window numbers
    // them) whose battle sprite it is, ascending: one pass over the enemies.
    static std::array<std::vector<int>, kCount + 1> enemiesBySprite(const ByteReader &rom);
    // The enemy records whose battle sprite is number, ascending.
    static std::vector<int> enemiesUsing(int number, const ByteReader &rom);
    // For every sprite number 0-110, the first enemy record that uses it, or -1.
    static std::array<int, kCount + 1> firstEnemies(const ByteReader &rom);

    // "32 x 32"; the six sizes as a list ("32 x 32, 64 x 32, ... or 128 x 128").
    static std::string sizeName(int code);
    static std::string sizeList();
    static int widthOf(int code);
    static int heightOf(int code);

    // The stream's bytes as pixels (width x height), and back.
    static std::vector<std::uint8_t> pixelsOf(const std::vector<std::uint8_t> &graphics, int width,
                                              int height);
    static std::vector<std::uint8_t> graphicsOf(const std::vector<std::uint8_t> &pixels, int width,
                                                int height);

    // The patch that stores one colour of one battle palette.
    static Patch colourPatch(int palette, int index, std::uint16_t bgr);
    static bool touchesPalettes(long offset, long count);

private:
    struct Reading {
        bool palettes = true;
        bool pictures = true; // keep each stream's bytes
        // Streams are decoded only where they may hold a byte of [first, last).
        long first = 0;
        long last = 0x7FFFFFFF;
    };
    static BattleSpriteTable read(const ByteReader &rom, long end, const Reading &what);

    std::vector<BattleSprite> m_sprites;
    std::array<Palette, kPaletteCount> m_palettes{};
};

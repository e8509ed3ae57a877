#pragma once

#include "records/sprites/clsSprite.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One picture of a grouping: where its tiles lie and how the game draws it.
struct GroupFrame {
    std::uint16_t pointer = 0; // as stored: the address's low 16 bits with the flags below
    long offset = 0;           // file offset of its first tile (copier header counted)

    // Drawn flipped left to right.
    bool mirrored() const { return pointer & 0x01; }
    // The water and grass effects are not drawn over it.
    bool plain() const { return pointer & 0x02; }
};

// A sprite grouping: the overworld pictures of one character or thing, all of one size and
// drawn in one palette. Enemies, people and objects on the map name theirs by number.
struct SpriteGrouping {
    int number = 0;
    std::uint32_t address = 0; // where the pointer table says its bytes are (HiROM)
    long offset = 0;           // the same as a file offset
    int rows = 0;              // tile rows
    int columns = 0;           // tile columns
    int layout = 0;
    int palette = 0; // 0..7
    std::array<std::uint8_t, 4> hitbox{};
    int bank = 0;
    std::vector<GroupFrame> frames; // in the game's order: two per direction, down at 4
    // Why the game's data for it cannot be used; empty when it can.
    std::string error;

    bool ok() const { return error.empty(); }
    int frameBytes() const { return rows * columns * 32; }
    // Every frame's offset once, in the order the pointers first name them.
    std::vector<long> distinctFrames() const;
};

// The sprite groupings and the sprite palettes, read from the image.
//
// The pointer table holds 464 little-endian HiROM addresses of four bytes. A grouping's bytes
// are: tile rows; tile columns x 16; a layout; the palette in bits 1-3; four bytes of
// hitbox; the bank of its frames; then two-byte frame pointers. How many pointers there are
// is not stored: they run up to the next grouping by address (groupings at one address are
// the same bytes), and the last one's up to the end of the grouping data; no more than 16
// are read. A frame lies at the address (bank << 16) | (pointer & 0xFFF0), mapped to the
// file as BankMap maps every address (in a 6 MiB image bank 0x51 is file 0x510200).
//
// Nothing the bytes say is followed blindly: a pointer outside the grouping data, a frame
// that maps to no byte of the image, lies past its end or runs past its bank's end, and a
// grouping too short to hold its eight pointers (it runs into the next one) make that
// grouping unusable, with the reason, and leave the others as they are.
class SpriteGroupTable
{
public:
    static constexpr int kCount = 464;
    static constexpr long kPointerTable = 0x2F153F;
    static constexpr long kDataStart = kPointerTable + 4 * kCount; // 0x2F1C7F
    static constexpr long kDataEnd = 0x2F4C40;                     // one past its last byte, 0x2F4C3F
    static constexpr int kHeadSize = 9;                            // the bytes before the frame pointers
    static constexpr int kFewestFrames = 8;                        // two for each of four directions
    // Two for each of eight directions: the most any grouping has, and the most the game
    // looks at. Room for more (a grouping before a gap in the data) holds no frame of it.
    static constexpr int kMostFrames = 16;
    static constexpr int kFacingDown = 4; // the frame the game shows standing, facing down
    static constexpr long kPalettes = 0x30200;
    static constexpr int kPaletteCount = 8;
    static constexpr int kPaletteColours = 16;
    static constexpr long kPalettesEnd = kPalettes + 2 * kPaletteCount * kPaletteColours; // 0x30300

    using Palette = std::array<std::uint16_t, kPaletteColours>; // BGR555 as stored

    SpriteGroupTable() = default;

    // Reads the groupings and the palettes through rom; end is one past the image's last file
    // offset (the file's size, plus the copier header a headerless file lacks).
    static SpriteGroupTable read(const ByteReader &rom, long end);

    // Grouping g (0..463); an unusable one for a number outside the table.
    const SpriteGrouping &grouping(int g) const;
    const std::vector<SpriteGrouping> &groupings() const { return m_groupings; }
    const Palette &palette(int p) const { return m_palettes.at(static_cast<std::size_t>(p)); }
    // The palette's colours as 0xFFRRGGBB.
    std::array<std::uint32_t, kPaletteColours> colours(int p) const;

    // The frame at offset as grouping's size of frame, read through rom (drawn in palette 0
    // of the built-in table until the caller draws it in the grouping's own).
    static clsSprite frame(const SpriteGrouping &grouping, long offset, const ByteReader &rom);

    // The usable groupings with a frame that overlaps [offset, offset + count), ascending.
    std::vector<int> usersOf(long offset, long count) const;

    // A stored colour as the console shows it: each 5-bit part c as (c << 3) | (c >> 2), so
    // 0 is 0 and 31 is 255.
    static std::uint32_t rgbOf(std::uint16_t bgr);
    // The nearest colour the console can show; rgbOf(bgrOf(rgbOf(c))) == rgbOf(c).
    static std::uint16_t bgrOf(std::uint32_t rgb);
    // The patch that stores one colour of one palette.
    static Patch colourPatch(int palette, int index, std::uint16_t bgr);
    // Whether [offset, offset + count) touches the pointer table or the grouping data.
    static bool touchesTable(long offset, long count);
    static bool touchesPalettes(long offset, long count);

private:
    std::vector<SpriteGrouping> m_groupings;
    std::array<Palette, kPaletteCount> m_palettes{};
};

#pragma once

#include "records/sprites/clsTile.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <vector>

// One overworld sprite: a rectangle of tiles stored row by row, left to right, with no gaps
// (tile (c, r) at address + 32 * (r * columns + c)). Pixels only: the windows draw it, in
// one of six palettes built into the program (the game's own palettes are not read).
class clsSprite
{
public:
    // ColorTable[index][palette]: colour index 0..15 in palette 0..5, as 0xFFRRGGBB. Index 0
    // is a colour like any other: the editor shows no transparency.
    static const std::array<std::array<std::uint32_t, 6>, 16> ColorTable;
    static constexpr int kMaxTiles = 1024; // far above the largest sprite (80 tiles)

    // Loads a sprite of SetWidth x SetHeight tiles from AddressToSet, read through rom, to be
    // drawn in palette PalToUse, dropping the tiles held before (and any unsaved change in
    // them). Refused (false, nothing changed) for sizes below one tile or above kMaxTiles, or
    // a palette outside 0..5.
    bool Initialize(std::int16_t SetWidth, std::int16_t SetHeight, std::int16_t PalToUse,
                    std::int32_t AddressToSet, const ByteReader &rom);

    // Sprite pixel (X, Y) from the top left; outside the sprite: ignored / 0.
    void SetPix(int X, int Y, std::uint8_t IndexToSet);
    std::uint8_t GetPix(int X, int Y) const;
    // The colour pixel (X, Y) shows in the sprite's palette.
    std::uint32_t Color(int X, int Y) const
    {
        return ColorTable[GetPix(X, Y)][static_cast<std::size_t>(m_palette)];
    }

    // Every tile's bytes at its place: one run from address, tile after tile. Empty before
    // the first Initialize.
    Patch patch() const;

    bool isLoaded() const { return !m_tiles.empty(); }
    std::int32_t address() const { return m_address; }
    std::int16_t width() const { return m_width; }   // last tile column (columns - 1)
    std::int16_t height() const { return m_height; } // last tile row (rows - 1)
    std::int16_t palette() const { return m_palette; }
    int pixelWidth() const { return (m_width + 1) * 8; }
    int pixelHeight() const { return (m_height + 1) * 8; }
    // Bytes the sprite covers in the image.
    std::uint32_t byteCount() const { return static_cast<std::uint32_t>(m_tiles.size()) * clsTile::kSize; }
    const clsTile &Tile(int column, int row) const;

private:
    clsTile &tileAt(int column, int row);

    std::int32_t m_address = 0;
    std::int16_t m_width = -1;
    std::int16_t m_height = -1;
    std::int16_t m_palette = 0;
    std::vector<clsTile> m_tiles; // row by row
};

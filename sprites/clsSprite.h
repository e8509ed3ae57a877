#pragma once

#include "sprites/clsTile.h"

#include <QRgb>
#include <array>
#include <cstdint>
#include <vector>

class PictureBox;

// One overworld sprite: a rectangle of tiles stored row by row, left to right, with no gaps
// (tile (c, r) at address + 32 * (r * columns + c)). It is drawn four times enlarged in one
// of six palettes built into the program; the game's own palettes are not read.
class clsSprite
{
public:
    // ColorTable[index][palette]: colour index 0..15 in palette 0..5. Index 0 is drawn like
    // any other colour: the editor shows no transparency.
    static const std::array<std::array<QRgb, 6>, 16> ColorTable;
    static constexpr int kScale = 4;       // screen pixels per sprite pixel, each way
    static constexpr int kMaxTiles = 1024; // far above the largest sprite (80 tiles)

    // target: the picture the sprite draws into (the editor's pctMain); may be set later.
    explicit clsSprite(PictureBox *target = nullptr);
    void setTarget(PictureBox *target);

    // Loads a sprite of SetWidth x SetHeight tiles from AddressToSet, to be drawn in palette
    // PalToUse, dropping the tiles held before (and any unsaved change in them). Refused
    // (false, nothing changed) for sizes below one tile or above kMaxTiles, or a palette
    // outside 0..5.
    bool Initialize(std::int16_t SetWidth, std::int16_t SetHeight, std::int16_t PalToUse,
                    std::int32_t AddressToSet);

    // Sprite pixel (X, Y) from the top left; outside the sprite: ignored / 0.
    void SetPix(int X, int Y, std::uint8_t IndexToSet);
    std::uint8_t GetPix(int X, int Y) const;

    // Draws the whole sprite into the target, each pixel a kScale x kScale block, the
    // picture sized to the sprite exactly, and repaints it.
    void DrawSprite();

    // Writes every tile back at its place, in ascending offset order. False when a write
    // was refused.
    bool Write2ROM();

    bool isLoaded() const { return !m_tiles.empty(); }
    std::int32_t address() const { return m_address; }
    std::int16_t width() const { return m_width; }   // last tile column (columns - 1)
    std::int16_t height() const { return m_height; } // last tile row (rows - 1)
    std::int16_t palette() const { return m_palette; }
    int pixelWidth() const { return (m_width + 1) * 8; }
    int pixelHeight() const { return (m_height + 1) * 8; }
    const clsTile &Tile(int column, int row) const;

private:
    clsTile &tileAt(int column, int row);
    void fillBlock(int X, int Y);

    PictureBox *m_target = nullptr;
    std::int32_t m_address = 0;
    std::int16_t m_width = -1;
    std::int16_t m_height = -1;
    std::int16_t m_palette = 0;
    std::vector<clsTile> m_tiles; // row by row
    // True while the target holds a full drawing of the sprite as it is now, so that a
    // changed pixel only needs its own block redrawn.
    bool m_drawn = false;
};

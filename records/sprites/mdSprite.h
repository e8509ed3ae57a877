#pragma once

#include <array>
#include <cstdint>

// Where each editable overworld sprite lies in the image, how many tiles it spans and which
// built-in palette draws it. The game keeps no such table in a form we can read, so it is
// compiled in.
struct SpriteEntry {
    std::int32_t address; // file offset of the first tile (copier header counted)
    std::int16_t width;   // tile columns
    std::int16_t height;  // tile rows
    std::int16_t palette; // row of clsSprite::ColorTable
};

constexpr int kSpriteCount = 1144;

// Sprite numbers 0..1143. Filled once by FillSprites() at start-up; never changed after.
extern std::array<SpriteEntry, kSpriteCount> Sprites;

// Fills Sprites from the run list below. Reads no file.
void FillSprites();

// Consecutive sprites of one size and palette. Offsets are not stored per sprite: every
// sprite starts where the one before it ends, except for the two gaps below. A run still
// carries the offset of its first sprite, as a check that the list was typed in right.
struct SpriteRun {
    std::int16_t first;
    std::int16_t last;
    std::int32_t firstAddress;
    std::int16_t width;
    std::int16_t height;
    std::int16_t palette;
};

constexpr int kSpriteRunCount = 187;
extern const std::array<SpriteRun, kSpriteRunCount> SpriteRuns;

// The graphics of sprite 0 start here, just past the copier header of a headered image.
constexpr std::int32_t kFirstSpriteAddress = 0x110200;
// After these sprites the next one starts 0x240 bytes further on than their end.
constexpr std::array<int, 2> kSpritesBeforeGap = {106, 1099};
constexpr std::int32_t kSpriteGap = 0x240;
// One past the last byte of sprite 1143.
constexpr std::int32_t kSpriteGraphicsEnd = 0x1547C0;

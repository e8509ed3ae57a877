#pragma once

#include "sprites/clsBitplane.h"

#include <array>
#include <cstdint>

// One 8 x 8 tile of 4-bit colour indexes as the game stores it: 32 bytes of bit planes.
// The tile works on its own copy; the image is touched only by Initialize (32 reads) and
// Write2ROM (32 writes).
class clsTile
{
public:
    // File offset of the tile's first byte. The owner sets it before Initialize and again
    // before Write2ROM.
    std::int32_t address = 0;

    // Reads the 32 bytes at address .. address + 31.
    void Initialize();
    // Colour index 0..15 at column X, row Y (0..7 each); 0 outside the tile.
    std::uint8_t GetPix(std::int16_t X, std::int16_t Y) const;
    // Sets the colour index (its low four bits) at column X, row Y; outside the tile: ignored.
    void SetPix(std::int16_t X, std::int16_t Y, std::uint8_t IndexToSet);
    // Writes the 32 bytes at address .. address + 31, lowest offset first. False when a
    // write was refused.
    bool Write2ROM() const;

    const std::array<clsBitplane, 4> &Planes() const { return m_planes; }

private:
    std::array<clsBitplane, 4> m_planes{};
    // The colour indexes composed from the planes, row by row; kept in step with them.
    std::array<std::uint8_t, 64> m_pixels{};
};

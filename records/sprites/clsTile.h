#pragma once

#include "records/sprites/clsBitplane.h"
#include "rom/ByteReader.h"

#include <array>
#include <cstdint>

// One 8 x 8 tile of 4-bit colour indexes as the game stores it: 32 bytes of bit planes.
// The tile works on its own copy: it is built from its 32 bytes and gives its 32 bytes
// back; reading them from the image and writing them are its owner's business.
class clsTile
{
public:
    static constexpr int kSize = 32; // bytes per tile
    using Bytes = std::array<std::uint8_t, kSize>;

    // File offset of the tile's first byte, set by the owner; read by Initialize(rom).
    std::int32_t address = 0;

    clsTile() = default;
    explicit clsTile(const Bytes &bytes) { Initialize(bytes); }

    // Takes the tile from its 32 bytes in file order.
    void Initialize(const Bytes &bytes);
    // Takes the tile from the 32 bytes at address .. address + 31.
    void Initialize(const ByteReader &rom);
    // Colour index 0..15 at column X, row Y (0..7 each); 0 outside the tile.
    std::uint8_t GetPix(std::int16_t X, std::int16_t Y) const;
    // Sets the colour index (its low four bits) at column X, row Y; outside the tile: ignored.
    void SetPix(std::int16_t X, std::int16_t Y, std::uint8_t IndexToSet);
    // The tile's 32 bytes in file order, built from the planes.
    Bytes bytes() const;

    const std::array<clsBitplane, 4> &Planes() const { return m_planes; }

private:
    std::array<clsBitplane, 4> m_planes{};
    // The colour indexes composed from the planes, row by row; kept in step with them.
    std::array<std::uint8_t, 64> m_pixels{};
};

#pragma once

#include <array>
#include <cstdint>

// One bit plane of an 8 x 8 tile: one bit per pixel. A 4-bit tile has four of them; plane 0
// gives the lowest bit of each pixel's colour index, plane 3 the highest.
//
// The game stores a plane row as one byte with bit 7 the leftmost pixel, so the plane is
// kept packed the same way: one byte per row.
class clsBitplane
{
public:
    // Takes plane Plane (0..3) out of a tile's 32 bytes in file order. Planes 0 and 1 lie
    // interleaved in tile bytes 0-15 (row r at 2r and 2r + 1), planes 2 and 3 likewise in
    // bytes 16-31.
    void Initialize(const std::array<std::uint8_t, 32> &tileBytes, std::int16_t Plane);

    // Horiz: column 0..7 from the left; Vert: row 0..7 from the top. Outside that, 0.
    std::uint8_t GetPix(std::int16_t Horiz, std::int16_t Vert) const;
    // ValToSet is a bit: 0 clears it, anything else sets it. Outside the plane: ignored.
    void SetPix(std::int16_t Horiz, std::int16_t Vert, std::uint8_t ValToSet);
    // The plane byte of row ByteNum (0..7) as the game stores it; 0 outside.
    std::uint8_t ReturnByte(std::int16_t ByteNum) const;

    // Tile byte that holds row 0 of a plane; row r is two bytes further on per row.
    static int firstTileByte(int plane) { return (plane < 2 ? 0 : 16) + (plane & 1); }

private:
    std::array<std::uint8_t, 8> m_rows{};
};

/*
 * Unpacks one bit plane from a tile's interleaved bytes, then reads and changes single bits in it.
 * Rows stay packed as stored, so ReturnByte hands them back without conversion.
 */
#include "records/sprites/clsBitplane.h"

namespace
{

bool inside(int v)
{
    return v >= 0 && v < 8;
}

} // namespace

void clsBitplane::Initialize(const std::array<std::uint8_t, 32> &tileBytes, std::int16_t Plane)
{
    // A plane outside 0..3 leaves the rows as they were.
    if (Plane < 0 || Plane > 3)
        return;
    // Plane 3 starts at byte 17, so its rows come from bytes 17, 19 and on to 31.
    const int first = firstTileByte(Plane);
    for (int r = 0; r < 8; ++r)
        m_rows[static_cast<std::size_t>(r)] = tileBytes[static_cast<std::size_t>(first + 2 * r)];
}

std::uint8_t clsBitplane::GetPix(std::int16_t Horiz, std::int16_t Vert) const
{
    if (!inside(Horiz) || !inside(Vert))
        return 0;
    return static_cast<std::uint8_t>((m_rows[static_cast<std::size_t>(Vert)] >> (7 - Horiz)) & 1);
}

void clsBitplane::SetPix(std::int16_t Horiz, std::int16_t Vert, std::uint8_t ValToSet)
{
    if (!inside(Horiz) || !inside(Vert))
        return;
    std::uint8_t &row = m_rows[static_cast<std::size_t>(Vert)];
    // Column 2 gives 0x20, since column 0 is bit 7.
    const auto mask = static_cast<std::uint8_t>(0x80 >> Horiz);
    row = static_cast<std::uint8_t>(ValToSet ? row | mask : row & ~mask);
}

std::uint8_t clsBitplane::ReturnByte(std::int16_t ByteNum) const
{
    if (!inside(ByteNum))
        return 0;
    return m_rows[static_cast<std::size_t>(ByteNum)];
}

/*
 * Keeps a tile in two forms at once: four bit planes, from which its bytes are rebuilt, and a flat
 * array of colour indexes for quick reading. Loading fills the planes first and derives the
 * indexes from them; SetPix updates both, so bytes() and GetPix agree.
 */
#include "records/sprites/clsTile.h"

namespace
{

bool inside(int v)
{
    return v >= 0 && v < 8;
}

} // namespace

void clsTile::Initialize(const Bytes &bytes)
{
    for (std::int16_t p = 0; p < 4; ++p)
        m_planes[static_cast<std::size_t>(p)].Initialize(bytes, p);
    for (std::int16_t y = 0; y < 8; ++y) {
        for (std::int16_t x = 0; x < 8; ++x) {
            int index = 0;
            // Plane 3 goes first and ends up as the highest bit: planes 3 to 0 holding 1, 0, 1, 1
            // give index 11.
            for (int p = 3; p >= 0; --p)
                index = index << 1 | m_planes[static_cast<std::size_t>(p)].GetPix(x, y);
            m_pixels[static_cast<std::size_t>(y * 8 + x)] = static_cast<std::uint8_t>(index);
        }
    }
}

void clsTile::Initialize(const ByteReader &rom)
{
    Bytes bytes{};
    for (int i = 0; i < kSize; ++i)
        bytes[static_cast<std::size_t>(i)] = rom(static_cast<long>(address) + i);
    // Picks the overload that takes bytes, so both ways of loading share one decoder.
    Initialize(bytes);
}

std::uint8_t clsTile::GetPix(std::int16_t X, std::int16_t Y) const
{
    if (!inside(X) || !inside(Y))
        return 0;
    return m_pixels[static_cast<std::size_t>(Y * 8 + X)];
}

void clsTile::SetPix(std::int16_t X, std::int16_t Y, std::uint8_t IndexToSet)
{
    if (!inside(X) || !inside(Y))
        return;
    // Only four bits fit a pixel; keeping the low four keeps the planes and the index equal.
    const auto index = static_cast<std::uint8_t>(IndexToSet & 0x0F);
    m_pixels[static_cast<std::size_t>(Y * 8 + X)] = index;
    // Bits that are 0 must be written too, or the old colour's bits would remain in the planes.
    for (int p = 0; p < 4; ++p)
        m_planes[static_cast<std::size_t>(p)].SetPix(X, Y, static_cast<std::uint8_t>((index >> p) & 1));
}

clsTile::Bytes clsTile::bytes() const
{
    // Planes 0/1 interleaved row by row in bytes 0-15, then planes 2/3 in bytes 16-31.
    Bytes bytes{};
    // Mirrors the order clsBitplane::Initialize reads: plane 2, row 1 goes to byte 16 + 2 = 18.
    // The four planes together fill the 32 bytes.
    for (int p = 0; p < 4; ++p) {
        for (std::int16_t r = 0; r < 8; ++r)
            bytes[static_cast<std::size_t>(clsBitplane::firstTileByte(p) + 2 * r)] =
                m_planes[static_cast<std::size_t>(p)].ReturnByte(r);
    }
    return bytes;
}

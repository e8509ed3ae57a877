/*
 * Holds a sprite as a row-by-row list of tiles and maps sprite pixels onto them. Initialize checks
 * its arguments, then gives each tile its address and has it read its own bytes. GetPix and SetPix
 * find the tile by dividing by eight and pass on the remainder. Edits stay in the tiles until
 * patch() gathers their bytes into one run at the sprite's address.
 */
#include "records/sprites/clsSprite.h"

namespace
{

// Opaque 0xFFRRGGBB, the form the windows draw with.
constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

} // namespace

// clang-format off
const std::array<std::array<std::uint32_t, 6>, 16> clsSprite::ColorTable = {{
    // palette 0, 1, 2, 3, 4, 5
    {{rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 176, 128)}}, // 0
    {{rgb(240, 240, 240), rgb(240, 248, 248), rgb(240, 240, 176), rgb(240, 240, 176), rgb(96, 128, 248), rgb(240, 240, 240)}}, // 1
    {{rgb(200, 200, 200), rgb(168, 168, 168), rgb(192, 176, 128), rgb(192, 176, 128), rgb(248, 248, 248), rgb(200, 200, 200)}}, // 2
    {{rgb(144, 160, 128), rgb(136, 136, 136), rgb(192, 160, 104), rgb(192, 160, 104), rgb(112, 112, 240), rgb(144, 160, 128)}}, // 3
    {{rgb(0, 160, 128), rgb(152, 120, 44), rgb(152, 120, 88), rgb(152, 120, 88), rgb(88, 72, 152), rgb(0, 176, 128)}}, // 4
    {{rgb(0, 128, 112), rgb(240, 48, 64), rgb(128, 96, 64), rgb(128, 96, 64), rgb(128, 96, 64), rgb(0, 144, 112)}}, // 5
    {{rgb(80, 112, 96), rgb(224, 208, 32), rgb(80, 64, 40), rgb(80, 64, 40), rgb(80, 64, 40), rgb(80, 112, 96)}}, // 6
    {{rgb(240, 176, 144), rgb(240, 148, 0), rgb(240, 176, 144), rgb(0, 176, 128), rgb(240, 176, 144), rgb(240, 176, 144)}}, // 7
    {{rgb(200, 152, 120), rgb(200, 152, 120), rgb(200, 152, 120), rgb(0, 144, 112), rgb(248, 248, 248), rgb(200, 152, 120)}}, // 8
    {{rgb(240, 144, 144), rgb(240, 144, 144), rgb(80, 112, 88), rgb(80, 112, 88), rgb(72, 80, 80), rgb(240, 144, 144)}}, // 9
    {{rgb(240, 0, 96), rgb(240, 0, 96), rgb(240, 176, 144), rgb(240, 176, 144), rgb(80, 112, 88), rgb(240, 0, 96)}}, // 10
    {{rgb(144, 0, 24), rgb(80, 120, 96), rgb(240, 144, 144), rgb(240, 144, 144), rgb(240, 176, 144), rgb(144, 0, 48)}}, // 11
    {{rgb(224, 208, 32), rgb(224, 208, 32), rgb(160, 136, 240), rgb(240, 240, 240), rgb(240, 144, 144), rgb(224, 208, 32)}}, // 12
    {{rgb(240, 144, 0), rgb(192, 208, 152), rgb(112, 88, 224), rgb(200, 200, 200), rgb(160, 136, 240), rgb(240, 144, 0)}}, // 13
    {{rgb(112, 112, 240), rgb(144, 152, 96), rgb(112, 112, 240), rgb(240, 240, 240), rgb(112, 88, 224), rgb(112, 112, 240)}}, // 14
    {{rgb(48, 32, 32), rgb(48, 32, 32), rgb(48, 32, 32), rgb(48, 32, 32), rgb(80, 0, 120), rgb(48, 32, 32)}}, // 15
}};
// clang-format on

bool clsSprite::Initialize(std::int16_t SetWidth, std::int16_t SetHeight, std::int16_t PalToUse,
                           std::int32_t AddressToSet, const ByteReader &rom)
{
    // Tested before any member changes, so a refused call keeps the earlier sprite whole. The
    // product is computed as int, so two large 16-bit sizes can't wrap round and slip under the
    // limit.
    if (SetWidth < 1 || SetHeight < 1 || SetWidth * SetHeight > kMaxTiles || PalToUse < 0 || PalToUse > 5)
        return false;
    // Width and height are kept as the last index, one less than the count. The -1 they start with
    // makes pixelWidth() and pixelHeight() 0 before loading, so the pixel range tests then reject
    // every coordinate.
    m_width = static_cast<std::int16_t>(SetWidth - 1);
    m_height = static_cast<std::int16_t>(SetHeight - 1);
    m_address = AddressToSet;
    m_palette = PalToUse;
    m_tiles.assign(static_cast<std::size_t>(SetWidth * SetHeight), clsTile());
    for (std::size_t k = 0; k < m_tiles.size(); ++k) {
        // The address has to be set first, because the tile's Initialize(rom) reads from it. Tile
        // 5 lies 160 bytes after the sprite's start.
        m_tiles[k].address = m_address + static_cast<std::int32_t>(clsTile::kSize * k);
        m_tiles[k].Initialize(rom);
    }
    return true;
}

const clsTile &clsSprite::Tile(int column, int row) const
{
    // m_width + 1 is the real column count: in a sprite two tiles wide, column 1 of row 2 is tile
    // 5. at() throws when the combined index is past the last tile.
    return m_tiles.at(static_cast<std::size_t>(row * (m_width + 1) + column));
}

clsTile &clsSprite::tileAt(int column, int row)
{
    // Has no range check of its own; SetPix tests the pixel before calling it.
    return m_tiles[static_cast<std::size_t>(row * (m_width + 1) + column)];
}

std::uint8_t clsSprite::GetPix(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= pixelWidth() || Y >= pixelHeight())
        return 0;
    // Pixel X = 13 falls in tile column 1, at column 5 inside that tile. The negative check above
    // matters here, since -1 / 8 is 0 in C++ and would pick the first tile.
    return Tile(X / 8, Y / 8).GetPix(static_cast<std::int16_t>(X % 8), static_cast<std::int16_t>(Y % 8));
}

void clsSprite::SetPix(int X, int Y, std::uint8_t IndexToSet)
{
    if (X < 0 || Y < 0 || X >= pixelWidth() || Y >= pixelHeight())
        return;
    tileAt(X / 8, Y / 8)
        .SetPix(static_cast<std::int16_t>(X % 8), static_cast<std::int16_t>(Y % 8), IndexToSet);
}

Patch clsSprite::patch() const
{
    Patch patch;
    // Without tiles there is nothing to write, and the patch returned has no run in it.
    if (!isLoaded())
        return patch;
    // The tiles lie back to back, so the whole sprite is one run.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(byteCount());
    // Unedited tiles are included as well, so the run covers byteCount() bytes whatever was
    // changed.
    for (const clsTile &tile : m_tiles) {
        const clsTile::Bytes b = tile.bytes();
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    patch.add(static_cast<std::uint32_t>(m_address), bytes);
    return patch;
}

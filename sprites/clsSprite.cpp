/*
 * Holds a sprite as a grid of 8 x 8 pixel tiles, stored row by row, and shows it enlarged in an
 * optional picture box. Initialize has to succeed first: it creates the tiles and gives them
 * consecutive addresses. SetPix changes a tile and then the picture, redrawing one block when a
 * full drawing is already there. Write2ROM hands the writing to the tiles, one after another.
 */
#include "sprites/clsSprite.h"

#include "sprites/PictureBox.h"

// clang-format off
const std::array<std::array<QRgb, 6>, 16> clsSprite::ColorTable = {{
    // palette 0, 1, 2, 3, 4, 5
    {{qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 176, 128)}}, // 0
    {{qRgb(240, 240, 240), qRgb(240, 248, 248), qRgb(240, 240, 176), qRgb(240, 240, 176), qRgb(96, 128, 248), qRgb(240, 240, 240)}}, // 1
    {{qRgb(200, 200, 200), qRgb(168, 168, 168), qRgb(192, 176, 128), qRgb(192, 176, 128), qRgb(248, 248, 248), qRgb(200, 200, 200)}}, // 2
    {{qRgb(144, 160, 128), qRgb(136, 136, 136), qRgb(192, 160, 104), qRgb(192, 160, 104), qRgb(112, 112, 240), qRgb(144, 160, 128)}}, // 3
    {{qRgb(0, 160, 128), qRgb(152, 120, 44), qRgb(152, 120, 88), qRgb(152, 120, 88), qRgb(88, 72, 152), qRgb(0, 176, 128)}}, // 4
    {{qRgb(0, 128, 112), qRgb(240, 48, 64), qRgb(128, 96, 64), qRgb(128, 96, 64), qRgb(128, 96, 64), qRgb(0, 144, 112)}}, // 5
    {{qRgb(80, 112, 96), qRgb(224, 208, 32), qRgb(80, 64, 40), qRgb(80, 64, 40), qRgb(80, 64, 40), qRgb(80, 112, 96)}}, // 6
    {{qRgb(240, 176, 144), qRgb(240, 148, 0), qRgb(240, 176, 144), qRgb(0, 176, 128), qRgb(240, 176, 144), qRgb(240, 176, 144)}}, // 7
    {{qRgb(200, 152, 120), qRgb(200, 152, 120), qRgb(200, 152, 120), qRgb(0, 144, 112), qRgb(248, 248, 248), qRgb(200, 152, 120)}}, // 8
    {{qRgb(240, 144, 144), qRgb(240, 144, 144), qRgb(80, 112, 88), qRgb(80, 112, 88), qRgb(72, 80, 80), qRgb(240, 144, 144)}}, // 9
    {{qRgb(240, 0, 96), qRgb(240, 0, 96), qRgb(240, 176, 144), qRgb(240, 176, 144), qRgb(80, 112, 88), qRgb(240, 0, 96)}}, // 10
    {{qRgb(144, 0, 24), qRgb(80, 120, 96), qRgb(240, 144, 144), qRgb(240, 144, 144), qRgb(240, 176, 144), qRgb(144, 0, 48)}}, // 11
    {{qRgb(224, 208, 32), qRgb(224, 208, 32), qRgb(160, 136, 240), qRgb(240, 240, 240), qRgb(240, 144, 144), qRgb(224, 208, 32)}}, // 12
    {{qRgb(240, 144, 0), qRgb(192, 208, 152), qRgb(112, 88, 224), qRgb(200, 200, 200), qRgb(160, 136, 240), qRgb(240, 144, 0)}}, // 13
    {{qRgb(112, 112, 240), qRgb(144, 152, 96), qRgb(112, 112, 240), qRgb(240, 240, 240), qRgb(112, 88, 224), qRgb(112, 112, 240)}}, // 14
    {{qRgb(48, 32, 32), qRgb(48, 32, 32), qRgb(48, 32, 32), qRgb(48, 32, 32), qRgb(80, 0, 120), qRgb(48, 32, 32)}}, // 15
}};
// clang-format on

clsSprite::clsSprite(PictureBox *target) : m_target(target) {}

void clsSprite::setTarget(PictureBox *target)
{
    m_target = target;
    // The new box holds no drawing of this sprite yet, so the next SetPix must draw it whole.
    m_drawn = false;
}

bool clsSprite::Initialize(std::int16_t SetWidth, std::int16_t SetHeight, std::int16_t PalToUse,
                           std::int32_t AddressToSet)
{
    // Everything is checked before anything is changed, so a refused call leaves the sprite as it
    // was. The palette limit matches the six columns of ColorTable, which fillBlock indexes
    // without a check.
    if (SetWidth < 1 || SetHeight < 1 || SetWidth * SetHeight > kMaxTiles || PalToUse < 0 || PalToUse > 5)
        return false;
    // Width and height are kept as one less than the number of tiles: a sprite 4 tiles wide stores
    // 3. That is why the row stride elsewhere is m_width + 1.
    m_width = static_cast<std::int16_t>(SetWidth - 1);
    m_height = static_cast<std::int16_t>(SetHeight - 1);
    m_address = AddressToSet;
    m_palette = PalToUse;
    // The new sprite may have the same size as the old one, so the size test in SetPix alone could
    // not tell that the picture is out of date.
    m_drawn = false;
    m_tiles.assign(static_cast<std::size_t>(SetWidth * SetHeight), clsTile());
    for (std::size_t k = 0; k < m_tiles.size(); ++k) {
        // Tiles lie 32 bytes apart in row order. In a sprite 2 tiles wide, column 1 of row 2 is k
        // = 5, at the sprite's address + 160.
        m_tiles[k].address = m_address + static_cast<std::int32_t>(32 * k);
        m_tiles[k].Initialize();
    }
    return true;
}

const clsTile &clsSprite::Tile(int column, int row) const
{
    // at() throws for an index past the last tile, but a column past the row's end can still land
    // in the next row: with 2 columns, (2, 0) is the tile at (0, 1).
    return m_tiles.at(static_cast<std::size_t>(row * (m_width + 1) + column));
}

clsTile &clsSprite::tileAt(int column, int row)
{
    // This index is not checked; SetPix tests the pixel's range before it comes here.
    return m_tiles[static_cast<std::size_t>(row * (m_width + 1) + column)];
}

std::uint8_t clsSprite::GetPix(int X, int Y) const
{
    // Outside the sprite the result is index 0, which a real pixel can have too, so a caller that
    // must tell them apart checks the range itself.
    if (X < 0 || Y < 0 || X >= pixelWidth() || Y >= pixelHeight())
        return 0;
    // Pixel (13, 6) is in tile column 1, row 0, at (5, 6) within that tile.
    return Tile(X / 8, Y / 8).GetPix(static_cast<std::int16_t>(X % 8), static_cast<std::int16_t>(Y % 8));
}

void clsSprite::SetPix(int X, int Y, std::uint8_t IndexToSet)
{
    if (X < 0 || Y < 0 || X >= pixelWidth() || Y >= pixelHeight())
        return;
    tileAt(X / 8, Y / 8)
        .SetPix(static_cast<std::int16_t>(X % 8), static_cast<std::int16_t>(Y % 8), IndexToSet);
    // Every other block of the picture is already what a full drawing would give.
    if (m_drawn && m_target && m_target->image().width() == pixelWidth() * kScale &&
        m_target->image().height() == pixelHeight() * kScale) {
        // fillBlock reads the colour back from the tile, so the tile has to be changed first.
        fillBlock(X, Y);
        m_target->update(X * kScale, Y * kScale, kScale, kScale);
    } else {
        // Without a target this draws nothing, but the pixel stays changed in the tile.
        DrawSprite();
    }
}

void clsSprite::fillBlock(int X, int Y)
{
    // The table is indexed by colour first, then palette: index 4 is (0, 160, 128) in palette 0
    // and (0, 176, 128) in palette 5.
    const QRgb color = ColorTable[GetPix(X, Y)][static_cast<std::size_t>(m_palette)];
    QImage &image = m_target->surface();
    for (int dy = 0; dy < kScale; ++dy) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(Y * kScale + dy)) + X * kScale;
        for (int dx = 0; dx < kScale; ++dx)
            line[dx] = color;
    }
}

void clsSprite::DrawSprite()
{
    if (!m_target || !isLoaded())
        return;
    // The surface must have its full size before the loops, since fillBlock writes to it without
    // checking bounds.
    m_target->resizeSurface(pixelWidth() * kScale, pixelHeight() * kScale);
    for (int Y = 0; Y < pixelHeight(); ++Y) {
        for (int X = 0; X < pixelWidth(); ++X)
            fillBlock(X, Y);
    }
    m_target->update();
    m_drawn = true;
}

bool clsSprite::Write2ROM()
{
    bool ok = true;
    for (std::size_t k = 0; k < m_tiles.size(); ++k) {
        // The addresses are worked out again from m_address, so the tiles are written where the
        // sprite is placed now.
        m_tiles[k].address = m_address + static_cast<std::int32_t>(32 * k);
        // The write stands before && so that it runs even after an earlier tile failed; the other
        // way round, the first failure would skip the remaining tiles. A false result can
        // therefore mean that some tiles were written.
        ok = m_tiles[k].Write2ROM() && ok;
    }
    return ok;
}

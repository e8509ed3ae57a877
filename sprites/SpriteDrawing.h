#pragma once

#include "records/sprites/clsSprite.h"

#include <QImage>
#include <cstdint>

class PictureBox;

// Draws a sprite four times enlarged into a picture box: each sprite pixel a kScale x kScale
// block in its palette colour, the picture sized to the sprite exactly.
class SpriteDrawing
{
public:
    static constexpr int kScale = 4; // screen pixels per sprite pixel, each way

    explicit SpriteDrawing(PictureBox *target = nullptr);
    void setTarget(PictureBox *target);
    PictureBox *target() const { return m_target; }

    // Draws the whole sprite and repaints the picture.
    void DrawSprite(const clsSprite &sprite);
    // Sprite pixel (X, Y) changed. While the picture holds a full drawing of this sprite,
    // every other block is already right, so only that block is drawn and repainted;
    // otherwise the whole sprite is drawn.
    void DrawPixel(const clsSprite &sprite, int X, int Y);

    // The sprite at its true size, one image pixel per sprite pixel: the colour indexes, with
    // the sprite's palette as the image's colour table.
    static QImage Picture(const clsSprite &sprite);

private:
    bool holdsDrawingOf(const clsSprite &sprite) const;
    void fillBlock(const clsSprite &sprite, int X, int Y);

    PictureBox *m_target = nullptr;
    // What the target holds a full drawing of; a picture drawn for another sprite (or none)
    // must be drawn anew.
    bool m_drawn = false;
    std::int32_t m_drawnAddress = 0;
    std::int16_t m_drawnPalette = 0;
};

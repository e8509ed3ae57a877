/*
 * Copies a sprite's pixels into a picture box as enlarged blocks, or into an indexed image at true
 * size. DrawSprite draws everything and notes the sprite's address and palette; DrawPixel relies
 * on that note to redraw one block instead of the whole picture.
 */
#include "sprites/SpriteDrawing.h"

#include "sprites/PictureBox.h"

SpriteDrawing::SpriteDrawing(PictureBox *target) : m_target(target) {}

void SpriteDrawing::setTarget(PictureBox *target)
{
    m_target = target;
    m_drawn = false;
}

bool SpriteDrawing::holdsDrawingOf(const clsSprite &sprite) const
{
    // Address and palette identify the sprite, and the image size shows whether the box was
    // resized since. Pixel values are not compared, so each changed pixel has to be reported
    // through DrawPixel.
    return m_drawn && m_target && m_drawnAddress == sprite.address() && m_drawnPalette == sprite.palette() &&
           m_target->image().width() == sprite.pixelWidth() * kScale &&
           m_target->image().height() == sprite.pixelHeight() * kScale;
}

void SpriteDrawing::fillBlock(const clsSprite &sprite, int X, int Y)
{
    const QRgb color = sprite.Color(X, Y);
    QImage &image = m_target->surface();
    for (int dy = 0; dy < kScale; ++dy) {
        // The pointer counts in whole pixels: sprite pixel (3, 2) covers image columns 12 to 15 in
        // rows 8 to 11.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(Y * kScale + dy)) + X * kScale;
        for (int dx = 0; dx < kScale; ++dx)
            line[dx] = color;
    }
}

void SpriteDrawing::DrawSprite(const clsSprite &sprite)
{
    if (!m_target || !sprite.isLoaded())
        return;
    m_target->resizeSurface(sprite.pixelWidth() * kScale, sprite.pixelHeight() * kScale);
    for (int Y = 0; Y < sprite.pixelHeight(); ++Y) {
        for (int X = 0; X < sprite.pixelWidth(); ++X)
            fillBlock(sprite, X, Y);
    }
    m_target->update();
    m_drawn = true;
    m_drawnAddress = sprite.address();
    m_drawnPalette = sprite.palette();
}

void SpriteDrawing::DrawPixel(const clsSprite &sprite, int X, int Y)
{
    if (X < 0 || Y < 0 || X >= sprite.pixelWidth() || Y >= sprite.pixelHeight())
        return;
    // This is also false without a target, so the lines after it can use m_target.
    if (!holdsDrawingOf(sprite)) {
        DrawSprite(sprite);
        return;
    }
    fillBlock(sprite, X, Y);
    m_target->update(X * kScale, Y * kScale, kScale, kScale);
}

QImage SpriteDrawing::Picture(const clsSprite &sprite)
{
    if (!sprite.isLoaded())
        return {};
    QImage image(sprite.pixelWidth(), sprite.pixelHeight(), QImage::Format_Indexed8);
    QList<QRgb> colors;
    // Each row holds one colour index in every palette, so taking the same column from each row
    // lists this palette's colours in index order.
    for (const auto &row : clsSprite::ColorTable)
        colors << row[static_cast<std::size_t>(sprite.palette())];
    image.setColorTable(colors);
    for (int Y = 0; Y < sprite.pixelHeight(); ++Y) {
        uchar *line = image.scanLine(Y);
        for (int X = 0; X < sprite.pixelWidth(); ++X)
            line[X] = sprite.GetPix(X, Y);
    }
    return image;
}

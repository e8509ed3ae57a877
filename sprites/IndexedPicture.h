#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

// A picture of palette indexes, of any size, as a paint window holds it: what its strokes
// change and what it draws. The window keeps the pixels (in its sprite, its frames); paint
// reaches them only through this.
class IndexedPicture
{
public:
    virtual ~IndexedPicture() = default;

    // The picture's size in its own pixels (not the screen's).
    virtual QSize pictureSize() const = 0;
    // The colour index of a pixel inside the picture.
    virtual std::uint8_t pixel(QPoint at) const = 0;
    virtual void setPixel(QPoint at, std::uint8_t index) = 0;
    // Pixels were just set: the window draws them (all of the picture, when many).
    virtual void pixelsSet(const std::vector<QPoint> &at) = 0;
};

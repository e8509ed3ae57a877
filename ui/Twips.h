#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QWidget;

// Window layouts are measured in twips (1440 to the inch, 15 to a pixel at 96 dots per inch)
// or in pixels, both for a design font of 8 points. In a window whose font is larger they
// are layout units, as dialog units are: every position and size grows by how much wider
// the font's average character is (across) and how much taller its line is (down) than
// those of the same family at 8 points. A smaller font never shrinks a layout.
//
// Everything placed through the functions below follows the font of the window it lies in,
// so a control added later follows it too.
struct LayoutScale {
    double x = 1.0;
    double y = 1.0;
    bool isDesign() const { return x == 1.0 && y == 1.0; }
};

namespace Twips
{
constexpr int kDesignPoints = 8;

// The scale of a font against the design font of its family.
LayoutScale scaleOf(const QFont &font);
// The scale of the window the widget lies in (its font, as the window's controls inherit it).
LayoutScale scaleOf(const QWidget *widget);

// Design twips across, or design pixels down, as pixels of the widget's window.
int x(const QWidget *widget, int twips);
int pixelsY(const QWidget *widget, int pixels);
// A rectangle of design units as pixels of the widget's window: its edges are scaled, so
// controls that meet at the design font meet at every other and never overlap.
QRect rect(const QWidget *widget, int left, int top, int width, int height);
QRect pixelRect(const QWidget *widget, int left, int top, int width, int height);
QSize size(const QWidget *widget, int width, int height);
QSize pixelSize(const QWidget *widget, int width, int height);
} // namespace Twips

// Twips as pixels at the design font.
inline int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

// Places a control in twips, or in pixels, of the design font (relative to its parent).
void placeTwips(QWidget *widget, int left, int top, int width, int height);
void placePixels(QWidget *widget, int left, int top, int width, int height);

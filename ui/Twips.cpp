/*
 * Turns layout positions given in twips or pixels into widget geometry, enlarged by as much as the
 * window's font exceeds the same font at the design size. scaleOf measures and caches the two
 * factors; the edge helpers scale and round a single coordinate. Since the window's font decides,
 * a widget should be in its window, with that font set, before it is placed.
 */
#include "ui/Twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace
{

// The average character is taken over the 52 letters, as dialog units take it.
double averageWidth(const QFontMetricsF &metrics)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return metrics.horizontalAdvance(letters) / letters.size();
}

// Fifteen twips make a pixel, and a remainder of 8 or more rounds up: at scale 1, 22 gives 1 and
// 23 gives 2. floor keeps the same rule for negative positions.
int twipEdge(int twips, double scale)
{
    return static_cast<int>(std::floor((twips * scale + 7.0) / 15.0));
}

int pixelEdge(int pixels, double scale)
{
    return static_cast<int>(std::lround(pixels * scale));
}

} // namespace

namespace Twips
{

LayoutScale scaleOf(const QFont &font)
{
    // The windows are made a control at a time, each asking for the same few fonts.
    static QHash<QString, LayoutScale> known;
    // The key includes the font's size, so each size gets its own entry.
    const QString key = font.key();
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    QFont design(font);
    design.setPointSize(kDesignPoints);
    const QFontMetricsF atDesign(design);
    const QFontMetricsF here(font);
    LayoutScale scale;
    if (averageWidth(atDesign) > 0 && atDesign.height() > 0) {
        // A font smaller than the design one keeps a factor of 1, so layouts never shrink.
        scale.x = std::max(1.0, averageWidth(here) / averageWidth(atDesign));
        scale.y = std::max(1.0, here.height() / atDesign.height());
    }
    known.insert(key, scale);
    return scale;
}

LayoutScale scaleOf(const QWidget *widget)
{
    return scaleOf(widget->window()->font());
}

int x(const QWidget *widget, int twips)
{
    const LayoutScale scale = scaleOf(widget);
    return scale.isDesign() ? twipsToPixels(twips) : twipEdge(twips, scale.x);
}

int pixelsY(const QWidget *widget, int pixels)
{
    return pixelEdge(pixels, scaleOf(widget).y);
}

QRect rect(const QWidget *widget, int left, int top, int width, int height)
{
    const LayoutScale scale = scaleOf(widget);
    // At the design font each value is rounded alone, as the layouts were measured.
    if (scale.isDesign())
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    // Sizes are differences of rounded edges, so controls that share an edge still meet. At scale
    // 1.5, left 115 and width 115 give edges 11 and 23, a width of 12, though 115 alone rounds to
    // 11; a neighbour at 230 starts at 23.
    const int x0 = twipEdge(left, scale.x), y0 = twipEdge(top, scale.y);
    return QRect(x0, y0, twipEdge(left + width, scale.x) - x0, twipEdge(top + height, scale.y) - y0);
}

QRect pixelRect(const QWidget *widget, int left, int top, int width, int height)
{
    const LayoutScale scale = scaleOf(widget);
    const int x0 = pixelEdge(left, scale.x), y0 = pixelEdge(top, scale.y);
    return QRect(x0, y0, pixelEdge(left + width, scale.x) - x0, pixelEdge(top + height, scale.y) - y0);
}

QSize size(const QWidget *widget, int width, int height)
{
    return rect(widget, 0, 0, width, height).size();
}

QSize pixelSize(const QWidget *widget, int width, int height)
{
    return pixelRect(widget, 0, 0, width, height).size();
}

} // namespace Twips

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::rect(widget, left, top, width, height));
}

void placePixels(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::pixelRect(widget, left, top, width, height));
}

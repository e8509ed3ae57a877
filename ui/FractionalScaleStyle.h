#pragma once

#include <QProxyStyle>

// The platform's style, with the frames of boxes that scroll (text boxes of many lines,
// lists, picture holders) drawn whole at a fractional scale (1.25, 1.5: a desktop set to 120
// or 144 dots per inch). There the style draws a frame's lines centred on the edge pixels'
// edges, so the right and bottom lines fall mostly on device pixels the box's own area then
// paints over, and the box seems to have no bottom. Drawn half a pixel in, each line lies on
// its own edge pixel. At whole scales nothing changes.
class FractionalScaleStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Puts the style in place of the application's (once: later calls keep it).
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    explicit FractionalScaleStyle(const QString &base);
};

#pragma once

#include <QWidget>

// Window layouts are measured in twips: 1440 to the inch, 15 to a pixel at 96 dots per inch.
inline int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

inline void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

#pragma once

#include <QPushButton>
#include <algorithm>

// A button laid out in pixels keeps its place but grows as tall as its caption needs in the
// user's font, so that no letter is cut; it keeps its bottom edge, as the buttons stand at
// the bottom of their windows.
inline void fitCaptionHeight(QPushButton *button)
{
    const int needed = button->sizeHint().height();
    if (button->height() >= needed)
        return;
    const QRect at = button->geometry();
    button->setGeometry(at.left(), std::max(0, at.bottom() + 1 - needed), at.width(), needed);
}

#include "shell/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement
{

std::optional<QPoint> freePlace(const QSize &size, const QList<QRect> &taken, const QRect &desktop,
                                const std::optional<QPoint> &wanted)
{
    const auto fits = [&](const QPoint &at) {
        const QRect rect(at, size);
        if (!desktop.contains(rect))
            return false;
        return std::none_of(taken.begin(), taken.end(),
                            [&](const QRect &other) { return other.intersects(rect); });
    };
    if (wanted && fits(*wanted))
        return wanted;
    // A free place touches the desktop's edges or the windows there: its left edge lies on
    // the desktop's or on a window's right edge, its top likewise.
    QList<int> lefts{desktop.left()};
    QList<int> tops{desktop.top()};
    for (const QRect &other : taken) {
        lefts << other.right() + 1;
        tops << other.bottom() + 1;
    }
    std::sort(lefts.begin(), lefts.end());
    std::sort(tops.begin(), tops.end());
    for (const int top : tops) {
        for (const int left : lefts) {
            if (fits(QPoint(left, top)))
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

} // namespace WindowPlacement

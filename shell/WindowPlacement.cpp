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

QList<QRect> cascade(const QList<QSize> &sizes, const QRect &desktop, int step)
{
    QList<QRect> places;
    int k = 0;
    for (const QSize &size : sizes) {
        QPoint at = desktop.topLeft() + QPoint(k * step, k * step);
        // Where this one would run off the desktop, the cascade starts again at its corner.
        if (k > 0 && !desktop.contains(QRect(at, size))) {
            k = 0;
            at = desktop.topLeft();
        }
        places << QRect(at, size);
        ++k;
    }
    return places;
}

namespace
{

// First fit by decreasing height: the windows of chosen, tallest first, each in the first
// row it fits beside the others, or in a new row below; false when one fits in none.
bool shelve(const QList<QSize> &sizes, const QList<int> &chosen, const QRect &desktop, QList<QRect> &places)
{
    QList<int> order = chosen;
    std::stable_sort(order.begin(), order.end(),
                     [&sizes](int a, int b) { return sizes[a].height() > sizes[b].height(); });
    struct Row {
        int top, height, used;
    };
    QList<Row> rows;
    int bottom = desktop.top();
    for (const int i : order) {
        const QSize size = sizes[i];
        if (size.width() > desktop.width() || size.height() > desktop.height())
            return false;
        bool placed = false;
        for (Row &row : rows) {
            if (size.height() <= row.height && row.used + size.width() <= desktop.width()) {
                places[i] = QRect(QPoint(desktop.left() + row.used, row.top), size);
                row.used += size.width();
                placed = true;
                break;
            }
        }
        if (placed)
            continue;
        if (bottom + size.height() > desktop.bottom() + 1)
            return false;
        rows.push_back({bottom, size.height(), size.width()});
        places[i] = QRect(QPoint(desktop.left(), bottom), size);
        bottom += size.height();
    }
    return true;
}

} // namespace

QList<QRect> tile(const QList<QSize> &sizes, const QRect &desktop, int step, QList<bool> *cascaded)
{
    // The most windows that fit whole, found by trying each choice of them (a desktop holds a
    // handful), the larger area where two choices fit as many; the windows opened first
    // are kept where that still leaves a choice.
    const int n = static_cast<int>(sizes.size());
    QList<QRect> places(n);
    QList<int> best;
    long long bestArea = -1;
    if (n <= 12) {
        for (unsigned mask = 1; mask < (1u << n); ++mask) {
            QList<int> chosen;
            long long area = 0;
            for (int i = 0; i < n; ++i) {
                if (mask & (1u << i)) {
                    chosen << i;
                    area += static_cast<long long>(sizes[i].width()) * sizes[i].height();
                }
            }
            const bool better =
                chosen.size() > best.size() || (chosen.size() == best.size() && area > bestArea);
            QList<QRect> trial(n);
            if (better && shelve(sizes, chosen, desktop, trial)) {
                best = chosen;
                bestArea = area;
                places = trial;
            }
        }
    } else {
        // Too many to try each choice: the first that fit, in turn.
        for (int i = 0; i < n; ++i) {
            QList<int> chosen = best;
            chosen << i;
            QList<QRect> trial(n);
            if (shelve(sizes, chosen, desktop, trial)) {
                best = chosen;
                places = trial;
            }
        }
    }
    QList<int> left;
    QList<QSize> rest;
    for (int i = 0; i < n; ++i) {
        if (!best.contains(i)) {
            left << i;
            rest << sizes[i];
        }
    }
    const QList<QRect> over = cascade(rest, desktop, step);
    if (cascaded)
        *cascaded = QList<bool>(n, false);
    for (int k = 0; k < left.size(); ++k) {
        places[left[k]] = over[k];
        if (cascaded)
            (*cascaded)[left[k]] = true;
    }
    return places;
}

} // namespace WindowPlacement

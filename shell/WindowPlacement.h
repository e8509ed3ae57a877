#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where a new window goes on the desktop: the first place, top to bottom and then left to
// right, where it covers none of the windows shown and stays inside the desktop.
namespace WindowPlacement
{

// A wanted place is taken as it is when it is free; nullopt when the desktop has no room.
std::optional<QPoint> freePlace(const QSize &size, const QList<QRect> &taken, const QRect &desktop,
                                const std::optional<QPoint> &wanted = std::nullopt);

// Window > Tile: every window at its own size (those of a fixed size cannot be made smaller,
// and the others keep the size the user gave them), side by side in rows from the top left,
// the tallest first, each wholly inside the desktop and on no other; those that do not fit
// are cascaded from the top left, over the others (cascaded, when given, says which). The
// places come in the order of sizes.
QList<QRect> tile(const QList<QSize> &sizes, const QRect &desktop, int step, QList<bool> *cascaded = nullptr);

// Window > Cascade: every window at its own size, each step lower and further right than
// the one before, starting again at the top left where the next would run off the desktop.
// No window is made smaller than it is.
QList<QRect> cascade(const QList<QSize> &sizes, const QRect &desktop, int step);

} // namespace WindowPlacement

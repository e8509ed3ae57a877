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

} // namespace WindowPlacement

/*
 * Passes every primitive on to the base style, first shifting the painter for scroll area frames
 * when the device's pixel ratio is not whole.
 */
#include "ui/FractionalScaleStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

FractionalScaleStyle::FractionalScaleStyle(const QString &base) : QProxyStyle(base) {}

void FractionalScaleStyle::install()
{
    if (qobject_cast<FractionalScaleStyle *>(QApplication::style()))
        return;
    // A style of the same kind as the one in place (which the application deletes).
    QApplication::setStyle(new FractionalScaleStyle(QApplication::style()->name()));
}

void FractionalScaleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                         QPainter *painter, const QWidget *widget) const
{
    // No painter or device counts as 1.0, a whole ratio, so the shift below never meets a null
    // painter.
    const qreal ratio = painter && painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (element != PE_Frame || !qobject_cast<const QAbstractScrollArea *>(widget) ||
        ratio == std::floor(ratio)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    // Logical units: at a ratio of 1.5 this moves the frame 0.75 device pixels.
    painter->translate(0.5, 0.5);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Keeps the shift from carrying over to whatever the widget paints next.
    painter->restore();
}

/*
 * Paints the widget as a filled, black-outlined rectangle and repaints it when the fill changes;
 * the tag is not drawn.
 */
#include "sprites/ShapeSquare.h"

#include <QPainter>

ShapeSquare::ShapeSquare(QWidget *parent) : QWidget(parent) {}

void ShapeSquare::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void ShapeSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(m_fill);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

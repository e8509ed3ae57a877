/*
 * Keeps an owned image on screen and turns mouse presses and moves into signals. The setters
 * change state and schedule a repaint; paintEvent then redraws in the order background, image,
 * border.
 */
#include "sprites/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

// Left and right held together give 1 + 2 = 3; a side button alone gives 8.
int PictureBox::buttonState(Qt::MouseButtons buttons)
{
    int state = 0;
    if (buttons & Qt::LeftButton)
        state |= LeftButton;
    if (buttons & Qt::RightButton)
        state |= RightButton;
    if (buttons & Qt::MiddleButton)
        state |= MiddleButton;
    if (buttons & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))
        state |= OtherButton;
    return state;
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setBackColor(palette().color(QPalette::Button));
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    // Without a background colour the box shows what lies behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, color.isValid() && color.alpha() == 255);
    update();
}

void PictureBox::setFramed(bool framed)
{
    m_framed = framed;
    update();
}

void PictureBox::resizeSurface(int width, int height)
{
    if (m_image.width() != width || m_image.height() != height)
        m_image = QImage(width, height, QImage::Format_RGB32);
    // The fill is needed even after a reallocation, since a new QImage starts with undefined
    // pixels.
    m_image.fill(m_backColor);
    setFixedSize(width, height);
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (m_backColor.isValid())
        painter.fillRect(dirty, m_backColor);
    // Image and widget pixels match one to one, so the dirty rectangle serves as the source too.
    if (!m_image.isNull())
        painter.drawImage(dirty.topLeft(), m_image, dirty);
    if (m_framed) {
        painter.setPen(palette().color(QPalette::Dark));
        // A one pixel outline reaches one pixel past the rectangle's width and height; shrinking
        // it keeps the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(buttonState(event->buttons()), event->modifiers(), event->position());
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(buttonState(event->buttons()), event->modifiers(), event->position());
}

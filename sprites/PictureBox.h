#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A picture box: a widget that shows a picture it owns (what is drawn into it stays until
// drawn over) on a background colour, and reports mouse presses and drags with the state
// of the buttons held.
class PictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)

public:
    // Mouse button state as the windows' handlers take it: 1 left, 2 right, 4 middle, added
    // together when several are held. Any other button adds 8, so that it never reads as
    // "left alone" or "right alone".
    enum ButtonState { LeftButton = 1, RightButton = 2, MiddleButton = 4, OtherButton = 8 };
    static int buttonState(Qt::MouseButtons buttons);

    explicit PictureBox(QWidget *parent = nullptr);

    QColor backColor() const { return m_backColor; }
    // An invalid colour leaves the box see-through.
    void setBackColor(const QColor &color);

    // A thin dark border around the picture (for the colour swatches).
    void setFramed(bool framed);

    // The drawing surface. resizeSurface makes it (and the widget) width x height pixels,
    // cleared to the background colour; drawing then goes into surface() and is shown after
    // update() of the rectangle drawn.
    void resizeSurface(int width, int height);
    QImage &surface() { return m_image; }
    const QImage &image() const { return m_image; }

signals:
    void mouseDown(int button, Qt::KeyboardModifiers shift, QPointF position);
    void mouseMoved(int button, Qt::KeyboardModifiers shift, QPointF position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QColor m_backColor;
    bool m_framed = false;
};

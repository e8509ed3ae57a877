#pragma once

// A bare copy of a window, for the floors of the benchmark: the same kinds of control at the
// same places, showing the same texts, rows and pictures, but built and filled by the plainest
// calls the toolkit has, with every value in hand. What a real window costs beyond its twin
// is the window's own work: reading the image, decoding, rules.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <set>
#include <vector>

// One control of a window as it stands.
struct ControlState {
    enum Kind { Plain, Group, Tabs, Scroll, Combo, Edit, Spin, Check, Button, Label, Picture };
    Kind kind = Plain;
    int parent = -1; // index of the control it lies on, -1 for the window itself
    QString name;
    QRect geometry; // relative to that control (or the window)
    bool hidden = false;
    bool enabled = true;
    QString text;     // title, caption or typed text
    QStringList rows; // drop-down rows, tab captions
    int current = -1; // chosen row or tab
    int checkState = 0;
    int value = 0, minimum = 0, maximum = 0;
    QImage image;          // a picture box's surface
    QColor backColor;      // a picture box's background
    QPixmap pixmap;        // a label's picture
    bool scrolled = false; // the widget of a scroll area
};

// Every control of a window, parents before their children.
struct WindowState {
    QString title;
    QSize size;
    std::vector<ControlState> controls;

    int indexOf(const QString &name) const;
};

WindowState captureWindow(const QWidget *window);

// A picture box without the program's drawing: it shows an image on a background colour.
// With paintOnMove it fills the 4 x 4 block under a dragged mouse with colour, as the sprite
// editor's pen does, in the least work that takes: a block already of that colour (a move
// within the pixel painted last, say) is left alone, as the pen leaves it.
class BarePicture : public QWidget
{
public:
    explicit BarePicture(QWidget *parent = nullptr) : QWidget(parent) {}
    QImage image;
    QColor backColor;
    bool paintOnMove = false;
    QRgb colour = qRgb(240, 144, 144);
    int moves = 0; // moves that painted a block

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

class WindowTwin
{
public:
    // Builds the twin of a captured window (not shown; the caller puts it on the desktop).
    explicit WindowTwin(const WindowState &state);
    ~WindowTwin();
    WindowTwin(const WindowTwin &) = delete;
    WindowTwin &operator=(const WindowTwin &) = delete;

    QWidget *root() const { return m_root; }
    QWidget *control(const QString &name) const;

    // What to set to bring a twin from one state of its window to another: the controls
    // whose value differs, and the drop-downs that get their rows again (one clear and one
    // addItems each) because the window's own action rebuilt them. Worked out beforehand, so
    // that applying them is only the setting.
    struct Changes {
        std::vector<int> refill, set, resize, visibility;
    };
    static Changes changesBetween(const WindowState &from, const WindowState &to,
                                  const std::set<int> &refill = {});
    void apply(const WindowState &to, const Changes &changes);

private:
    QWidget *m_root;
    std::vector<QWidget *> m_controls;
};

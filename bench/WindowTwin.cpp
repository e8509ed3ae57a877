/*
 * Records a live Qt window as plain data and builds a second window of ordinary widgets from the
 * record. captureWindow walks the widget tree into a flat list in which a parent stands before its
 * children, and WindowTwin makes one widget per entry in the same order. An index therefore means
 * the same control in the state and in the twin. changesBetween compares two states into lists of
 * such indexes, and apply carries just those changes over to the twin. Pictures become BarePicture
 * widgets, which paint straight from an image and can be drawn on with the mouse.
 */
#include "bench/WindowTwin.h"

#include "sprites/PictureBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>

namespace
{

// Toolkit internals (a spin box's line edit, a tab widget's stack) are part of their
// control; only the window's own, named controls are copied.
bool ownControl(const QWidget *widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The first match wins, so a derived class has to be asked before its base: QCheckBox is a
// QAbstractButton and would otherwise be taken for a plain button. What matches nothing is Plain.
ControlState::Kind kindOf(const QWidget *w)
{
    if (qobject_cast<const PictureBox *>(w))
        return ControlState::Picture;
    if (qobject_cast<const QComboBox *>(w))
        return ControlState::Combo;
    if (qobject_cast<const QLineEdit *>(w))
        return ControlState::Edit;
    if (qobject_cast<const QSpinBox *>(w))
        return ControlState::Spin;
    if (qobject_cast<const QCheckBox *>(w))
        return ControlState::Check;
    if (qobject_cast<const QAbstractButton *>(w))
        return ControlState::Button;
    if (qobject_cast<const QLabel *>(w))
        return ControlState::Label;
    if (qobject_cast<const QGroupBox *>(w))
        return ControlState::Group;
    if (qobject_cast<const QTabWidget *>(w))
        return ControlState::Tabs;
    if (qobject_cast<const QScrollArea *>(w))
        return ControlState::Scroll;
    return ControlState::Plain;
}

// Controls whose inside is theirs alone.
bool leaf(ControlState::Kind kind)
{
    return kind != ControlState::Plain && kind != ControlState::Group && kind != ControlState::Tabs &&
           kind != ControlState::Scroll;
}

// Copies what setState and make need to show the control again. parent is the index of the
// enclosing entry, or -1 directly under the window.
ControlState capture(const QWidget *w, const QWidget *under, int parent)
{
    ControlState s;
    s.kind = kindOf(w);
    s.parent = parent;
    s.name = w->objectName();
    // Measured from the nearest recorded ancestor, which may be several widgets up when toolkit
    // internals lie between. mapTo requires that under is an ancestor of w.
    s.geometry = QRect(w->mapTo(under, QPoint(0, 0)), w->size());
    // isHidden tells of this widget alone. isVisible would also be false for each control inside a
    // hidden parent.
    s.hidden = w->isHidden();
    s.enabled = w->isEnabled();
    switch (s.kind) {
    case ControlState::Picture: {
        const auto *p = static_cast<const PictureBox *>(w);
        s.image = p->image();
        s.backColor = p->backColor();
        break;
    }
    case ControlState::Combo: {
        const auto *c = static_cast<const QComboBox *>(w);
        for (int i = 0; i < c->count(); ++i)
            s.rows << c->itemText(i);
        s.current = c->currentIndex();
        break;
    }
    case ControlState::Edit:
        s.text = static_cast<const QLineEdit *>(w)->text();
        break;
    case ControlState::Spin: {
        const auto *spin = static_cast<const QSpinBox *>(w);
        s.value = spin->value();
        s.minimum = spin->minimum();
        s.maximum = spin->maximum();
        break;
    }
    case ControlState::Check:
        s.text = static_cast<const QCheckBox *>(w)->text();
        s.checkState = static_cast<const QCheckBox *>(w)->checkState();
        break;
    case ControlState::Button:
        s.text = static_cast<const QAbstractButton *>(w)->text();
        break;
    case ControlState::Label: {
        const auto *label = static_cast<const QLabel *>(w);
        s.text = label->text();
        s.pixmap = label->pixmap();
        break;
    }
    case ControlState::Group:
        s.text = static_cast<const QGroupBox *>(w)->title();
        break;
    case ControlState::Tabs: {
        const auto *tabs = static_cast<const QTabWidget *>(w);
        for (int i = 0; i < tabs->count(); ++i)
            s.rows << tabs->tabText(i);
        s.current = tabs->currentIndex();
        break;
    }
    case ControlState::Scroll:
    case ControlState::Plain:
        break;
    }
    return s;
}

// Goes depth first and adds a control before its children. scroll is the nearest scroll area
// above, or null.
void walk(const QWidget *widget, const QWidget *under, int parent, const QScrollArea *scroll,
          std::vector<ControlState> &out)
{
    for (const QObject *object : widget->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || child->isWindow())
            continue; // popups of drop-downs and the like are windows of their own
        if (!ownControl(child)) {
            // The helper itself is not recorded, but its children may be. They keep the outer
            // parent and origin, so a page inside a tab widget's internal stack is recorded as a
            // child of the tab widget.
            walk(child, under, parent, scroll, out);
            continue;
        }
        ControlState s = capture(child, under, parent);
        // Marks the one control the scroll area moves about, which the twin has to hand over with
        // setWidget instead of leaving it as a plain child.
        s.scrolled = scroll && scroll->widget() == child;
        // Index and kind are taken before the push: the index is the place the entry is about to
        // get, and s is moved from afterwards.
        const int index = static_cast<int>(out.size());
        const ControlState::Kind kind = s.kind;
        out.push_back(std::move(s));
        if (!leaf(kind))
            walk(child, child, index,
                 kind == ControlState::Scroll ? static_cast<const QScrollArea *>(child) : scroll, out);
    }
}

} // namespace

// Gives the first control of that name, or -1. The result also serves for the refill set of
// changesBetween.
int WindowState::indexOf(const QString &name) const
{
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

WindowState captureWindow(const QWidget *window)
{
    WindowState state;
    state.title = window->windowTitle();
    state.size = window->size();
    walk(window, window, -1, nullptr, state.controls);
    return state;
}

// Paints the damaged part only. The image is drawn unscaled from the widget's top left corner, so
// the same rectangle serves as source and target.
void BarePicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (backColor.isValid())
        painter.fillRect(dirty, backColor);
    if (!image.isNull())
        painter.drawImage(dirty.topLeft(), image, dirty);
}

// Paints the 4 by 4 block under the pointer while the left button is held. The image has to have
// 32-bit pixels, since its lines are read and written as QRgb.
void BarePicture::mouseMoveEvent(QMouseEvent *event)
{
    if (!paintOnMove || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Integer division snaps to the block's corner: 13 / 4 * 4 is 12.
    const int x = at.x() / 4 * 4, y = at.y() / 4 * 4;
    // The whole block has to fit. In an image 16 wide, x = 12 ends exactly at the edge and passes,
    // while x = 16 is refused.
    if (x < 0 || y < 0 || x + 4 > image.width() || y + 4 > image.height())
        return;
    // One pixel speaks for its block, so moving within a block already painted costs no repaint
    // and isn't counted in moves. constScanLine is used because scanLine would detach a shared
    // image even for a look.
    if (reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] == colour)
        return;
    ++moves;
    for (int dy = 0; dy < 4; ++dy) {
        // The first write detaches the image from the state it was assigned from, so the recorded
        // picture keeps its pixels.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y + dy)) + x;
        for (int dx = 0; dx < 4; ++dx)
            line[dx] = colour;
    }
    update(x, y, 4, 4);
}

namespace
{

// Used both for a new widget and for a later change, so it sets what can vary between states. The
// casts rely on w having been made by make for the same kind.
void setState(QWidget *w, const ControlState &s)
{
    switch (s.kind) {
    case ControlState::Picture: {
        auto *p = static_cast<BarePicture *>(w);
        p->image = s.image;
        p->backColor = s.backColor;
        // With a valid back colour paintEvent covers each damaged pixel, so Qt can skip clearing
        // beneath it. Without one the background still has to be drawn by Qt.
        p->setAttribute(Qt::WA_OpaquePaintEvent, s.backColor.isValid());
        p->update();
        break;
    }
    case ControlState::Combo:
        static_cast<QComboBox *>(w)->setCurrentIndex(s.current);
        break;
    case ControlState::Edit:
        static_cast<QLineEdit *>(w)->setText(s.text);
        break;
    case ControlState::Spin:
        static_cast<QSpinBox *>(w)->setValue(s.value);
        break;
    case ControlState::Check:
        static_cast<QCheckBox *>(w)->setCheckState(static_cast<Qt::CheckState>(s.checkState));
        break;
    case ControlState::Button:
        static_cast<QAbstractButton *>(w)->setText(s.text);
        break;
    case ControlState::Label: {
        auto *label = static_cast<QLabel *>(w);
        if (!s.pixmap.isNull())
            label->setPixmap(s.pixmap);
        else
            label->setText(s.text);
        break;
    }
    case ControlState::Group:
        static_cast<QGroupBox *>(w)->setTitle(s.text);
        break;
    case ControlState::Tabs:
        static_cast<QTabWidget *>(w)->setCurrentIndex(s.current);
        break;
    case ControlState::Scroll:
    case ControlState::Plain:
        break;
    }
}

// Makes the widget, gives it what setState depends on, then its state. The parent owns the result.
QWidget *make(const ControlState &s, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (s.kind) {
    case ControlState::Picture:
        w = new BarePicture(parent);
        break;
    case ControlState::Combo: {
        auto *combo = new QComboBox(parent);
        // The rows come first: setState selects by index, and an index without a row selects
        // nothing.
        combo->addItems(s.rows);
        w = combo;
        break;
    }
    case ControlState::Edit:
        w = new QLineEdit(parent);
        break;
    case ControlState::Spin: {
        auto *spin = new QSpinBox(parent);
        // The range comes before the value, which is clamped to it. Under the default maximum of
        // 99, a value of 200 would become 99.
        spin->setRange(s.minimum, s.maximum);
        w = spin;
        break;
    }
    case ControlState::Check:
        w = new QCheckBox(s.text, parent);
        break;
    case ControlState::Button:
        // Whatever kind of button was recorded, the twin shows it as a push button.
        w = new QPushButton(parent);
        break;
    case ControlState::Label:
        w = new QLabel(parent);
        break;
    case ControlState::Group:
        w = new QGroupBox(parent);
        break;
    case ControlState::Tabs: {
        auto *tabs = new QTabWidget(parent);
        for (const QString &caption : s.rows)
            tabs->addTab(new QWidget, caption);
        w = tabs;
        break;
    }
    case ControlState::Scroll:
        w = new QScrollArea(parent);
        break;
    case ControlState::Plain:
        w = new QWidget(parent);
        break;
    }
    w->setObjectName(s.name);
    w->setGeometry(s.geometry);
    w->setEnabled(s.enabled);
    setState(w, s);
    // Only hiding is explicit. A child created before its window is shown appears along with it.
    if (s.hidden)
        w->hide();
    return w;
}

} // namespace

// Builds the controls in recorded order, so the parent of each one is already in m_controls.
WindowTwin::WindowTwin(const WindowState &state) : m_root(new QWidget)
{
    m_root->setWindowTitle(state.title);
    m_root->setFixedSize(state.size);
    for (const ControlState &s : state.controls) {
        QWidget *parent = s.parent < 0 ? m_root : m_controls[static_cast<std::size_t>(s.parent)];
        QWidget *w = make(s, parent);
        // The parent is the scroll area itself, because its viewport is an internal that walk
        // passes over. setWidget moves the control into the new viewport and gives the area
        // ownership.
        if (s.scrolled)
            static_cast<QScrollArea *>(parent)->setWidget(w);
        m_controls.push_back(w);
    }
}

// Once the root has been put into an MDI area, its parent is the subwindow frame, and deleting
// that takes the root and all controls with it. Otherwise the root is deleted itself.
WindowTwin::~WindowTwin()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_root->parentWidget()))
        delete sub;
    else
        delete m_root;
}

QWidget *WindowTwin::control(const QString &name) const
{
    for (QWidget *w : m_controls) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

// Compares by position, so both states have to come from the same window with its controls in the
// same order. Entries beyond the shorter list are passed over.
WindowTwin::Changes WindowTwin::changesBetween(const WindowState &from, const WindowState &to,
                                               const std::set<int> &refill)
{
    Changes changes;
    for (std::size_t k = 0; k < to.controls.size() && k < from.controls.size(); ++k) {
        const int i = static_cast<int>(k);
        const ControlState &a = from.controls[k];
        const ControlState &b = to.controls[k];
        // A combo box listed here is left out of set, as apply selects its current row after
        // filling it. Indexes in refill force this even when the rows are equal.
        if (b.kind == ControlState::Combo && (refill.count(i) || a.rows != b.rows))
            changes.refill.push_back(i);
        else if (a.current != b.current || a.text != b.text || a.checkState != b.checkState ||
                 a.value != b.value || a.backColor != b.backColor || a.image != b.image ||
                 a.pixmap.cacheKey() != b.pixmap.cacheKey())
            changes.set.push_back(i);
        if (a.geometry.size() != b.geometry.size())
            changes.resize.push_back(i);
        if (a.hidden != b.hidden)
            changes.visibility.push_back(i);
    }
    return changes;
}

// The state has to be the one the changes were worked out towards, since the lists hold indexes
// only and the values are read from it.
void WindowTwin::apply(const WindowState &to, const Changes &changes)
{
    for (int i : changes.refill) {
        auto *combo = static_cast<QComboBox *>(m_controls[static_cast<std::size_t>(i)]);
        // Clearing also drops the selection, so it is set again once the rows are in.
        combo->clear();
        combo->addItems(to.controls[static_cast<std::size_t>(i)].rows);
        combo->setCurrentIndex(to.controls[static_cast<std::size_t>(i)].current);
    }
    for (int i : changes.set)
        setState(m_controls[static_cast<std::size_t>(i)], to.controls[static_cast<std::size_t>(i)]);
    for (int i : changes.resize)
        m_controls[static_cast<std::size_t>(i)]->setFixedSize(
            to.controls[static_cast<std::size_t>(i)].geometry.size());
    for (int i : changes.visibility)
        m_controls[static_cast<std::size_t>(i)]->setVisible(!to.controls[static_cast<std::size_t>(i)].hidden);
}

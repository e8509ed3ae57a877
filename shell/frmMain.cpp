/*
 * Builds the navigator's fixed-size tree and turns clicks and the Enter key into signals that
 * carry a node's key; whoever listens opens the window. A node's key is stored as item data and is
 * what ties a tree item to the window it stands for. The constructor adds the nodes parent first,
 * then connects the events. Mouse clicks pass through tvMain_NodeClick and leave as nodeClicked,
 * while Enter is caught in the event filter and leaves as openRequested.
 */
#include "shell/frmMain.h"

#include "shell/ImageList.h"
#include "ui/Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTreeWidget>

namespace
{
// The item data role that holds a node's key. The visible text has a role of its own, so a label
// can change without breaking the lookup in node().
constexpr int kKeyRole = Qt::UserRole;
}

frmMain::frmMain(QWidget *parent)
    : QWidget(parent), m_imglstMain(new ImageList(this)), m_tvMain(new QTreeWidget(this)),
      m_statusBar(new QStatusBar(this)), m_background(QStringLiteral(":/assets/background.png"))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Oxwing .3"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/oxwing-32.xpm")));
    // 4695 x 5265 twips is the outer size; the frame of the desktop's sub-window takes the rest.
    setFixedSize(Twips::size(this, 4695, 5265) - QSize(8, 30));

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    // With no frame, the line is nothing but its background: a widget one pixel high, filled with
    // the palette's Window colour.
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    line->setPalette(linePalette);
    line->setGeometry(0, 0, Twips::x(this, 4680), 1);

    m_tvMain->setObjectName(QStringLiteral("tvMain"));
    m_tvMain->setHeaderHidden(true);
    m_tvMain->setColumnCount(1);
    m_tvMain->setIconSize(QSize(16, 16));
    m_tvMain->setRootIsDecorated(true);
    placeTwips(m_tvMain, 120, 120, 2895, 3855);

    // The empty parent key makes this a top-level item. It has to come first, because addNode
    // finds the parent of each later node by its key.
    addNode(QString(), QStringLiteral("root"), QStringLiteral("Oxwing .3"), QStringLiteral("oxwing"),
            QStringLiteral("oxwing"));
    addNode(QStringLiteral("root"), QStringLiteral("root|enemies"), QStringLiteral("Enemies"),
            QStringLiteral("fobby"), QStringLiteral("fobby"));
    addNode(QStringLiteral("root"), QStringLiteral("root|items"), QStringLiteral("Items"),
            QStringLiteral("present"), QStringLiteral("openpresent"));
    addNode(QStringLiteral("root"), QStringLiteral("root|stores"), QStringLiteral("Stores"),
            QStringLiteral("atm"), QStringLiteral("atm"));
    addNode(QStringLiteral("root"), QStringLiteral("root|psi"), QStringLiteral("PSI"),
            QStringLiteral("butterfly"), QStringLiteral("butterfly"));
    addNode(QStringLiteral("root"), QStringLiteral("root|sprites"), QStringLiteral("Sprites"),
            QStringLiteral("chicks"), QStringLiteral("chicks"));
    // Items start collapsed, so without this only the root would show.
    m_tvMain->expandItem(node(QStringLiteral("root")));

    // The tree would take Ctrl+C as "copy the node's text"; here it is Close ROM.
    m_tvMain->installEventFilter(this);

    connect(m_tvMain, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { tvMain_NodeClick(item->data(0, kKeyRole).toString()); });
    // The tree reports a double click as one click and a double click; the second click of
    // it counts as a click too, so double-clicking a branch opens it.
    connect(m_tvMain, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { tvMain_NodeClick(item->data(0, kKeyRole).toString()); });

    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setAutoFillBackground(true);
    auto *hello = new QLabel(QStringLiteral("Hello"), m_statusBar);
    hello->setObjectName(QStringLiteral("StatusBar1Text"));
    m_statusBar->addWidget(hello, 1);
    // No layout manages the bar, so it is placed by hand at the bottom edge. This works in the
    // constructor because setFixedSize has already given the widget its final size.
    const int barHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, height() - barHeight, width(), barHeight);
}

void frmMain::addNode(const QString &parentKey, const QString &key, const QString &text,
                      const QString &picture, const QString &selectedPicture)
{
    QTreeWidgetItem *item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(m_tvMain);
    } else {
        // The parent must already be in the tree: node() returns nullptr for an unknown key, and
        // an item made with a null parent belongs to no tree and never shows.
        item = new QTreeWidgetItem(node(parentKey));
    }
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    QIcon icon;
    icon.addPixmap(m_imglstMain->picture(picture), QIcon::Normal);
    // The second picture replaces the first while the node is selected: the Items branch changes
    // from "present" to "openpresent". Branches that keep one picture pass the same name twice.
    icon.addPixmap(m_imglstMain->picture(selectedPicture), QIcon::Selected);
    item->setIcon(0, icon);
}

// Walks the whole tree and compares stored keys, so keys must be unique: with a duplicate, the
// first one met would win.
QTreeWidgetItem *frmMain::node(const QString &key) const
{
    QTreeWidgetItemIterator it(m_tvMain);
    for (; *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

void frmMain::tvMain_NodeClick(const QString &key)
{
    emit nodeClicked(key);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tvMain && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Qt offers a key to the focused widget as ShortcutOverride before it tries shortcuts.
        // Returning true keeps the event from the tree, and leaving it ignored lets the key go on
        // to the shortcut.
        event->ignore();
        return true;
    }
    // From the keyboard, Enter opens the selected branch at once.
    if (watched == m_tvMain && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the one on the keypad. With no current item the press
        // goes on to the tree as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_tvMain->currentItem()) {
            const QString nodeKey = m_tvMain->currentItem()->data(0, kKeyRole).toString();
            emit openRequested(nodeKey);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::paintEvent(QPaintEvent *)
{
    // The picture is drawn unscaled from the top left corner; the tree, line and status bar are
    // child widgets and paint over it.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

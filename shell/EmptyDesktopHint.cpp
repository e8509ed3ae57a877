/*
 * Builds the panel shown in the MDI area when there is no image: a button that triggers the given
 * open action, and one flat button for each recent file. The constructor lays out the fixed part
 * and leaves an empty column, which setRecentFiles() clears and fills again on each call. Clicking
 * an entry emits its full path and opens nothing by itself. The panel is in no layout of the area,
 * so it watches the area's resize events and places itself through recenter().
 */
#include "shell/EmptyDesktopHint.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

EmptyDesktopHint::EmptyDesktopHint(QAction *openAction, QWidget *area) : QFrame(area)
{
    setObjectName(QStringLiteral("EmptyDesktop"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 32, 24);
    outer->setSpacing(20);
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/assets/oxwing-64.png")));
    icon->setAlignment(Qt::AlignTop);
    outer->addWidget(icon);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    outer->addLayout(column);
    auto *title = new QLabel(QStringLiteral("No ROM is open"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    column->addWidget(
        new QLabel(QStringLiteral("Open an Earthbound ROM image to edit its enemies, items, stores,\n"
                                  "PSI names and sprites, or drop the image file here."),
                   this));

    auto *openRow = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("Open ROM…"), this);
    m_open->setObjectName(QStringLiteral("cmdOpenRom"));
    m_open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_open->setDefault(true);
    openRow->addWidget(m_open);
    // Read once, so openAction needs its shortcut before the hint is built.
    auto *shortcut = new QLabel(openAction->shortcut().toString(QKeySequence::NativeText), this);
    shortcut->setEnabled(false);
    openRow->addWidget(shortcut);
    openRow->addStretch(1);
    column->addSpacing(4);
    column->addLayout(openRow);
    connect(m_open, &QPushButton::clicked, openAction, &QAction::trigger);

    m_recentTitle = new QLabel(QStringLiteral("<b>Recent ROMs</b>"), this);
    column->addSpacing(8);
    column->addWidget(m_recentTitle);
    m_recent = new QVBoxLayout;
    m_recent->setSpacing(0);
    column->addLayout(m_recent);
    column->addStretch(1);

    // The area's size changes arrive as events of the area, not of this frame, hence the filter.
    area->installEventFilter(this);
    // An empty list hides the heading and places the panel for the first time.
    setRecentFiles({});
}

void EmptyDesktopHint::setRecentFiles(const QStringList &files)
{
    // takeAt() gives up the layout item but leaves its widget alive as a child of the frame, so
    // both are deleted; otherwise old buttons would stay on screen.
    while (QLayoutItem *item = m_recent->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        const QFileInfo info(path);
        // The name first, as the eye looks for it; the folder tells two of one name apart.
        auto *entry = new QPushButton(
            QStringLiteral("%1   —   %2").arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())),
            this);
        entry->setObjectName(QStringLiteral("cmdRecent(%1)").arg(i));
        entry->setFlat(true);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
        // Drawn as links, which is what they are.
        entry->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 4px 8px; border: 1px solid transparent; "
                           "border-radius: 3px; color: palette(link); }"
                           "QPushButton:hover, QPushButton:focus { background: palette(base); border-color: "
                           "palette(mid); }"));
        // The path is captured by value because the loop's variable is gone when the click comes.
        connect(entry, &QPushButton::clicked, this, [this, path] { emit recentChosen(path); });
        m_recent->addWidget(entry);
    }
    m_recentTitle->setVisible(!files.isEmpty());
    recenter();
}

// Looks on without consuming: the base class's answer is returned, so the area still handles its
// own resize.
bool EmptyDesktopHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        recenter();
    return QFrame::eventFilter(watched, event);
}

void EmptyDesktopHint::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    recenter();
}

// Sizes the frame to its contents first, since the position is worked out from that size. With an
// area 600 high and a hint 200 high the top is at 400 * 2 / 5 = 160, where the exact middle would
// be 200. An area smaller than the hint gives a negative offset, which becomes 0.
void EmptyDesktopHint::recenter()
{
    adjustSize();
    const QSize area = parentWidget()->size();
    // A little above the middle, where a dialog would sit; never off the top-left corner.
    move(qMax(0, (area.width() - width()) / 2), qMax(0, (area.height() - height()) * 2 / 5));
    // Under the editor windows that stay open after Close ROM.
    lower();
}

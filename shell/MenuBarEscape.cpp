#include "shell/MenuBarEscape.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

MenuBarEscape::MenuBarEscape(QMenuBar *bar) : QObject(bar), m_bar(bar) {}

void MenuBarEscape::install(QMenuBar *bar)
{
    auto *watcher = new MenuBarEscape(bar);
    bar->installEventFilter(watcher);
    watcher->watchMenus();
    // The field of the bar's window that had the keys last, for them to go back to.
    connect(qApp, &QApplication::focusChanged, watcher, [watcher, bar](QWidget *, QWidget *now) {
        if (now && now != bar && now->window() == bar->window())
            watcher->m_field = now;
    });
}

void MenuBarEscape::watchMenus()
{
    for (QAction *action : m_bar->actions()) {
        if (QMenu *menu = action->menu()) {
            // Installing twice would filter each event twice: removed first.
            menu->removeEventFilter(this);
            menu->installEventFilter(this);
        }
    }
}

bool MenuBarEscape::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar) {
        if (event->type() == QEvent::ActionAdded)
            watchMenus();
        return false;
    }
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape ||
        static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
        return false;
    // The menu closes with this Esc and hands the keys to the bar; once it has, the bar is
    // given the second Esc, and the keys go back to the field that had them.
    QPointer<QMenuBar> bar = m_bar;
    QPointer<QWidget> field = m_field;
    QTimer::singleShot(0, this, [bar, field] {
        // Still lit, or holding the keys of its window (which may not be active again yet
        // while the menu's own window is going).
        if (!bar || (!bar->activeAction() && bar->window()->focusWidget() != bar))
            return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
        if (field && bar->window()->focusWidget() == bar)
            field->setFocus(Qt::MenuBarFocusReason);
    });
    return false;
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMenuBar;

// One Esc closes a menu opened from the menu bar and gives the keys back to the window they
// came from. Left to itself, the menu bar keeps the keys after a menu closes with Esc (its
// title stays lit, and the next keys move along the bar) until a second Esc: the keys then
// seem lost.
class MenuBarEscape : public QObject
{
    Q_OBJECT

public:
    // Watches every menu the bar holds, and those added to it later; owned by the bar.
    static void install(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuBarEscape(QMenuBar *bar);
    void watchMenus();

    QMenuBar *m_bar;
    QPointer<QWidget> m_field;
};

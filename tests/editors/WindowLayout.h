#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

// What a user would see as unfinished in a window laid out by hand: a named control that
// sticks out of its parent, lies on its frame's caption, covers a named sibling, or whose
// caption does not fit it. Qt's own inner widgets (named "qt_...") are left out.
inline QStringList layoutFaults(QWidget *window)
{
    QList<QWidget *> named;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->isVisibleTo(window))
            named << w;
    }

    QStringList faults;
    for (QWidget *w : named) {
        QWidget *parent = w->parentWidget();
        QRect room = parent->rect();
        if (auto *frame = qobject_cast<QGroupBox *>(parent)) {
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.lineWidth = 1;
            room = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                                  frame);
        }
        if (!room.contains(w->geometry()))
            faults << w->objectName() + QLatin1String(" does not fit inside ") +
                          (parent->objectName().isEmpty() ? QStringLiteral("its page")
                                                          : parent->objectName());

        QSize need;
        if (auto *label = qobject_cast<QLabel *>(w))
            need = label->sizeHint();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            need = button->sizeHint();
        if (need.isValid() && (need.width() > w->width() || need.height() > w->height()))
            faults << w->objectName() + QLatin1String(" clips its caption");
    }
    for (int a = 0; a < named.size(); ++a) {
        for (int b = a + 1; b < named.size(); ++b) {
            if (named[a]->parentWidget() == named[b]->parentWidget() &&
                named[a]->geometry().intersects(named[b]->geometry()))
                faults << named[a]->objectName() + QLatin1String(" overlaps ") + named[b]->objectName();
        }
    }
    return faults;
}

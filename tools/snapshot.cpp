// Draws the desktop with an image open and one editor in front into a PNG, for looking at a
// window without a display: oxwing-snapshot [--points N] [--stay] IMAGE OUT.png [KEY [TAB]]
//   --points N: the program's font at N points (the desktop's own font otherwise)
//   --stay: the windows stay on the screen instead of being drawn into OUT.png, for a
//        screenshot of a real display
//   KEY: a navigator key (root|enemies, root|items, root|stores, root|psi, root|sprites),
//        or the name of a menu entry (mnuMakePatch, mnuAbout, ...): then the dialog it opens
//        is drawn
//   TAB: the index of the tab to show in that window; in the sprite windows, the sprite or
//        grouping to show
#include "shell/frmDesktop.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int points = 0;
    bool stay = false;
    QStringList args = QApplication::arguments().mid(1);
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--points") && !args.isEmpty())
            points = args.takeFirst().toInt();
        else if (option == QLatin1String("--stay"))
            stay = true;
        else
            args.clear();
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: oxwing-snapshot [--points N] [--stay] IMAGE OUT.png [KEY [TAB]]\n");
        return 2;
    }
    if (points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    const QByteArray image = args.at(0).toLocal8Bit(), out = args.at(1).toLocal8Bit();
    const QByteArray key = args.size() > 2 ? args.at(2).toLocal8Bit() : QByteArray();
    const QByteArray tab = args.size() > 3 ? args.at(3).toLocal8Bit() : QByteArray();
    frmDesktop desktop;
    if (stay)
        desktop.setGeometry(desktop.screen()->availableGeometry());
    else
        desktop.resize(1280, 800);
    desktop.show();
    if (!desktop.openRom(QString::fromLocal8Bit(image)))
        return 1;
    if (key.startsWith("mnu")) {
        auto *entry = desktop.findChild<QAction *>(QString::fromLocal8Bit(key));
        if (!entry)
            return 2;
        int status = 1;
        // The dialog runs its own loop: it is drawn from inside it, then closed.
        if (!stay) {
            QTimer::singleShot(500, &app, [&] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    status = dialog->grab().save(QString::fromLocal8Bit(out)) ? 0 : 1;
                    dialog->close();
                }
            });
        }
        entry->trigger();
        return status;
    }
    if (!key.isEmpty()) {
        if (!desktop.openWindow(QString::fromLocal8Bit(key)))
            return 1;
        if (!tab.isEmpty()) {
            QWidget *window = desktop.window(QString::fromLocal8Bit(key));
            // The sprite windows have one tab: their number box chooses what they show.
            if (auto *number = window->findChild<QSpinBox *>(QStringLiteral("udPicker")))
                number->setValue(tab.toInt());
            else if (auto *group = window->findChild<QSpinBox *>(QStringLiteral("udGroup")))
                group->setValue(tab.toInt());
            else if (auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("strpMain")))
                tabs->setCurrentIndex(tab.toInt());
        }
    }
    if (stay)
        return app.exec();
    int status = 0;
    QTimer::singleShot(300, &app, [&] {
        if (!desktop.grab().save(QString::fromLocal8Bit(out)))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}

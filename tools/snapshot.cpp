// Draws the desktop with an image open and one editor in front into a PNG, for looking at a
// window without a display: oxwing-snapshot IMAGE OUT.png [KEY [TAB]]
//   KEY: a navigator key (root|enemies, root|items, root|stores, root|psi, root|sprites),
//        or the name of a menu entry (mnuMakePatch, mnuAbout, ...): then the dialog it opens
//        is drawn
//   TAB: the index of the tab to show in that window
#include "shell/frmDesktop.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: oxwing-snapshot IMAGE OUT.png [KEY [TAB]]\n");
        return 2;
    }
    QApplication app(argc, argv);
    frmDesktop desktop;
    desktop.resize(1280, 800);
    desktop.show();
    if (!desktop.openRom(QString::fromLocal8Bit(argv[1])))
        return 1;
    if (argc > 3 && QByteArray(argv[3]).startsWith("mnu")) {
        auto *entry = desktop.findChild<QAction *>(QString::fromLocal8Bit(argv[3]));
        if (!entry)
            return 2;
        int status = 1;
        // The dialog runs its own loop: it is drawn from inside it, then closed.
        QTimer::singleShot(500, &app, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                status = dialog->grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
                dialog->close();
            }
        });
        entry->trigger();
        return status;
    }
    if (argc > 3) {
        const QString key = QString::fromLocal8Bit(argv[3]);
        if (!desktop.openWindow(key))
            return 1;
        if (argc > 4) {
            if (auto *tabs = desktop.window(key)->findChild<QTabWidget *>(QStringLiteral("strpMain")))
                tabs->setCurrentIndex(QString::fromLocal8Bit(argv[4]).toInt());
        }
    }
    int status = 0;
    QTimer::singleShot(300, &app, [&] {
        if (!desktop.grab().save(QString::fromLocal8Bit(argv[2])))
            status = 1;
        app.quit();
    });
    app.exec();
    return status;
}

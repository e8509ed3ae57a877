#include "shell/frmDesktop.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oxwing"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 2) {
        qWarning("usage: oxwing [IMAGE]");
        return 2;
    }
    frmDesktop desktop;
    // Without a window manager a maximised window keeps its old size, so give it the screen.
    desktop.setGeometry(desktop.screen()->availableGeometry());
    desktop.showMaximized();
    if (arguments.size() == 2) {
        const QString image = arguments.at(1);
        // Opened once the desktop is on screen, so any message sits over it.
        QTimer::singleShot(0, &desktop, [&desktop, image] { desktop.openRom(image); });
    }
    return app.exec();
}

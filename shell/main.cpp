#include "shell/frmDesktop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace
{

// Options QApplication takes for itself and removes before the program reads its arguments.
// They are known to the parser too, which reads the arguments before any display is opened,
// so that they are not refused as unknown.
struct QtOption {
    const char *name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"style", true},
    {"stylesheet", true},      {"reverse", false},
    {"widgetcount", false},
};

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Oxwing"));
    QApplication::setApplicationVersion(QStringLiteral(OXWING_VERSION));

    // Read before the QApplication exists: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Oxwing %1, an editor for Earthbound ROM images.\n"
                       "Qt's own options (-platform, -style, -reverse, ...) are taken as well.")
            .arg(QStringLiteral(OXWING_VERSION)));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): its --help-all would list Qt's options, which only a running
    // QApplication can do.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Displays this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("image"),
                                 QStringLiteral("The ROM image to open, as File > Open ROM does."),
                                 QStringLiteral("[image]"));
    for (const QtOption &qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    const QString usageError = QStringLiteral("oxwing: %1\nTry 'oxwing --help' for more information.\n");
    if (!parser.parse(arguments)) {
        print(stderr, usageError.arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        print(stdout,
              parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("oxwing")));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("oxwing %1\n").arg(QStringLiteral(OXWING_VERSION)));
        return 0;
    }
    const QStringList images = parser.positionalArguments();
    if (images.size() > 1) {
        print(stderr, usageError.arg(QStringLiteral("one image at most, %1 given.").arg(images.size())));
        return 2;
    }

    QApplication app(argc, argv);
    frmDesktop desktop;
    // Without a window manager a maximised window keeps its old size, so give it the screen.
    desktop.setGeometry(desktop.screen()->availableGeometry());
    desktop.showMaximized();
    if (!images.isEmpty()) {
        const QString image = images.first();
        // Opened once the desktop is on screen, so any message sits over it.
        QTimer::singleShot(0, &desktop, [&desktop, image] { desktop.openRom(image); });
    }
    return app.exec();
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program as a user starts and installs it: the built executable run as a process, and
// the build tree installed into a fresh prefix.
class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();
    void windowsNeedADisplayThere();
    void installTree();
};

namespace
{

struct Run {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
};

// Runs a program where no display can be reached: an unknown platform plugin and no X or
// Wayland display, so any attempt to open a window ends it.
Run run(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    result.finished = process.waitForFinished(30000);
    if (!result.finished)
        process.kill();
    result.status = process.exitStatus();
    result.code = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The [Desktop Entry] group of a .desktop file, key by key.
QMap<QString, QString> desktopEntry(const QString &fileName)
{
    QFile file(fileName);
    QMap<QString, QString> entry;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains('=') && !line.startsWith('#'))
            entry.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return entry;
}

} // namespace

void tst_Program::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out"); // a line the standard output holds
    QTest::addColumn<QString>("err"); // a line the standard error holds

    const QString version = QStringLiteral("oxwing " OXWING_VERSION);
    const QString usage = QStringLiteral("Usage: oxwing [options] [image]");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    // Read before anything else, image or not.
    QTest::newRow("--version after an image")
        << QStringList{"game.smc", "--version"} << 0 << version << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QString()
                                    << QStringLiteral("oxwing: Unknown option 'frobnicate'.");
    QTest::newRow("unknown option beside --help") << QStringList{"--help", "--frobnicate"} << 2 << QString()
                                                  << QStringLiteral("oxwing: Unknown option 'frobnicate'.");
    QTest::newRow("two images") << QStringList{"a.smc", "b.smc"} << 2 << QString()
                                << QStringLiteral("oxwing: one image at most, 2 given.");
}

void tst_Program::commandLineWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(QStringLiteral(OXWING_EXECUTABLE), arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.code, code);
    if (!out.isEmpty())
        QVERIFY2(result.out.split('\n').contains(out), qPrintable(result.out));
    if (code != 0) {
        QVERIFY2(result.out.isEmpty(), qPrintable(result.out));
        QVERIFY2(result.err.split('\n').contains(err), qPrintable(result.err));
        QVERIFY2(result.err.split('\n').contains("Try 'oxwing --help' for more information."),
                 qPrintable(result.err));
    } else {
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    }
}

void tst_Program::windowsNeedADisplayThere()
{
    // What the answers above prove holds only if a start that opens a window fails there.
    const Run gui = run(QStringLiteral(OXWING_EXECUTABLE), {});
    QVERIFY(gui.finished);
    QVERIFY(gui.status == QProcess::CrashExit || gui.code != 0);
}

void tst_Program::installTree()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(OXWING_CMAKE),
                  {"--install", QStringLiteral(OXWING_BUILD_DIR), "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());

    const QDir root(prefix.path());
    QStringList programs{"bin/oxwing"};
    if (OXWING_HAS_CLI)
        programs << "bin/oxwing-cli";
    for (const QString &program : programs) {
        const QFileInfo info(root.filePath(program));
        QVERIFY2(info.isFile() && info.isExecutable(), qPrintable(program));
    }
    QCOMPARE(QFileInfo::exists(root.filePath("bin/oxwing-cli")), bool(OXWING_HAS_CLI));
    // The installed program is a whole one: it runs from its new place.
    const Run installed = run(root.filePath("bin/oxwing"), {"--version"});
    QCOMPARE(installed.code, 0);
    QCOMPARE(installed.out, QStringLiteral("oxwing " OXWING_VERSION "\n"));

    const QMap<QString, QString> entry = desktopEntry(root.filePath("share/applications/oxwing.desktop"));
    QCOMPARE(entry.value("Type"), QString("Application"));
    QCOMPARE(entry.value("Name"), QString("Oxwing"));
    QCOMPARE(entry.value("Exec").section(' ', 0, 0), QString("oxwing"));
    QVERIFY(entry.value("Exec").contains("%f")); // an image chosen in a file manager is passed on
    QCOMPARE(entry.value("Icon"), QString("oxwing"));
    QCOMPARE(entry.value("Terminal"), QString("false"));
    QVERIFY(entry.value("MimeType").endsWith(';'));
    const QStringList types = entry.value("MimeType").split(';', Qt::SkipEmptyParts);
    QVERIFY(types.contains("application/x-snes-rom"));
    QVERIFY(types.contains("application/vnd.nintendo.snes.rom"));

    for (const int size : {16, 32, 64, 128}) {
        const QString icon =
            root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/oxwing.png").arg(size));
        QFile file(icon);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(icon));
        QVERIFY(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
        const QImage image(icon);
        QCOMPARE(image.size(), QSize(size, size));
        // Drawn, not blank: the corners are clear and the middle is not.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) > 0);
    }
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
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
    void debianPackage();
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

namespace
{

// What a program prints, run plainly; empty when it does not finish or fails.
QString output(const QString &program, const QStringList &arguments, QString *err = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (err)
            *err = QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

void tst_Program::debianPackage()
{
    // The .deb that ./build.sh deb makes, made here from the same build into a folder of its
    // own: what it installs, and what it says it needs.
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (dpkgDeb.isEmpty())
        QSKIP("dpkg-deb is not installed, so the package cannot be looked into (CI's Debian has it)");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString err;
    const QString made = output(
        QStringLiteral(OXWING_CPACK),
        {"-G", "DEB", "-B", folder.path(), "--config", QStringLiteral(OXWING_BUILD_DIR "/CPackConfig.cmake")},
        &err);
    QVERIFY2(!made.isEmpty(), qPrintable(err));
    const QStringList debs = QDir(folder.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    QVERIFY2(debs[0].startsWith(QStringLiteral("oxwing_" OXWING_VERSION "_")), qPrintable(debs[0]));
    const QString deb = QDir(folder.path()).filePath(debs[0]);

    // The files: the two programs, executable, the menu entry and the four icons, under /usr
    // and nowhere else.
    const QStringList listing = output(dpkgDeb, {"-c", deb}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QMap<QString, QString> modes; // path -> its mode as listed
    for (const QString &line : listing) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(fields.size() >= 6, qPrintable(line));
        const QString path = fields.last();
        QVERIFY2(path.startsWith(QLatin1String("./usr/")), qPrintable(line));
        modes.insert(path, fields.first());
    }
    QStringList expected{"./usr/bin/oxwing", "./usr/share/applications/oxwing.desktop"};
    if (OXWING_HAS_CLI)
        expected << "./usr/bin/oxwing-cli";
    for (const int size : {16, 32, 64, 128})
        expected << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/oxwing.png").arg(size);
    QStringList files;
    for (auto it = modes.cbegin(); it != modes.cend(); ++it)
        if (!it.value().startsWith(QLatin1Char('d')))
            files << it.key();
    expected.sort();
    QCOMPARE(files, expected);
    QCOMPARE(modes.value("./usr/bin/oxwing"), QStringLiteral("-rwxr-xr-x"));
    QCOMPARE(modes.value("./usr/share/applications/oxwing.desktop"), QStringLiteral("-rw-r--r--"));

    // The control data: named and versioned as the program, with the libraries it links and
    // the platform plugins Qt loads to draw its windows.
    const QString control = output(dpkgDeb, {"-f", deb});
    QMap<QString, QString> fields;
    for (const QString &line : control.split(QLatin1Char('\n'))) {
        const int colon = int(line.indexOf(QLatin1Char(':')));
        if (colon > 0 && !line.startsWith(QLatin1Char(' ')))
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    QCOMPARE(fields.value("Package"), QStringLiteral("oxwing"));
    QCOMPARE(fields.value("Version"), QStringLiteral(OXWING_VERSION));
    QVERIFY(!fields.value("Architecture").isEmpty());
    QVERIFY(!fields.value("Maintainer").isEmpty());
    QVERIFY(fields.value("Description").contains(QLatin1String("Earthbound")));
    QStringList depends;
    for (const QString &item : fields.value("Depends").split(QLatin1Char(',')))
        depends << item.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char *package :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "qt6-qpa-plugins", "libc6", "libstdc++6"})
        QVERIFY2(depends.contains(QLatin1String(package)), qPrintable(fields.value("Depends")));
    // dpkg-deb -I tells the same fields, as a user reads them.
    QVERIFY(output(dpkgDeb, {"-I", deb}).contains(QLatin1String(" Package: oxwing\n")));
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"

// oxwing-cli driven as a process: what it prints, where, and its exit status.
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QProcess>
#include <QtTest>

namespace
{

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args)
{
    QProcess process;
    // No display is needed: an empty platform name would fail any attempt to make one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("none-such"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(OXWING_CLI), args);
    if (!process.waitForFinished(60000))
        return {};
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString writeSample(const QTemporaryDir &dir, const QString &name, std::uint32_t seed = 1,
                    bool headered = true)
{
    std::vector<std::uint8_t> bytes = SampleRom::make(seed);
    if (!headered)
        bytes.erase(bytes.begin(), bytes.begin() + 0x200);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return path;
}

} // namespace

class tst_Cli : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void infoTellsTheLayout_data();
    void infoTellsTheLayout();
    void infoOfAMissingFile();
};

void tst_Cli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: oxwing-cli COMMAND"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "oxwing-cli 0.3"
                               << "";
    QTest::newRow("a command's --help")
        << QStringList{"info", "--help"} << 0 << "Usage: oxwing-cli info IMAGE"
        << "";
    QTest::newRow("no command") << QStringList{} << 2 << ""
                                << "oxwing-cli: no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                     << "oxwing-cli: unknown command 'frobnicate'";
    QTest::newRow("missing argument") << QStringList{"info"} << 2 << ""
                                      << "Usage: oxwing-cli info IMAGE";
    QTest::newRow("one argument too many") << QStringList{"info", "a", "b"} << 2 << ""
                                           << "Usage: oxwing-cli info";
}

void tst_Cli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = cli(args);
    QCOMPARE(run.status, status);
    if (out.isEmpty())
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    else
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
    if (err.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
}

void tst_Cli::infoTellsTheLayout_data()
{
    QTest::addColumn<bool>("headered");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("size");
    QTest::newRow("headered") << true << "layout: headered"
                              << "size: 3146240 bytes (game data 3145728 bytes)";
    QTest::newRow("headerless") << false << "layout: headerless"
                                << "size: 3145728 bytes (game data 3145728 bytes)";
}

void tst_Cli::infoTellsTheLayout()
{
    QFETCH(bool, headered);
    QFETCH(QString, layout);
    QFETCH(QString, size);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"), 1, headered);
    const Run run = cli({QStringLiteral("info"), image});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(layout), qPrintable(run.out));
    QVERIFY2(run.out.contains(size), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("title: EARTH BOUND")), qPrintable(run.out));
    QVERIFY(run.err.isEmpty());
}

void tst_Cli::infoOfAMissingFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.smc"));
    const Run run = cli({QStringLiteral("info"), missing});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.trimmed(), QStringLiteral("oxwing-cli: %1: No such file or directory").arg(missing));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"

// The copies kept beside an image: the original outside the rotation, and names long enough
// that the usual names do not fit.
#include "rom/RomFile.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/Processes.h"
#include "tools/SampleRom.h"

#include <QDir>
#include <QtTest>

namespace
{

constexpr std::uint32_t kItem1 = 0x155200 + 39;

QByteArray sample()
{
    const std::vector<std::uint8_t> bytes = SampleRom::make();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// One session, as a script's command is: open, write one byte, close. The backup's path.
QString writeOnce(const QString &path, std::uint8_t value, QString *original = nullptr)
{
    RomFile rom;
    std::string error;
    if (!rom.open(path.toStdString(), error))
        return QString::fromStdString("open: " + error);
    Patch patch;
    patch.add(kItem1, {value});
    if (!rom.writePatch(patch))
        return QString::fromStdString("write: " + rom.lastError());
    if (!rom.backupMade())
        return QStringLiteral("no backup");
    if (original)
        *original = QString::fromStdString(rom.originalPath());
    return QString::fromStdString(rom.backupPath());
}

} // namespace

class tst_BackupSet : public QObject
{
    Q_OBJECT

private slots:
    void originalOutlivesTheRotation();
    void killedFirstBackupIsClearedAtTheNextOpen();
    void longNamesStillGetBackups_data();
    void longNamesStillGetBackups();
};

void tst_BackupSet::killedFirstBackupIsClearedAtTheNextOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.smc"));
    const QByteArray original = sample();
    QVERIFY(putFile(path, original));
    // Another image's temporary beside it is not this image's to remove.
    const QString others = dir.filePath(QStringLiteral(".oxw-0123456789abcdef.new-orig"));
    QVERIFY(putFile(others, "another image's"));
    // Killed a megabyte into the first copy of the image, the one kept as NAME.bak.orig.
    const int status = inChild([&] {
        RomFile rom;
        std::string error;
        if (!rom.open(path.toStdString(), error))
            return 1;
        auto io = std::make_shared<FaultyIo>(std::string());
        io->dieAtNthWrite(1 << 20);
        rom.setFileIo(io);
        Patch patch;
        patch.add(kItem1, {0x42});
        rom.writePatch(patch);
        return 2;
    });
    QVERIFY2(killed(status), qPrintable(QString::number(status)));
    const auto leftovers = [&dir] {
        return QDir(dir.path()).entryList({QStringLiteral(".oxw-*.new-orig")}, QDir::Files | QDir::Hidden);
    };
    QCOMPARE(leftovers().size(), 2);
    QVERIFY(!QFile::exists(path + QStringLiteral(".bak.orig")));
    QCOMPARE(fileBytes(path), original);

    // The next open removes the image's own, and only that.
    RomFile rom;
    std::string error;
    QVERIFY2(rom.open(path.toStdString(), error), error.c_str());
    QCOMPARE(leftovers(), QStringList{QFileInfo(others).fileName()});
    QCOMPARE(fileBytes(others), QByteArray("another image's"));
}

void tst_BackupSet::originalOutlivesTheRotation()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.smc"));
    const QByteArray original = sample();
    QVERIFY(putFile(path, original));
    QString kept;
    // More sessions than the rotation keeps: the oldest backup is dropped, the original not.
    for (int session = 1; session <= RomFile::kBackupsKept + 2; ++session) {
        const QString backup = writeOnce(path, std::uint8_t(session), &kept);
        QCOMPARE(backup, path + QStringLiteral(".bak"));
    }
    QCOMPARE(kept, path + QStringLiteral(".bak.orig"));
    QCOMPARE(fileBytes(kept), original);
    QVERIFY(fileBytes(path + QStringLiteral(".bak.%1").arg(RomFile::kBackupsKept)) != original);

    // Removed by the user, it is the image as the next write finds it.
    const QByteArray now = fileBytes(path);
    QVERIFY(QFile::remove(kept));
    QCOMPARE(writeOnce(path, 0x77), path + QStringLiteral(".bak"));
    QCOMPARE(fileBytes(kept), now);
}

void tst_BackupSet::longNamesStillGetBackups_data()
{
    QTest::addColumn<int>("length"); // of the image's name, ".smc" included
    // 250: NAME.bak fits the folder's limit of 255 bytes, NAME.bak.1 and NAME.bak.orig do
    // not. 252: not even NAME.bak does, and its short name once was the temporary's.
    for (const int length : {250, 252, 255})
        QTest::addRow("%d bytes", length) << length;
}

void tst_BackupSet::longNamesStillGetBackups()
{
    QFETCH(int, length);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(length - 4, QLatin1Char('n')) + QStringLiteral(".smc"));
    const QByteArray original = sample();
    QVERIFY(putFile(path, original));
    QString kept;
    const QString first = writeOnce(path, 1, &kept);
    QVERIFY2(QFileInfo(first).fileName().size() <= 255, qPrintable(first));
    QCOMPARE(fileBytes(first), original);
    QCOMPARE(fileBytes(kept), original);
    const QByteArray once = fileBytes(path);
    const QString second = writeOnce(path, 2);
    QCOMPARE(second, first);
    QCOMPARE(fileBytes(second), once);
    QCOMPARE(fileBytes(kept), original);
    // Everything lies in the image's folder, and nothing is left under a temporary name.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names.size(), 4); // the image, .bak, .bak.1, .bak.orig
}

QTEST_GUILESS_MAIN(tst_BackupSet)
#include "tst_backupset.moc"

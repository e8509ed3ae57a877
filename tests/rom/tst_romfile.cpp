#include "rom/RomAccess.h"
#include "rom/RomFile.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kItem1 = 0x155227;

std::vector<std::uint8_t> headerless()
{
    std::vector<std::uint8_t> image = SampleRom::make();
    image.erase(image.begin(), image.begin() + 0x200);
    return image;
}

} // namespace

class tst_RomFile : public QObject
{
    Q_OBJECT

private slots:
    void writeIsSeenByNextRead();
    void littleEndianField();
    void headerlessImageIsEditedAtTheSameData();
    void refusedFiles_data();
    void refusedFiles();
    void title();
    void shortenedWhileOpen();
    void backupBeforeFirstWriteOnly();
    void backupThatCannotBeMade();
    void failedWriteIsPutBack();
    void closedFileIsNeitherReadNorWritten();
};

void tst_RomFile::writeIsSeenByNextRead()
{
    TestRom rom;
    QVERIFY(WriteROMByte(kItem1, 0x5A));
    QCOMPARE(int(ReadROMByte(kItem1)), 0x5A);
    QCOMPARE(int(rom.byte(kItem1)), 0x5A); // on disk, not held back
}

void tst_RomFile::littleEndianField()
{
    TestRom rom;
    QVERIFY(WriteROMByte(kItem1 + 26, 0x34));
    QVERIFY(WriteROMByte(kItem1 + 27, 0x12));
    QCOMPARE(rom.bytes(kItem1 + 26, 2), QByteArray("\x34\x12", 2));
    QCOMPARE(ReadROMByte(kItem1 + 26) + 256 * ReadROMByte(kItem1 + 27), 0x1234);
}

void tst_RomFile::headerlessImageIsEditedAtTheSameData()
{
    const std::vector<std::uint8_t> image = headerless();
    TestRom rom(image, QStringLiteral("plain.sfc"));
    QCOMPARE(rom.rom().layout(), RomFile::Layout::Headerless);
    QCOMPARE(int(ReadROMByte(kItem1)), int(image[kItem1 - 0x200]));
    QVERIFY(rom.rom().hasExpectedTitle());
    QVERIFY(WriteROMByte(kItem1, 0xEE));
    QCOMPARE(int(rom.byte(kItem1 - 0x200)), 0xEE);
    QCOMPARE(rom.bytes().size(), int(image.size())); // never extended
}

void tst_RomFile::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "No such file";
    QTest::newRow("folder") << "folder" << "folder";
    QTest::newRow("too short") << "short" << "too short";
    QTest::newRow("read-only") << "readonly" << "writing";
}

void tst_RomFile::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "readonly" && ::geteuid() == 0)
        QSKIP("root may write any file");
    QTemporaryDir dir;
    QString path = dir.filePath("x.smc");
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("x.smc"));
    } else if (kind == "short" || kind == "readonly") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const std::vector<std::uint8_t> image = SampleRom::make();
        file.write(reinterpret_cast<const char *>(image.data()), kind == "short" ? 0x15EC5A : qint64(image.size()));
        file.close();
        if (kind == "readonly")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    }
    RomFile rom;
    std::string error;
    QVERIFY(!rom.open(path.toStdString(), error));
    QVERIFY(!rom.isOpen());
    QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
}

void tst_RomFile::title()
{
    std::vector<std::uint8_t> image = SampleRom::make();
    {
        TestRom rom(image);
        QCOMPARE(QString::fromStdString(rom.rom().internalTitle()), QString("EARTH BOUND          "));
        QVERIFY(rom.rom().hasExpectedTitle());
    }
    image[0x101C0] = 'M';
    image[0x101C1] = 0x01;
    TestRom rom(image);
    QVERIFY(!rom.rom().hasExpectedTitle());
    QCOMPARE(QString::fromStdString(rom.rom().internalTitle()), QString("M?RTH BOUND          "));
}

void tst_RomFile::shortenedWhileOpen()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    QVERIFY(::truncate(rom.path().toLocal8Bit().constData(), 0x155000) == 0);
    // Another program's change is noticed once the copy is checked again, within a millisecond.
    QThread::msleep(3);
    QCOMPARE(int(ReadROMByte(kItem1)), 0);
    QCOMPARE(int(ReadROMByte(0x154FFF)), int(quint8(before.at(0x154FFF))));
    QVERIFY(!WriteROMByte(kItem1, 1));
    QVERIFY(QString::fromStdString(ROMError()).contains("past the end"));
    QCOMPARE(QFileInfo(rom.path()).size(), qint64(0x155000));
}

void tst_RomFile::backupBeforeFirstWriteOnly()
{
    TestRom rom;
    const QByteArray original = rom.bytes();
    const QString backup = rom.path() + ".bak";
    QVERIFY(!QFile::exists(backup));
    (void)ReadROMByte(kItem1);
    QVERIFY(!QFile::exists(backup)); // reading alone makes none
    QVERIFY(WriteROMByte(kItem1, 0x11));
    QVERIFY(rom.rom().backupMade());
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    file.close();
    QVERIFY(WriteROMByte(kItem1 + 1, 0x22));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original); // still the state before the first write
}

void tst_RomFile::backupThatCannotBeMade()
{
    for (const bool answer : {false, true}) {
        TestRom rom;
        const QByteArray original = rom.bytes();
        QVERIFY(QDir(rom.folder()).mkdir(QFileInfo(rom.path()).fileName() + ".bak")); // a folder is in the way
        QString asked;
        rom.rom().confirmWithoutBackup = [&](const std::string &reason) {
            asked = QString::fromStdString(reason);
            return answer;
        };
        QCOMPARE(WriteROMByte(kItem1, 0x11), answer);
        QVERIFY(asked.contains(".bak"));
        QCOMPARE(rom.bytes() == original, !answer);
        if (!answer)
            QVERIFY(QString::fromStdString(ROMError()).contains("no backup"));
    }
}

void tst_RomFile::failedWriteIsPutBack()
{
    TestRom rom;
    const QByteArray before = rom.bytes(kItem1, 39);
    rom.rom().failNthWrite(4);
    ROMEdit edit;
    for (int i = 0; i < 10; ++i)
        WriteROMByte(kItem1 + i, 0xAB);
    std::string error;
    QVERIFY(!edit.finish(error));
    QVERIFY(!error.empty());
    QCOMPARE(rom.bytes(kItem1, 39), before);
    // The next edit starts clean.
    ROMEdit next;
    QVERIFY(WriteROMByte(kItem1, 0x01));
    QVERIFY(next.finish(error));
    QCOMPARE(int(rom.byte(kItem1)), 1);
}

void tst_RomFile::closedFileIsNeitherReadNorWritten()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    rom.rom().close();
    QVERIFY(!IsROMOpen());
    QCOMPARE(int(ReadROMByte(kItem1)), 0);
    QVERIFY(!WriteROMByte(kItem1, 1));
    QCOMPARE(QString::fromStdString(ROMError()), QString("no ROM is open"));
    QCOMPARE(rom.bytes(), before);
}

QTEST_GUILESS_MAIN(tst_RomFile)
#include "tst_romfile.moc"

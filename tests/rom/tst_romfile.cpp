#include "rom/RomFile.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/ImmutableFile.h"
#include "tools/SampleRom.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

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
    void rangeReadsAsEachByte();
    void refusedFiles_data();
    void refusedFiles();
    void smallestImages_data();
    void smallestImages();
    void title();
    void shortenedWhileOpen();
    void outsideChangesAreSeen();
    void rangeIsReadAfresh_data();
    void readsTakeOneLookWhileBegun();
    void rangeIsReadAfresh();
    void backupBeforeFirstWriteOnly();
    void backupThatCannotBeMade();
    void failedWriteIsPutBack();
    void editIsWrittenInRuns_data();
    void editIsWrittenInRuns();
    void failedPutBackIsReported();
    void shortenedDuringAnEdit_data();
    void shortenedDuringAnEdit();
    void backupThatIsTheImageItself_data();
    void backupThatIsTheImageItself();
    void closedFileIsNeitherReadNorWritten();
};

void tst_RomFile::writeIsSeenByNextRead()
{
    TestRom rom;
    QVERIFY(rom.rom().write(kItem1, 0x5A));
    QCOMPARE(int(rom.rom().read(kItem1)), 0x5A);
    QCOMPARE(int(rom.byte(kItem1)), 0x5A); // on disk, not held back
}

void tst_RomFile::littleEndianField()
{
    TestRom rom;
    QVERIFY(rom.rom().write(kItem1 + 26, 0x34));
    QVERIFY(rom.rom().write(kItem1 + 27, 0x12));
    QCOMPARE(rom.bytes(kItem1 + 26, 2), QByteArray("\x34\x12", 2));
    QCOMPARE(rom.rom().read(kItem1 + 26) + 256 * rom.rom().read(kItem1 + 27), 0x1234);
}

void tst_RomFile::headerlessImageIsEditedAtTheSameData()
{
    const std::vector<std::uint8_t> image = headerless();
    TestRom rom(image, QStringLiteral("plain.sfc"));
    QCOMPARE(rom.rom().layout(), RomFile::Layout::Headerless);
    QCOMPARE(int(rom.rom().read(kItem1)), int(image[kItem1 - 0x200]));
    QVERIFY(rom.rom().hasExpectedTitle());
    QVERIFY(rom.rom().write(kItem1, 0xEE));
    QCOMPARE(int(rom.byte(kItem1 - 0x200)), 0xEE);
    QCOMPARE(rom.bytes().size(), int(image.size())); // never extended
}

void tst_RomFile::rangeReadsAsEachByte()
{
    // A range is what reading each of its bytes gives: in both layouts, across the copier
    // header of a headerless image (no bytes there) and past the end of the file.
    for (const bool plain : {false, true}) {
        TestRom rom = plain ? TestRom(headerless(), QStringLiteral("plain.sfc")) : TestRom();
        const std::uint32_t end = 0x300200; // one past the last byte, as an offset, in both layouts
        const std::pair<std::uint32_t, std::size_t> ranges[] = {
            {0, 16}, {0x1F0, 32}, {0x200, 1}, {kItem1, 38}, {end - 8, 16}, {end, 4}, {end + 100, 3}, {0, 0}};
        for (const auto &[offset, count] : ranges) {
            const std::vector<std::uint8_t> range = rom.rom().readRange(offset, count);
            QCOMPARE(range.size(), count);
            for (std::size_t i = 0; i < count; ++i)
                QVERIFY2(range[i] == rom.rom().read(static_cast<std::uint32_t>(offset + i)),
                         qPrintable(QStringLiteral("%1 at 0x%2 + %3")
                                        .arg(plain ? "headerless" : "headered")
                                        .arg(offset, 0, 16)
                                        .arg(i)));
        }
    }
}

void tst_RomFile::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "No such file";
    QTest::newRow("folder") << "folder"
                            << "folder";
    // Sizes are exact, with their unit: 0x15EC5A is one byte short of 0x15EC5B, the end of
    // the enemy table; without the header that end lies 512 bytes sooner.
    QTest::newRow("too short") << "short"
                               << "too short to be an Earthbound ROM (1,436,762 bytes; the edited tables "
                                  "need at least 1,436,763 bytes)";
    QTest::newRow("too short, headerless")
        << "short headerless"
        << "too short to be an Earthbound ROM (1,409,024 bytes; the edited "
           "tables need at least 1,436,251 bytes)";
    QTest::newRow("read-only") << "readonly"
                               << "writing";
    QTest::newRow("too large") << "large"
                               << "too large to be an Earthbound ROM (17,825,792 bytes)";
}

void tst_RomFile::refusedFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath("x.smc");
    std::unique_ptr<ImmutableFile> locked;
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("x.smc"));
    } else if (kind != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const std::vector<std::uint8_t> image = SampleRom::make();
        // One byte short of the enemy table's end; headerless, the largest multiple of
        // 0x8000 below it.
        const qint64 size = kind == "short"              ? 0x15EC5A
                            : kind == "short headerless" ? 0x158000
                                                         : qint64(image.size());
        file.write(reinterpret_cast<const char *>(image.data()), size);
        if (kind == "large")
            QVERIFY(file.resize(qint64(17) << 20)); // sparse: no disk is spent on it
        file.close();
        if (kind == "readonly") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            if (::geteuid() == 0) { // root may write past the permissions, not past this
                locked = std::make_unique<ImmutableFile>(path);
                if (!locked->ok())
                    QSKIP("root may write any file here");
            }
        }
    }
    RomFile rom;
    std::string error;
    QVERIFY(!rom.open(path.toStdString(), error));
    QVERIFY(!rom.isOpen());
    QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
}

void tst_RomFile::smallestImages_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("layout");
    QTest::newRow("headered, ends with the enemy table")
        << qint64(0x15EC5B) << int(RomFile::Layout::Headered);
    QTest::newRow("headerless, next multiple of 0x8000")
        << qint64(0x160000) << int(RomFile::Layout::Headerless);
}

void tst_RomFile::smallestImages()
{
    // A file just long enough for every edited table opens, and its last enemy byte is
    // written in place.
    QFETCH(qint64, size);
    QFETCH(int, layout);
    std::vector<std::uint8_t> image = SampleRom::make();
    if (layout == int(RomFile::Layout::Headerless))
        image.erase(image.begin(), image.begin() + 0x200);
    image.resize(std::size_t(size));
    TestRom rom(image);
    QCOMPARE(int(rom.rom().layout()), layout);
    const std::uint32_t last = RomFile::kEditedEnd - 1;
    const std::uint32_t at = last - (layout == int(RomFile::Layout::Headerless) ? 0x200 : 0);
    QCOMPARE(int(rom.rom().read(last)), int(image[at]));
    QVERIFY(rom.rom().write(last, 0x5C));
    QCOMPARE(int(rom.byte(at)), 0x5C);
    QCOMPARE(rom.bytes().size(), int(size));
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
    QCOMPARE(int(rom.rom().read(kItem1)), 0);
    QCOMPARE(int(rom.rom().read(0x154FFF)), int(quint8(before.at(0x154FFF))));
    QVERIFY(!rom.rom().write(kItem1, 1));
    QVERIFY(QString::fromStdString(rom.rom().lastError()).contains("past the end"));
    QCOMPARE(QFileInfo(rom.path()).size(), qint64(0x155000));
}

void tst_RomFile::outsideChangesAreSeen()
{
    TestRom rom;
    // Another program writes to the file without the program knowing.
    const auto writeBehind = [&](std::uint32_t offset, char value) {
        QFile file(rom.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(&value, 1);
    };
    QVERIFY(rom.rom().write(kItem1, 0x01));
    QVERIFY(rom.rom().write(kItem1, 0x02));
    writeBehind(kItem1 + 1, 0x77); // right after our own writes, in the same tick of file time
    QThread::msleep(3);
    QCOMPARE(int(rom.rom().read(kItem1 + 1)), 0x77);
    QThread::msleep(40); // the file has been still for a while
    (void)rom.rom().read(kItem1);
    writeBehind(kItem1 + 2, 0x66);
    QThread::msleep(3);
    QCOMPARE(int(rom.rom().read(kItem1 + 2)), 0x66);
    QCOMPARE(int(rom.rom().read(kItem1)), 0x02);
}

void tst_RomFile::rangeIsReadAfresh_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<quint32>("from"); // the range told of, a file offset
    QTest::addColumn<quint32>("count");
    QTest::addColumn<quint32>("offset"); // the byte another program changes in it
    QTest::newRow("a record") << false << quint32(kItem1) << quint32(39) << quint32(kItem1 + 38);
    QTest::newRow("headerless, from inside the copier header")
        << true << quint32(0x100) << quint32(0x110) << quint32(0x20F);
    QTest::newRow("headerless, its first byte") << true << quint32(0x1FF) << quint32(2) << quint32(0x200);
}

void tst_RomFile::rangeIsReadAfresh()
{
    // Told of a range, the file is read there at once, before the copy's next look at the
    // file's times (which may not have ticked yet).
    QFETCH(bool, plain);
    QFETCH(quint32, from);
    QFETCH(quint32, count);
    QFETCH(quint32, offset);
    TestRom rom = plain ? TestRom(headerless(), QStringLiteral("plain.sfc")) : TestRom();
    const std::uint8_t value = rom.rom().read(offset) ^ 0x5A;
    QFile file(rom.path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 at = plain ? offset - 0x200 : offset;
    (void)rom.rom().read(offset); // the copy has just looked at the file
    QVERIFY(file.seek(at));
    QVERIFY(file.write(reinterpret_cast<const char *>(&value), 1) == 1);
    file.close();
    rom.rom().noticeOutsideChanges(from, count);
    QCOMPARE(int(rom.rom().read(offset)), int(value));
    QCOMPARE(rom.rom().readRange(from, count), rom.document().readNow(from, count));
}

void tst_RomFile::readsTakeOneLookWhileBegun()
{
    // Between beginReads and endReads the copy is taken as the first look found it, unless
    // a change is announced; once they end (nested or not), reads look at the file again.
    TestRom rom;
    const auto writeBehind = [&](std::uint32_t offset, char value) {
        QFile file(rom.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(&value, 1);
    };
    QThread::msleep(40); // the file has been still for a while
    const int old = rom.rom().read(kItem1);
    rom.rom().beginReads();
    rom.rom().beginReads();
    writeBehind(kItem1, char(old ^ 0x11));
    QThread::msleep(30);
    QCOMPARE(int(rom.rom().read(kItem1)), old);
    rom.rom().noticeOutsideChanges();
    QCOMPARE(int(rom.rom().read(kItem1)), old ^ 0x11);
    writeBehind(kItem1, char(old ^ 0x22));
    rom.rom().endReads();
    QThread::msleep(30);
    QCOMPARE(int(rom.rom().read(kItem1)), old ^ 0x11); // still one reading open
    rom.rom().endReads();
    QCOMPARE(int(rom.rom().read(kItem1)), old ^ 0x22);
}

void tst_RomFile::backupBeforeFirstWriteOnly()
{
    TestRom rom;
    const QByteArray original = rom.bytes();
    const QString backup = rom.path() + ".bak";
    QVERIFY(!QFile::exists(backup));
    (void)rom.rom().read(kItem1);
    QVERIFY(!QFile::exists(backup)); // reading alone makes none
    QVERIFY(rom.rom().write(kItem1, 0x11));
    QVERIFY(rom.rom().backupMade());
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    file.close();
    QVERIFY(rom.rom().write(kItem1 + 1, 0x22));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original); // still the state before the first write
}

void tst_RomFile::backupThatCannotBeMade()
{
    for (const bool answer : {false, true}) {
        TestRom rom;
        const QByteArray original = rom.bytes();
        QVERIFY(
            QDir(rom.folder()).mkdir(QFileInfo(rom.path()).fileName() + ".bak")); // a folder is in the way
        QString asked;
        rom.rom().confirmWithoutBackup = [&](const std::string &reason) {
            asked = QString::fromStdString(reason);
            return answer;
        };
        QCOMPARE(rom.rom().write(kItem1, 0x11), answer);
        QVERIFY(asked.contains(".bak"));
        QCOMPARE(rom.bytes() == original, !answer);
        if (!answer)
            QVERIFY(QString::fromStdString(rom.rom().lastError()).contains("no backup"));
    }
}

void tst_RomFile::failedWriteIsPutBack()
{
    TestRom rom;
    const QByteArray before = rom.bytes(kItem1, 39);
    failNthWrite(rom.rom(), 4);
    rom.rom().beginEdit();
    for (int i = 0; i < 10; ++i)
        rom.rom().write(kItem1 + i, 0xAB);
    QVERIFY(!rom.rom().finishEdit());
    QVERIFY(!rom.rom().lastError().empty());
    QCOMPARE(rom.bytes(kItem1, 39), before);
    // The next edit starts clean.
    rom.rom().beginEdit();
    QVERIFY(rom.rom().write(kItem1, 0x01));
    QVERIFY(rom.rom().finishEdit());
    QCOMPARE(int(rom.byte(kItem1)), 1);
}

void tst_RomFile::editIsWrittenInRuns_data()
{
    QTest::addColumn<int>("failing"); // the write that fails, counted from 1; 0 for none
    QTest::newRow("all written") << 0;
    QTest::newRow("fails in the first run") << 3;
    QTest::newRow("fails in the second run") << 10;
}

void tst_RomFile::editIsWrittenInRuns()
{
    // Within an edit, consecutive bytes reach the file together. Every read sees each byte
    // at once, also when the copy is read afresh from the file before its run is written;
    // when the edit is done the file holds all of them, or, after a failed write, none.
    QFETCH(int, failing);
    TestRom rom;
    const QByteArray original = rom.bytes();
    QByteArray expected = original;
    const std::vector<std::uint32_t> runs = {kItem1, kItem1 + 100}; // 8 and 4 bytes, apart
    failNthWrite(rom.rom(), failing);
    rom.rom().beginEdit();
    for (int i = 0; i < 8; ++i) {
        rom.rom().write(runs[0] + i, std::uint8_t(0x40 + i));
        expected[int(runs[0]) + i] = char(0x40 + i);
    }
    rom.rom().noticeOutsideChanges();
    QCOMPARE(int(rom.rom().read(runs[0] + 3)), 0x43);
    for (int i = 0; i < 4; ++i) {
        rom.rom().write(runs[1] + i, std::uint8_t(0x60 + i));
        expected[int(runs[1]) + i] = char(0x60 + i);
    }
    QCOMPARE(rom.rom().finishEdit(), failing == 0);
    const QByteArray file = rom.bytes();
    QCOMPARE(file, failing ? original : expected);
    for (const std::uint32_t start : runs) {
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(rom.rom().read(start + i)), int(std::uint8_t(file[int(start) + i])));
    }
}

void tst_RomFile::failedPutBackIsReported()
{
    TestRom rom;
    const QByteArray before = rom.bytes(kItem1, 39);
    failNthWrite(rom.rom(), 4, 2); // the fourth write, then the first byte put back
    rom.rom().beginEdit();
    for (int i = 0; i < 10; ++i)
        rom.rom().write(kItem1 + i, 0xAB);
    QVERIFY(!rom.rom().finishEdit());
    QVERIFY(rom.rom().restoreFailed());
    const std::string error = rom.rom().lastError();
    QVERIFY2(QString::fromStdString(error).contains("putting back"), error.c_str());
    // Newest first: the third byte could not go back; the two before it did.
    QByteArray expected = before;
    expected[2] = char(0xAB);
    QCOMPARE(rom.bytes(kItem1, 39), expected);
}

void tst_RomFile::shortenedDuringAnEdit_data()
{
    QTest::addColumn<bool>("flushed");
    QTest::newRow("after the first bytes reached the file") << true;
    QTest::newRow("before they reached it") << false;
}

void tst_RomFile::shortenedDuringAnEdit()
{
    // Another program cuts the file inside the record while an Apply is writing it. Bytes
    // past the new end cannot be put back, nor be written at all: either would make the
    // file longer again, with a hole of zeros.
    QFETCH(bool, flushed);
    TestRom rom;
    const QByteArray before = rom.bytes();
    rom.rom().beginEdit();
    for (int i = 0; i < 10; ++i)
        QVERIFY(rom.rom().write(kItem1 + i, 0xAB));
    if (flushed)
        QVERIFY(rom.rom().write(kItem1 + 30, 0xAB)); // not next to them: they go to the file
    QVERIFY(::truncate(rom.path().toLocal8Bit().constData(), kItem1 + 4) == 0);
    if (flushed)
        QVERIFY(!rom.rom().write(kItem1 + 31, 0xAB));
    QVERIFY(!rom.rom().finishEdit());
    const std::string error = rom.rom().lastError();
    QVERIFY2(QString::fromStdString(error).contains("past the end"), error.c_str());
    QCOMPARE(QFileInfo(rom.path()).size(), qint64(kItem1 + 4));
    QCOMPARE(rom.bytes(), before.left(kItem1 + 4)); // what is left is as it was
}

void tst_RomFile::backupThatIsTheImageItself_data()
{
    QTest::addColumn<bool>("symbolic");
    QTest::newRow("symbolic link") << true;
    QTest::newRow("hard link") << false;
}

void tst_RomFile::backupThatIsTheImageItself()
{
    // NAME.bak may already exist as a link to the image: the backup replaces the link and
    // never writes through it into the image.
    QFETCH(bool, symbolic);
    TestRom rom;
    const QByteArray original = rom.bytes();
    const QByteArray image = rom.path().toLocal8Bit();
    const QByteArray backup = image + ".bak";
    QVERIFY((symbolic ? ::symlink(image.constData(), backup.constData())
                      : ::link(image.constData(), backup.constData())) == 0);
    QVERIFY(rom.rom().write(kItem1, 0x11));
    QVERIFY(rom.rom().backupMade());
    QByteArray expected = original;
    expected[kItem1] = 0x11;
    QCOMPARE(rom.bytes(), expected);
    QFile copy(QString::fromLocal8Bit(backup));
    QVERIFY(!copy.symLinkTarget().size());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original);
}

void tst_RomFile::closedFileIsNeitherReadNorWritten()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    rom.rom().close();
    QVERIFY(!rom.rom().isOpen());
    QCOMPARE(int(rom.rom().read(kItem1)), 0);
    QVERIFY(!rom.rom().write(kItem1, 1));
    QCOMPARE(QString::fromStdString(rom.rom().lastError()), QString("no ROM is open"));
    QCOMPARE(rom.bytes(), before);
}

QTEST_GUILESS_MAIN(tst_RomFile)
#include "tst_romfile.moc"

// A change cut off part way (the process killed between two writes, as a crash or a power
// cut would leave it) is taken back at the next open from the rollback journal; backups of
// earlier sessions are kept, and a backup cut short leaves nothing behind for long. Each
// test looks at the bytes of every file involved: the image, the journal, every backup.
#include "rom/ImageSiblings.h"
#include "rom/RomFile.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/Processes.h"
#include "tools/SampleRom.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::uint32_t kItem1 = 0x155227;
constexpr std::uint32_t kSecondRun = kItem1 + 300;
constexpr int kRunLength = 40;

// Two runs apart, 40 bytes each: the first 0xA0.., the second 0xB0..
Patch twoRuns()
{
    Patch patch;
    std::vector<std::uint8_t> a;
    std::vector<std::uint8_t> b;
    for (int i = 0; i < kRunLength; ++i) {
        a.push_back(std::uint8_t(0xA0 + i));
        b.push_back(std::uint8_t(0xB0 + i));
    }
    patch.add(kItem1, a);
    patch.add(kSecondRun, b);
    return patch;
}

// The image with the first count bytes of the patch written, in the patch's order.
QByteArray withFirstBytes(QByteArray image, const Patch &patch, int count)
{
    for (const PatchRun &run : patch.runs()) {
        for (std::size_t i = 0; i < run.bytes.size() && count > 0; ++i, --count)
            image[int(run.offset + i)] = char(run.bytes[i]);
    }
    return image;
}

// CRC-32 bit by bit, apart from the program's table.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

quint64 little(const QByteArray &bytes, int at, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value |= quint64(quint8(bytes.at(at + i))) << (8 * i);
    return value;
}

// The runs a journal file holds, read by its layout: "OXJ1", the image's size (8 bytes),
// a CRC of both; then per run its position (8), length (4), old bytes and a CRC. Stops at
// the first record that is cut short or does not match its CRC.
struct JournalRun {
    quint64 position;
    QByteArray old;
};
bool parseJournal(const QByteArray &file, quint64 &imageSize, QList<JournalRun> &runs)
{
    if (file.size() < 16 || !file.startsWith("OXJ1") || little(file, 12, 4) != crc32(file.left(12)))
        return false;
    imageSize = little(file, 4, 8);
    int at = 16;
    while (file.size() - at >= 16) {
        const int length = int(little(file, at + 8, 4));
        if (file.size() - at - 16 < length ||
            little(file, at + 12 + length, 4) != crc32(file.mid(at, 12 + length)))
            break;
        runs.append({little(file, at, 8), file.mid(at + 12, length)});
        at += 16 + length;
    }
    return true;
}

struct Image {
    QTemporaryDir dir;
    QString path;
    QByteArray original;
    explicit Image(const QString &name = QStringLiteral("game.smc"))
    {
        path = dir.filePath(name);
        const std::vector<std::uint8_t> bytes = SampleRom::make();
        original = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        putFile(path, original);
    }
    QString backup(int generation = 0) const
    {
        return path + (generation ? QStringLiteral(".bak.%1").arg(generation) : QStringLiteral(".bak"));
    }
    QString journal() const { return path + QStringLiteral(".oxj"); }
    std::string name() const { return path.toStdString(); }
};

} // namespace

class tst_Journal : public QObject
{
    Q_OBJECT

private slots:
    void killedDuringAChange_data();
    void killedDuringAChange();
    void failedPutBackIsTakenBackLater_data();
    void failedPutBackIsTakenBackLater();
    void journalThatCannotBePutBack_data();
    void journalThatCannotBePutBack();
    void syncThatFails();
    void earlierBackupsAreKept();
    void backupCutShort();
    void nameTooLongForTheUsualNames();
};

void tst_Journal::killedDuringAChange_data()
{
    QTest::addColumn<bool>("inJournal");  // the process dies writing the journal, not the image
    QTest::addColumn<int>("at");          // at this byte written to that file, counted from 1
    QTest::addColumn<int>("written");     // how many bytes of the change reached the image
    QTest::addColumn<int>("journalRuns"); // how many whole runs the journal holds
    QTest::addColumn<bool>("bytewise");   // written a byte at a time in an edit, not as a patch
    QTest::newRow("before the first run") << false << 1 << 0 << 2 << false;
    QTest::newRow("inside the first run") << false << 21 << 20 << 2 << false;
    QTest::newRow("between the runs") << false << 41 << 40 << 2 << false;
    QTest::newRow("inside the second run") << false << 61 << 60 << 2 << false;
    // The header is 16 bytes and each record 16 + 40.
    QTest::newRow("writing the journal's first record") << true << 40 << 0 << 0 << false;
    QTest::newRow("writing the journal's second record") << true << 16 + 56 + 10 << 0 << 1 << false;
    // Byte by byte, each run reaches the journal just before it is written.
    QTest::newRow("byte by byte, inside the first run") << false << 21 << 20 << 1 << true;
    QTest::newRow("byte by byte, between the runs") << false << 41 << 40 << 2 << true;
}

void tst_Journal::killedDuringAChange()
{
    QFETCH(bool, inJournal);
    QFETCH(int, at);
    QFETCH(int, written);
    QFETCH(int, journalRuns);
    QFETCH(bool, bytewise);
    Image image;
    const Patch patch = twoRuns();
    const int status = inChild([&] {
        RomFile rom;
        std::string error;
        if (!rom.open(image.name(), error))
            return 1;
        auto io = std::make_shared<FaultyIo>(inJournal ? rom.journalPath() : rom.path());
        io->dieAtNthWrite(at);
        rom.setFileIo(io);
        if (bytewise) {
            rom.beginEdit();
            for (const PatchRun &run : patch.runs()) {
                for (std::size_t i = 0; i < run.bytes.size(); ++i)
                    rom.write(run.offset + std::uint32_t(i), run.bytes[i]);
            }
            rom.finishEdit();
        } else {
            rom.writePatch(patch);
        }
        return 2; // not reached: the double kills it
    });
    QVERIFY2(killed(status), qPrintable(QString::number(status)));

    // As the crash left them: the backup was made first, the journal before the image.
    QCOMPARE(fileBytes(image.backup()), image.original);
    QCOMPARE(fileBytes(image.path), withFirstBytes(image.original, patch, written));
    QVERIFY(QFile::exists(image.journal()));
    quint64 size = 0;
    QList<JournalRun> runs;
    const bool header = parseJournal(fileBytes(image.journal()), size, runs);
    QCOMPARE(header, !inJournal || at > 16);
    QCOMPARE(runs.size(), journalRuns);
    const quint32 positions[] = {kItem1, kSecondRun};
    for (int i = 0; i < runs.size(); ++i) {
        QCOMPARE(size, quint64(image.original.size()));
        QCOMPARE(runs[i].position, quint64(positions[i]));
        QCOMPARE(runs[i].old, image.original.mid(int(positions[i]), kRunLength));
    }

    // The next open takes the change back, says so, and removes the journal.
    RomFile rom;
    std::string error;
    QVERIFY2(rom.open(image.name(), error), error.c_str());
    const QString notice = QString::fromStdString(rom.recoveredMessage());
    QVERIFY2(notice.contains(image.journal()) &&
                 notice.contains(journalRuns ? "were put back" : "before it reached the file"),
             qPrintable(notice));
    QCOMPARE(fileBytes(image.path), image.original);
    QVERIFY(!QFile::exists(image.journal()));
    QCOMPARE(fileBytes(image.backup()), image.original);
    QVERIFY(!QFile::exists(image.backup(1)));
    QCOMPARE(int(rom.read(kItem1)), int(quint8(image.original.at(kItem1))));

    // A second open finds nothing more to do.
    rom.close();
    QVERIFY(rom.open(image.name(), error));
    QVERIFY(rom.recoveredMessage().empty());
}

void tst_Journal::failedPutBackIsTakenBackLater_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("by the next write") << false;
    QTest::newRow("by the next open") << true;
}

void tst_Journal::failedPutBackIsTakenBackLater()
{
    // The fourth byte fails, and so does putting back the third: the journal is kept, and
    // what it holds goes back before anything else is written, or at the next open.
    QFETCH(bool, reopen);
    TestRom rom;
    const QByteArray original = rom.bytes();
    Patch patch;
    patch.add(kItem1, std::vector<std::uint8_t>(10, 0xAB));
    failNthWrite(rom.rom(), 4, 2);
    QVERIFY(!rom.rom().writePatch(patch));
    QVERIFY(rom.rom().restoreFailed());
    QByteArray left = original;
    left[kItem1 + 2] = char(0xAB);
    QCOMPARE(rom.bytes(), left);
    const QString journal = QString::fromStdString(rom.rom().journalPath());
    QVERIFY(QFile::exists(journal));
    rom.rom().setFileIo(nullptr); // the disk works again

    QByteArray expected = original;
    if (reopen) {
        rom.rom().close();
        RomFile again;
        std::string error;
        QVERIFY2(again.open(rom.path().toStdString(), error), error.c_str());
        QVERIFY(!again.recoveredMessage().empty());
    } else {
        Patch next;
        next.add(kItem1 + 200, {1, 2, 3, 4});
        QVERIFY2(rom.rom().writePatch(next), rom.rom().lastError().c_str());
        for (int i = 0; i < 4; ++i)
            expected[kItem1 + 200 + i] = char(i + 1);
    }
    QCOMPARE(rom.bytes(), expected);
    QVERIFY(!QFile::exists(journal));
}

void tst_Journal::journalThatCannotBePutBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("made for a longer file") << "shortened"
                                            << "move the journal away";
    QTest::newRow("a folder has its name") << "folder"
                                           << "cannot be read";
}

void tst_Journal::journalThatCannotBePutBack()
{
    // The open is refused, and neither the image nor the journal is touched.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Image image;
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(image.journal()));
    } else {
        const int status = inChild([&] {
            RomFile rom;
            std::string error;
            if (!rom.open(image.name(), error))
                return 1;
            auto io = std::make_shared<FaultyIo>(rom.path());
            io->dieAtNthWrite(41);
            rom.setFileIo(io);
            rom.writePatch(twoRuns());
            return 2;
        });
        QVERIFY(killed(status));
        QVERIFY(::truncate(image.name().c_str(), image.original.size() - 0x8000) == 0);
    }
    const QByteArray before = fileBytes(image.path);
    const QByteArray journal = fileBytes(image.journal());
    RomFile rom;
    std::string error;
    QVERIFY(!rom.open(image.name(), error));
    QVERIFY2(QString::fromStdString(error).contains(reason) &&
                 QString::fromStdString(error).contains(image.journal()),
             error.c_str());
    QCOMPARE(fileBytes(image.path), before);
    QCOMPARE(fileBytes(image.journal()), journal);
}

void tst_Journal::syncThatFails()
{
    // A change the disk cannot make last is no change: it is put back and reported.
    TestRom rom;
    const QByteArray original = rom.bytes();
    auto io = std::make_shared<FaultyIo>(rom.path().toStdString());
    io->failNthSync(1);
    rom.rom().setFileIo(io);
    QVERIFY(!rom.rom().writePatch(twoRuns()));
    QVERIFY2(QString::fromStdString(rom.rom().lastError()).contains("last on the disk"),
             rom.rom().lastError().c_str());
    QCOMPARE(rom.rom().lastFailure(), RomFile::Failure::System);
    QVERIFY(!rom.rom().restoreFailed());
    QCOMPARE(rom.bytes(), original);
    QVERIFY(!QFile::exists(QString::fromStdString(rom.rom().journalPath())));
}

void tst_Journal::earlierBackupsAreKept()
{
    // Seven sessions, each writing twice: NAME.bak is the image before the last session,
    // NAME.bak.1 before the one before it, down to NAME.bak.5; the oldest is dropped.
    Image image;
    QList<QByteArray> before; // before[k]: the image as session k opened it
    for (int session = 0; session < 7; ++session) {
        before.append(fileBytes(image.path));
        RomFile rom;
        std::string error;
        QVERIFY2(rom.open(image.name(), error), error.c_str());
        Patch first;
        first.add(kItem1, {std::uint8_t(session + 1)});
        Patch second;
        second.add(kItem1 + 1, {std::uint8_t(session + 1)});
        QVERIFY(rom.writePatch(first));
        QVERIFY(rom.writePatch(second));
    }
    for (int generation = 0; generation <= RomFile::kBackupsKept; ++generation)
        QCOMPARE(fileBytes(image.backup(generation)), before[6 - generation]);
    QVERIFY(!QFile::exists(image.backup(RomFile::kBackupsKept + 1)));
}

void tst_Journal::backupCutShort()
{
    // Killed while the backup is copied: the temporary it leaves is removed at the next
    // open, and the next first write makes the backup whole.
    Image image;
    struct stat info {
    };
    QVERIFY(::stat(image.name().c_str(), &info) == 0);
    const QString temporary = QString::fromStdString(ImageSiblings(image.name(), info).temporary("bak"));
    const int status = inChild([&] {
        RomFile rom;
        std::string error;
        if (!rom.open(image.name(), error))
            return 1;
        auto io = std::make_shared<FaultyIo>(temporary.toStdString());
        io->dieAtNthWrite(100000);
        rom.setFileIo(io);
        rom.writePatch(twoRuns());
        return 2;
    });
    QVERIFY(killed(status));
    QCOMPARE(QFileInfo(temporary).size(), qint64(100000 - 1));
    QVERIFY(QFileInfo(temporary).absolutePath() == QFileInfo(image.path).absolutePath());
    QVERIFY(!QFile::exists(image.backup()));
    QVERIFY(!QFile::exists(image.journal()));
    QCOMPARE(fileBytes(image.path), image.original);

    RomFile rom;
    std::string error;
    QVERIFY2(rom.open(image.name(), error), error.c_str());
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(rom.recoveredMessage().empty()); // nothing of the image was touched
    QVERIFY(rom.writePatch(twoRuns()));
    QCOMPARE(fileBytes(image.backup()), image.original);
    QCOMPARE(fileBytes(image.path), withFirstBytes(image.original, twoRuns(), 2 * kRunLength));
}

void tst_Journal::nameTooLongForTheUsualNames()
{
    // 250 bytes: NAME.bak fits the folder's limit of 255, NAME.bak.1 does not, nor did the
    // old temporary NAME.bak.XXXXXX. Every one of them is still made, in the same folder.
    Image image(QString(246, QLatin1Char('n')) + QStringLiteral(".smc"));
    QByteArray first;
    for (int session = 0; session < 2; ++session) {
        RomFile rom;
        std::string error;
        QVERIFY2(rom.open(image.name(), error), error.c_str());
        if (session == 1) {
            QCOMPARE(QString::fromStdString(rom.backupPath()), image.backup());
            const QFileInfo older(QString::fromStdString(rom.backupPath(1)));
            QVERIFY(older.fileName().size() <= 255);
            QCOMPARE(older.absolutePath(), QFileInfo(image.path).absolutePath());
        }
        Patch patch;
        patch.add(kItem1, {std::uint8_t(session + 1)});
        QVERIFY2(rom.writePatch(patch), rom.lastError().c_str());
        if (session == 0)
            first = fileBytes(image.path);
        else
            QCOMPARE(fileBytes(QString::fromStdString(rom.backupPath(1))), image.original);
    }
    QCOMPARE(fileBytes(image.backup()), first);
}

QTEST_GUILESS_MAIN(tst_Journal)
#include "tst_journal.moc"

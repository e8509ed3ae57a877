// A change cut off part way (the process killed between two writes, as a crash or a power
// cut would leave it) is taken back at the next open from the rollback journal; backups of
// earlier sessions are kept, and a backup cut short leaves nothing behind for long. Each
// test looks at the bytes of every file involved: the image, the journal, every backup.
#include "rom/ImageSiblings.h"
#include "rom/RollbackJournal.h"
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

// The image's fingerprint, worked out here: four lanes take the little-endian 64-bit words
// of each whole 32 bytes in turn, each mixed as (lane ^ word) * 0x100000001b3, then xor its
// upper half; then the lanes, each byte after them and the count, mixed into the first.
quint64 fingerprint(const QByteArray &bytes)
{
    const auto mix = [](quint64 state, quint64 value) {
        state = (state ^ value) * 0x100000001b3ull;
        return state ^ (state >> 32);
    };
    quint64 lanes[4] = {0xcbf29ce484222325ull, 1, 2, 3};
    const int whole = bytes.size() / 32 * 32;
    for (int at = 0; at < whole; at += 8)
        lanes[at / 8 % 4] = mix(lanes[at / 8 % 4], little(bytes, at, 8));
    quint64 state = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        state = mix(state, lanes[lane]);
    for (int at = whole; at < bytes.size(); ++at)
        state = mix(state, quint8(bytes.at(at)));
    return mix(state, quint64(bytes.size()));
}

// A journal file read by its layout: "OXJ2", then the file it was made for (its size in 8
// bytes, device in 8, inode in 8, the fingerprint of all its bytes before the change in 8),
// a CRC of all that; then per run its position (8), length (4), old bytes, new bytes and a
// CRC.
// Stops at the first record that is cut short or does not match its CRC.
struct JournalRun {
    quint64 position;
    QByteArray old;
    QByteArray now;
};
struct JournalHeader {
    quint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 before = 0;
};
constexpr int kJournalHeader = 40;
bool parseJournal(const QByteArray &file, JournalHeader &header, QList<JournalRun> &runs)
{
    if (file.size() < kJournalHeader || !file.startsWith("OXJ2") ||
        little(file, 36, 4) != crc32(file.left(36)))
        return false;
    header = {little(file, 4, 8), little(file, 12, 8), little(file, 20, 8), little(file, 28, 8)};
    int at = kJournalHeader;
    while (file.size() - at >= 16) {
        const int length = int(little(file, at + 8, 4));
        if ((file.size() - at - 16) / 2 < length ||
            little(file, at + 12 + 2 * length, 4) != crc32(file.mid(at, 12 + 2 * length)))
            break;
        runs.append({little(file, at, 8), file.mid(at + 12, length), file.mid(at + 12 + length, length)});
        at += 16 + 2 * length;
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

// Kills a change of twoRuns() to the image at path at its at-th byte written to the image,
// as a crash would: the journal with both runs is left beside it.
bool cutOff(const std::string &path, int at)
{
    const int status = inChild([&] {
        RomFile rom;
        std::string error;
        if (!rom.open(path, error))
            return 1;
        auto io = std::make_shared<FaultyIo>(rom.path());
        io->dieAtNthWrite(at);
        rom.setFileIo(io);
        rom.writePatch(twoRuns());
        return 2;
    });
    return killed(status);
}

// Replaces the bytes of the file at path in place, as cp onto an existing file does: the
// same inode, new contents.
bool overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size();
}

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
    void journalOfAnotherFile_data();
    void journalOfAnotherFile();
    void damagedRecordIsNeverWritten_data();
    void damagedRecordIsNeverWritten();
    void openedThroughASymbolicLink_data();
    void openedThroughASymbolicLink();
    void changeCutOffUnderASecondName_data();
    void changeCutOffUnderASecondName();
    void syncThatFails();
    void earlierBackupsAreKept();
    void backupCutShort();
    void nameTooLongForTheUsualNames();
    void fingerprintWithBytesReplaced_data();
    void fingerprintWithBytesReplaced();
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
    // The header is 40 bytes and each record 16 + 2 x 40.
    QTest::newRow("writing the journal's first record") << true << 40 + 5 << 0 << 0 << false;
    QTest::newRow("writing the journal's second record") << true << 40 + 96 + 10 << 0 << 1 << false;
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
    JournalHeader made;
    QList<JournalRun> runs;
    const bool header = parseJournal(fileBytes(image.journal()), made, runs);
    QCOMPARE(header, !inJournal || at > kJournalHeader);
    QCOMPARE(runs.size(), journalRuns);
    if (header) {
        // Made for this file, as it was before the change.
        struct stat info {
        };
        QVERIFY(::stat(image.name().c_str(), &info) == 0);
        QCOMPARE(made.size, quint64(image.original.size()));
        QCOMPARE(made.device, quint64(info.st_dev));
        QCOMPARE(made.inode, quint64(info.st_ino));
        QCOMPARE(made.before, fingerprint(image.original));
    }
    const quint32 positions[] = {kItem1, kSecondRun};
    const QByteArray wrote = withFirstBytes(image.original, patch, 2 * kRunLength);
    for (int i = 0; i < runs.size(); ++i) {
        QCOMPARE(runs[i].position, quint64(positions[i]));
        QCOMPARE(runs[i].old, image.original.mid(int(positions[i]), kRunLength));
        QCOMPARE(runs[i].now, wrote.mid(int(positions[i]), kRunLength));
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
    // The first form of the journal names no file; what it holds cannot be put back safely.
    QTest::newRow("of the older form") << "older"
                                       << "older form";
}

void tst_Journal::journalThatCannotBePutBack()
{
    // The open is refused, and neither the image nor the journal is touched.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Image image;
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(image.journal()));
    } else if (kind == "older") {
        QByteArray older("OXJ1");
        older += QByteArray(12, '\0');
        QVERIFY(putFile(image.journal(), older));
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

void tst_Journal::journalOfAnotherFile_data()
{
    // What is put at the image's name after the crash, before it is opened again.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another image moved to its name") << "moved in" << false << "made for another file";
    QTest::newRow("another image copied over it")
        << "copied over" << false << "does not hold what that change left";
    QTest::newRow("a byte the change wrote changed since")
        << "changed" << false << "does not hold what that change left";
    QTest::newRow("the original copied back over it") << "original" << true << QString();
    QTest::newRow("moved with its journal to another folder") << "moved away" << true << QString();
}

void tst_Journal::journalOfAnotherFile()
{
    // A journal is put back only into the file it was made for (or a copy of that file) and
    // only where its bytes are what the change left; otherwise the open is refused and
    // neither file nor journal is touched.
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    Image image;
    QVERIFY(cutOff(image.name(), 61)); // inside the second run
    const QByteArray crashed = fileBytes(image.path);
    QCOMPARE(crashed, withFirstBytes(image.original, twoRuns(), 60));
    QString path = image.path;
    QTemporaryDir elsewhere;
    if (kind == "moved in") {
        // The same bytes where the change wrote, one other byte elsewhere.
        QByteArray other = crashed;
        other[kItem1 + 200] = char(other.at(kItem1 + 200) ^ 0x5A);
        const QString moved = image.dir.filePath(QStringLiteral("other.smc"));
        QVERIFY(putFile(moved, other));
        QVERIFY(::rename(qPrintable(moved), qPrintable(image.path)) == 0);
    } else if (kind == "copied over") {
        QByteArray other = image.original;
        for (int i = 0; i < kRunLength; ++i)
            other[int(kItem1) + i] = char(0x11 * (i % 7));
        QVERIFY(overwrite(image.path, other));
    } else if (kind == "changed") {
        QByteArray changed = crashed;
        changed[kItem1 + 5] = char(0xFF); // neither 0xA5 nor what it held
        QVERIFY(changed[kItem1 + 5] != image.original[kItem1 + 5]);
        QVERIFY(overwrite(image.path, changed));
    } else if (kind == "original") {
        QVERIFY(overwrite(image.path, image.original));
    } else {
        path = elsewhere.filePath(QStringLiteral("game.smc"));
        QVERIFY(putFile(path, crashed));
        QVERIFY(putFile(path + ".oxj", fileBytes(image.journal())));
    }
    const QString journal = path + ".oxj";
    const QByteArray before = fileBytes(path);
    const QByteArray journalBytes = fileBytes(journal);
    RomFile rom;
    std::string error;
    QCOMPARE(rom.open(path.toStdString(), error), opens);
    if (opens) {
        QCOMPARE(fileBytes(path), image.original);
        QVERIFY(!QFile::exists(journal));
        QVERIFY2(QString::fromStdString(rom.recoveredMessage()).contains("were put back"),
                 rom.recoveredMessage().c_str());
        return;
    }
    QVERIFY2(QString::fromStdString(error).contains(reason) &&
                 QString::fromStdString(error).contains(journal) &&
                 QString::fromStdString(error).contains("move the journal away"),
             error.c_str());
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(fileBytes(journal), journalBytes);
}

void tst_Journal::damagedRecordIsNeverWritten_data()
{
    // A byte of a complete journal that is changed after it was written (the disk, another
    // program): header 40 bytes, then two records of 16 + 2 x 40.
    QTest::addColumn<int>("at");
    QTest::newRow("the first record's old bytes") << kJournalHeader + 12 + 3;
    QTest::newRow("the first record's new bytes") << kJournalHeader + 12 + kRunLength + 3;
    QTest::newRow("the first record's position") << kJournalHeader + 1;
    QTest::newRow("the last record's old bytes") << kJournalHeader + 96 + 12 + 30;
}

void tst_Journal::damagedRecordIsNeverWritten()
{
    QFETCH(int, at);
    Image image;
    QVERIFY(cutOff(image.name(), 61));
    const QByteArray crashed = fileBytes(image.path);
    QByteArray journal = fileBytes(image.journal());
    QCOMPARE(journal.size(), kJournalHeader + 2 * 96);
    journal[at] = char(journal.at(at) ^ 0x5A);
    QVERIFY(overwrite(image.journal(), journal));

    RomFile rom;
    std::string error;
    QVERIFY(!rom.open(image.name(), error));
    QVERIFY2(QString::fromStdString(error).contains("is damaged") &&
                 QString::fromStdString(error).contains(image.journal()),
             error.c_str());
    QCOMPARE(fileBytes(image.path), crashed);
    QCOMPARE(fileBytes(image.journal()), journal);
}

void tst_Journal::openedThroughASymbolicLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link in another folder") << "absolute";
    QTest::newRow("a relative link") << "relative";
    QTest::newRow("a link to a link") << "chain";
}

void tst_Journal::openedThroughASymbolicLink()
{
    // The journal and the backups lie beside the file itself, so that the file opened by its
    // own name after a crash finds the journal of a change made through the link.
    QFETCH(QString, kind);
    Image image;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("link.smc"));
    if (kind == "absolute") {
        QVERIFY(QFile::link(image.path, link));
    } else if (kind == "relative") {
        QVERIFY(QDir(image.dir.path()).mkdir(QStringLiteral("sub")));
        const QString inner = image.dir.filePath(QStringLiteral("sub/link.smc"));
        QVERIFY(::symlink("../game.smc", qPrintable(inner)) == 0);
        QVERIFY(QFile::link(inner, link));
    } else {
        const QString first = links.filePath(QStringLiteral("first.smc"));
        QVERIFY(QFile::link(image.path, first));
        QVERIFY(::symlink("first.smc", qPrintable(link)) == 0);
    }
    {
        RomFile rom;
        std::string error;
        QVERIFY2(rom.open(link.toStdString(), error), error.c_str());
        const QString journal = QString::fromStdString(rom.journalPath());
        QCOMPARE(QDir(QFileInfo(journal).absolutePath()).canonicalPath(),
                 QDir(image.dir.path()).canonicalPath());
        QCOMPARE(QFileInfo(QString::fromStdString(rom.journalPath())).fileName(),
                 QStringLiteral("game.smc.oxj"));
        QCOMPARE(QFileInfo(QString::fromStdString(rom.backupPath())).fileName(),
                 QStringLiteral("game.smc.bak"));
        QCOMPARE(QString::fromStdString(RomFile::journalPathOf(link.toStdString())),
                 QString::fromStdString(rom.journalPath()));
    }
    QVERIFY(cutOff(link.toStdString(), 61));
    QVERIFY(QFile::exists(image.journal()));
    QCOMPARE(fileBytes(image.backup()), image.original);
    QCOMPARE(QDir(links.path())
                 .entryList(QDir::Files | QDir::Hidden | QDir::System)
                 .filter(QStringLiteral(".oxj")),
             QStringList());

    RomFile rom;
    std::string error;
    QVERIFY2(rom.open(image.name(), error), error.c_str());
    QVERIFY(!rom.recoveredMessage().empty());
    QCOMPARE(fileBytes(image.path), image.original);
    QVERIFY(!QFile::exists(image.journal()));
}

void tst_Journal::changeCutOffUnderASecondName_data()
{
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("a hard link in the same folder") << true;
    QTest::newRow("a hard link in another folder") << false;
}

void tst_Journal::changeCutOffUnderASecondName()
{
    // A change cut off while the image was open under its second name. In the same folder
    // every name finds the journal; a name in another folder is a name of its own (no folder
    // but the file's own is searched for another name's journal), so the first name takes
    // the image as it is and the second puts the change back when it is opened again.
    QFETCH(bool, sameFolder);
    Image image;
    QTemporaryDir other;
    const QString second = sameFolder ? image.dir.filePath(QStringLiteral("second.smc"))
                                      : other.filePath(QStringLiteral("second.smc"));
    QVERIFY(::link(image.name().c_str(), qPrintable(second)) == 0);
    QVERIFY(cutOff(second.toStdString(), 61));
    QVERIFY(QFile::exists(second + ".oxj"));
    QVERIFY(QFile::exists(second + ".bak"));
    const QByteArray crashed = fileBytes(image.path);
    {
        RomFile rom;
        std::string error;
        QVERIFY2(rom.open(image.name(), error), error.c_str());
        QCOMPARE(rom.recoveredMessage().empty(), !sameFolder);
        QCOMPARE(fileBytes(image.path), sameFolder ? image.original : crashed);
    }
    RomFile rom;
    std::string error;
    QVERIFY2(rom.open(second.toStdString(), error), error.c_str());
    QCOMPARE(rom.recoveredMessage().empty(), sameFolder); // put back once only
    QCOMPARE(fileBytes(image.path), image.original);
    QVERIFY(!QFile::exists(second + ".oxj"));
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
    const QString temporary =
        QString::fromStdString(BackupSet(ImageSiblings(image.name(), info)).temporaryPath());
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

using Replacements = QList<QPair<int, int>>;

void tst_Journal::fingerprintWithBytesReplaced_data()
{
    QTest::addColumn<Replacements>("instead"); // position, byte; in ascending order
    QTest::newRow("none") << Replacements{};
    QTest::newRow("first byte") << Replacements{{0, 0xFF}};
    QTest::newRow("across a block's end") << Replacements{{31, 1}, {32, 2}, {33, 3}};
    QTest::newRow("two in one block, one in the next") << Replacements{{40, 7}, {47, 8}, {70, 9}};
    QTest::newRow("after the last whole block") << Replacements{{96, 0}, {99, 0xAA}};
    QTest::newRow("one position twice: the later counts") << Replacements{{5, 1}, {5, 2}};
}

// Worked out on a copy with the bytes put in, as the fingerprint of the image before a
// change must be.
void tst_Journal::fingerprintWithBytesReplaced()
{
    QFETCH(Replacements, instead);
    QByteArray bytes(100, '\0'); // three blocks of 32 and 4 bytes
    for (int k = 0; k < bytes.size(); ++k)
        bytes[k] = char(k * 37 + 11);
    QByteArray changed = bytes;
    RollbackJournal::Replaced replaced;
    for (const auto &[at, value] : instead) {
        changed[at] = char(value);
        replaced.emplace_back(std::size_t(at), std::uint8_t(value));
    }
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    QCOMPARE(RollbackJournal::fingerprint(data, std::size_t(bytes.size()), replaced), fingerprint(changed));
    if (instead.isEmpty())
        QCOMPARE(RollbackJournal::fingerprint(data, std::size_t(bytes.size())), fingerprint(bytes));
}

QTEST_GUILESS_MAIN(tst_Journal)
#include "tst_journal.moc"

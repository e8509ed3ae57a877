// What other programs do to an image while it is open: save a new file over its name,
// delete or rename it, write into it, copy its backup back, make it huge, open it a second
// time, hold a lock on it, change its permissions. Each test checks the bytes of every
// file involved afterwards.
#include "rom/RomFile.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/Processes.h"
#include "tools/SampleRom.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::uint32_t kItem1 = 0x155227;

QByteArray sample(std::uint32_t seed)
{
    const std::vector<std::uint8_t> bytes = SampleRom::make(seed);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

Patch patchAt(std::uint32_t offset, std::vector<std::uint8_t> bytes)
{
    Patch patch;
    patch.add(offset, bytes);
    return patch;
}

QByteArray patched(QByteArray image, const Patch &patch)
{
    for (const PatchRun &run : patch.runs()) {
        for (std::size_t i = 0; i < run.bytes.size(); ++i)
            image[int(run.offset + i)] = char(run.bytes[i]);
    }
    return image;
}

QByteArray head(const QString &path, qint64 count)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// Opens path in a child process: as an unprivileged user when this one is root (who may
// read and write anything), so that the file's permissions count. Gives open's error, or
// "opened".
QString openElsewhere(const QString &path, bool unprivileged)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("no pipe");
    const int status = inChild([&] {
        ::close(pipe[0]);
        if (unprivileged && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 3;
        RomFile rom;
        std::string error;
        const std::string said = rom.open(path.toStdString(), error) ? std::string("opened") : error;
        return ::write(pipe[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 4;
    });
    ::close(pipe[1]);
    QByteArray said;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(pipe[0]);
    return exitCode(status) == 0 ? QString::fromLocal8Bit(said)
                                 : QStringLiteral("child status %1").arg(status);
}

} // namespace

class tst_Outside : public QObject
{
    Q_OBJECT

private slots:
    void pathNoLongerNamesTheFile_data();
    void pathNoLongerNamesTheFile();
    void changedInPlace_data();
    void changedInPlace();
    void grownWhileOpen_data();
    void grownWhileOpen();
    void secondCopyOfTheProgram();
    void anotherToolsLock();
    void secondNameOfTheSameFile();
    void permissions_data();
    void permissions();
    void readOnlyFile_data();
    void readOnlyFile();
    void replacedBetweenLookAndOpen();
};

void tst_Outside::pathNoLongerNamesTheFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a new file saved over it") << "saved over";
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("renamed away") << "renamed";
    QTest::newRow("its backup moved back over it") << "backup moved back";
}

void tst_Outside::pathNoLongerNamesTheFile()
{
    // Nothing is written, neither to the file that is open nor to what has its name now,
    // and no backup is made of either; the message says what happened.
    QFETCH(QString, how);
    TestRom rom;
    const QString path = rom.path();
    const QString backup = path + QStringLiteral(".bak");
    QByteArray open = rom.bytes();
    if (how == "backup moved back") {
        QVERIFY(rom.rom().writePatch(patchAt(kItem1, {1, 2})));
        open = rom.bytes();
        QVERIFY(QFile::rename(backup, path + ".old") && QFile::copy(path + ".old", backup));
    }
    const QString moved = path + QStringLiteral(".moved");
    if (how == "saved over") {
        QVERIFY(putFile(path + ".new", sample(2)));
        QVERIFY(::rename(qPrintable(path + ".new"), qPrintable(path)) == 0);
    } else if (how == "deleted") {
        QVERIFY(QFile::remove(path));
    } else if (how == "renamed") {
        QVERIFY(QFile::rename(path, moved));
    } else {
        QVERIFY(::rename(qPrintable(path + ".old"), qPrintable(path)) == 0);
    }
    const QByteArray atPath = fileBytes(path);
    const QByteArray backupBefore = fileBytes(backup);
    QVERIFY(!rom.rom().pathStillNamesFile());

    QVERIFY(!rom.rom().writePatch(patchAt(kItem1 + 100, {9, 9, 9})));
    QCOMPARE(rom.rom().lastFailure(), RomFile::Failure::PathChanged);
    const QString message = QString::fromStdString(rom.rom().lastError());
    QVERIFY2(message.contains(path) && message.contains("nothing was written"), qPrintable(message));
    QVERIFY(!rom.rom().write(kItem1 + 100, 9)); // a single write as well
    QCOMPARE(rom.rom().lastFailure(), RomFile::Failure::PathChanged);

    QCOMPARE(fileBytes(path), atPath);
    QCOMPARE(fileBytes(backup), backupBefore); // none made, none replaced
    QVERIFY(!QFile::exists(backup + ".1"));
    QVERIFY(!QFile::exists(path + ".oxj"));
    if (how == "renamed")
        QCOMPARE(fileBytes(moved), open);
    if (how == "saved over") {
        // What is at the path now opens as itself.
        RomFile now;
        std::string error;
        QVERIFY2(now.open(path.toStdString(), error), error.c_str());
        QCOMPARE(int(now.read(kItem1)), int(quint8(sample(2).at(kItem1))));
    }
}

void tst_Outside::changedInPlace_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another program writes a byte") << "poke";
    QTest::newRow("its backup copied back over it") << "backup copied back";
}

void tst_Outside::changedInPlace()
{
    // The file itself is still the one at the path: a change is written over what the file
    // holds now, and keeps what the other program did.
    QFETCH(QString, how);
    TestRom rom;
    const QByteArray original = rom.bytes();
    QByteArray now = original;
    if (how == "poke") {
        QVERIFY(rom.rom().writePatch(patchAt(kItem1, {1})));
        rom.poke(kItem1 + 500, {0x77});
        now = rom.bytes();
    } else {
        QVERIFY(rom.rom().writePatch(patchAt(kItem1, {1, 2, 3})));
        QVERIFY(putFile(rom.path(), fileBytes(rom.path() + ".bak"))); // in place: same file
    }
    QVERIFY(rom.rom().pathStillNamesFile());
    const Patch next = patchAt(kItem1 + 40, {4, 5});
    QVERIFY2(rom.rom().writePatch(next), rom.rom().lastError().c_str());
    QCOMPARE(rom.bytes(), patched(how == "poke" ? now : original, next));
    QCOMPARE(fileBytes(rom.path() + ".bak"), original);
    QVERIFY(!QFile::exists(rom.path() + ".bak.1")); // one session, one backup
}

void tst_Outside::grownWhileOpen_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("17 MiB") << (qint64(17) << 20);
    QTest::newRow("64 GiB, sparse") << (qint64(64) << 30);
}

void tst_Outside::grownWhileOpen()
{
    // No copy of it is made in memory or as a backup past the size of an image, writes are
    // refused with the reason, and nothing of it changes.
    QFETCH(qint64, size);
    TestRom rom;
    const QByteArray original = rom.bytes();
    if (::truncate(qPrintable(rom.path()), off_t(size)) != 0)
        QSKIP("this file system cannot hold a file that large");
    rom.rom().noticeOutsideChanges();
    QCOMPARE(int(rom.rom().read(kItem1)), int(quint8(original.at(kItem1))));
    QCOMPARE(int(rom.rom().read(RomFile::kEditedEnd - 1)), int(quint8(original.at(RomFile::kEditedEnd - 1))));
    QVERIFY(!rom.rom().writePatch(patchAt(kItem1, {1, 2})));
    QCOMPARE(rom.rom().lastFailure(), RomFile::Failure::Grown);
    QVERIFY2(QString::fromStdString(rom.rom().lastError()).contains("grown"), rom.rom().lastError().c_str());
    QVERIFY(!rom.rom().write(kItem1, 1));
    QCOMPARE(QFileInfo(rom.path()).size(), size);
    QCOMPARE(head(rom.path(), original.size()), original);
    QVERIFY(!QFile::exists(rom.path() + ".bak"));
    QVERIFY(!QFile::exists(rom.path() + ".oxj"));
    // Cut back to an image's size by the other program, it is written again.
    QVERIFY(::truncate(qPrintable(rom.path()), off_t(original.size())) == 0);
    QVERIFY2(rom.rom().writePatch(patchAt(kItem1, {1, 2})), rom.rom().lastError().c_str());
    QCOMPARE(fileBytes(rom.path() + ".bak"), original);
}

void tst_Outside::secondCopyOfTheProgram()
{
    // Another process opening the image while this one has it is refused and writes
    // nothing. A second RomFile of this process (the desktop opening the same image again)
    // shares the lock, which lasts until the last of them closes.
    TestRom rom;
    const QByteArray original = rom.bytes();
    const QString refused = openElsewhere(rom.path(), false);
    QVERIFY2(refused.contains("another program has it open"), qPrintable(refused));

    RomFile again;
    std::string error;
    QVERIFY2(again.open(rom.path().toStdString(), error), error.c_str());
    QVERIFY(again.isSameFile(rom.rom()));
    rom.rom().close();
    QVERIFY(openElsewhere(rom.path(), false).contains("another program has it open"));
    again.close();
    QCOMPARE(openElsewhere(rom.path(), false), QStringLiteral("opened"));
    QCOMPARE(rom.bytes(), original);
    QVERIFY(!QFile::exists(rom.path() + ".bak"));
}

void tst_Outside::anotherToolsLock()
{
    // A tool that holds a POSIX record lock on the image (as editors and databases take)
    // keeps this program from opening it until the lock goes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.smc"));
    QVERIFY(putFile(path, sample(1)));
    int ready[2];
    int release[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
    const pid_t tool = ::fork();
    if (tool == 0) {
        const int fd = ::open(qPrintable(path), O_RDWR);
        struct flock lock {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
        char c = locked ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    QVERIFY(::read(ready[0], &c, 1) == 1 && c == 'y');
    RomFile rom;
    std::string error;
    const bool opened = rom.open(path.toStdString(), error);
    (void)!::write(release[1], &c, 1);
    int status = 0;
    ::waitpid(tool, &status, 0);
    QVERIFY(!opened);
    QVERIFY2(QString::fromStdString(error).contains("another program has it open"), error.c_str());
    QVERIFY2(rom.open(path.toStdString(), error), error.c_str());
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

void tst_Outside::secondNameOfTheSameFile()
{
    // Opened through a second hard link, the image still has the backups and journal of
    // its first name, and the new session's backup moves the older one down beside them.
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.smc"));
    const QString second = dir.filePath(QStringLiteral("second.smc"));
    const QByteArray original = sample(1);
    QVERIFY(putFile(first, original));
    QByteArray afterFirst;
    {
        RomFile rom;
        std::string error;
        QVERIFY(rom.open(first.toStdString(), error));
        QVERIFY(rom.writePatch(patchAt(kItem1, {1})));
        afterFirst = fileBytes(first);
    }
    QVERIFY(::link(qPrintable(first), qPrintable(second)) == 0);
    RomFile rom;
    std::string error;
    QVERIFY(rom.open(second.toStdString(), error));
    QCOMPARE(QString::fromStdString(rom.backupPath()), first + ".bak");
    QCOMPARE(QString::fromStdString(rom.journalPath()), first + ".oxj");
    QVERIFY(rom.writePatch(patchAt(kItem1, {2})));
    QCOMPARE(fileBytes(first + ".bak"), afterFirst);
    QCOMPARE(fileBytes(first + ".bak.1"), original);
    QVERIFY(!QFile::exists(second + ".bak"));
}

void tst_Outside::permissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason");
    QTest::newRow("write only") << 0200 << "cannot be read";
    QTest::newRow("no permissions") << 0000 << "cannot be read";
    QTest::newRow("read only") << 0400 << "cannot be opened for writing";
}

void tst_Outside::permissions()
{
    QFETCH(int, mode);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.smc"));
    QVERIFY(putFile(path, sample(1)));
    const bool root = ::geteuid() == 0;
    if (root) { // the unprivileged user must reach the file and own it
        QVERIFY(::chmod(qPrintable(dir.path()), 0755) == 0);
        QVERIFY(::chown(qPrintable(path), 65534, 65534) == 0);
    }
    QVERIFY(::chmod(qPrintable(path), mode_t(mode)) == 0);
    const QString said = openElsewhere(path, root);
    QVERIFY2(said.contains(reason), qPrintable(said));
    ::chmod(qPrintable(path), 0600);
    QCOMPARE(fileBytes(path), sample(1));
}

void tst_Outside::readOnlyFile_data()
{
    QTest::addColumn<bool>("beforeOpen");
    QTest::newRow("made read-only while open") << false;
    QTest::newRow("read-only when opened (as root)") << true;
}

void tst_Outside::readOnlyFile()
{
    // The file's permissions say no one is to write it. A handle that may write it anyway
    // (root's, or one opened before the change) writes nothing unless the user says so.
    QFETCH(bool, beforeOpen);
    if (beforeOpen && ::geteuid() != 0)
        QSKIP("only root opens a read-only file for writing");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.smc"));
    const QByteArray original = sample(1);
    QVERIFY(putFile(path, original));
    if (beforeOpen)
        QVERIFY(::chmod(qPrintable(path), 0444) == 0);
    RomFile rom;
    std::string error;
    QVERIFY2(rom.open(path.toStdString(), error), error.c_str());
    if (!beforeOpen)
        QVERIFY(::chmod(qPrintable(path), 0444) == 0);

    const Patch change = patchAt(kItem1, {7, 8});
    QVERIFY(!rom.writePatch(change)); // nobody to ask
    QCOMPARE(rom.lastFailure(), RomFile::Failure::ReadOnly);
    QVERIFY2(QString::fromStdString(rom.lastError()).contains("read-only"), rom.lastError().c_str());
    QStringList asked;
    bool answer = false;
    rom.confirmReadOnlyWrite = [&](const std::string &reason) {
        asked.append(QString::fromStdString(reason));
        return answer;
    };
    QVERIFY(!rom.writePatch(change));
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(path) && asked[0].contains("read-only"), qPrintable(asked[0]));
    QCOMPARE(fileBytes(path), original);
    QVERIFY(!QFile::exists(path + ".bak"));

    answer = true;
    QVERIFY(rom.writePatch(change));
    QVERIFY(rom.writePatch(patchAt(kItem1 + 10, {9})));
    QCOMPARE(asked.size(), 2); // asked once more, then not again this session
    QCOMPARE(fileBytes(path), patched(patched(original, change), patchAt(kItem1 + 10, {9})));
    QCOMPARE(fileBytes(path + ".bak"), original);
    struct stat info {
    };
    QVERIFY(::stat(qPrintable(path), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0444); // still read-only
}

namespace
{

// Saves a short file over the image's name just before the program opens it.
class SwapBeforeOpen : public FileIo
{
public:
    explicit SwapBeforeOpen(QString path) : m_path(std::move(path)) {}
    int open(const std::string &path, int flags, mode_t mode) override
    {
        if (QString::fromStdString(path) == m_path && !m_done) {
            m_done = true;
            putFile(m_path + ".short", sample(3).left(0x10000));
            ::rename(qPrintable(m_path + ".short"), qPrintable(m_path));
        }
        return FileIo::open(path, flags, mode);
    }

private:
    QString m_path;
    bool m_done = false;
};

} // namespace

void tst_Outside::replacedBetweenLookAndOpen()
{
    // The file opened is the one judged: a short file saved over the name after the
    // program looked at it is refused as too short, and is neither written nor extended.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("swapped.smc"));
    QVERIFY(putFile(path, sample(1)));
    RomFile rom;
    rom.setFileIo(std::make_shared<SwapBeforeOpen>(path));
    std::string error;
    QVERIFY(!rom.open(path.toStdString(), error));
    QVERIFY2(QString::fromStdString(error).contains("too short"), error.c_str());
    QCOMPARE(fileBytes(path), sample(3).left(0x10000));
}

QTEST_GUILESS_MAIN(tst_Outside)
#include "tst_outside.moc"

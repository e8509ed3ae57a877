/*
 * Exercises OutputFiles, and at the end InputFile, on real files in a temporary folder made anew
 * for every test run. Files go out either through the one-call OutputFiles::write or as a set,
 * where add() is called for each file and commit() then gives them their names. Failures are
 * provoked by a FaultyIo handed to the set, a small full disk, a lock held by another process or a
 * child killed midway. A test then checks the error text and also the folder itself: old contents
 * intact, and no name in the listing that was not expected.
 */
#include "rom/InputFile.h"
#include "rom/OutputFiles.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/FullDisk.h"
#include "tests/rom/Processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Copies exactly the characters, without QByteArray's closing null: "old" becomes 3 bytes, not 4.
std::vector<std::uint8_t> bytesOf(const QByteArray &text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Gives the path as UTF-8. The string returned is a temporary, so its c_str() may go straight into
// a system call but must not be kept beyond that statement.
std::string local(const QString &path)
{
    return path.toStdString();
}

// The names in folder, hidden ones too: a failed write leaves no temporary behind.
QStringList entries(const QString &folder)
{
    // Hidden is needed because the temporaries start with a dot, and System because pipes are
    // otherwise left out, which refusesWhatIsNotAFile relies on. Sorting by name lets the tests
    // compare whole lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data first fills the table whose
// rows the slot of the same name is run with, once per row. The class has no fields, so nothing
// passes from one test or row to the next.
class tst_OutputFiles : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeAndKeepsTheMode();
    void replacesALinkAndLeavesWhatItLedTo();
    void neverOverAHeldImage_data();
    void neverOverAHeldImage();
    void refusesWhatIsNotAFile();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void fullDiskLeavesTheOldFile();
    void aSetIsRenamedOnlyWhenWhole();
    void aKilledSetLeavesWholeFilesAndTheNextClearsUp_data();
    void aKilledSetLeavesWholeFilesAndTheNextClearsUp();
    void aLargeSetWaitsForTheDiskOnce_data();
    void aLargeSetWaitsForTheDiskOnce();
    void readerRefusesPipesAndHugeFiles_data();
    void readerRefusesPipesAndHugeFiles();
};

void tst_OutputFiles::replacesWholeAndKeepsTheMode()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("table.csv"));
    QVERIFY(putFile(target, "old"));
    // 0640 is not what a umask of 022 gives a new file (0644), so a replacement made with default
    // permissions would show.
    QVERIFY(::chmod(local(target).c_str(), 0640) == 0);
    std::string error;
    QVERIFY2(OutputFiles::write(local(target), bytesOf("new content"), error), error.c_str());
    QCOMPARE(fileBytes(target), QByteArray("new content"));
    struct stat info {
    };
    QVERIFY(::stat(local(target).c_str(), &info) == 0);
    // 07777 drops the file type from st_mode and keeps the permission bits with setuid, setgid and
    // sticky.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));

    // A new file gets what the user's umask gives any new file.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("fresh.csv"));
    // The result is kept and checked only after the umask is put back: QVERIFY returns from the
    // function when it fails, and would leave the changed mask to the tests that follow.
    const bool written = OutputFiles::write(local(fresh), bytesOf("x"), error);
    ::umask(mask);
    QVERIFY(written);
    QVERIFY(::stat(local(fresh).c_str(), &info) == 0);
    // 0666 without the bits of 022 is 0644.
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("fresh.csv"), QStringLiteral("table.csv")}));
}

void tst_OutputFiles::replacesALinkAndLeavesWhatItLedTo()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.smc"));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    QVERIFY(putFile(other, "another image"));
    QVERIFY(QFile::link(other, link));
    std::string error;
    QVERIFY2(OutputFiles::write(local(link), bytesOf("picture"), error), error.c_str());
    // The link's own entry is replaced, not the file behind it: writing through the link would
    // have put "picture" into other.smc.
    QCOMPARE(fileBytes(other), QByteArray("another image"));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(link), QByteArray("picture"));
}

void tst_OutputFiles::neverOverAHeldImage_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("otherProgram");
    // Two holders times three routes gives six rows, named like "this program, hard link".
    for (const bool other : {false, true}) {
        const char *who = other ? "another program" : "this program";
        for (const char *route : {"name", "hard link", "symbolic link"})
            QTest::addRow("%s, %s", who, route) << QString::fromLatin1(route) << other;
    }
}

void tst_OutputFiles::neverOverAHeldImage()
{
    QFETCH(QString, route);
    QFETCH(bool, otherProgram);
    QTemporaryDir dir;
    // Declared after dir, so an image held to the end is let go before the folder is removed. Only
    // the rows for this program fill it.
    std::unique_ptr<TestRom> mine;
    QString image = dir.filePath(QStringLiteral("b.smc"));
    if (otherProgram) {
        QVERIFY(putFile(image, QByteArray(4096, 'R')));
    } else {
        mine = std::make_unique<TestRom>();
        image = mine->path();
    }
    const QByteArray before = fileBytes(image);
    std::unique_ptr<LockHolder> holder;
    if (otherProgram) {
        holder = std::make_unique<LockHolder>(image);
        // The refusal proves something only if the lock is already in place, so the holder has to
        // confirm it before the write is tried.
        QVERIFY(holder->holding());
    }
    QString target = image;
    if (route == QLatin1String("hard link")) {
        // A hard link is a second name for the same file, so comparing paths cannot reveal that
        // the image is held. link() does not cross file systems, so the image and dir must be on
        // the same one.
        target = dir.filePath(QStringLiteral("same.png"));
        QVERIFY(::link(local(image).c_str(), local(target).c_str()) == 0);
    } else if (route == QLatin1String("symbolic link")) {
        target = dir.filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(image, target));
    }
    // Taken from the target's folder, not from dir: on the "name" route for this program the
    // target is the TestRom's own path.
    const QStringList names = entries(QFileInfo(target).absolutePath());
    std::string error;
    QVERIFY(!OutputFiles::write(local(target), bytesOf("a picture"), error));
    // Checking the reason keeps a write that failed for some unrelated cause from passing as a
    // refusal.
    QVERIFY2(error.find("open for editing") != std::string::npos, error.c_str());
    QCOMPARE(fileBytes(image), before);
    QCOMPARE(entries(QFileInfo(target).absolutePath()), names);
    QCOMPARE(QFileInfo(target).isSymLink(), route == QLatin1String("symbolic link"));

    // Once nobody holds it, it is an ordinary file again.
    holder.reset();
    // In the rows for another program this is already empty and the image is a plain file in dir,
    // so the second write below still has something to replace.
    mine.reset();
    if (otherProgram)
        QVERIFY2(OutputFiles::write(local(target), bytesOf("a picture"), error), error.c_str());
}

void tst_OutputFiles::refusesWhatIsNotAFile()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    QVERIFY(::mkfifo(local(fifo).c_str(), 0600) == 0);
    std::string error;
    QVERIFY(!OutputFiles::write(local(fifo), bytesOf("x"), error));
    QVERIFY2(error.find("not a regular file") != std::string::npos, error.c_str());
    QVERIFY(!OutputFiles::write(local(dir.path()), bytesOf("x"), error));
    // Compared whole, with the same string used for both calls: the second message must replace
    // the one about the pipe, not be added to it.
    QCOMPARE(error, std::string("it is a folder"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("pipe.png")});
}

void tst_OutputFiles::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<int>("failingByte"); // 0: the sync fails instead
    // The first file takes bytes 1 to 10000, so 1 becomes byte 10001, the first of the second
    // file, and 5000 becomes byte 15000, its middle. For 0 the second sync fails instead.
    QTest::newRow("first byte") << 1;
    QTest::newRow("half-way") << 5000;
    QTest::newRow("sync") << 0;
}

void tst_OutputFiles::failedWriteLeavesTheOldFile()
{
    QFETCH(int, failingByte);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("sprite-0000.png"));
    const QString second = dir.filePath(QStringLiteral("sprite-0001.png"));
    QVERIFY(putFile(first, "old 0"));
    QVERIFY(putFile(second, "old 1"));
    auto io = std::make_shared<FaultyIo>(std::string());
    if (failingByte > 0)
        io->failNthWrite(10000 + failingByte, 1 << 20); // in the second file
    else
        io->failNthSync(2);
    {
        OutputFiles files(io);
        // The failure may surface in add() or only in commit(). Chaining the calls stops at the
        // first that fails and leaves open which one it is, as long as the set does not succeed.
        bool ok = files.add(local(first), std::vector<std::uint8_t>(10000, 1)) &&
                  files.add(local(second), std::vector<std::uint8_t>(10000, 2));
        ok = ok && files.commit();
        QVERIFY(!ok);
        QCOMPARE(QString::fromStdString(files.failedPath()), second);
        QVERIFY2(files.error().find("left as it was") != std::string::npos, files.error().c_str());
        // The first file was written without trouble and must still hold its old content: one
        // failure holds back the whole set.
        QCOMPARE(fileBytes(first), QByteArray("old 0"));
        QCOMPARE(fileBytes(second), QByteArray("old 1"));
    }
    // The failed set's temporaries went with it.
    QCOMPARE(entries(dir.path()),
             (QStringList{QStringLiteral("sprite-0000.png"), QStringLiteral("sprite-0001.png")}));
}

void tst_OutputFiles::fullDiskLeavesTheOldFile()
{
    QTemporaryDir dir;
    // The first callback puts the old file in place, the second tries to replace it. The second
    // returns an int, where QVERIFY cannot be used, so it reports by number: 0 for success, 1 to 4
    // for the check that failed.
    const int status = onFullDisk(
        dir.path(),
        [](const std::string &folder) { return putFile(QString::fromStdString(folder + "/old.png"), "old"); },
        [](const std::string &folder) {
            std::string error;
            const QString old = QString::fromStdString(folder + "/old.png");
            if (OutputFiles::write(folder + "/old.png", std::vector<std::uint8_t>(8192, 7), error))
                return 1; // a full disk took it
            if (error.find("No space left") == std::string::npos)
                return 2;
            if (fileBytes(old) != "old")
                return 3;
            // "filler" is not made by this test but belongs to the full disk. Any further name
            // would be a temporary left behind.
            if (entries(QString::fromStdString(folder)) != QStringList({"filler", "old.png"}))
                return 4;
            return 0;
        });
    // Has to come before the comparison with 0, or a machine that cannot run the test would count
    // as a failure.
    if (status == 77)
        QSKIP("this machine allows no mount namespace of a test's own for a small full disk");
    QCOMPARE(status, 0);
}

void tst_OutputFiles::aSetIsRenamedOnlyWhenWhole()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png"));
    const QString b = dir.filePath(QStringLiteral("b.png"));
    QVERIFY(putFile(a, "old a"));
    {
        // The block ends the set without a commit, so the checks after it see what its destructor
        // leaves: the old a.png and no temporary for the new one.
        OutputFiles files;
        QVERIFY(files.add(local(a), bytesOf("new a")));
        // The second file cannot be made: a folder has its name.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b.png")));
        QVERIFY(!files.add(local(b), bytesOf("new b")));
        QCOMPARE(files.error(), std::string("it is a folder"));
    }
    QCOMPARE(fileBytes(a), QByteArray("old a"));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));

    // Frees the name again, so that the same two files can now go through as a set.
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("b.png")));
    OutputFiles files;
    QVERIFY(files.add(local(a), bytesOf("new a")) && files.add(local(b), bytesOf("new b")));
    // Until the commit, nothing has its name.
    QCOMPARE(fileBytes(a), QByteArray("old a"));
    QVERIFY(!QFileInfo::exists(b));
    QVERIFY2(files.commit(), files.error().c_str());
    QCOMPARE(fileBytes(a), QByteArray("new a"));
    QCOMPARE(fileBytes(b), QByteArray("new b"));
    // Just a.png and b.png, even though the set object still exists: after a commit no temporary
    // waits for the destructor.
    QCOMPARE(entries(dir.path()).size(), 2);
}

void tst_OutputFiles::aKilledSetLeavesWholeFilesAndTheNextClearsUp_data()
{
    // Names beside the killed set's temporaries (%1 the killed process, %2 this one): what the
    // next set into the folder removes is only what the program names its temporaries, made
    // by a process that is gone, as plain files.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, folder, link
    QTest::addColumn<bool>("removed");
    // With a killed process 4321 this becomes .oxwing-4321-7-a1b2c3.tmp: process number, a second
    // number, then lower-case hexadecimal. The rows below each change one thing about the name,
    // the process or the kind of entry, and must survive.
    QTest::newRow("a temporary of the killed set") << ".oxwing-%1-7-a1b2c3.tmp"
                                                   << "file" << true;
    QTest::newRow("a temporary of a running process") << ".oxwing-%2-0-ff.tmp"
                                                      << "file" << false;
    // Process 1 is always running but usually belongs to root, so an ordinary user may be refused
    // when signalling it. A refusal must not be taken for a process that is gone.
    QTest::newRow("a temporary of process 1") << ".oxwing-1-0-ff.tmp"
                                              << "file" << false;
    QTest::newRow("a folder of that name") << ".oxwing-%1-8-ff.tmp"
                                           << "folder" << false;
    QTest::newRow("a link of that name") << ".oxwing-%1-9-ff.tmp"
                                         << "link" << false;
    QTest::newRow("another ending") << ".oxwing-%1-0-ff.tmp.png"
                                    << "file" << false;
    QTest::newRow("not hidden") << "oxwing-%1-0-ff.tmp"
                                << "file" << false;
    QTest::newRow("words, not numbers") << ".oxwing-notes.tmp"
                                        << "file" << false;
    QTest::newRow("capital hexadecimal") << ".oxwing-%1-0-FF.tmp"
                                         << "file" << false;
    QTest::newRow("a part missing") << ".oxwing-%1-ff.tmp"
                                    << "file" << false;
    QTest::newRow("the user's picture") << "group-001.png"
                                        << "file" << false;
}

void tst_OutputFiles::aKilledSetLeavesWholeFilesAndTheNextClearsUp()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png")), b = dir.filePath(QStringLiteral("b.png"));
    QVERIFY(putFile(a, "old a") && putFile(b, "old b"));
    // Killed between two sets: the first renamed, the second written under its temporaries.
    pid_t child = 0;
    // Carries the child's process number back, since inChild returns only a status and the number
    // is needed to recognise the temporaries.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    // SIGKILL ends the child without running destructors, so the second set cannot clear up after
    // itself. A return of 1, 2 or 3 means the child was not killed as planned, and killed(status)
    // then fails the test.
    const int status = inChild([&] {
        ::close(ready[0]);
        const pid_t self = ::getpid();
        (void)::write(ready[1], &self, sizeof self);
        OutputFiles first;
        if (!first.add(local(a), bytesOf("new a")) || !first.commit())
            return 1;
        OutputFiles second;
        if (!second.add(local(b), bytesOf("new b")) ||
            !second.add(local(dir.filePath(QStringLiteral("c.png"))), bytesOf("new c")))
            return 2;
        ::raise(SIGKILL);
        return 3;
    });
    ::close(ready[1]);
    // The parent's writing end is closed by now, so if the child sent nothing the read ends with 0
    // bytes instead of waiting for ever.
    QCOMPARE(::read(ready[0], &child, sizeof child), ssize_t(sizeof child));
    ::close(ready[0]);
    QVERIFY(killed(status));
    // Each file whole, new or old; the second set's temporaries are left.
    QCOMPARE(fileBytes(a), QByteArray("new a"));
    QCOMPARE(fileBytes(b), QByteArray("old b"));
    QStringList left;
    for (const QString &entry : entries(dir.path())) {
        long process = 0;
        // temporaryName both recognises the pattern and hands back the process number in the name,
        // which ties the entry to this child.
        if (OutputFiles::temporaryName(entry.toStdString(), process) && process == long(child))
            left << entry;
    }
    // One each for b.png and c.png. The first set was committed and left none.
    QCOMPARE(left.size(), 2);

    // Works on a copy of name, as replace() changes the string in place. A name without
    // placeholders, such as group-001.png, comes through unchanged.
    const QString other = dir.filePath(QString(name)
                                           .replace(QLatin1String("%1"), QString::number(child))
                                           .replace(QLatin1String("%2"), QString::number(::getpid())));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(other));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(b, other));
    else
        QVERIFY(putFile(other, "someone's"));

    // The next file written into the folder clears up after the killed set.
    std::string error;
    QVERIFY2(OutputFiles::write(local(dir.filePath(QStringLiteral("d.png"))), bytesOf("new d"), error),
             error.c_str());
    for (const QString &entry : left)
        QVERIFY2(!QFileInfo::exists(dir.filePath(entry)), qPrintable(entry));
    // exists() follows links and would say no for one whose target is missing, so isSymLink() is
    // asked too: what counts is whether the entry itself is there.
    QCOMPARE(QFileInfo(other).exists() || QFileInfo(other).isSymLink(), !removed);
    QCOMPARE(fileBytes(a), QByteArray("new a"));
    QCOMPARE(fileBytes(b), QByteArray("old b"));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("d.png"))), QByteArray("new d"));
}

void tst_OutputFiles::aLargeSetWaitsForTheDiskOnce_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("made to last") << false;
    QTest::newRow("the disk fails") << true;
}

void tst_OutputFiles::aLargeSetWaitsForTheDiskOnce()
{
    // A set as large as a folder of pictures: one sync of the file system for all of it and
    // one of the folder, where a sync of each file waited for the disk each time; when that
    // one sync fails, no file takes its name.
    QFETCH(bool, fails);
    QTemporaryDir dir;
    // Derived from the constant, so the set stays above the single-sync threshold if that is
    // changed.
    const int count = int(OutputFiles::kOneSync) + 4;
    QStringList names;
    for (int n = 0; n < count; ++n) {
        // Padded to four digits, as in sprite-0007.png, so that sorting by name gives the order of
        // creation. The comparison of entries() with names below depends on it.
        names << QStringLiteral("sprite-%1.png").arg(n, 4, 10, QLatin1Char('0'));
        // Even numbers replace an existing file and odd ones create a new file, so both cases are
        // in the same set.
        if (n % 2 == 0)
            QVERIFY(putFile(dir.filePath(names.back()), "old"));
    }
    const QStringList before = entries(dir.path());
    auto io = std::make_shared<FaultyIo>(std::string());
    if (fails)
        io->failFileSystemSyncs();
    {
        OutputFiles files(io);
        // Each file holds its own name, so contents that ended up under the wrong name would be
        // noticed.
        for (int n = 0; n < count; ++n)
            QVERIFY(files.add(local(dir.filePath(names[n])), bytesOf(names[n].toLatin1())));
        QCOMPARE(files.commit(), !fails);
        QCOMPARE(io->fileSystemSyncs(), 1);
        if (fails) {
            // The sync covers all the files at once, so the failure is reported for the folder and
            // not for any one picture.
            QCOMPARE(QString::fromStdString(files.failedPath()), dir.path());
            QVERIFY2(files.error().find("left as it was") != std::string::npos, files.error().c_str());
        } else {
            QCOMPARE(io->fileSyncs(), 1); // the folder, once its entries are renamed
        }
    }
    if (fails) {
        // Checked after the block, once the set is destroyed: the odd-numbered files must not have
        // appeared, and no temporary may remain.
        QCOMPARE(entries(dir.path()), before);
        for (int n = 0; n < count; n += 2)
            QCOMPARE(fileBytes(dir.filePath(names[n])), QByteArray("old"));
    } else {
        QCOMPARE(entries(dir.path()), names);
        for (int n = 0; n < count; ++n)
            QCOMPARE(fileBytes(dir.filePath(names[n])), names[n].toLatin1());
    }
}

void tst_OutputFiles::readerRefusesPipesAndHugeFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pipe") << "pipe"
                          << "not a regular file";
    // 200 times 2^30 is 214,748,364,800, and the limit of 4 MiB is the 4u << 20 passed to read().
    QTest::newRow("sparse 200 GB") << "sparse"
                                   << "it is 214,748,364,800 bytes, more than a table can be (at most 4 MiB)";
    QTest::newRow("folder") << "folder"
                            << "it is a folder, not a file";
    QTest::newRow("link to nothing") << "dangling"
                                     << "link to a file that does not exist";
}

void tst_OutputFiles::readerRefusesPipesAndHugeFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    if (kind == QLatin1String("pipe")) {
        QVERIFY(::mkfifo(local(path).c_str(), 0600) == 0);
    } else if (kind == QLatin1String("sparse")) {
        const int fd = ::open(local(path).c_str(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        // The cast comes before the shift because 200 << 30 does not fit an int. ftruncate sets
        // the length without writing data, so the file takes up hardly any disk space.
        const bool grown = ::ftruncate(fd, off_t(200) << 30) == 0;
        ::close(fd);
        if (!grown)
            QSKIP("the temporary folder's file system holds no sparse file of 200 GB");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in.csv")));
    } else {
        // "gone" is never created, so the link leads nowhere.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    QElapsedTimer timer;
    timer.start();
    // "a table" is worked into the message, as in "more than a table can be".
    QVERIFY(!InputFile::read(local(path), 4u << 20, "a table", bytes, error));
    // Neither a pipe without a writer nor a file larger than memory holds it up.
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY2(error.find(expected.toStdString()) != std::string::npos, error.c_str());
    QVERIFY(bytes.empty());
}

// Builds a main() without a GUI, so the tests need no display. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_OutputFiles)
#include "tst_outputfiles.moc"

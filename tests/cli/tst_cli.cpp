// oxwing-cli driven as a process: what it prints, where, and its exit status.
#include "tests/cli/CliProcess.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"
#include "tests/rom/Processes.h"
#include "tools/SampleRom.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Run = CliRun;

// A run that crashes or outlasts runProgram's two minutes comes back with status -1. No comparison
// in this suite expects that value, so a hang or a crash shows up as a failed status.
Run cli(const QStringList &args)
{
    return runCli(args);
}

// Gives back the path written, or an empty string when the file cannot be opened. The same seed
// gives the same bytes: patchRoundTrip and diffNamesRecords make two samples with seed 1 and count
// on them being equal until one is poked. Another seed stands for another image.
QString writeSample(const QTemporaryDir &dir, const QString &name, std::uint32_t seed = 1,
                    bool headered = true)
{
    std::vector<std::uint8_t> bytes = SampleRom::make(seed);
    // Without its first 0x200 bytes the file begins at the game data: 3,146,240 bytes become
    // 3,145,728, and whatever lay at file offset n now lies at n - 0x200. Tests that run on both
    // layouts shift their offsets for this.
    if (!headered)
        bytes.erase(bytes.begin(), bytes.begin() + 0x200);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The write is buffered; the file is flushed and closed when it goes out of scope at the
    // return, so the program started next finds all the bytes.
    file.write(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return path;
}

} // namespace

// Qt Test runs the private slots in turn and, before a test that has one, the _data slot of the
// same name, whose rows it then goes through. Tests that need files make them in a QTemporaryDir
// of their own, which goes away with the test, so none depends on another having run. The build
// has to define OXWING_CLI and OXWING_MAKESAMPLE as the paths of the two programs.
class tst_Cli : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void infoTellsTheLayout_data();
    void infoTellsTheLayout();
    void infoRefusesWhatNoImageIs_data();
    void infoRefusesWhatNoImageIs();
    void infoOfAMissingFile();
    void cutOffChangeIsPutBackFirst_data();
    void cutOffChangeIsPutBackFirst();
    void journalOfAnotherFileRefusesTheRead();
    void makesampleHelp();
    void patchRoundTrip_data();
    void patchRoundTrip();
    void refusedPatchWritesNothing();
    void diffNamesRecords();
    void diffCannotCompare_data();
    void diffCannotCompare();
    void checksumFix();
    void checksumExitsAsCmpDoes_data();
    void checksumExitsAsCmpDoes();
    void tableExportThenImport_data();
    void tableExportThenImport();
    void changedLabelsAreNamed();
    void tableImportRefused_data();
    void tableImportRefused();
    void expandedImageKeepsItsHeaderAbove4MiB();
    void readsRefuseWhatIsNoImage_data();
    void readsRefuseWhatIsNoImage();
    void refusedBeforeWritingSaysNothingWasWritten();
    void textDecodesABlock_data();
    void textDecodesABlock();
    void textWrapsAtItsBanksEnd();
    void outputsNeverReplaceAHeldImage_data();
    void outputsNeverReplaceAHeldImage();
};

// The columns out and err hold a piece of what the stream must contain, and an empty one means
// that the stream must be empty. Status 0 goes with help on standard output, 2 with wrong usage, 1
// with a command line that was accepted but whose files are not there.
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
    // What starts with a dash is an option, not a command, even where no command comes first.
    QTest::newRow("unknown option alone") << QStringList{"--frobnicate"} << 2 << ""
                                          << "oxwing-cli: unknown option '--frobnicate'";
    QTest::newRow("missing argument") << QStringList{"info"} << 2 << ""
                                      << "Usage: oxwing-cli info IMAGE";
    QTest::newRow("one argument too many") << QStringList{"info", "a", "b"} << 2 << ""
                                           << "Usage: oxwing-cli info";
    // A group word's help lists the help of each command in it.
    QTest::newRow("patch --help") << QStringList{"patch", "--help"} << 0
                                  << "Usage: oxwing-cli patch make ORIGINAL IMAGE OUT\n"
                                  << "";
    QTest::newRow("sprite --help") << QStringList{"sprite", "--help"} << 0
                                   << "Usage: oxwing-cli sprite import IMAGE N|all IN [--nearest]\n"
                                   << "";
    QTest::newRow("two group words --help")
        << QStringList{"sprite", "group", "--help"} << 0 << "Usage: oxwing-cli sprite group import"
        << "";
    QTest::newRow("a group word alone") << QStringList{"sprite"} << 2 << ""
                                        << "oxwing-cli: 'sprite' needs a further word";
    QTest::newRow("two group words alone") << QStringList{"sprite", "group", "x"} << 2 << ""
                                           << "oxwing-cli: 'sprite group' needs a further word";
    // An option a command does not take is wrong usage, before any file is looked at.
    const QStringList commands[] = {{"info", "a.smc"},
                                    {"diff", "a.smc", "b.smc"},
                                    {"patch", "make", "a.smc", "b.smc", "p.ips"},
                                    {"patch", "apply", "a.smc", "p.ips"},
                                    {"checksum", "a.smc"},
                                    {"export", "items", "a.smc", "-"},
                                    {"import", "items", "a.smc", "t.csv"},
                                    {"sprite", "export", "a.smc", "1", "s.png"},
                                    {"sprite", "import", "a.smc", "1", "s.png"},
                                    {"sprite", "group", "export", "a.smc", "1", "s.png"},
                                    {"sprite", "group", "import", "a.smc", "1", "s.png"},
                                    {"text", "a.smc", "C10000"}};
    // These command lines are complete but for the option added to them, so the message can come
    // from nothing else. None of the files exists for the test; a command that looked at them
    // first would end with 1 and name a file, not with 2.
    for (const QStringList &command : commands) {
        // How many leading words make up the command's name: "sprite group export" has 3, "patch
        // make" 2, "info" 1. The look at the second word comes first because the group commands
        // begin with "sprite" as well and would otherwise count as 2. A command added to the list
        // needs at least two entries, or command[1] is out of range.
        const int wordCount = command[1] == "group"                             ? 3
                              : command[0] == "patch" || command[0] == "sprite" ? 2
                                                                                : 1;
        const QString words = command.mid(0, wordCount).join(' ');
        // The two lines are looked for as one piece: the complaint, then at once the usage of the
        // very command that was typed, with all its words.
        QTest::addRow("%s --bogus", qPrintable(words))
            << (QStringList(command) << "--bogus") << 2 << ""
            << QStringLiteral("oxwing-cli: unknown option '--bogus'\nUsage: oxwing-cli %1").arg(words);
    }
    // A flag may be given more than once, as one: the command goes on to look at its files.
    for (const char *words : {"sprite import", "sprite group import"}) {
        // The missing file is the proof here: status 1 and none.smc named mean that the second
        // --nearest got through the reading of the options, where a refusal would have ended with
        // 2.
        QTest::addRow("%s --nearest twice", words) << (QString::fromLatin1(words).split(' ') << "none.smc"
                                                                                             << "3"
                                                                                             << "s.png"
                                                                                             << "--nearest"
                                                                                             << "--nearest")
                                                   << 1 << ""
                                                   << "oxwing-cli: none.smc: No such file or directory";
    }
    // If "-out.smc" were taken for an option, the run would end with 2. It ends with 1 at the
    // missing patch, which also fixes the order: the patch is opened before the image, since
    // none.smc is missing too and is not the one named.
    QTest::newRow("an option's value may start with -")
        << QStringList{"patch", "apply", "none.smc", "none.ips", "-o", "-out.smc"} << 1 << ""
        << "oxwing-cli: none.ips: No such file or directory";
}

// Runs one row and checks both streams, so that help never leaks to standard error and a complaint
// never to standard output.
void tst_Cli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = cli(args);
    QCOMPARE(run.status, status);
    // An empty text needs a branch of its own: contains("") is true of any output and would let
    // stray text through.
    if (out.isEmpty())
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    else
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
    if (err.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
}

// The two sizes differ by the 512 bytes of the header (3,146,240 - 3,145,728), while the game data
// is 3 MiB in both rows.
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

// The title is asked for in both layouts: it lies 0x200 bytes further on in the headered file, so
// finding it in both shows that the layout was not just reported but used.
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

// In the refused rows %1 stands for the image's path, filled in by the test. The row with another
// title is there for the opposite reason: info must still read an image that looks wrong.
void tst_Cli::infoRefusesWhatNoImageIs_data()
{
    QTest::addColumn<QByteArray>("content"); // or "<title>" for the sample with another title
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text"); // what standard error (1) or output (0) holds
    QTest::newRow("a script of 2.6 kB")
        << QByteArray(2600, 'x') << 1
        << "oxwing-cli: %1: it is too short to be an Earthbound ROM (2,600 bytes; the edited tables";
    // 17 << 20 is 17 MiB, the 17,825,792 bytes that the message has to count.
    QTest::newRow("larger than any image")
        << QByteArray(17 << 20, '\0') << 1
        << "oxwing-cli: %1: it is 17,825,792 bytes, more than an Earthbound ROM";
    // Its title is what a user asks info to see.
    QTest::newRow("an image with another title") << QByteArray("<title>") << 0 << "title: XXXXX BOUND";
}

void tst_Cli::infoRefusesWhatNoImageIs()
{
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QString image = dir.filePath(QStringLiteral("x.smc"));
    // The marker, not file content: this row needs a whole sample in which the first five letters
    // of the title are overwritten, so that "EARTH BOUND" reads "XXXXX BOUND".
    if (content == "<title>") {
        image = writeSample(dir, QStringLiteral("x.smc"));
        QFile file(image);
        // The title begins at 0xFFC0 of the game data, and 0x200 is added for the sample's header.
        // ReadWrite keeps the rest of the file; WriteOnly would have emptied it.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(0x200 + 0xFFC0) && file.write("XXXXX") == 5);
    } else {
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    const Run run = cli({QStringLiteral("info"), image});
    QCOMPARE(run.status, status);
    if (status == 0) {
        QVERIFY2(run.out.contains(text), qPrintable(run.out));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        // The start of the message is compared, path included, so the name of the program and of
        // the file must come before the reason.
        QVERIFY2(run.err.startsWith(QString(text).arg(image)), qPrintable(run.err));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    }
}

// Compares the whole message, not a piece of it; trimmed() takes off the line end alone, so a
// second line of complaint would fail here.
void tst_Cli::infoOfAMissingFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.smc"));
    const Run run = cli({QStringLiteral("info"), missing});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.trimmed(), QStringLiteral("oxwing-cli: %1: No such file or directory").arg(missing));
    QVERIFY(run.out.isEmpty());
}

// The program is started with the temporary folder as its working directory. Were an option taken
// for the output's name, the file would land there, where the listing at the end finds it.
void tst_Cli::makesampleHelp()
{
    QTemporaryDir dir;
    for (const char *help : {"--help", "-h"}) {
        const CliRun run = runProgram(QStringLiteral(OXWING_MAKESAMPLE), {QLatin1String(help)}, dir.path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(QLatin1String("Usage: ")) && run.out.contains(QLatin1String("OUT.smc")),
                 qPrintable(run.out));
    }
    const CliRun run = runProgram(QStringLiteral(OXWING_MAKESAMPLE), {QStringLiteral("--frob")}, dir.path());
    // An unknown option is wrong usage, with the same status that oxwing-cli gives for it.
    QCOMPARE(run.status, 2);
    // Neither was taken for the name of the file to write.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace
{

// A file that cannot be opened reads as an empty array, the same as an empty file.
// checksumExitsAsCmpDoes uses this: in its missing and folder rows both readings are empty and so
// compare equal.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites bytes in place and leaves the file's length alone as long as they fit in it. The
// offset counts from the start of the file, header included. A failed QVERIFY here marks the test
// as failed but returns from this function alone; the test that called it goes on.
void poke(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek(offset);
    file.write(bytes);
}

// A file offset in a headered image: the item table at 0x155200, 39 bytes a record, the cost at
// byte 26 of it. That is 0x155200 + 195 + 26 = 0x1552DD. The cost is two bytes, low one first, so
// the "\x10\x27" poked here by several tests is 0x2710, or 10000.
constexpr qint64 kItem5Cost = 0x155200 + 39 * 5 + 26;

// Item 1's record and the one after it, as a change of 40 bytes.
constexpr std::uint32_t kCutOffAt = 0x155227;
// Item 1's record is the 39 bytes from 0x155227, so 40 reach one byte into item 2's. The length
// must stay below 256 as long as cutOffChangeIsPutBackFirst writes it into its patch as a zero
// byte and one byte.
constexpr int kCutOffLength = 40;

// Kills a change of 40 bytes to the image half way, as a crash would: the image holds half
// of it, its journal lies beside it.
bool cutOffAChange(const QString &image)
{
    // The change is made in a child process because it has to end in that process's death.
    // Returning 1 means that the image did not open, 2 that writePatch came back alive; neither is
    // the crash that the tests need.
    const int status = inChild([&] {
        RomFile rom;
        std::string error;
        if (!rom.open(image.toStdString(), error))
            return 1;
        // The faulty input and output is put in after open(), so the count to the 20th write (40 /
        // 2) starts with writePatch and not with anything done while opening.
        auto io = std::make_shared<FaultyIo>(rom.path());
        io->dieAtNthWrite(kCutOffLength / 2);
        rom.setFileIo(io);
        Patch patch;
        patch.add(kCutOffAt, std::vector<std::uint8_t>(kCutOffLength, 0xEE));
        rom.writePatch(patch);
        return 2;
    });
    // Both halves are needed: a death without a journal beside the image would leave nothing to
    // put the change back from, and the tests would start from the wrong state.
    return killed(status) && QFile::exists(image + ".oxj");
}

} // namespace

// An empty out means that nothing may be printed on standard output. The statuses are those of a
// whole image: diff gives 0 because, once the change is put back, the image equals the original
// again.
void tst_Cli::cutOffChangeIsPutBackFirst_data()
{
    // IMAGE, ORIGINAL (a copy of it before the change), OUT and PATCH stand for files.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // how standard output starts
    QTest::newRow("info") << QStringList{"info", "IMAGE"} << 0 << "file: IMAGE";
    QTest::newRow("diff") << QStringList{"diff", "ORIGINAL", "IMAGE"} << 0 << "";
    QTest::newRow("export") << QStringList{"export", "items", "IMAGE", "OUT.csv"} << 0
                            << "OUT.csv: 253 items written as CSV";
    // Half a change is no patch: the image holds the original's game data again.
    QTest::newRow("patch make") << QStringList{"patch", "make", "ORIGINAL", "IMAGE", "OUT.ips"} << 1 << "";
    QTest::newRow("sprite export") << QStringList{"sprite", "export", "IMAGE", "3", "OUT.png"} << 0
                                   << "OUT.png: sprite 3";
    // The patch holds the bytes from before the change, so it has nothing to change only if the
    // putting back came first. On the half-changed image it would have found bytes to write.
    QTest::newRow("patch apply") << QStringList{"patch", "apply", "IMAGE", "PATCH.ips"} << 0
                                 << "IMAGE: the patch changes nothing; nothing else written";
}

void tst_Cli::cutOffChangeIsPutBackFirst()
{
    // Every command that reads the image first puts back a change cut off in it, and says
    // so on standard error; what it reads or writes then is the image as it was before.
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString original = dir.filePath(QStringLiteral("original.smc"));
    // The copy is taken before the change is cut off; it is what the repaired image is later
    // compared with and exported against.
    QVERIFY(QFile::copy(image, original));
    const QByteArray before = readFile(image);
    QVERIFY(cutOffAChange(image));
    // Guards the test itself: had the crash come before any byte reached the image, everything
    // below would pass without a change having been put back.
    QVERIFY(readFile(image) != before);
    // An IPS patch that writes what the image held where the change was cut off.
    QByteArray ips("PATCH");
    // The patch counts offsets from the game data, without the header: 0x155227 - 0x200 =
    // 0x155027, written high byte first as 15 50 27.
    const std::uint32_t at = kCutOffAt - 0x200;
    ips += char(at >> 16);
    ips += char(at >> 8);
    ips += char(at);
    // The record's length in two bytes, high one first: 00 28 for 40.
    ips += char(0);
    ips += char(kCutOffLength);
    // Here the offset is the file's own, header included, because the bytes come from the whole
    // file as it was read; the patch's record names the same place as 0x155027.
    ips += before.mid(int(kCutOffAt), kCutOffLength);
    ips += "EOF";
    QVERIFY(putFile(dir.filePath(QStringLiteral("PATCH.ips")), ips));

    // Turns a row's words into paths, in a copy: "OUT.csv" becomes out.csv in the temporary
    // folder. The search minds case, so the command word "patch" is left alone while "PATCH.ips"
    // is replaced. The same function serves the expected output, which names files too.
    const auto named = [&](QString text) {
        return text.replace(QLatin1String("ORIGINAL"), original)
            .replace(QLatin1String("IMAGE"), image)
            .replace(QLatin1String("OUT"), dir.filePath(QStringLiteral("out")))
            .replace(QLatin1String("PATCH"), dir.filePath(QStringLiteral("PATCH")));
    };
    QStringList line;
    for (const QString &arg : args)
        line << named(arg);
    const Run run = cli(line);
    QCOMPARE(run.status, status);
    if (out.isEmpty())
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    else
        QVERIFY2(run.out.startsWith(named(out)), qPrintable(run.out));
    // The notice has to name the image and come first on standard error, also where the command
    // goes on to fail, as patch make does.
    QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: The last change to ").arg(image)) &&
                 run.err.contains(QLatin1String("were put back")),
             qPrintable(run.err));
    // The whole file is compared, not just the 40 bytes, and the journal must be gone: left
    // behind, it would be found again by the next command.
    QCOMPARE(readFile(image), before);
    QVERIFY(!QFile::exists(image + ".oxj"));
    // The table written must be that of the image before the change. The same export from the
    // untouched copy says what that is; a table read before the putting back would differ in item
    // 1.
    if (args.first() == QLatin1String("export")) {
        const Run reference =
            cli({"export", "items", original, dir.filePath(QStringLiteral("reference.csv"))});
        QCOMPARE(reference.status, 0);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("out.csv"))),
                 readFile(dir.filePath(QStringLiteral("reference.csv"))));
    }
    // A refused patch make must not leave a file behind, not even an empty one.
    if (args.first() == QLatin1String("patch") && args.at(1) == QLatin1String("make"))
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.ips"))));
}

// The journal is found by the image's name, so a different file under that name brings it into
// play. It must be recognised as belonging to another image and left where it is.
void tst_Cli::journalOfAnotherFileRefusesTheRead()
{
    // Another image put at the name after the crash: its journal is not put back into it,
    // and nothing is read from it while the journal lies there.
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString original = dir.filePath(QStringLiteral("original.smc"));
    QVERIFY(QFile::copy(image, original));
    QVERIFY(cutOffAChange(image));
    // Seed 2 makes a different image, of the same kind but with other content, so the refusal
    // cannot come from its not being an image.
    const QString other = writeSample(dir, QStringLiteral("other.smc"), 2);
    // QFile::rename does not replace an existing file, so the first try is expected to fail and
    // the image is removed first. The journal has a name of its own and stays.
    QVERIFY(QFile::rename(other, image) || (QFile::remove(image) && QFile::rename(other, image)));
    const QByteArray held = readFile(image);
    const QByteArray journal = readFile(image + ".oxj");
    const QString patch = dir.filePath(QStringLiteral("out.ips"));
    // One command that just reads and one that would write a file: both must refuse, and their
    // messages end differently.
    for (const QStringList &args :
         {QStringList{"info", image}, QStringList{"patch", "make", original, image, patch}}) {
        const Run run = cli(args);
        QCOMPARE(run.status, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: the journal %1.oxj").arg(image)) &&
                     run.err.contains(QLatin1String("of an unfinished change lies beside it, but")) &&
                     // patch make would have written a patch: it says nothing was written.
                     run.err.trimmed().endsWith(args[0] == QLatin1String("info")
                                                    ? QLatin1String("it was not read")
                                                    : QLatin1String("it was not read; nothing was written")),
                 qPrintable(run.err));
    }
    // The refusal must cost nothing: the new image is unchanged and the journal is still there,
    // whole, for the image it belongs to.
    QCOMPARE(readFile(image), held);
    QCOMPARE(readFile(image + ".oxj"), journal);
    QVERIFY(!QFile::exists(patch));
}

// Three choices with two values each would make eight rows. These four are picked so that any two
// of the choices still meet in all their combinations, for example BPS both in place and into a
// new file. The patch's suffix chooses its format.
void tst_Cli::patchRoundTrip_data()
{
    QTest::addColumn<bool>("headered");
    QTest::addColumn<QString>("patchName");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("headered, IPS, in place") << true << "p.ips" << true;
    QTest::newRow("headered, BPS, into a new file") << true << "p.bps" << false;
    QTest::newRow("headerless, IPS, into a new file") << false << "p.ips" << false;
    QTest::newRow("headerless, BPS, in place") << false << "p.bps" << true;
}

void tst_Cli::patchRoundTrip()
{
    QFETCH(bool, headered);
    QFETCH(QString, patchName);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString original = writeSample(dir, QStringLiteral("original.smc"), 1, headered);
    const QString edited = writeSample(dir, QStringLiteral("edited.smc"), 1, headered);
    // The offsets below are those of a headered file, so a headerless one takes 0x200 off them.
    // textDecodesABlock has its shift with the opposite sign and adds it.
    const qint64 shift = headered ? 0 : 0x200;
    poke(edited, kItem5Cost - shift, QByteArray("\x10\x27", 2));
    // A second change far from the first, and 300 bytes long, so that its length does not fit in
    // one byte.
    poke(edited, 0x110200 - shift, QByteArray(300, 'x'));
    const QString patch = dir.filePath(patchName);

    Run run = cli({QStringLiteral("patch"), QStringLiteral("make"), original, edited, patch});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY(QFile::exists(patch));

    const QString target = inPlace ? original : dir.filePath(QStringLiteral("out.smc"));
    QStringList args{QStringLiteral("patch"), QStringLiteral("apply"), original, patch};
    if (!inPlace)
        args << QStringLiteral("-o") << target;
    // Read before the patch is applied, since in place the same file is overwritten; it is needed
    // both for the count and for checking the backup.
    const QByteArray originalBytes = readFile(original);
    run = cli(args);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(readFile(target), readFile(edited));
    // What was done, counted: the bytes in which the two images differ.
    const QByteArray wanted = readFile(edited);
    // Counts the differing bytes independently of the program. Both images come from the same seed
    // and are poked within their length, so one index serves both arrays.
    int changed = 0;
    for (int i = 0; i < wanted.size(); ++i)
        changed += wanted[i] != originalBytes[i] ? 1 : 0;
    // At most 302 bytes can differ, 2 of the cost and 300 of the run. The bound is a little lower
    // because some of the sample's bytes may already have had the new value, and it keeps the
    // comparison below from passing on a count near zero.
    QVERIFY(changed >= 290);
    // The paths go in before the number; the form of arg with two strings fills both places in one
    // pass, so nothing within the first path can be mistaken for the second place.
    QCOMPARE(
        run.out,
        inPlace
            ? QStringLiteral("%1: %2 bytes changed\n").arg(original).arg(changed)
            : QStringLiteral("%1: %2 with the patch, %3 bytes changed\n").arg(target, original).arg(changed));
    if (inPlace) // backed up first, as the editor does
        QCOMPARE(readFile(original + QStringLiteral(".bak")), originalBytes);
    else
        QCOMPARE(readFile(original), originalBytes);
}

// Each case is refused for its own reason, and after each the image must be as before with no
// backup beside it.
void tst_Cli::refusedPatchWritesNothing()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QByteArray before = readFile(image);
    struct Case {
        const char *name;
        QByteArray bytes;
        int status;
        const char *reason;
    };
    // The patches with zero bytes in them give their length, or the text would end at the first
    // one. no-eof.ips is one full record (offset 0x001000, 1 byte, "x") without the closing EOF.
    // grows.ips writes 2 bytes at 0x3FFFFF, beyond the 3 MiB of the sample. For bad.bps the reason
    // is left open: an empty text is contained in any message.
    const Case cases[] = {
        {"no-header.ips", QByteArray("IPS!!EOF"), 1, "PATCH"},
        {"no-eof.ips", QByteArray("PATCH\x00\x10\x00\x00\x01x", 11), 1, "EOF"},
        {"grows.ips", QByteArray("PATCH\x3F\xFF\xFF\x00\x02xyEOF", 15), 1, "expand"},
        {"bad.bps", QByteArray("BPS1garbage-and-more"), 1, ""},
        {"patch.zip", QByteArray("PK"), 1, ".ips or .bps"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closed by hand because the program is started while this object is still in scope; the
        // bytes could otherwise still sit in its buffer.
        file.close();
        const Run run = cli({QStringLiteral("patch"), QStringLiteral("apply"), image, path});
        QCOMPARE(run.status, c.status);
        QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: ").arg(path)) &&
                     run.err.contains(QLatin1String(c.reason)),
                 qPrintable(run.err));
        QCOMPARE(readFile(image), before);
        // A backup would mean that the refusal came after the writing had been prepared.
        QVERIFY(!QFile::exists(image + QStringLiteral(".bak")));
    }
    // OUT must say which format it is.
    const Run run =
        cli({QStringLiteral("patch"), QStringLiteral("make"), image, image, dir.filePath("p.txt")});
    // A wrong suffix on OUT counts as wrong usage, 2, while patch.zip as a patch to apply ended
    // with 1.
    QCOMPARE(run.status, 2);
}

// Starts with two equal images, which must give no output, then makes three changes of different
// kinds and expects one line for each.
void tst_Cli::diffNamesRecords()
{
    QTemporaryDir dir;
    const QString a = writeSample(dir, QStringLiteral("a.smc"));
    const QString b = writeSample(dir, QStringLiteral("b.smc"));
    Run run = cli({QStringLiteral("diff"), a, b});
    QCOMPARE(run.status, 0); // the same
    QVERIFY(run.out.isEmpty());
    poke(b, kItem5Cost, QByteArray("\x10\x27", 2));
    // The eighth place of the list of PSI names, which holds 25 bytes a name; the list is numbered
    // from 0, so it is reported as 7.
    poke(b, 0x158F7A + 25 * 7, QByteArray("\x71"));
    // The first byte of the game data, which belongs to no table. It lies before the other two
    // changes in the file but is reported last, as a count and not by name.
    poke(b, 0x200, QByteArray("\x01"));
    run = cli({QStringLiteral("diff"), a, b});
    QCOMPARE(run.status, 1); // they differ, as diff and cmp say it
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // What stands in the parentheses is the sample's own and is left open; the item's number and
    // the field that changed are what is checked.
    QVERIFY2(lines[0].startsWith(QLatin1String("Item 5 (")) && lines[0].endsWith(QLatin1String("): Cost")),
             qPrintable(run.out));
    QCOMPARE(lines[1], QStringLiteral("PSI name 7"));
    QCOMPARE(lines[2], QStringLiteral("1 byte changed outside the tables this program edits"));
    // The help says so.
    QVERIFY(cli({QStringLiteral("diff"), QStringLiteral("--help")}).out.contains("0 the two hold the\nsame"));
}

// Status 2 keeps trouble apart from 1, which for diff means that the two images differ. A script
// can rely on that difference.
void tst_Cli::diffCannotCompare_data()
{
    QTest::addColumn<QString>("second"); // what b.smc is made as
    QTest::addColumn<QString>("err");
    QTest::newRow("missing") << "missing"
                             << "b.smc: No such file or directory";
    QTest::newRow("a folder") << "folder"
                              << "b.smc: it is a folder";
    QTest::newRow("too short to be an image") << "short"
                                              << "b.smc: it is not an Earthbound ROM: at 4000 bytes";
    QTest::newRow("another size") << "longer"
                                  << "b.smc: its game data is not the size of";
}

void tst_Cli::diffCannotCompare()
{
    QFETCH(QString, second);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString a = writeSample(dir, QStringLiteral("a.smc"));
    // For the row "missing" none of the branches below applies, and b.smc is simply never made.
    // "longer" is a copy of the first image with 0x8000 bytes added, so it fails by its size and
    // not by its content.
    const QString b = dir.filePath(QStringLiteral("b.smc"));
    if (second == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(b));
    else if (second == QLatin1String("short"))
        QVERIFY(QFile(b).open(QIODevice::WriteOnly) && QFile::resize(b, 4000));
    else if (second == QLatin1String("longer"))
        QVERIFY(QFile::copy(a, b) && QFile::resize(b, QFileInfo(a).size() + 0x8000));
    const Run run = cli({QStringLiteral("diff"), a, b});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// Follows one image through the states: right as made, wrong after a change, right again after
// --fix.
void tst_Cli::checksumFix()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    Run run = cli({QStringLiteral("checksum"), image});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.endsWith(QLatin1String(": matches\n")), qPrintable(run.out));
    // This write goes past the program, so the stored checksum still belongs to the old bytes.
    poke(image, kItem5Cost, QByteArray("\x10\x27", 2));
    run = cli({QStringLiteral("checksum"), image});
    QVERIFY2(run.out.contains(QLatin1String("does not match")), qPrintable(run.out));
    run = cli({QStringLiteral("checksum"), image, QStringLiteral("--fix")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QLatin1String("matches; written")), qPrintable(run.out));
    // Against a sum worked out here: the first 2 MiB once, the last 1 MiB twice.
    const QByteArray file = readFile(image);
    // The sum is taken over the file after the fix, with the checksum itself in it. That works
    // because the checksum and its complement add up to the same amount, 2 * 255, whatever the
    // value is.
    quint32 sum = 0;
    // Starts behind the header, which is not part of the sum. Counting the last 1 MiB twice brings
    // 3 MiB up to a full 4 MiB.
    for (int i = 0x200; i < file.size(); ++i)
        sum += quint8(file[i]) * (i - 0x200 >= (2 << 20) ? 2u : 1u);
    // The low 16 bits of the sum, stored low byte first at 0xFFDE of the game data.
    QCOMPARE(quint8(file[0x200 + 0xFFDE]) | quint8(file[0x200 + 0xFFDF]) << 8, int(sum & 0xFFFF));
    // A misspelt --fix must be refused as wrong usage and not be passed over, which would leave
    // the user believing that the checksum was written.
    QCOMPARE(cli({QStringLiteral("checksum"), image, QStringLiteral("--fox")}).status, 2);
}

namespace
{

// A file of exactly these bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Unlike poke, this replaces the whole content: WriteOnly empties an existing file first. A
    // short write counts as a failure.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// 0 means that the checksum matches now, 1 that it does not, 2 that the question could not be
// answered or the fix not made. With --fix a mismatch is mended, so those rows end with 0 or 2.
void tst_Cli::checksumExitsAsCmpDoes_data()
{
    QTest::addColumn<QString>("image"); // what game.smc is made as
    QTest::addColumn<bool>("fix");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text"); // in standard output (0, 1) or error (2)
    QTest::newRow("matches") << "sample" << false << 0 << ": matches\n";
    QTest::newRow("does not match") << "changed" << false << 1 << ": does not match\n";
    QTest::newRow("--fix, written") << "changed" << true << 0 << ": matches; written\n";
    QTest::newRow("--fix, right already") << "sample" << true << 0 << ": matches; nothing written\n";
    QTest::newRow("missing") << "missing" << false << 2 << "No such file or directory";
    QTest::newRow("--fix, missing") << "missing" << true << 2 << "No such file or directory";
    QTest::newRow("a folder") << "folder" << false << 2 << "it is a folder";
    QTest::newRow("no image") << "short" << false << 2 << "it is too short to be an Earthbound ROM";
    QTest::newRow("--fix, no image") << "short" << true << 2 << "it is too short to be an Earthbound ROM";
    QTest::newRow("--fix, another title") << "title" << true << 2 << "its internal title reads \"XXXXX BOUND";
    QTest::newRow("--fix, no backup") << "nobackup" << true << 2 << "no backup could be made";
}

void tst_Cli::checksumExitsAsCmpDoes()
{
    QFETCH(QString, image);
    QFETCH(bool, fix);
    QFETCH(int, status);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.smc"));
    if (image == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (image == QLatin1String("short")) {
        QVERIFY(writeFile(path, QByteArray(2600, 'x')));
    } else if (image != QLatin1String("missing")) {
        // What is left here are four kinds: sample, changed, title and nobackup. All but the first
        // get a new cost, so that their checksum is wrong and --fix has something to write;
        // without that, the row with no backup would never come to the point of making one.
        QCOMPARE(writeSample(dir, QStringLiteral("game.smc")), path);
        if (image != QLatin1String("sample"))
            poke(path, kItem5Cost, QByteArray("\x10\x27", 2));
        if (image == QLatin1String("title"))
            poke(path, 0x200 + 0xFFC0, QByteArray("XXXXX"));
        // A folder under the backup's name keeps the backup file from being made.
        if (image == QLatin1String("nobackup"))
            QVERIFY(QDir().mkdir(path + QStringLiteral(".bak")));
    }
    const QByteArray before = readFile(path);
    QStringList args{QStringLiteral("checksum"), path};
    if (fix)
        args << QStringLiteral("--fix");
    const Run run = cli(args);
    QCOMPARE(run.status, status);
    // Trouble leaves the file as it was and standard output empty, also with --fix. In the other
    // rows the line begins with the stored checksum, and nothing may stand on standard error.
    if (status == 2) {
        QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: ").arg(path)) && run.err.contains(text),
                 qPrintable(run.err));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        QCOMPARE(readFile(path), before);
    } else {
        QVERIFY2(run.out.startsWith(QLatin1String("checksum: stored ")) && run.out.endsWith(text),
                 qPrintable(run.out));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    }
    // The help says it.
    QVERIFY(cli({QStringLiteral("checksum"), QStringLiteral("--help")})
                .out.contains("0 the stored checksum matches"));
}

// A label column is for reading: a file whose only change is a label's says so, rather than
// that it changes nothing; beside a change that is written, the same words go to stderr.
void tst_Cli::changedLabelsAreNamed()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString table = dir.filePath(QStringLiteral("items.csv"));
    QCOMPARE(cli({"export", "items", image, table}).status, 0);
    const QByteArray original = readFile(image);
    // Item 12's row: its number, name, effect, effect_label, cost, ...
    const auto edited = [&](bool cost) {
        QList<QByteArray> lines = readFile(table).split('\n');
        for (QByteArray &line : lines) {
            if (!line.startsWith("12,"))
                continue;
            QList<QByteArray> cells = line.split(',');
            cells[3] = "Something else";
            if (cost)
                cells[4] = "4660";
            line = cells.join(',');
        }
        return lines.join('\n');
    };
    const QString note = QStringLiteral("effect_label: label columns are for reading and are not imported");
    QVERIFY(writeFile(table, edited(false)));
    Run run = cli({"import", "items", image, table});
    QCOMPARE(run.status, 0);
    // With no field changed, the note is part of the one line on standard output, and the image
    // stays as it was.
    QCOMPARE(run.out.trimmed(),
             QStringLiteral("%1: %2 changes no field: %3; nothing written").arg(image, table, note));
    QCOMPARE(readFile(image), original);

    QVERIFY(writeFile(table, edited(true)));
    run = cli({"import", "items", image, table});
    QCOMPARE(run.status, 0);
    // Now a cost is written as well, so the note moves to standard error and standard output holds
    // just the count. The 2 bytes are those of 4660 (0x1234); the label adds none.
    QCOMPARE(run.err.trimmed(), QStringLiteral("oxwing-cli: %1: not imported: %2").arg(table, note));
    QCOMPARE(run.out.trimmed(), QStringLiteral("%1: 2 bytes changed").arg(image));
}

void tst_Cli::tableExportThenImport_data()
{
    // The file's suffix alone chooses the format; the test branches on it again where it edits the
    // table.
    QTest::addColumn<QString>("file");
    QTest::newRow("CSV") << "items.csv";
    QTest::newRow("JSON") << "items.json";
}

// Export, import unchanged (nothing written), then a change made with Qt's own JSON reader
// or a text edit: only that field's bytes change, as one step.
void tst_Cli::tableExportThenImport()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString table = dir.filePath(file);
    const QByteArray original = readFile(image);

    Run run = cli({"export", "items", image, table});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out.trimmed(),
             QStringLiteral("%1: 253 items written as %2").arg(table, file.endsWith("csv") ? "CSV" : "JSON"));

    // The table as exported must lead back to the very same bytes. Not even a backup is made,
    // since none is needed where nothing is written.
    run = cli({"import", "items", image, table});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("%1: %2 changes nothing; nothing written").arg(image, table));
    QCOMPARE(readFile(image), original);
    QVERIFY(!QFile::exists(image + ".bak"));

    // Item 12's cost becomes 4660 (0x1234).
    const QByteArray exported = readFile(table);
    QByteArray edited;
    if (file.endsWith("json")) {
        QJsonParseError error;
        QJsonArray items = QJsonDocument::fromJson(exported, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(items.size(), 253);
        // Items are numbered from 1 and the array from 0, so item 12 stands at 11. The object
        // taken out is a copy and has to be put back after the change.
        QJsonObject item = items[11].toObject();
        QCOMPARE(item["item"].toInt(), 12);
        item["cost"] = 4660;
        items[11] = item;
        // Qt writes an object's keys in alphabetical order and lays the text out its own way, so
        // this file looks quite different from the exported one. The import has to go by the keys'
        // names.
        edited = QJsonDocument(items).toJson();
    } else {
        QList<QByteArray> lines = exported.split('\n');
        // 1 header + 253 rows + the empty piece that split gives after the last line end = 255.
        // With the header at 0, item 12 is at index 12 here, not 11 as in the JSON array.
        QCOMPARE(lines.size(), 255); // the header, 253 rows, and nothing after the last line end
        QVERIFY(lines[0].startsWith("item,name,effect,effect_label,cost,"));
        // The sample's names and effect labels hold no comma or quote before the cost.
        QList<QByteArray> cells = lines[12].split(',');
        QCOMPARE(cells[0], QByteArray("12"));
        cells[4] = "4660";
        lines[12] = cells.join(',');
        edited = lines.join('\n');
    }
    QVERIFY(writeFile(table, edited));
    run = cli({"import", "items", image, table});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QByteArray after = readFile(image);
    // Item 12's cost in the headered file: 0x155200 + 468 + 26 = 0x1553EE. The value 0x1234 lies
    // there low byte first, as 34 12.
    const int cost = 0x155200 + 39 * 12 + 26;
    QCOMPARE(after.mid(cost, 2), QByteArray("\x34\x12"));
    int changed = 0;
    for (int i = 0; i < after.size(); ++i)
        changed += after[i] != original[i] ? 1 : 0;
    // The sample's cost may share a byte with 4660, so the expected count is worked out from the
    // bytes before. That the total equals it also shows that the import touches nothing else, the
    // stored checksum included.
    const int expected = (original[cost] != '\x34' ? 1 : 0) + (original[cost + 1] != '\x12' ? 1 : 0);
    QCOMPARE(changed, expected);
    QCOMPARE(
        run.out.trimmed(),
        QStringLiteral("%1: %2 %3 changed").arg(image).arg(expected).arg(expected == 1 ? "byte" : "bytes"));
    // The backup holds the image as it was before this import.
    QCOMPARE(readFile(image + ".bak"), original);

    // One byte is one byte: 4661 differs from 4660 in the low byte only.
    const QString one = dir.filePath(QStringLiteral("one.csv"));
    // A table need not be whole: one row with the item's number and one other column is enough,
    // and what it leaves out stays as it is. 4661 is 0x1235, so 34 becomes 35 and the 12 stays.
    QVERIFY(writeFile(one, "item,cost\r\n12,4661\r\n"));
    run = cli({"import", "items", image, one});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("%1: 1 byte changed").arg(image));

    // "-" is the CSV on standard output.
    run = cli({"export", "items", image, "-"});
    // The output is CSV in the JSON row too, because "-" has no suffix to choose by. The lines end
    // with a carriage return and a line feed, which the last check looks for.
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.startsWith("item,name,effect,effect_label,cost,"));
    QVERIFY(run.out.contains("\r\n12,"));
}

// The place named in a message depends on the format. For CSV the column is the cell's number, so
// cost in "item,cost" is column 2. For JSON it is the character's place in the line: in the second
// row the -5 begins at character 21, counting the space at the line's start.
void tst_Cli::tableImportRefused_data()
{
    QTest::addColumn<QStringList>("args");   // TABLE IN; IN is written with the content below
    QTest::addColumn<QByteArray>("content"); // or "<pipe>", "<sparse>" for a FIFO, a sparse 60 MiB file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    QTest::newRow("a value out of range")
        << QStringList{"items", "bad.csv"} << QByteArray("item,cost\r\n12,70000\r\n") << 1
        << "oxwing-cli: %1: line 2, column 2 (item 12, cost): Cost: enter a whole number from 0 to 65535; "
           "nothing was written";
    // The first row is right and could be written by itself. It must not be: one bad value refuses
    // the whole table.
    QTest::newRow("a good row, then a bad one")
        << QStringList{"enemies", "bad.json"}
        << QByteArray("[{\"enemy\": 1, \"hp\": 5},\n {\"enemy\": 2, \"hp\": -5}]") << 1
        << "oxwing-cli: %1: line 2, column 21 (enemy 2, hp): HP: enter a whole number from 0 to 65535; "
           "nothing was written";
    QTest::newRow("malformed") << QStringList{"psi", "bad.csv"} << QByteArray("psi,name\r\n1,\"PSI Fire\r\n")
                               << 1 << "oxwing-cli: %1: line 2, column 2";
    QTest::newRow("true as a name")
        << QStringList{"items", "bad.json"} << QByteArray("[{\"item\": 12, \"name\": true}]") << 1
        << "oxwing-cli: %1: line 1, column 23 (item 12, name): true or false where a string "
           "belongs; nothing was written";
    // Counted, not the 2 MB cell itself.
    QTest::newRow("a huge cell")
        << QStringList{"items", "bad.csv"} << "item,name\n12," + QByteArray(2000000, 'N') + "\n"
        << 1
        << "oxwing-cli: %1: line 2, column 2 (item 12, name): Name: enter at most 25 "
           "characters of game text (a stand-in such as \\x04 is one); this name has "
           "2000000; nothing was written";
    // Opening a pipe that nobody writes to would wait for ever, so the kind of file has to be
    // checked before it is read. A program that failed to do so would show here as a run that
    // timed out.
    QTest::newRow("a pipe") << QStringList{"items", "in.csv"} << QByteArray("<pipe>") << 1
                            << "oxwing-cli: %1: it is not a regular file";
    // 60 << 20 is 62,914,560 bytes. The file is refused by its size, without the content having to
    // be read.
    QTest::newRow("a sparse 60 MiB file")
        << QStringList{"items", "in.csv"} << QByteArray("<sparse>") << 1
        << "oxwing-cli: %1: it is 62,914,560 bytes, more than a table file can be (at most 4 MiB)";
    QTest::newRow("unknown table")
        << QStringList{"monsters", "t.csv"} << QByteArray("x\n") << 2
        << "oxwing-cli: unknown TABLE 'monsters'; choose enemies, items, stores, psi, psi-abilities, "
           "battle-actions, npc-config, teleports, exp, initial-stats, condiments, battle-entries, "
           "battle-groups, enemy-placement-groups, map-enemy-placement, door-pointers, door-config, "
           "consolation-items, homesickness or item-usable-flags";
    // An unknown table or format is wrong usage, so these two rows give 2 where the rows about a
    // table's content give 1.
    QTest::newRow("unknown format") << QStringList{"stores", "t.txt"} << QByteArray("x\n") << 2
                                    << "oxwing-cli: IN must end in .csv or .json";
}

void tst_Cli::tableImportRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QByteArray original = readFile(image);
    const QString in = dir.filePath(args[1]);
    // The two markers need files that cannot be given as bytes: a pipe made with mkfifo, and an
    // empty file stretched to 60 MiB, which takes up next to no room on the disk where the file
    // system allows it.
    if (content == "<pipe>") {
        QVERIFY(::mkfifo(in.toLocal8Bit().constData(), 0600) == 0);
    } else if (content == "<sparse>") {
        QVERIFY(writeFile(in, QByteArray()));
        if (::truncate(in.toLocal8Bit().constData(), 60 << 20) != 0)
            QSKIP("the temporary folder's file system holds no sparse file");
    } else {
        QVERIFY(writeFile(in, content));
    }
    const Run run = cli({"import", args[0], image, in});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(QString(err).replace("%1", in)), qPrintable(run.err.left(500)));
    // Keeps the message short whatever the table holds: the row with the cell of 2,000,000 letters
    // would break this if the cell were quoted and not just counted.
    QVERIFY2(run.err.size() < 500, qPrintable(run.err.left(500)));
    QVERIFY(run.out.isEmpty());
    // In all rows, those with a good part among them, the image is untouched and no backup has
    // been made.
    QCOMPARE(readFile(image), original);
    QVERIFY(!QFile::exists(image + ".bak"));
}

void tst_Cli::expandedImageKeepsItsHeaderAbove4MiB()
{
    // 6 MiB of game data (ExHiROM): the header copied to 0x40FFB0, where the console reads it.
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("expanded.smc"));
    QByteArray bytes = readFile(writeSample(dir, QStringLiteral("game.smc")));
    // Fills the image up to 6 MiB and its header with a byte that is not zero, so that the added
    // part counts in the checksum.
    bytes.append(QByteArray((6 << 20) + 0x200 - bytes.size(), '\x5A'));
    // 0x50 bytes from 0xFFB0 reach to the end of the first bank and hold the title and the
    // checksum. As many bytes are replaced as are put in, so the size stays the same.
    bytes.replace(0x200 + 0x40FFB0, 0x50, bytes.mid(0x200 + 0xFFB0, 0x50));
    QVERIFY(writeFile(image, bytes));
    // The title is found, and the checksum does not match: the one copied along was worked out for
    // 3 MiB.
    Run run = cli({QStringLiteral("info"), image});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QLatin1String("title: EARTH BOUND")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("does not match")), qPrintable(run.out));
    run = cli({QStringLiteral("checksum"), image, QStringLiteral("--fix")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QLatin1String("matches; written")), qPrintable(run.err + run.out));
    // Against a sum worked out here: 4 MiB once, the last 2 MiB twice; the first bank's copy
    // the same.
    const QByteArray file = readFile(image);
    // 4 MiB once and 2 MiB twice make 8 MiB, by the same rule as for the smaller image in
    // checksumFix.
    quint32 sum = 0;
    for (int i = 0x200; i < file.size(); ++i)
        sum += quint8(file[i]) * (i - 0x200 >= (4 << 20) ? 2u : 1u);
    QCOMPARE(quint8(file[0x200 + 0x40FFDE]) | quint8(file[0x200 + 0x40FFDF]) << 8, int(sum & 0xFFFF));
    // The complement lies just before the checksum and is the same number with all 16 bits turned
    // over.
    QCOMPARE(quint8(file[0x200 + 0x40FFDC]) | quint8(file[0x200 + 0x40FFDD]) << 8,
             int((sum & 0xFFFF) ^ 0xFFFF));
    QCOMPARE(file.mid(0x200 + 0xFFDC, 4), file.mid(0x200 + 0x40FFDC, 4));
    // Both copies are the checksum to the list of changes, nothing outside the tables.
    const QString before = dir.filePath(QStringLiteral("before.smc"));
    // The expanded image from before the fix, so that the comparison shows what --fix changed and
    // nothing more.
    QVERIFY(writeFile(before, bytes));
    run = cli({QStringLiteral("diff"), before, image});
    QCOMPARE(run.status, 1); // as diff does: they differ
    QCOMPARE(run.out, QStringLiteral("Internal checksum\n"));

    // The title is checked where the console reads it, not in the first bank.
    QByteArray spoiled = file;
    // Spoils the title in the upper copy alone. The first bank still reads "EARTH BOUND", so a
    // check made there would let this image through.
    spoiled.replace(0x200 + 0x40FFC0, 5, "XXXXX");
    QVERIFY(writeFile(image, spoiled));
    run = cli({QStringLiteral("checksum"), image, QStringLiteral("--fix")});
    QCOMPARE(run.status, 2); // the sum cannot be made right: trouble, as cmp says it
    QVERIFY2(run.err.contains(QLatin1String("its internal title reads \"XXXXX BOUND")), qPrintable(run.err));
    QCOMPARE(readFile(image), spoiled);
}

// Two files that are too short and one of the right size, 3 MiB and a header, that fails by its
// title.
void tst_Cli::readsRefuseWhatIsNoImage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("err");
    QTest::newRow("a word")
        << QByteArray("hello\n")
        << "it is too short to be an Earthbound ROM (6 bytes; the edited tables need at least";
    QTest::newRow("1000 bytes") << QByteArray(1000, '\0')
                                << "it is too short to be an Earthbound ROM (1,000 bytes";
    QTest::newRow("another title")
        << QByteArray((3 << 20) + 0x200, 'A')
        << "it does not look like an Earthbound ROM (its internal title reads \"AAAA";
}

void tst_Cli::readsRefuseWhatIsNoImage()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("x.smc"));
    QVERIFY(writeFile(image, content));
    const QString out = dir.filePath(QStringLiteral("items.csv"));
    // The export is tried to a file and to standard output. Standard output cannot be taken back,
    // so the image has to be checked before the first line is printed.
    for (const QString &target : {out, QStringLiteral("-")}) {
        const Run run = cli({QStringLiteral("export"), QStringLiteral("items"), image, target});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: %2").arg(image, err)),
                 qPrintable(run.err));
        // Whatever the reason, the message closes by saying that no table was written, also for
        // "-", where the user has no file to look for.
        QVERIFY2(run.err.trimmed().endsWith(QLatin1String(", so nothing was written")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
    QVERIFY(!QFile::exists(out));
}

void tst_Cli::refusedBeforeWritingSaysNothingWasWritten()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QByteArray before = readFile(image);
    // No backup can be made (a folder has the name), so the write is refused before its
    // first byte.
    QVERIFY(QDir().mkdir(image + QStringLiteral(".bak")));
    const QString table = dir.filePath(QStringLiteral("items.csv"));
    // A table that is right in itself, so the refusal can come from the backup alone.
    QVERIFY(writeFile(table, "item,cost\n12,777\n"));
    const Run run = cli({QStringLiteral("import"), QStringLiteral("items"), image, table});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QLatin1String("no backup could be made")), qPrintable(run.err));
    QVERIFY2(run.err.trimmed().endsWith(QLatin1String("nothing was written")), qPrintable(run.err));
    // The words about putting back belong to a write that had begun. Here none had, and the
    // message must not suggest it.
    QVERIFY2(!run.err.contains(QLatin1String("put back")), qPrintable(run.err));
    QCOMPARE(readFile(image), before);
}

void tst_Cli::textDecodesABlock_data()
{
    QTest::addColumn<bool>("headered");
    QTest::newRow("headered") << true;
    QTest::newRow("headerless") << false;
}

// The block at $C10000 and a dictionary word, wherever the file puts the game data.
void tst_Cli::textDecodesABlock()
{
    QFETCH(bool, headered);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("t.smc"), 1, headered);
    // Negative for a headerless file and added below, since the offsets are written for a headered
    // one.
    const qint64 shift = headered ? 0 : -0x200;
    // $C10000 is 0x10000 of the game data, plus the header. Letters are stored 0x30 above ASCII:
    // 71 is A, 92 is b, 93 is c. 00 starts a new line, 10 1E is a pause of 30, 15 02 is word 2 of
    // the dictionary, 08 calls the address in the next four bytes, low byte first ($EF1234), and
    // 02 ends the block.
    poke(image, 0x10200 + shift, QByteArray("\x71\x92\x00\x93\x10\x1E\x15\x02\x08\x34\x12\xEF\x00\x02", 14));
    // The dictionary is a list of four-byte pointers, so entry 2 is 8 bytes in. The length is
    // given because the bytes contain zeros.
    poke(image, 0x8CFED + 4 * 2 + shift, QByteArray("\x00\x00\xC2\x00", 4)); // entry 2 at $C20000
    // The word itself, " the" with its leading space (50 is 20 in ASCII), ended by 00. That space
    // is what parts it from the pause in the expected output.
    poke(image, 0x20200 + shift, QByteArray("\x50\xA4\x98\x95\x00", 5));

    Run run = cli({QStringLiteral("text"), image, QStringLiteral("$C10000")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Ab\nc[pause 30] the[call $EF1234]\n"));
    // The same address without the dollar sign and in small letters must do as well. With --raw
    // each code has a line of its own with its address, and letters that follow each other share
    // one, as 71 92 does.
    run = cli({QStringLiteral("text"), image, QStringLiteral("c10000"), QStringLiteral("--raw")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("$C10000  71 92\n$C10002  00\n$C10003  93\n$C10004  10 1E\n$C10006  15 02\n"
                            "$C10008  08 34 12 EF 00\n$C1000D  02\n"));

    // A stop is said on the last line; an address that leads nowhere is refused.
    poke(image, 0x10200 + shift, QByteArray("\x71\x3A", 2));
    // The block now breaks off at a byte that begins no code. What came before it is still shown,
    // and the status stays 0: the reason is part of the text, not a failure.
    run = cli({QStringLiteral("text"), image, QStringLiteral("C10000")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("A\n(stops: byte 3A at $C10001 begins no code)\n"));
    // Written correctly, but $7E0000 is the console's work memory and not in the image, so this is
    // 1. The addresses below are malformed (a digit short, two dollar signs, a letter that is no
    // hex digit) and count as wrong usage, 2.
    run = cli({QStringLiteral("text"), image, QStringLiteral("$7E0000")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.trimmed(), QStringLiteral("oxwing-cli: %1: $7E0000 is not a text address").arg(image));
    for (const QString &bad :
         {QStringLiteral("C1000"), QStringLiteral("$$C10000"), QStringLiteral("C1000G")}) {
        run = cli({QStringLiteral("text"), image, bad});
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
    }
}

void tst_Cli::textWrapsAtItsBanksEnd()
{
    // At $FFFFFF of a 6 MiB image the block goes on at $FF0000, as the game reads it, never
    // at $01000000 or in bank 40 (the file's next bytes).
    QTemporaryDir dir;
    QByteArray bytes = readFile(writeSample(dir, QStringLiteral("game.smc")));
    // The filler byte 7F is the letter O in the game's text. A decoder that ran on into the file's
    // next bytes would print a row of them and not the B.
    bytes.append(QByteArray((6 << 20) + 0x200 - bytes.size(), '\x7F'));
    // $FFFFFF is 0x3FFFFF of the game data, the last byte of its bank; the two bytes below lie at
    // that bank's start, a B and the end of the block.
    bytes[0x200 + 0x3FFFFF] = '\x71';
    bytes[0x200 + 0x3F0000] = '\x72';
    bytes[0x200 + 0x3F0001] = '\x02';
    const QString image = dir.filePath(QStringLiteral("expanded.smc"));
    QVERIFY(writeFile(image, bytes));
    Run run = cli({QStringLiteral("text"), image, QStringLiteral("$FFFFFF")});
    QCOMPARE(run.status, 0);
    // The plain text says where the reading jumped, while the raw listing shows it by the
    // addresses alone.
    QCOMPARE(run.out, QStringLiteral("A[bank ends: on at $FF0000]B\n"));
    run = cli({QStringLiteral("text"), image, QStringLiteral("FFFFFF"), QStringLiteral("--raw")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("$FFFFFF  71\n$FF0000  72\n$FF0001  02\n"));
}

// Four ways to name an image that another program holds as the place for an output: by its own
// path, through a symbolic link, and by a hard link with a suffix that fits the command.
void tst_Cli::outputsNeverReplaceAHeldImage_data()
{
    QTest::addColumn<QStringList>("args"); // IMAGE, PATCH, HELD and LINK stand for the files
    QTest::addColumn<QString>("out");
    QTest::newRow("patch apply -o over it")
        << QStringList{"patch", "apply", "IMAGE", "PATCH", "-o", "HELD"} << "HELD";
    QTest::newRow("patch apply -o over a link to it")
        << QStringList{"patch", "apply", "IMAGE", "PATCH", "-o", "LINK.smc"} << "LINK.smc";
    QTest::newRow("patch make over its other name")
        << QStringList{"patch", "make", "IMAGE", "EDITED", "HARD.ips"} << "HARD.ips";
    QTest::newRow("table export over its other name")
        << QStringList{"export", "items", "IMAGE", "HARD.csv"} << "HARD.csv";
}

void tst_Cli::outputsNeverReplaceAHeldImage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("a.smc"));
    const QString edited = writeSample(dir, QStringLiteral("edited.smc"));
    poke(edited, kItem5Cost, QByteArray("\x10\x27", 2));
    const QString patch = dir.filePath(QStringLiteral("p.ips"));
    // The patch is made from files that nobody holds and before the lock is taken, so a failure
    // further down concerns the output and not the input.
    QCOMPARE(cli({"patch", "make", image, edited, patch}).status, 0);
    // B.smc is open in another program (the desktop), which holds its lock.
    const QString held = writeSample(dir, QStringLiteral("b.smc"), 7);
    const QByteArray before = readFile(held);
    const QString outPath = dir.filePath(out);
    // A symbolic link leads to the held path, but a hard link is a second name of equal standing
    // with nothing in it that points back. Comparing paths would not find it out.
    if (out.startsWith(QLatin1String("LINK")))
        QVERIFY(QFile::link(held, outPath));
    else if (out.startsWith(QLatin1String("HARD")))
        QVERIFY(::link(held.toLocal8Bit().constData(), outPath.toLocal8Bit().constData()) == 0);
    // The lock lasts as long as this object, so it has to be named and stay in scope until the
    // command has run.
    LockHolder holder(held);
    QVERIFY(holder.holding());
    // Swaps the row's words for paths in the test's own copy of the list. Whole words are
    // compared, so the command "patch" is not touched. HELD comes before the test against out,
    // because in that row the two are the same word and it means the held file itself.
    for (QString &arg : args) {
        if (arg == QLatin1String("IMAGE"))
            arg = image;
        else if (arg == QLatin1String("EDITED"))
            arg = edited;
        else if (arg == QLatin1String("PATCH"))
            arg = patch;
        else if (arg == QLatin1String("HELD"))
            arg = held;
        else if (arg == out)
            arg = outPath;
    }
    const Run run = cli(args);
    QCOMPARE(run.status, 1);
    // The path in the message is the one the user gave, the link's name and not the image behind
    // it.
    QVERIFY2(run.err.startsWith(
                 QStringLiteral("oxwing-cli: %1: cannot be written: it is a ROM image open for editing")
                     .arg(out == QLatin1String("HELD") ? held : outPath)),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Reading the held image also covers both kinds of link, since writing through one would have
    // changed this file.
    QCOMPARE(readFile(held), before);
}

// A main function with a QCoreApplication and no windows, so the suite, like the program it
// drives, needs no display.
QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"

// oxwing-cli's sprite commands driven as a process: the files they write, the image's bytes
// after an import, and what a refusal says and leaves alone.
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "tests/cli/CliProcess.h"
#include "tests/rom/FullDisk.h"
#include "tests/rom/Processes.h"
#include "tools/SampleRom.h"

#include <QDir>
#include <QImage>
#include <QtTest>
#include <sys/stat.h>

namespace
{

using Run = CliRun;

Run cli(const QStringList &args)
{
    return runCli(args);
}

// A file that cannot be opened reads as empty, just as an empty file does, so the tests check that
// a file is absent with QFile::exists and not by comparing bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a sample image into dir and returns its path, or an empty string if the file cannot be
// opened. With headered false the first 0x200 bytes are dropped, so every later byte lies 0x200
// lower in the file. Tests that hold both kinds compare what the tool makes of each.
QString writeSample(const QTemporaryDir &dir, const QString &name, bool headered = true)
{
    std::vector<std::uint8_t> bytes = SampleRom::make(5);
    if (!headered)
        bytes.erase(bytes.begin(), bytes.begin() + 0x200);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The QFile is closed when the function returns, which puts the bytes on disk before a tool
    // process opens the path.
    file.write(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return path;
}

// Colour index of pixel (x, y) of sprite n in a headered image, from the planar layout.
int filePixel(const QByteArray &file, int n, int x, int y)
{
    // Sprites is filled in initTestCase, so this may run only from a test, not while the program
    // is still starting.
    const SpriteEntry &e = Sprites[std::size_t(n)];
    // Tiles take 32 bytes and lie row by row, with width counted in tiles. Sprite 18 is 8 tiles
    // wide, so its pixel (17, 9) falls in tile (2, 1), which begins 32 * (1 * 8 + 2) = 320 bytes
    // after the sprite's address.
    const int at = e.address + 32 * ((y / 8) * e.width + x / 8);
    int index = 0;
    for (int p = 0; p < 4; ++p) {
        // Planes 0 and 1 are neighbouring bytes in the tile's first 16, planes 2 and 3 likewise in
        // its last 16, one pair per pixel row. For pixel (17, 9), row 1 of its tile, the four
        // bytes are 2, 3, 18 and 19.
        const auto b = std::uint8_t(file.at(at + (p >= 2 ? 16 : 0) + 2 * (y % 8) + (p & 1)));
        // The leftmost pixel is the highest bit: x = 17 gives 17 % 8 = 1 and so bit 6. Plane p
        // supplies bit p of the colour index, which keeps the result from 0 to 15.
        index |= ((b >> (7 - x % 8)) & 1) << p;
    }
    return index;
}

// Sprite n's picture as exported, with pixel (x, y) given colour `index` of its palette.
bool repaint(const QString &path, int n, int x, int y, int index)
{
    QImage picture(path);
    if (picture.isNull())
        return false;
    // In an indexed image setPixel takes a palette index; in ARGB32 it takes the colour itself.
    // The conversion lets a colour from ColorTable be set directly, and it means that the import
    // is given a picture without a palette of its own.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // ColorTable is indexed by colour first and palette second, the palette being the one the
    // Sprites entry names for this sprite.
    picture.setPixel(x, y,
                     clsSprite::ColorTable[std::size_t(index)][std::size_t(Sprites[std::size_t(n)].palette)]);
    return picture.save(path, "PNG");
}

// CRC-32 as PNG chunks use it (ISO 3309, reflected, polynomial 0xEDB88320), bit by bit.
quint32 crc32(const QByteArray &bytes)
{
    // The register starts as all ones and is inverted at the end. Both belong to the PNG
    // definition, and a decoder rejects the chunk if either is left out.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Plain char may be signed, so without the cast a byte of 0x80 or more would be
        // sign-extended and flip the upper 24 bits as well.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the bit about to be shifted out is 1 and zero
        // otherwise, so the polynomial is mixed in for 1 bits only, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG file with its header (the first chunk) saying the picture is width x height, its
// CRC made right: a small file that a decoder would take for gigapixels.
QByteArray claimingSize(QByteArray png, quint32 width, quint32 height)
{
    // A PNG starts with 8 bytes of signature, then the header chunk's length (4) and type (4), so
    // the width lies at byte 16 and the height at byte 20, high byte first. 30000 is 0x7530 and is
    // stored as 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    // The CRC covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, but not the
    // length. It has to be taken after the new size is in place, and goes to bytes 29 to 32, right
    // behind the data.
    const quint32 crc = crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// The tool run in this process's child (the full disk's namespace), its status; what it
// said on standard error goes to errFile.
int runIn(const QStringList &args, const std::string &errFile)
{
    // The child never returns to the test code: it becomes the tool, or leaves with status 127 if
    // the tool cannot be started. _exit skips the exit handlers and buffered output that the child
    // copied from its parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_TRUNC matters because the full disk test passes the same errFile twice; without it the
        // end of a longer first message could remain behind the second.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        // Standard output is thrown away, so a caller learns about the run from the status,
        // errFile and the files on disk.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        // words owns the bytes and argv merely points into them, so words has to stay alive and
        // unchanged until execv. The pointers are taken in a second loop, once the last word has
        // been added.
        std::vector<QByteArray> words;
        words.push_back(OXWING_CLI);
        for (const QString &arg : args)
            words.push_back(arg.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        // execv finds the end of the arguments by this null pointer. It returns only when it
        // fails, and then the _exit below it runs.
        argv.push_back(nullptr);
        ::execv(OXWING_CLI, argv.data());
        ::_exit(127);
    }
    int status = 0;
    // pid > 0 is tested first because waitpid(-1) would wait for any child at all. The result is
    // -1 when the fork or the wait fails or a signal ended the tool, which keeps a crash apart
    // from a refusal's status 1.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Qt Test runs the private slots: initTestCase once at the start, then the tests, where a slot
// ending in _data fills the rows for the test of the same name and that test runs once per row.
// Each test that needs an image makes its own in its own temporary folder, so the tests share
// nothing but the Sprites table and can be run singly or in another order.
class tst_SpriteCli : public QObject
{
    Q_OBJECT

private slots:
    // The tool runs as another process, so the table has to be filled here too: filePixel, repaint
    // and several tests read sprite addresses, sizes and palettes from it.
    void initTestCase() { FillSprites(); }
    void usage_data();
    void usage();
    void exportOneAndAll();
    void importOneSprite();
    void importAFolderAsOneStep();
    void importNearestWhenAsked();
    void refusedImportWritesNothing_data();
    void refusedImportWritesNothing();
    void exportsNeverWriteThroughOrOver_data();
    void exportsNeverWriteThroughOrOver();
    void exportOnAFullDisk();
    void groupsExportAndImport();
    void battleSpritesExportAndImport();
    void refusalsThatWroteNothingSaySo_data();
    void refusalsThatWroteNothingSaySo();
};

void tst_SpriteCli::usage_data()
{
    // The rows name a game.smc that no test creates at that place. An image that is not there
    // gives status 1 elsewhere in these tests, so status 2 here shows that the words are checked
    // before the image is opened.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("no number") << QStringList{"sprite", "export", "game.smc", "out.png"}
                               << "Usage: oxwing-cli sprite export IMAGE N|all OUT";
    // The sprites are numbered from 0 to 1143, so 1144 is both their count and the first number
    // refused.
    QTest::newRow("past the last sprite") << QStringList{"sprite", "import", "game.smc", "1144", "in.png"}
                                          << "N is a sprite number from 0 to 1143, or all: 1144";
    // A word that starts with a dash in N's place has to be reported as a bad number, not as an
    // unknown option.
    QTest::newRow("not a number") << QStringList{"sprite", "export", "game.smc", "-3", "out.png"}
                                  << "N is a sprite number from 0 to 1143, or all: -3";
    QTest::newRow("one sprite into a folder") << QStringList{"sprite", "export", "game.smc", "18", "out"}
                                              << "OUT for one sprite is a .png file: out";
    QTest::newRow("battle sprite 0") << QStringList{"sprite", "battle", "export", "game.smc", "0", "out.png"}
                                     << "N is a battle sprite from 1 to 110, or all: 0";
    QTest::newRow("past the last battle sprite")
        << QStringList{"sprite", "battle", "import", "game.smc", "111", "in.png"}
        << "N is a battle sprite from 1 to 110, or all: 111";
    QTest::newRow("a battle palette past 31")
        << QStringList{"sprite", "battle", "export", "game.smc", "5", "out.png", "--palette", "32"}
        << "--palette takes a battle palette from 0 to 31: 32";
    // The option is the last word, so there is no value to quote, and the message says "nothing"
    // in its place.
    QTest::newRow("a battle palette missing")
        << QStringList{"sprite", "battle", "export", "game.smc", "5", "out.png", "--palette"}
        << "--palette takes a battle palette from 0 to 31: nothing";
    // The option belongs to imports; on an export the error has to name it rather than pass over
    // it.
    QTest::newRow("--nearest on an export")
        << QStringList{"sprite", "battle", "export", "game.smc", "5", "out.png", "--nearest"} << "--nearest";
}

void tst_SpriteCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    const Run run = cli(args);
    // Status 2 marks a command that cannot be carried out as typed. Most refusals further down
    // give 1, where the command was well formed but the files stood in its way.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

void tst_SpriteCli::exportOneAndAll()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString headerless = writeSample(dir, QStringLiteral("game.sfc"), false);
    const QByteArray before = readAll(image);

    const QString one = dir.filePath(QStringLiteral("eighteen.png"));
    Run run = cli({"sprite", "export", image, "18", one});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, one + QStringLiteral(": sprite 18, 64 x 80 pixels\n"));
    QVERIFY(run.err.isEmpty());
    const QImage picture(one);
    QCOMPARE(picture.size(), QSize(64, 80));
    // The picture has to be indexed for the loop below: pixelIndex then gives the palette index,
    // which is what filePixel reads from the image.
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    // All 5120 pixels are compared with filePixel's own decoding of the image, so a mistake in the
    // tool's tile order or bit planes cannot hide behind a matching mistake in its import.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 64; ++x)
            QCOMPARE(picture.pixelIndex(x, y), filePixel(before, 18, x, y));

    // The same sprite from a headerless image is the same file.
    const QString other = dir.filePath(QStringLiteral("headerless.png"));
    QCOMPARE(cli({"sprite", "export", headerless, "18", other}).status, 0);
    // The whole files are compared, not just the pixels, so nothing in the PNG may depend on the
    // image's name or header.
    QCOMPARE(readAll(other), readAll(one));

    const QString folder = dir.filePath(QStringLiteral("all"));
    run = cli({"sprite", "export", image, "all", folder});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("1144 sprites")), qPrintable(run.out));
    // The folder holds the 1144 pictures and one file more. Importing the same folder reports 1144
    // sprites, so the extra file must not be counted as a picture.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1145);
    // The number in a picture's name has four digits, and the picture is byte for byte what
    // exporting that sprite alone writes.
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("sprite-0018.png"))), readAll(one));
    // Exporting reads only.
    QVERIFY(readAll(image) == before);
    QVERIFY(!QFile::exists(image + QStringLiteral(".bak")));
}

void tst_SpriteCli::importOneSprite()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QByteArray before = readAll(image);
    const QString picture = dir.filePath(QStringLiteral("s.png"));
    QCOMPARE(cli({"sprite", "export", image, "20", picture}).status, 0);

    // Unchanged: read, and nothing written.
    Run run = cli({"sprite", "import", image, "20", picture});
    QCOMPARE(run.status, 0);
    // An import that changes nothing is a success with its own message, and the comparison below
    // shows that the image kept its bytes.
    QCOMPARE(run.out,
             image + QStringLiteral(": sprite 20 read: the image holds it already; nothing written\n"));
    QVERIFY(readAll(image) == before);

    // The new colour is 9, or 1 if the pixel is 9 already. It therefore always differs from the
    // old one, and the import must find exactly one changed tile.
    const int old = filePixel(before, 20, 17, 9);
    const int index = old == 9 ? 1 : 9;
    QVERIFY(repaint(picture, 20, 17, 9, index));
    run = cli({"sprite", "import", image, "20", picture});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, image + QStringLiteral(": sprite 20 read, 1 tile changed\n"));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QByteArray after = readAll(image);
    QCOMPARE(filePixel(after, 20, 17, 9), index);
    // Only tile (2, 1) of the sprite changed; the image was backed up first.
    const int tile = Sprites[20].address + 32 * (1 * Sprites[20].width + 2);
    // 17 / 8 = 2 and 9 / 8 = 1 give the tile, whose 32 bytes may differ. Everything before it and
    // everything from tile + 32 on must match, and the size must be the same for these two
    // comparisons to cover the rest of the file.
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.left(tile) == before.left(tile));
    QVERIFY(after.mid(tile + 32) == before.mid(tile + 32));
    QVERIFY(readAll(image + QStringLiteral(".bak")) == before);
}

// A colour just off the palette's is refused, unless --nearest asks for the nearest one.
void tst_SpriteCli::importNearestWhenAsked()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QByteArray before = readAll(image);
    const QString picture = dir.filePath(QStringLiteral("s.png"));
    QCOMPARE(cli({"sprite", "export", image, "20", picture}).status, 0);
    const int index = filePixel(before, 20, 17, 9) == 9 ? 1 : 9;
    QImage edited = QImage(picture).convertToFormat(QImage::Format_ARGB32);
    const QRgb colour = clsSprite::ColorTable[std::size_t(index)][std::size_t(Sprites[20].palette)];
    // Flipping the lowest bit of blue moves the colour by one step, from 248 to 249 or from 7 to
    // 6. It no longer equals the palette's entry, yet that entry remains the one expected as
    // nearest.
    edited.setPixel(17, 9, qRgb(qRed(colour), qGreen(colour), qBlue(colour) ^ 1));
    QVERIFY(edited.save(picture, "PNG"));

    // This run comes first because a refusal leaves the image as it was, so the run with --nearest
    // below starts from the same bytes and can still report one changed tile.
    Run run = cli({"sprite", "import", image, "20", picture});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("pixel (17, 9)") && run.err.contains("nothing was written"),
             qPrintable(run.err));
    QVERIFY(readAll(image) == before);

    run = cli({"sprite", "import", "--nearest", image, "20", picture});
    QCOMPARE(run.status, 0);
    // The message counts adjusted pixels and changed tiles separately. All the other pixels match
    // the palette exactly, so a count above 1 would mean that exact colours were being adjusted
    // too.
    QCOMPARE(run.out, image + QStringLiteral(": sprite 20 read (1 pixel given the nearest colour of the "
                                             "palette), 1 tile changed\n"));
    QCOMPARE(filePixel(readAll(image), 20, 17, 9), index);
}

void tst_SpriteCli::importAFolderAsOneStep()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.sfc"), false);
    const QByteArray before = readAll(image);
    const QString folder = dir.filePath(QStringLiteral("sprites"));
    QCOMPARE(cli({"sprite", "export", image, "all", folder}).status, 0);

    // The full round trip comes before the edits: with 1144 untouched pictures nothing may be
    // written, so the tiles reported later come from the two repainted pictures alone.
    Run run = cli({"sprite", "import", image, "all", folder});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.endsWith(
                 QStringLiteral("1144 sprites read: the image holds them already; nothing written\n")),
             qPrintable(run.out));
    QVERIFY(readAll(image) == before);

    // Two sprites redrawn, far apart in the image.
    QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-0000.png")), 0, 0, 0, 9));
    // These are the first and the last sprite numbers, so the import has to work through the
    // entire folder. The pixel is the far corner of a 16 x 16 area, in tile (1, 1).
    QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-1143.png")), 1143, 15, 15, 9));
    run = cli({"sprite", "import", image, "all", folder});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, image + QStringLiteral(": 1144 sprites read, 2 tiles changed\n"));
    // A headerless image: each byte lies 0x200 lower in the file.
    QByteArray headered = QByteArray(0x200, '\0') + readAll(image);
    // filePixel expects the offsets of a headered image, so 0x200 zero bytes were put in front of
    // the file's content; their values are never read.
    QCOMPARE(filePixel(headered, 0, 0, 0), 9);
    QCOMPARE(filePixel(headered, 1143, 15, 15), 9);
    int changed = 0;
    const QByteArray after = readAll(image);
    for (int i = 0; i < before.size(); ++i)
        changed += after[i] != before[i];
    // A changed index alters one byte for each bit that differs: from 1 (0001) to 9 (1001) it is a
    // single byte, from 6 (0110) to 9 (1001) all four. Anything above 8 means that bytes outside
    // the two pixels were written.
    QVERIFY(changed > 0 && changed <= 8); // a pixel's four bit planes in each of two tiles
}

void tst_SpriteCli::refusedImportWritesNothing_data()
{
    QTest::addColumn<QString>("target"); // "18", "all"
    QTest::addColumn<QString>("file");   // what is spoiled, in the folder of exported sprites
    QTest::addColumn<QString>("spoil");  // how: a colour, or what takes the file's place
    QTest::addColumn<QString>("message");
    QTest::newRow("one sprite, a colour of no palette")
        << "18"
        << "sprite-0018.png"
        << "colour"
        << "pixel (3, 4) is #010203 with alpha 255, not one of the 16 colours of palette 2 that sprite 18 is "
           "drawn in (sprite 18 is 64 x 80 pixels); nothing was written";
    // Sprite 19's picture is exported correctly and then offered as sprite 18, so its size is the
    // only thing wrong with it.
    QTest::newRow("one sprite, the wrong picture")
        << "18"
        << "sprite-0019.png"
        << "none"
        << "the picture is 64 x 64 pixels, but sprite 18 is 64 x 80 "
           "pixels (8 x 10 tiles); nothing was written";
    // The test checks how the error begins, so this row can stop before the part that names the
    // sprite's palette.
    QTest::newRow("a folder with one bad sprite among good ones") << "all"
                                                                  << "sprite-0900.png"
                                                                  << "colour"
                                                                  << "pixel (3, 4) is #010203 with alpha 255";
    // Not skipped, nor waited for, nor read whole.
    const char *notAFile = "cannot be read: it is not a regular file";
    // Opening a pipe for reading normally blocks until a writer opens it, and none ever does here,
    // so an import that simply opened the name would hang.
    QTest::newRow("one sprite from a pipe") << "18"
                                            << "sprite-0018.png"
                                            << "pipe" << notAFile;
    QTest::newRow("a pipe among the pictures") << "all"
                                               << "sprite-0005.png"
                                               << "pipe" << notAFile;
    QTest::newRow("a folder among the pictures") << "all"
                                                 << "sprite-0005.png"
                                                 << "folder"
                                                 << "cannot be read: it is a folder, not a file";
    // A link to nothing counts as missing for an ordinary existence check. The row makes sure that
    // it is reported and not taken for a sprite that was left out of the folder.
    QTest::newRow("a link to nothing among the pictures")
        << "all"
        << "sprite-0005.png"
        << "dangling"
        << "cannot be read: it is a symbolic link to a file that does not exist";
    // The figure is 200 * 2^30 bytes, the length that the test gives the file with truncate.
    const char *huge =
        "cannot be read: it is 214,748,364,800 bytes, more than a sprite picture can be (at most 4 MiB)";
    QTest::newRow("one sprite from a sparse 200 GB file") << "18"
                                                          << "sprite-0018.png"
                                                          << "sparse" << huge;
    QTest::newRow("a sparse 200 GB file among the pictures") << "all"
                                                             << "sprite-0001.png"
                                                             << "sparse" << huge;
    // The file itself stays small and its header's CRC is right, so neither a limit on file size
    // nor a damaged chunk explains the refusal. Decoded at 4 bytes a pixel, the picture would take
    // 3.6 GB.
    QTest::newRow("a picture that says it is 30000 x 30000 pixels")
        << "18"
        << "sprite-0018.png"
        << "bomb"
        << "the picture is 30000 x 30000 pixels, but sprite 18 is 64 x 80 pixels (8 x 10 tiles)";
}

void tst_SpriteCli::refusedImportWritesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString folder = dir.filePath(QStringLiteral("sprites"));
    const QString spoiled = QDir(folder).filePath(file);
    // An import of all needs the whole folder exported first; sprite 5 is then repainted so that
    // the folder holds a change that could be written.
    if (target == QLatin1String("all")) {
        QCOMPARE(cli({"sprite", "export", image, "all", folder}).status, 0);
        // A good change first, so that a refusal must also hold it back.
        QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-0005.png")), 5, 0, 0, 9));
    } else {
        // One sprite needs only its own picture (or the one it is given instead).
        QVERIFY(QDir().mkdir(folder));
        // The number is cut out of the file name: in "sprite-0018.png" the four characters from
        // position 7 are "0018". The tool is thus also shown to accept leading zeros.
        QCOMPARE(cli({"sprite", "export", image, file.mid(7, 4), spoiled}).status, 0);
    }
    // Sprite 18's picture gets a good change as well, before anything is spoiled. The row for the
    // wrong picture exported sprite-0019.png only, so there the step is passed over.
    if (QFile::exists(QDir(folder).filePath(QStringLiteral("sprite-0018.png"))))
        QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-0018.png")), 18, 0, 0, 9));
    const std::string name = spoiled.toStdString();
    if (spoil == QLatin1String("colour")) {
        QImage picture(spoiled);
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // qRgb sets alpha to 255, and 1, 2, 3 is the #010203 that the expected messages quote. The
        // pixel is not the one repainted above, so the good change stays in the picture.
        picture.setPixel(3, 4, qRgb(1, 2, 3));
        QVERIFY(picture.save(spoiled, "PNG"));
    } else if (spoil == QLatin1String("bomb")) {
        // The header is rewritten in the real exported picture, so that everything apart from the
        // claimed size and its CRC stays as the tool wrote it.
        QVERIFY(putFile(spoiled, claimingSize(readAll(spoiled), 30000, 30000)));
    } else if (spoil != QLatin1String("none")) {
        // The picture has to go first, because mkfifo, mkdir and link all fail on a name that is
        // taken.
        QVERIFY(QFile::remove(spoiled));
        // The last branch is the sparse file: an empty file stretched to 200 << 30 bytes, with the
        // cast to off_t because the product does not fit in an int. A file system that refuses
        // such a length skips the row instead of failing it.
        if (spoil == QLatin1String("pipe"))
            QVERIFY(::mkfifo(name.c_str(), 0600) == 0);
        else if (spoil == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(spoiled));
        else if (spoil == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.png")), spoiled));
        else if (!putFile(spoiled, QByteArray()) || ::truncate(name.c_str(), off_t(200) << 30) != 0)
            QSKIP("the temporary folder's file system holds no sparse file of 200 GB");
    }
    // The image is read after the preparations and right before the import, so a difference found
    // later can only come from the import.
    const QByteArray before = readAll(image);

    const Run run =
        cli({"sprite", "import", image, target, target == QLatin1String("all") ? folder : spoiled});
    QCOMPARE(run.status, 1);
    // The error has to name the spoiled picture even when the command was given the whole folder,
    // so that the user knows which of the files to mend.
    QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: %2").arg(spoiled, message)),
             qPrintable(run.err));
    // Exactly one line is allowed: no second picture's complaint and no library warning next to
    // the tool's own message.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(run.out.isEmpty());
    // In the rows for all, the folder also held good changes, so equal bytes show that nothing is
    // written until every picture has been accepted.
    QVERIFY(readAll(image) == before);
    QVERIFY(!QFile::exists(image + QStringLiteral(".bak")));
}

void tst_SpriteCli::exportsNeverWriteThroughOrOver_data()
{
    QTest::addColumn<QString>("target");  // "3" or "all"
    QTest::addColumn<QString>("name");    // the picture's name, or the folder member's
    QTest::addColumn<QString>("leadsBy"); // how the name leads to the other image
    QTest::addColumn<bool>("held");       // another program holds that image's lock
    QTest::addColumn<int>("status");
    // Without a lock the export succeeds. The link is the thing replaced, and the image that it
    // leads to keeps its bytes.
    QTest::newRow("one sprite over a link") << "3"
                                            << "link.png"
                                            << "symbolic link" << false << 0;
    QTest::newRow("a folder's picture is a link") << "all"
                                                  << "sprite-0003.png"
                                                  << "symbolic link" << false << 0;
    // A hard link is a second name for the same file, with nothing in the name to show it, so the
    // refusal has to come from recognising the file itself.
    QTest::newRow("one sprite over a held image's other name") << "3"
                                                               << "other.png"
                                                               << "hard link" << true << 1;
    QTest::newRow("one sprite over a link to a held image") << "3"
                                                            << "link.png"
                                                            << "symbolic link" << true << 1;
    QTest::newRow("a folder's picture is a held image") << "all"
                                                        << "sprite-0003.png"
                                                        << "hard link" << true << 1;
}

void tst_SpriteCli::exportsNeverWriteThroughOrOver()
{
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(QString, leadsBy);
    QFETCH(bool, held);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    // The second image is the one at risk: the export reads from game.smc, while its output name
    // leads to other.smc.
    const QString other = writeSample(dir, QStringLiteral("other.smc"));
    const QByteArray otherBefore = readAll(other);
    const bool folder = target == QLatin1String("all");
    const QString out = folder ? dir.filePath(QStringLiteral("sprites")) : dir.filePath(name);
    // For a single sprite the output is the picture itself; for all it is a folder, and the trap
    // is the one member in it called name.
    const QString picture = folder ? QDir(out).filePath(name) : out;
    QVERIFY(!folder || QDir().mkdir(out));
    if (leadsBy == QLatin1String("hard link"))
        QVERIFY(::link(other.toLocal8Bit().constData(), picture.toLocal8Bit().constData()) == 0);
    else
        QVERIFY(QFile::link(other, picture));
    // The holder is declared outside the if so that it lives to the end of the test and the lock
    // is still held while the tool runs.
    std::unique_ptr<LockHolder> holder;
    if (held) {
        holder = std::make_unique<LockHolder>(other);
        // If the lock were not really held, the rows that expect status 1 would be testing an
        // ordinary export.
        QVERIFY(holder->holding());
    }

    const Run run = cli({"sprite", "export", image, target, out});
    QCOMPARE(run.status, status);
    // This is checked in every row, whether the export went through or was refused, since a write
    // through either kind of link would show in these bytes.
    QVERIFY(readAll(other) == otherBefore);
    if (status == 0) {
        // The link itself was replaced by the picture.
        QVERIFY(!QFileInfo(picture).isSymLink());
        // Sprite sizes are in tiles, hence the factor 8. Loading the picture also shows that a
        // whole PNG took the link's place, not an empty file.
        QCOMPARE(QImage(picture).size(), QSize(Sprites[3].width * 8, Sprites[3].height * 8));
        return;
    }
    // The message names the path that the user gave, not the image behind the link.
    QVERIFY2(run.err.contains(
                 QStringLiteral("%1: cannot be written: it is a ROM image open for editing").arg(picture)),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Not one picture of the folder took its name.
    if (folder)
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
}

void tst_SpriteCli::exportOnAFullDisk()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString disk = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkdir(disk));
    // Both files lie beside the disk's folder and not in it, so they can still be written when the
    // disk has no room left.
    const std::string errFile = dir.filePath(QStringLiteral("err.txt")).toStdString();
    const std::string resultFile = dir.filePath(QStringLiteral("result.txt")).toStdString();
    const int status = onFullDisk(
        disk,
        [](const std::string &folder) {
            // This first function puts the user's old files on the disk. It yields true only if
            // every one was written, as && stops at the first failure.
            const QString root = QString::fromStdString(folder);
            return putFile(root + "/pic.png", "the user's picture") && QDir().mkdir(root + "/all") &&
                   putFile(root + "/all/sprite-0000.png", "old 0") &&
                   putFile(root + "/all/sprite-0500.png", "old 500");
        },
        [&](const std::string &folder) {
            const QString root = QString::fromStdString(folder);
            QString result;
            const int one = runIn({"sprite", "export", image, "3", root + "/pic.png"}, errFile);
            // The text has to be fetched before the second run, which empties the same file.
            const QString oneErr = QString::fromLocal8Bit(readAll(QString::fromStdString(errFile)));
            const int all = runIn({"sprite", "export", image, "all", root + "/all"}, errFile);
            const QString allErr = QString::fromLocal8Bit(readAll(QString::fromStdString(errFile)));
            // The findings go into one string of seven parts separated by bars, which the test
            // compares in one go. An error with the expected reason becomes a fixed phrase; any
            // other is kept in full, so that a failed comparison shows what the tool really said.
            result = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(one)
                         .arg(QString::fromLatin1(readAll(root + "/pic.png")))
                         .arg(all)
                         .arg(QDir(root + "/all")
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                  .join(','))
                         .arg(QString::fromLatin1(readAll(root + "/all/sprite-0500.png")))
                         .arg(oneErr.contains("No space left on device") ? "one says why" : oneErr)
                         .arg(allErr.contains("No space left on device") ? "all says why" : allErr);
            // The result is handed back through a file, and the status returned says merely
            // whether that file could be written.
            return putFile(QString::fromStdString(resultFile), result.toUtf8()) ? 0 : 1;
        });
    // Status 77 means that the small disk could not be set up on this machine, so the test is
    // skipped and not failed.
    if (status == 77)
        QSKIP("this machine allows no mount namespace of a test's own for a small full disk");
    QCOMPARE(status, 0);
    // Both refused with status 1, and every file the disk held is as it was: no empty
    // picture, no new picture beside the old ones.
    QCOMPARE(QString::fromUtf8(readAll(QString::fromStdString(resultFile))),
             QStringLiteral(
                 "1|the user's picture|1|sprite-0000.png,sprite-0500.png|old 500|one says why|all says why"));
}

// sprite group: one sheet and every sheet out; a headerless image gives the same sheet; back
// in as one step that writes the one changed frame, and a refusal that writes nothing; then
// diff names a palette colour changed by hand.
void tst_SpriteCli::groupsExportAndImport()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString headerless = writeSample(dir, QStringLiteral("game.sfc"), false);
    const QByteArray before = readAll(image);

    const QString one = dir.filePath(QStringLiteral("g7.png"));
    Run run = cli({"sprite", "group", "export", image, "7", one});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(one + QStringLiteral(": grouping 7, ")), qPrintable(run.out));
    const QString other = dir.filePath(QStringLiteral("g7b.png"));
    QCOMPARE(cli({"sprite", "group", "export", headerless, "7", other}).status, 0);
    QCOMPARE(readAll(other), readAll(one));
    // The groupings are numbered from 0 to 463, so 464 is the first one refused. The picture from
    // the earlier export is named as the output on purpose: it is compared again below and must
    // have survived.
    QCOMPARE(cli({"sprite", "group", "export", image, "464", one}).status, 2);

    const QString folder = dir.filePath(QStringLiteral("groups"));
    run = cli({"sprite", "group", "export", image, "all", folder});
    QCOMPARE(run.status, 0);
    // One sheet per grouping and, unlike the folder of all sprites, no further file.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 464);
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("group-007.png"))), readAll(one));
    QVERIFY(readAll(image) == before);
    run = cli({"sprite", "group", "import", image, "all", folder});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("nothing written")), qPrintable(run.out));
    QVERIFY(readAll(image) == before);

    // One pixel of the sheet's first frame to another colour of the palette.
    QImage sheet(one);
    // The sheet is still indexed as loaded, so setPixel takes a palette index here. The choice
    // between 5 and 6 makes sure that it differs from the old one.
    const uint colour = sheet.pixelIndex(3, 2) == 5 ? 6 : 5;
    sheet.setPixel(3, 2, colour);
    QVERIFY(sheet.save(one));
    run = cli({"sprite", "group", "import", image, "7", one});
    QCOMPARE(run.status, 0);
    const QByteArray after = readAll(image);
    QList<int> changed;
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed << i;
    // One pixel has one bit in each of four bytes, so from 1 to 4 bytes change.
    QVERIFY(!changed.isEmpty() && changed.size() <= 4);
    // The offsets were collected in rising order, so the first and the last give the span. The
    // four bytes of a pixel lie at most 17 apart, well inside the 32 of a tile.
    QVERIFY(changed.last() - changed.first() < 32); // within one tile

    // A sheet of another size is refused and writes nothing.
    QVERIFY(sheet.copy(0, 0, sheet.width() - 8, sheet.height()).save(one));
    // The sheet offered here is one tile column, 8 pixels, narrower. The image already holds the
    // earlier edit, so it is compared with after and not with before.
    run = cli({"sprite", "group", "import", image, "7", one});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("the sheet of grouping 7")), qPrintable(run.err));
    QVERIFY(readAll(image) == after);

    QFile edited(headerless);
    QVERIFY(edited.open(QIODevice::ReadWrite));
    // The palettes begin at 0x30200 in a headered image and 0x200 lower in this one. With 2 bytes
    // a colour and 16 colours a palette, colour 5 of palette 3 is number 53, which gives 0x30000 +
    // 106 = 0x3006A.
    QVERIFY(edited.seek(0x30200 - 0x200 + 2 * (3 * 16 + 5)));
    // The length is passed because the second byte is zero and would end a C string. The colour is
    // stored low byte first, as 0x001F.
    QVERIFY(edited.write("\x1F\x00", 2) == 2);
    edited.close();
    // A fresh headered sample is compared with the edited headerless one, so diff has to line the
    // two up and report the palette colour alone, not the missing header.
    run = cli({"diff", writeSample(dir, QStringLiteral("original.smc")), headerless});
    QCOMPARE(run.status, 1); // the images differ
    QVERIFY2(run.out.contains(QStringLiteral("Sprite palette 3: colour 5")), qPrintable(run.out));
}

void tst_SpriteCli::battleSpritesExportAndImport()
{
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString headerless = writeSample(dir, QStringLiteral("game.sfc"), false);
    const QByteArray before = readAll(image);

    const QString one = dir.filePath(QStringLiteral("b4.png"));
    Run run = cli({"sprite", "battle", "export", image, "4", one});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(one + QStringLiteral(": battle sprite 4, ")), qPrintable(run.out));
    const QString other = dir.filePath(QStringLiteral("b4b.png"));
    QCOMPARE(cli({"sprite", "battle", "export", headerless, "4", other}).status, 0);
    QCOMPARE(readAll(other), readAll(one));
    // Another palette draws other colours.
    QCOMPARE(cli({"sprite", "battle", "export", image, "4", other, "--palette", "30"}).status, 0);
    // This export replaced the file that was just found equal to the first one, so the difference
    // comes from --palette alone.
    QVERIFY(readAll(other) != readAll(one));

    const QString folder = dir.filePath(QStringLiteral("battle"));
    run = cli({"sprite", "battle", "export", image, "all", folder});
    QCOMPARE(run.status, 0);
    // Battle sprites are numbered from 1 to 110, so the count of files equals the last number.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 110);
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("battle-sprite-004.png"))), readAll(one));
    run = cli({"sprite", "battle", "import", image, "all", folder});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("nothing written")), qPrintable(run.out));
    QVERIFY(readAll(image) == before);

    // One pixel to another colour of the palette: only bytes of the sprite's stream change.
    QImage picture(one);
    // The choice between 5 and 6 guarantees a real change, so the import has something to compress
    // and write.
    picture.setPixel(20, 20, picture.pixelIndex(20, 20) == 5 ? 6 : 5);
    QVERIFY(picture.save(one));
    run = cli({"sprite", "battle", "import", image, "4", one});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("of compressed pictures changed")), qPrintable(run.out));
    const QByteArray after = readAll(image);
    // The pointer is read from the bytes before the import, and as unsigned, since a negative char
    // would spoil the bits when shifted and combined.
    const auto at = [&before](int offset) { return quint8(before[offset]); };
    const int entry = 0x0E64EE + 5 * 3;
    // The pointer's three bytes are stored low byte first. Masking with 0x3FFFFF turns the address
    // into an offset in the game data, and 0x200 is added for the header: 0xD23456 becomes
    // 0x123456 and then 0x123656.
    const int stream = int((at(entry) | at(entry + 1) << 8 | at(entry + 2) << 16) & 0x3FFFFF) + 0x200;
    QList<int> changed;
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed << i;
    QVERIFY(!changed.isEmpty());
    QVERIFY(changed.first() >= stream);
    // The picture is compressed, so one pixel may alter many bytes of the stream. The test
    // therefore bounds where the changes lie and not how many there are.
    QVERIFY(changed.last() < stream + 0x1000);
    run = cli({"diff", writeSample(dir, QStringLiteral("original.smc")), image});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.out.startsWith(QStringLiteral("Battle sprite 4 (enemies 4, 115, 226)")),
             qPrintable(run.out));

    // Noise does not fit in the stream: refused by how many bytes, nothing written.
    std::uint32_t noise = 99;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The sequence starts from a fixed number, so the picture is the same on every run.
            // The unsigned arithmetic wraps at 32 bits by definition.
            noise = noise * 1103515245u + 12345u;
            // The top four bits give an index from 0 to 15. They are used because the low bits of
            // such a generator repeat after a few steps, and a repeating pattern would compress
            // well.
            picture.setPixel(x, y, noise >> 28);
        }
    QVERIFY(picture.save(one));
    run = cli({"sprite", "battle", "import", image, "4", one});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("bytes too long for the")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("nothing was written")), qPrintable(run.err));
    // The earlier one-pixel edit is still in the image, so an unchanged image means equal to
    // after.
    QVERIFY(readAll(image) == after);
    // A first enemy whose palette is none of the 32: refused, with the way out.
    QByteArray odd = readAll(image);
    // The records are 94 bytes apart. The loop stops at the first whose byte 28 is 4, the battle
    // sprite's number, and sets its byte 53 to 40, the palette that the refusal below quotes.
    for (int k = 0; k < 230; ++k)
        if (quint8(odd[0x1597E7 + 94 * k + 28]) == 4) {
            odd[0x1597E7 + 94 * k + 53] = char(40);
            break;
        }
    // The altered bytes go to a file of their own, so that image still equals after for the last
    // check.
    const QString oddImage = dir.filePath(QStringLiteral("odd.smc"));
    QVERIFY(putFile(oddImage, odd));
    run = cli({"sprite", "battle", "export", oddImage, "4", one});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral(
                 "palette 40 lies past the 32 battle palettes (--palette P draws it in another)")),
             qPrintable(run.err));
    // With --palette the same image exports without complaint, which shows that the advice in the
    // error message works.
    QCOMPARE(cli({"sprite", "battle", "export", oddImage, "4", one, "--palette", "2"}).status, 0);
    // A picture of another size names the six.
    QVERIFY(picture.copy(0, 0, 40, 40).save(one));
    // The picture offered is 40 x 40, which is none of the sizes that the message lists.
    run = cli({"sprite", "battle", "import", image, "4", one});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("32 x 32, 64 x 32, 32 x 64, 64 x 64, 128 x 64 or 128 x 128")),
             qPrintable(run.err));
    QVERIFY(readAll(image) == after);
}

void tst_SpriteCli::refusalsThatWroteNothingSaySo_data()
{
    // IMAGE, DIR and FILE stand for the sample image, a folder and a file beside it; the
    // image's grouping 7 has its frames in bank C0 (the game's code) for "outside".
    QTest::addColumn<QStringList>("args");
    // A part of the message that tells this refusal from the others; the words common to all the
    // rows are checked in the test itself.
    QTest::addColumn<QString>("reason");
    QTest::newRow("a sheet for frames outside the edited tables")
        << QStringList{"sprite", "group", "import", "IMAGE", "7", "OUTSIDE.png"} << "outside";
    QTest::newRow("a folder given for one grouping")
        << QStringList{"sprite", "group", "import", "IMAGE", "7", "DIR"} << "it is a folder";
    QTest::newRow("a folder given for one sprite")
        << QStringList{"sprite", "import", "IMAGE", "7", "DIR"} << "it is a folder";
    QTest::newRow("a sheet that is no picture")
        << QStringList{"sprite", "group", "import", "IMAGE", "7", "FILE.png"} << "";
    QTest::newRow("a patch that is no patch") << QStringList{"patch", "apply", "IMAGE", "FILE.ips"} << "";
    QTest::newRow("a patch into a new file, from no patch")
        << QStringList{"patch", "apply", "IMAGE", "FILE.ips", "-o", "DIR/out.smc"} << "";
    // The two images are identical, so there is nothing to put in a patch, and the command refuses
    // instead of leaving an empty p.ips in the folder.
    QTest::newRow("a patch of an image to itself")
        << QStringList{"patch", "make", "IMAGE", "IMAGE", "DIR/p.ips"} << "the same game data";
    QTest::newRow("a table that is not there")
        << QStringList{"import", "items", "IMAGE", "DIR/none.csv"} << "No such file or directory";
    // The table that the test writes asks for a cost of 70000, above the limit of 65535.
    QTest::newRow("a table out of range") << QStringList{"import", "items", "IMAGE", "FILE.csv"}
                                          << "Cost: enter a whole number from 0 to 65535";
    QTest::newRow("a table into a folder that is not there")
        << QStringList{"export", "items", "IMAGE", "DIR/none/t.csv"} << "cannot be written";
    QTest::newRow("every sprite into a file")
        << QStringList{"sprite", "export", "IMAGE", "all", "FILE.png"} << "it is a file";
    QTest::newRow("an image that is not there")
        << QStringList{"sprite", "import", "DIR/none.smc", "7", "FILE.png"} << "No such file or directory";
    // This is the one row for which the test expects status 2 and not 1.
    QTest::newRow("a checksum fixed in a folder")
        << QStringList{"checksum", "DIR", "--fix"} << "it is a folder";
}

void tst_SpriteCli::refusalsThatWroteNothingSaySo()
{
    // Every refusal after which neither the image nor any output was written ends with the
    // same words.
    QFETCH(QStringList, args);
    // QFETCH makes plain local variables, and both are changed below: reason in the row for
    // "outside", args when the paths are filled in.
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString folder = dir.filePath(QStringLiteral("dir"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = dir.filePath(QStringLiteral("file"));
    const QString sheet = dir.filePath(QStringLiteral("outside.png"));
    // Each file has the right extension but plain text inside, so the refusal has to come from
    // reading the content.
    for (const char *extension : {".png", ".ips"})
        QVERIFY(putFile(file + extension, "not what its name says"));
    QVERIFY(putFile(file + ".csv", "item,cost\n12,70000\n"));
    if (reason == QLatin1String("outside")) {
        // Grouping 7's frames moved to bank C0, then its sheet with one pixel changed.
        QByteArray bytes = readAll(image);
        // Each grouping has a 4-byte entry in this table, so the entry of grouping 7 lies 28 bytes
        // in, at 0x2F155B. Its first three bytes, low byte first, are the address of the
        // grouping's record.
        const int at = 0x2F153F + 4 * 7;
        const quint32 address = quint8(bytes[at]) | quint8(bytes[at + 1]) << 8 | quint8(bytes[at + 2]) << 16;
        // The same conversion from address to file offset as for a battle sprite's stream: mask,
        // then 0x200 for the header. The byte at offset 8 of the record is the one that gets the
        // bank.
        bytes[int((address & 0x3FFFFF) + 0x200 + 8)] = char(0xC0);
        QVERIFY(putFile(image, bytes));
        // The export has to succeed on the altered image, as reading frames from there is allowed
        // and only writing them back is refused.
        QCOMPARE(cli({"sprite", "group", "export", image, "7", sheet}).status, 0);
        QImage picture(sheet);
        // An unchanged sheet would be accepted with nothing to write, so one pixel must differ for
        // the refusal to be reached.
        picture.setPixel(0, 0, picture.pixelIndex(0, 0) == 1 ? 2 : 1);
        QVERIFY(picture.save(sheet));
        reason = QStringLiteral("outside the tables");
    }
    // Both the bytes and the list of names are taken after the preparations, so they describe the
    // state that the command itself must leave alone.
    const QByteArray before = readAll(image);
    const QStringList outside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The words of the row are turned into real paths. FILE and OUTSIDE stand for names without an
    // extension, which the rows add themselves, so the sheet's path loses its ".png" here and gets
    // it back from "OUTSIDE.png".
    for (QString &arg : args)
        arg.replace(QLatin1String("IMAGE"), image)
            .replace(QLatin1String("DIR"), folder)
            .replace(QLatin1String("FILE"), file)
            .replace(QLatin1String("OUTSIDE"), sheet.chopped(4));
    const Run run = cli(args);
    QCOMPARE(run.status, args[0] == QLatin1String("checksum") ? 2 : 1);
    // The message has to be a single line that starts with the tool's name, gives the reason and
    // ends with the shared words, so that a user or a script can rely on its form.
    QVERIFY2(run.err.startsWith(QLatin1String("oxwing-cli: ")) && run.err.contains(reason) &&
                 run.err.trimmed().endsWith(QLatin1String("nothing was written")) && run.err.count('\n') == 1,
             qPrintable(run.err));
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    QVERIFY(readAll(image) == before);
    // A backup or temporary file left beside the image would show up in this list. It does not
    // look into subfolders, so the folder that some rows write to is checked separately below.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
    QVERIFY(QDir(folder).isEmpty());
}

// The main function made here needs no display, which suffices because QImage works without a GUI
// application. The moc file is included after it because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_SpriteCli)
#include "tst_spritecli.moc"

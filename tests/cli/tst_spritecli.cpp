// oxwing-cli's sprite commands driven as a process: the files they write, the image's bytes
// after an import, and what a refusal says and leaves alone.
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "tests/cli/CliProcess.h"
#include "tools/SampleRom.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace
{

using Run = CliRun;

Run cli(const QStringList &args)
{
    return runCli(args);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeSample(const QTemporaryDir &dir, const QString &name, bool headered = true)
{
    std::vector<std::uint8_t> bytes = SampleRom::make(5);
    if (!headered)
        bytes.erase(bytes.begin(), bytes.begin() + 0x200);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return path;
}

// Colour index of pixel (x, y) of sprite n in a headered image, from the planar layout.
int filePixel(const QByteArray &file, int n, int x, int y)
{
    const SpriteEntry &e = Sprites[std::size_t(n)];
    const int at = e.address + 32 * ((y / 8) * e.width + x / 8);
    int index = 0;
    for (int p = 0; p < 4; ++p) {
        const auto b = std::uint8_t(file.at(at + (p >= 2 ? 16 : 0) + 2 * (y % 8) + (p & 1)));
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
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(x, y,
                     clsSprite::ColorTable[std::size_t(index)][std::size_t(Sprites[std::size_t(n)].palette)]);
    return picture.save(path, "PNG");
}

} // namespace

class tst_SpriteCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FillSprites(); }
    void usage_data();
    void usage();
    void exportOneAndAll();
    void importOneSprite();
    void importAFolderAsOneStep();
    void importNearestWhenAsked();
    void refusedImportWritesNothing_data();
    void refusedImportWritesNothing();
};

void tst_SpriteCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("no number") << QStringList{"sprite", "export", "game.smc", "out.png"}
                               << "Usage: oxwing-cli sprite export IMAGE N|all OUT";
    QTest::newRow("past the last sprite") << QStringList{"sprite", "import", "game.smc", "1144", "in.png"}
                                          << "N is a sprite number from 0 to 1143, or all: 1144";
    QTest::newRow("not a number") << QStringList{"sprite", "export", "game.smc", "-3", "out.png"}
                                  << "N is a sprite number from 0 to 1143, or all: -3";
    QTest::newRow("one sprite into a folder") << QStringList{"sprite", "export", "game.smc", "18", "out"}
                                              << "OUT for one sprite is a .png file: out";
}

void tst_SpriteCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    const Run run = cli(args);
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
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 64; ++x)
            QCOMPARE(picture.pixelIndex(x, y), filePixel(before, 18, x, y));

    // The same sprite from a headerless image is the same file.
    const QString other = dir.filePath(QStringLiteral("headerless.png"));
    QCOMPARE(cli({"sprite", "export", headerless, "18", other}).status, 0);
    QCOMPARE(readAll(other), readAll(one));

    const QString folder = dir.filePath(QStringLiteral("all"));
    run = cli({"sprite", "export", image, "all", folder});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("1144 sprites")), qPrintable(run.out));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1145);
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
    QCOMPARE(run.out,
             image + QStringLiteral(": sprite 20 read: the image holds it already; nothing written\n"));
    QVERIFY(readAll(image) == before);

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
    edited.setPixel(17, 9, qRgb(qRed(colour), qGreen(colour), qBlue(colour) ^ 1));
    QVERIFY(edited.save(picture, "PNG"));

    Run run = cli({"sprite", "import", image, "20", picture});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("pixel (17, 9)") && run.err.contains("nothing was written"),
             qPrintable(run.err));
    QVERIFY(readAll(image) == before);

    run = cli({"sprite", "import", "--nearest", image, "20", picture});
    QCOMPARE(run.status, 0);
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

    Run run = cli({"sprite", "import", image, "all", folder});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.endsWith(
                 QStringLiteral("1144 sprites read: the image holds them already; nothing written\n")),
             qPrintable(run.out));
    QVERIFY(readAll(image) == before);

    // Two sprites redrawn, far apart in the image.
    QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-0000.png")), 0, 0, 0, 9));
    QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-1143.png")), 1143, 15, 15, 9));
    run = cli({"sprite", "import", image, "all", folder});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, image + QStringLiteral(": 1144 sprites read, 2 tiles changed\n"));
    // A headerless image: each byte lies 0x200 lower in the file.
    QByteArray headered = QByteArray(0x200, '\0') + readAll(image);
    QCOMPARE(filePixel(headered, 0, 0, 0), 9);
    QCOMPARE(filePixel(headered, 1143, 15, 15), 9);
    int changed = 0;
    const QByteArray after = readAll(image);
    for (int i = 0; i < before.size(); ++i)
        changed += after[i] != before[i];
    QVERIFY(changed > 0 && changed <= 8); // a pixel's four bit planes in each of two tiles
}

void tst_SpriteCli::refusedImportWritesNothing_data()
{
    QTest::addColumn<QString>("target"); // "18", "all"
    QTest::addColumn<QString>("file");   // what is spoiled, in the folder of exported sprites
    QTest::addColumn<QString>("message");
    QTest::newRow("one sprite, a colour of no palette")
        << "18"
        << "sprite-0018.png"
        << "pixel (3, 4) is #010203 with alpha 255, not one of the 16 colours of palette 2 that sprite 18 is "
           "drawn in (sprite 18 is 64 x 80 pixels); nothing was written";
    QTest::newRow("one sprite, the wrong picture")
        << "18"
        << "sprite-0019.png"
        << "the picture is 64 x 64 pixels, but sprite 18 is 64 x 80 "
           "pixels (8 x 10 tiles); nothing was written";
    QTest::newRow("a folder with one bad sprite among good ones") << "all"
                                                                  << "sprite-0900.png"
                                                                  << "pixel (3, 4) is #010203 with alpha 255";
}

void tst_SpriteCli::refusedImportWritesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString image = writeSample(dir, QStringLiteral("game.smc"));
    const QString folder = dir.filePath(QStringLiteral("sprites"));
    QCOMPARE(cli({"sprite", "export", image, "all", folder}).status, 0);
    // A good change first, so that a refusal must also hold it back.
    QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-0005.png")), 5, 0, 0, 9));
    QVERIFY(repaint(QDir(folder).filePath(QStringLiteral("sprite-0018.png")), 18, 0, 0, 9));
    const QString spoiled = QDir(folder).filePath(file);
    if (file != QLatin1String("sprite-0019.png")) {
        QImage picture(spoiled);
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        picture.setPixel(3, 4, qRgb(1, 2, 3));
        QVERIFY(picture.save(spoiled, "PNG"));
    }
    const QByteArray before = readAll(image);

    const Run run =
        cli({"sprite", "import", image, target, target == QLatin1String("all") ? folder : spoiled});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("oxwing-cli: %1: %2").arg(spoiled, message)),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY(readAll(image) == before);
    QVERIFY(!QFile::exists(image + QStringLiteral(".bak")));
}

QTEST_GUILESS_MAIN(tst_SpriteCli)
#include "tst_spritecli.moc"

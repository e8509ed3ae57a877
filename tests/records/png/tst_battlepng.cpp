// Battle sprites as PNG pictures: the sample's sprites, what a picture holds (read back
// against the decompressed stream), round trips, the palette chosen, pictures that do not
// fit in size, colour or stream.
#include "records/battle/BattleSpriteTable.h"
#include "records/battle/Compression.h"
#include "records/png/BattlePng.h"
#include "tools/SampleRom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Offsets stated here: the enemy table (the window's enemy 0) and its fields.
constexpr long kEnemies = 0x1597E7;
// Counted from the start of a 94-byte enemy record. The sprite number is a 16-bit word with its
// low byte here and its high byte at 29.
constexpr int kSpriteByte = 28;
// A single byte in the same record, so enemy k's palette lies at kEnemies + 94 * k + 53.
constexpr int kPaletteByte = 53;

// The reader keeps a reference to the image, not a copy: the image must outlive it, and a later
// change to the image shows through it.
ByteReader readerOf(const Bytes &image)
{
    return [&image](long at) -> std::uint8_t {
        // An offset outside the image reads as 0, so a stray read never indexes past the vector.
        return at >= 0 && at < static_cast<long>(image.size()) ? image[static_cast<std::size_t>(at)] : 0;
    };
}

long endOf(const Bytes &image)
{
    return static_cast<long>(image.size());
}

// The table is read from the image as it stands at the call; after a patch is applied, it has to
// be read again.
BattleSpriteTable tableOf(const Bytes &image)
{
    return BattleSpriteTable::read(readerOf(image), endOf(image));
}

// Each run overwrites bytes at its own offset without a bounds check, and the image never grows,
// so the whole patch must lie inside it.
void apply(Bytes &image, const Patch &patch)
{
    for (const PatchRun &run : patch.runs())
        std::copy(run.bytes.begin(), run.bytes.end(), image.begin() + run.offset);
}

// The first enemy record whose battle sprite is n, or -1.
int firstEnemy(const Bytes &image, int n)
{
    // With k = 2 the word is read at 0x1597E7 + 188 + 28 = 0x1598BF.
    for (int k = 0; k < 230; ++k) {
        const auto at = static_cast<std::size_t>(kEnemies + 94 * k + kSpriteByte);
        if ((image[at] | image[at + 1] << 8) == n)
            return k;
    }
    // Tests that index a record with the result do so unchecked, so they need a sprite some enemy
    // uses; -1 would point one record before the table.
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test, and refusals_data supplies the rows for refusals. Each
// test builds its own sample image, so the ones that change bytes do not affect the others.
class TestBattlePng : public QObject
{
    Q_OBJECT

private slots:
    // Every battle sprite of the sample is usable, of every size, and its enemies use it.
    void sampleSpritesAreUsable()
    {
        const Bytes image = SampleRom::make();
        const BattleSpriteTable table = tableOf(image);
        std::set<int> sizes;
        for (const BattleSprite &s : table.sprites()) {
            QVERIFY2(s.ok(), s.error.c_str());
            sizes.insert(s.sizeCode);
            QVERIFY(firstEnemy(image, s.number) >= 0);
        }
        // The set keeps each size code once, so this asks for six different sizes however many
        // sprites share one.
        QCOMPARE(sizes.size(), std::size_t(6));
    }

    // A sprite's picture holds the stream's pixels in the first enemy's palette, colour 0
    // transparent; it comes back in to the same bytes, and all 110 to nothing written.
    void exportedPicturesHoldTheStreamsPixels()
    {
        const Bytes image = SampleRom::make();
        const BattleSpriteTable table = tableOf(image);
        QTemporaryDir dir;
        for (const int n : {1, 9, 15, 110}) {
            const BattleSprite &s = table.sprite(n);
            const QString path = dir.filePath(BattlePng::fileName(n));
            const BattlePng::Outcome outcome =
                BattlePng::exportSprite(n, table, readerOf(image), endOf(image), path);
            QVERIFY2(outcome.ok(), outcome.error.c_str());
            // The file is opened with Qt alone, so the checks below see what was really saved and
            // do not lean on the importer.
            QImage picture(path);
            QCOMPARE(picture.width(), s.width());
            QCOMPARE(picture.height(), s.height());
            QCOMPARE(picture.format(), QImage::Format_Indexed8);
            // The expected palette comes straight from the enemy's record, not from
            // BattlePng::paletteOf, which keeps the expectation independent of the code being
            // tested.
            const int palette =
                image[static_cast<std::size_t>(kEnemies + 94 * firstEnemy(image, n) + kPaletteByte)];
            const auto colours = table.colours(palette);
            // Entry 0 is checked for its alpha only, which is why the comparison with the
            // palette's colours starts at 1.
            QCOMPARE(qAlpha(picture.color(0)), 0);
            for (int i = 1; i < 16; ++i)
                QCOMPARE(picture.color(i), colours[static_cast<std::size_t>(i)]);
            const Compression::Decoded stream = Compression::decode(readerOf(image), s.offset, endOf(image),
                                                                    static_cast<std::size_t>(s.bytes()));
            QVERIFY(stream.ok());
            const Bytes pixels = BattleSpriteTable::pixelsOf(stream.bytes, s.width(), s.height());
            // Pixels run row by row: in a sprite 32 wide, (5, 2) is element 2 * 32 + 5 = 69.
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x)
                    QCOMPARE(picture.pixelIndex(x, y),
                             int(pixels[static_cast<std::size_t>(y * s.width() + x)]));
            const BattlePng::Outcome back =
                BattlePng::importSprite(n, table, readerOf(image), endOf(image), path);
            QVERIFY2(back.ok(), back.error.c_str());
            QVERIFY(back.patch.empty());
        }
        const BattlePng::Outcome all =
            BattlePng::exportFolder(table, readerOf(image), endOf(image), dir.path());
        QVERIFY2(all.ok(), all.error.c_str());
        QCOMPARE(all.sprites, 110);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("battle-sprite-001.png"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("battle-sprite-110.png"))));
        const BattlePng::Outcome in =
            BattlePng::importFolder(table, readerOf(image), endOf(image), dir.path());
        QVERIFY2(in.ok(), in.error.c_str());
        QCOMPARE(in.sprites, 110);
        QVERIFY(in.patch.empty());
    }

    // A painted picture is written in place: only the stream's bytes, and it decodes to
    // the painted picture.
    void aPaintedPictureIsWrittenInPlace()
    {
        Bytes image = SampleRom::make();
        const BattleSpriteTable table = tableOf(image);
        const int n = 4;
        const BattleSprite &s = table.sprite(n);
        BattlePicture present = table.picture(n, readerOf(image), endOf(image));
        QVERIFY(present.ok());
        const int palette =
            image[static_cast<std::size_t>(kEnemies + 94 * firstEnemy(image, n) + kPaletteByte)];
        // This is the pixel at (20, 20), inside even the smallest 32 x 32 sprite. It must not hold
        // 15 already, or nothing would change and the patch would be empty.
        present.pixels[static_cast<std::size_t>(s.width() * 20 + 20)] = 15;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("painted.png"));
        QVERIFY(BattlePng::picture(present, table.colours(palette)).save(path));
        const BattlePng::Outcome outcome =
            BattlePng::importSprite(n, table, readerOf(image), endOf(image), path);
        QVERIFY2(outcome.ok(), outcome.error.c_str());
        QVERIFY(!outcome.patch.empty());
        // The patch may neither begin before the old stream nor reach beyond the end given by its
        // recorded length.
        QVERIFY(outcome.patch.lowest() >= static_cast<std::uint32_t>(s.offset));
        QVERIFY(outcome.patch.highest() <= static_cast<std::uint32_t>(s.offset + s.streamLength));
        apply(image, outcome.patch);
        const BattleSpriteTable after = tableOf(image);
        // The whole picture is compared, so a new stream that spoiled a pixel other than the
        // painted one would fail too.
        QCOMPARE(after.picture(n, readerOf(image), endOf(image)).pixels, present.pixels);
    }

    // Pictures that cannot be taken, each refused with its reason and nothing to write.
    void refusals_data()
    {
        QTest::addColumn<int>("sprite");
        // A default QSize is invalid, which tells the test to leave the picture uncropped.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("palette"); // -1: the first enemy's
        // Only a part of the message, looked for anywhere in the error.
        QTest::addColumn<QString>("says");
        QTest::newRow("another size")
            << 1 << QSize(40, 32) << -1
            << "battle sprites are 32 x 32, 64 x 32, 32 x 64, 64 x 64, 128 x 64 or 128 x 128";
        QTest::newRow("a colour outside the palette") << 1 << QSize() << -1 << "battle palette";
        QTest::newRow("noise that does not fit") << 15 << QSize() << -1 << "bytes too long for the";
        // Palettes run from 0 to 31, so 32 is the first number refused.
        QTest::newRow("a palette past 31") << 1 << QSize() << 32 << "not one of the 32 battle palettes";
    }
    void refusals()
    {
        QFETCH(int, sprite);
        QFETCH(QSize, size);
        QFETCH(int, palette);
        QFETCH(QString, says);
        const Bytes image = SampleRom::make();
        const BattleSpriteTable table = tableOf(image);
        const BattleSprite &s = table.sprite(sprite);
        const BattlePicture present = table.picture(sprite, readerOf(image), endOf(image));
        const int used =
            image[static_cast<std::size_t>(kEnemies + 94 * firstEnemy(image, sprite) + kPaletteByte)];
        // Drawn in the enemy's own colours even when the row passes another palette, so in the
        // last row only the palette number is wrong.
        QImage picture = BattlePng::picture(present, table.colours(used));
        if (size.isValid())
            picture = picture.copy(0, 0, size.width(), size.height());
        // The row's name selects the change made to the picture. Renaming a row in refusals_data
        // means renaming it here as well, or the picture stays unspoiled and the expected refusal
        // has no cause.
        if (QTest::currentDataTag() == QByteArray("a colour outside the palette")) {
            // An indexed picture's pixels can only name entries of its colour table, so it needs a
            // direct colour format before a foreign colour can be set.
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            picture.setPixel(3, 3, qRgb(1, 2, 3));
        }
        if (QTest::currentDataTag() == QByteArray("noise that does not fit")) {
            // A fixed seed gives the same noise, and so the same picture, on every run.
            std::uint32_t noise = 12345;
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x) {
                    // The unsigned product wraps modulo 2^32 by definition; the first step gives
                    // 3554416254.
                    noise = noise * 1103515245u + 12345u;
                    // The top four bits make an index from 0 to 15, here 13 for the first pixel.
                    // The low bits of such a generator repeat after a short period and would
                    // compress better.
                    picture.setPixel(x, y, noise >> 28);
                }
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(picture.save(path));
        const BattlePng::Outcome outcome =
            BattlePng::importSprite(sprite, table, readerOf(image), endOf(image), path, palette);
        QVERIFY(!outcome.ok());
        QVERIFY2(QString::fromStdString(outcome.error).contains(says), outcome.error.c_str());
        QVERIFY(outcome.patch.empty());
    }

    // The palette: given, the first enemy's, palette 0 for a sprite no enemy uses, and a
    // refusal for a first enemy's past the 32.
    void thePaletteChosen()
    {
        Bytes image = SampleRom::make();
        // paletteOf returns an empty string on success and hands the number back through its last
        // argument; -1 is no palette, so a result left unset would show.
        int palette = -1;
        QVERIFY(BattlePng::paletteOf(9, 7, readerOf(image), palette).empty());
        QCOMPARE(palette, 7);
        // Found before the records are altered, because the checks below read and change this same
        // record.
        const int first = firstEnemy(image, 9);
        QVERIFY(BattlePng::paletteOf(9, BattlePng::kEnemysPalette, readerOf(image), palette).empty());
        QCOMPARE(palette, int(image[static_cast<std::size_t>(kEnemies + 94 * first + kPaletteByte)]));
        image[static_cast<std::size_t>(kEnemies + 94 * first + kPaletteByte)] = 40;
        const std::string why = BattlePng::paletteOf(9, BattlePng::kEnemysPalette, readerOf(image), palette);
        QVERIFY2(why.find("palette 40 lies past the 32 battle palettes") != std::string::npos, why.c_str());
        // Clearing the low byte is enough: whatever the high byte holds, the word can no longer
        // equal 9. The palette 40 stays in the record but no longer matters, as no enemy uses the
        // sprite.
        for (int k = 0; k < 230; ++k)
            image[static_cast<std::size_t>(kEnemies + 94 * k + kSpriteByte)] = 0;
        QVERIFY(BattlePng::paletteOf(9, BattlePng::kEnemysPalette, readerOf(image), palette).empty());
        QCOMPARE(palette, 0);
    }
};

// Starts the tests with a QCoreApplication, as QImage needs no window system. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestBattlePng)
#include "tst_battlepng.moc"

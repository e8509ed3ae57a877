// Drawing a sprite into a picture box: each pixel a 4 x 4 block in its palette colour.
#include "records/sprites/clsSprite.h"
#include "sprites/PictureBox.h"
#include "sprites/SpriteDrawing.h"

#include <QtTest>
#include <random>
#include <vector>

namespace
{

// A stretch of image in memory from file offset `base`, for the sprite to read.
struct Image {
    // File offset of bytes[0]. With base 0x11BC00, a read at 0x11BC21 gives bytes[0x21].
    long base;
    std::vector<std::uint8_t> bytes;
    // The returned function keeps a pointer to this Image, so the Image has to outlive each use of
    // the reader.
    ByteReader reader() const
    {
        return [this](long offset) {
            const long at = offset - base;
            // Both ends are tested before the cast, since a negative position would turn into a
            // huge index. Offsets outside the stretch read as 0.
            return at >= 0 && at < long(bytes.size()) ? bytes[std::size_t(at)] : std::uint8_t(0);
        };
    }
};

// The output of std::mt19937 for a given seed is fixed by the C++ standard, so a failing pixel
// fails again on the next run.
Image randomImage(long base, std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Image image{base, std::vector<std::uint8_t>(size)};
    for (auto &b : image.bytes)
        b = std::uint8_t(random());
    return image;
}

} // namespace

class TestSpriteDrawing : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsFourTimesEnlarged_data();
    void pictureIsFourTimesEnlarged();
    void drawnColoursAreThePalettes_data();
    void drawnColoursAreThePalettes();
    void paintedPixelsMatchAFullDrawing();
    void anotherSpriteIsDrawnWhole();
    void trueSizePicture();
};

void TestSpriteDrawing::pictureIsFourTimesEnlarged_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("size");
    // A tile is 8 pixels wide and each pixel 4 screen pixels, so a tile takes 32: 2 x 32 = 64 and
    // 3 x 32 = 96.
    QTest::newRow("2 x 3 tiles") << 2 << 3 << QSize(64, 96);
    QTest::newRow("6 x 1 tiles, one row") << 6 << 1 << QSize(192, 32);
    QTest::newRow("8 x 10 tiles, the largest") << 8 << 10 << QSize(256, 320);
}

void TestSpriteDrawing::pictureIsFourTimesEnlarged()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QSize, size);
    // A tile of 64 pixels at 4 bits each takes 32 bytes, so 2 x 3 tiles need 192 bytes.
    const Image image = randomImage(0x11BC00, std::size_t(columns * rows * 32), 2);
    clsSprite sprite;
    QVERIFY(sprite.Initialize(std::int16_t(columns), std::int16_t(rows), 0, 0x11BC00, image.reader()));
    PictureBox picture;
    SpriteDrawing(&picture).DrawSprite(sprite);
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.image().size(), size);
    // Every screen pixel belongs to the block of its sprite pixel.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(picture.image().pixel(x, y),
                     QRgb(clsSprite::ColorTable[sprite.GetPix(x / 4, y / 4)][0]));
    if (columns == 2) {
        // Sprite pixel (9, 0) is pixel (1, 0) of tile (1, 0) and covers (36..39, 0..3).
        const QRgb nine = clsSprite::ColorTable[sprite.Tile(1, 0).GetPix(1, 0)][0];
        for (int y = 0; y < 4; ++y)
            for (int x = 36; x < 40; ++x)
                QCOMPARE(picture.image().pixel(x, y), nine);
    }
}

void TestSpriteDrawing::drawnColoursAreThePalettes_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");

    QTest::newRow("palette 0, 0 is black") << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("palette 0, 11") << 0 << 11 << QColor(144, 0, 24);
    QTest::newRow("palette 1, 4 has a 44") << 1 << 4 << QColor(152, 120, 44);
    QTest::newRow("palette 1, 7 has a 148") << 1 << 7 << QColor(240, 148, 0);
    QTest::newRow("palette 2, 13") << 2 << 13 << QColor(112, 88, 224);
    QTest::newRow("palette 3, 14") << 3 << 14 << QColor(240, 240, 240);
    QTest::newRow("palette 4, 15") << 4 << 15 << QColor(80, 0, 120);
    QTest::newRow("palette 5, 0 is not black") << 5 << 0 << QColor(0, 176, 128);
}

void TestSpriteDrawing::drawnColoursAreThePalettes()
{
    QFETCH(int, palette);
    QFETCH(int, index);
    QFETCH(QColor, color);
    // Bits all set give colour 15 in each pixel, and 128 bytes fill the 2 x 2 tiles. The rest of
    // the picture therefore has one known colour once pixel (5, 6) is painted.
    const Image image{0x11BC00, std::vector<std::uint8_t>(128, 0xFF)};
    clsSprite sprite;
    QVERIFY(sprite.Initialize(2, 2, std::int16_t(palette), 0x11BC00, image.reader()));
    PictureBox picture;
    SpriteDrawing drawing(&picture);
    drawing.DrawSprite(sprite);
    sprite.SetPix(5, 6, std::uint8_t(index));
    drawing.DrawPixel(sprite, 5, 6);
    // Point (22, 25) lies inside the block of pixel (5, 6), which covers (20..23, 24..27), and not
    // on its corner.
    QCOMPARE(QColor(picture.image().pixel(5 * 4 + 2, 6 * 4 + 1)), color);
    QCOMPARE(QColor(picture.image().pixel(0, 0)), QColor(clsSprite::ColorTable[15][std::size_t(palette)]));
}

void TestSpriteDrawing::paintedPixelsMatchAFullDrawing()
{
    const Image image = randomImage(0x114A00, 8 * 10 * 32, 7);
    clsSprite sprite;
    QVERIFY(sprite.Initialize(8, 10, 2, 0x114A00, image.reader()));
    PictureBox picture;
    SpriteDrawing drawing(&picture);
    // A pixel drawn before the first drawing draws everything.
    sprite.SetPix(3, 3, 9);
    drawing.DrawPixel(sprite, 3, 3);
    QCOMPARE(picture.image().size(), QSize(256, 320));
    std::mt19937 random(7);
    for (int n = 0; n < 500; ++n) {
        // The remainders stay inside the 64 x 80 pixels of 8 x 10 tiles. With 500 draws some
        // pixels may be painted more than once, and the last colour has to win.
        const int x = int(random() % 64), y = int(random() % 80);
        sprite.SetPix(x, y, std::uint8_t(random() % 16));
        drawing.DrawPixel(sprite, x, y);
    }
    // A deep copy, because a QImage shares its data and the full drawing that follows goes into
    // the same picture. The comparison needs the state the single pixels left behind.
    const QImage painted = picture.image().copy();
    drawing.DrawSprite(sprite);
    QCOMPARE(painted, picture.image());
}

void TestSpriteDrawing::anotherSpriteIsDrawnWhole()
{
    // The picture holds sprite A; sprite B of the same size is loaded and one of its pixels
    // drawn. Drawing that block alone would leave A's other blocks on screen.
    const Image a{0x11BC00, std::vector<std::uint8_t>(192, 0x00)};
    // B begins 0xC0 = 192 bytes after A, right behind it. Size and palette are the same, so just
    // the address and the pixels tell the two sprites apart.
    const Image b{0x11BCC0, std::vector<std::uint8_t>(192, 0xFF)};
    clsSprite sprite;
    QVERIFY(sprite.Initialize(2, 3, 0, 0x11BC00, a.reader()));
    PictureBox picture;
    SpriteDrawing drawing(&picture);
    drawing.DrawSprite(sprite);
    QVERIFY(sprite.Initialize(2, 3, 0, 0x11BCC0, b.reader()));
    sprite.SetPix(0, 0, 1);
    drawing.DrawPixel(sprite, 0, 0);
    // The last screen pixel of 64 x 96, far from the block that was painted. It would still show
    // A's colour 0 if DrawPixel had drawn one block alone; B has colour 15 there.
    QCOMPARE(picture.image().pixel(63, 95), QRgb(clsSprite::ColorTable[15][0]));
    QCOMPARE(picture.image().pixel(0, 0), QRgb(clsSprite::ColorTable[1][0]));
}

void TestSpriteDrawing::trueSizePicture()
{
    const Image image = randomImage(0x11BC00, 192, 8);
    clsSprite sprite;
    // Has to come before Initialize: a sprite that holds nothing yet gives a null image.
    QVERIFY(SpriteDrawing::Picture(sprite).isNull());
    QVERIFY(sprite.Initialize(2, 3, 3, 0x11BC00, image.reader()));
    const QImage picture = SpriteDrawing::Picture(sprite);
    QCOMPARE(picture.size(), QSize(16, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) {
            // pixelIndex needs an indexed image, so this checks that the picture keeps the
            // sprite's colour numbers, while the next check covers the colours that palette 3
            // gives them.
            QCOMPARE(picture.pixelIndex(x, y), int(sprite.GetPix(x, y)));
            QCOMPARE(picture.pixel(x, y), QRgb(clsSprite::ColorTable[sprite.GetPix(x, y)][3]));
        }
}

QTEST_MAIN(TestSpriteDrawing)
#include "tst_spritedrawing.moc"

// The planar tile codec and the sprite object, against an image on disk.
#include "sprites/PictureBox.h"
#include "sprites/clsSprite.h"
#include "sprites/clsTile.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include "rom/RomAccess.h"

#include <QtTest>
#include <array>
#include <random>
#include <tuple>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::tuple<int, int, int>; // x, y, colour index
// addColumn and QFETCH carry their values in QVariant, so both vector types must be declared to
// the meta-type system before the data tables use them.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<Pixel>)

namespace
{

// A free stretch of the sample image, inside the sprite graphics region.
constexpr std::uint32_t kTileAt = 0x11BC00;

// The colour index of pixel (x, y) of the tile whose 32 bytes start at bytes[at], straight
// from the layout: plane p of row y is byte 2y (+1 for planes 1 and 3, +16 for planes 2
// and 3), bit 7 the leftmost pixel.
int decode(const QByteArray &bytes, int at, int x, int y)
{
    int index = 0;
    // Each plane gives one bit of the index, plane 0 the lowest. For x = 3, y = 3 and p = 2 the
    // byte is at + 16 + 6 and the bit is 7 - 3 = 4, so a 0x10 there adds 1 << 2 = 4 to the index.
    for (int p = 0; p < 4; ++p) {
        const auto b = static_cast<std::uint8_t>(bytes.at(at + (p >= 2 ? 16 : 0) + 2 * y + (p & 1)));
        index |= ((b >> (7 - x)) & 1) << p;
    }
    return index;
}

// The inverse of decode, written from the layout and not with clsTile, so that a mistake in the
// codec cannot hide in the expected bytes. The bytes start at zero and bits are only ever set;
// bits of an index above the fourth are ignored.
Bytes encode(const std::array<int, 64> &pixels)
{
    Bytes bytes(32, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int p = 0; p < 4; ++p)
                if (pixels[static_cast<std::size_t>(y * 8 + x)] & (1 << p))
                    bytes[static_cast<std::size_t>((p >= 2 ? 16 : 0) + 2 * y + (p & 1))] |=
                        static_cast<std::uint8_t>(0x80 >> x);
    return bytes;
}

// QByteArray holds char, which may be signed; the conversion to uint8_t wraps, so a char of -1
// becomes 255 and the result compares equal to a Bytes written by hand.
Bytes toBytes(const QByteArray &a)
{
    return Bytes(a.begin(), a.end());
}

// Offset of sprite pixel (x, y) 's tile in a sprite of `columns` tile columns.
std::uint32_t tileOffset(std::uint32_t address, int columns, int x, int y)
{
    // Tiles lie row by row, 32 bytes each, and integer division finds the tile. With two columns,
    // pixel (9, 17) is in tile column 1 of row 2, tile 2 * 2 + 1 = 5, at address + 160. Both
    // coordinates must be non-negative.
    return address + 32u * static_cast<std::uint32_t>((y / 8) * columns + x / 8);
}

} // namespace

// Qt Test runs the private slots in order and feeds each test the rows of its _data partner, if it
// has one. The tile and the sprite are never handed an image, so each test first constructs a
// TestRom of its own; that also keeps one test's writes out of the next.
class TestTileCodec : public QObject
{
    Q_OBJECT

private slots:
    void readTile_data();
    void readTile();
    void setPixWritesPlanes_data();
    void setPixWritesPlanes();
    void randomTilesRoundTrip();
    void tileWritesInAscendingOrder();

    void spriteReadsTilesRowByRow();
    void drawnPictureIsFourTimesEnlarged();
    void drawnColoursAreThePalettes_data();
    void drawnColoursAreThePalettes();
    void paintedPixelsMatchAFullDrawing();
    void setPixLandsInItsTile();
    void oneRowSprite();
    void writeAfterInitializeChangesNothing();
    void spriteWritesInAscendingOrder();
    void refusesWhatItCannotHold();
};

void TestTileCodec::readTile_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<std::vector<Pixel>>("set"); // every other pixel must read 0

    QTest::newRow("zero tile") << Bytes(32, 0) << std::vector<Pixel>{};
    Bytes b(32, 0);
    b[0] = 0x80;
    b[1] = 0x80;
    QTest::newRow("planes 0 and 1, top left") << b << std::vector<Pixel>{{0, 0, 3}};
    // b is reused for the rows, so it is cleared before each new pattern; newRow's stream has
    // already taken its copy.
    b.assign(32, 0);
    b[31] = 0x01;
    QTest::newRow("plane 3, bottom right") << b << std::vector<Pixel>{{7, 7, 8}};
    b.assign(32, 0);
    b[16 + 2 * 3] = 0x10;
    QTest::newRow("plane 2, row 3 column 3") << b << std::vector<Pixel>{{3, 3, 4}};
    b.assign(32, 0);
    // Byte 11 is plane 1 of row 5, and 0x41 sets its pixels 1 and 7. Byte 27 is plane 3 of the
    // same row and sets pixel 7 alone, so pixel 1 reads 2 and pixel 7 reads 2 + 8 = 10.
    b[2 * 5 + 1] = 0x41;
    b[17 + 2 * 5] = 0x01;
    QTest::newRow("planes 1 and 3 share row 5") << b << std::vector<Pixel>{{1, 5, 2}, {7, 5, 10}};
}

void TestTileCodec::readTile()
{
    QFETCH(Bytes, bytes);
    QFETCH(std::vector<Pixel>, set);
    TestRom rom;
    // The bytes must be in the image before Initialize, which loads the tile from its address.
    rom.poke(kTileAt, bytes);

    clsTile tile;
    tile.address = kTileAt;
    tile.Initialize();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixels the row does not list stay at 0, so a bit that lands in the wrong place fails
            // as well as a missing one.
            int expected = 0;
            for (const auto &[px, py, index] : set)
                if (px == x && py == y)
                    expected = index;
            QCOMPARE(int(tile.GetPix(std::int16_t(x), std::int16_t(y))), expected);
            for (int p = 0; p < 4; ++p)
                QCOMPARE(int(tile.Planes()[p].GetPix(std::int16_t(x), std::int16_t(y))), (expected >> p) & 1);
        }
    }

    // Written back untouched, the tile gives the bytes it was read from.
    QVERIFY(tile.Write2ROM());
    QCOMPARE(toBytes(rom.bytes(kTileAt, 32)), bytes);
}

void TestTileCodec::setPixWritesPlanes_data()
{
    QTest::addColumn<std::vector<Pixel>>("paint");
    QTest::addColumn<Bytes>("expected");

    Bytes e(32, 0);
    // 15 has a bit in all four planes, so row 0 changes in bytes 0, 1, 16 and 17, with 0x80 for
    // the leftmost pixel.
    e[0] = e[1] = e[16] = e[17] = 0x80;
    QTest::newRow("15 at (0,0)") << std::vector<Pixel>{{0, 0, 15}} << e;
    e.assign(32, 0);
    e[0] = e[16] = 0x01;
    QTest::newRow("5 at (7,0)") << std::vector<Pixel>{{7, 0, 5}} << e;
    e.assign(32, 0);
    // 10 is 8 + 2, planes 3 and 1. Row 7 keeps them in bytes 31 and 15, and column 3 is 0x80 >> 3
    // = 0x10.
    e[15] = e[31] = 0x10;
    QTest::newRow("10 at (3,7)") << std::vector<Pixel>{{3, 7, 10}} << e;
    e.assign(32, 0);
    // The second painting has to clear planes 0, 2 and 3 again, not just add bits, so only plane 1
    // of row 4 is left, in byte 9.
    e[2 * 4 + 1] = 0x20;
    QTest::newRow("painted over: 15 then 2 at (2,4)") << std::vector<Pixel>{{2, 4, 15}, {2, 4, 2}} << e;
}

void TestTileCodec::setPixWritesPlanes()
{
    QFETCH(std::vector<Pixel>, paint);
    QFETCH(Bytes, expected);
    TestRom rom;
    // The 34 guard bytes reach one byte past the tile at both ends. They go in first, because the
    // zeroing of the 32 bytes between them would otherwise be lost.
    rom.poke(kTileAt - 1, Bytes(34, 0x5A));
    rom.poke(kTileAt, Bytes(32, 0));

    clsTile tile;
    tile.address = kTileAt;
    tile.Initialize();
    for (const auto &[x, y, index] : paint)
        tile.SetPix(std::int16_t(x), std::int16_t(y), std::uint8_t(index));
    QVERIFY(tile.Write2ROM());
    QCOMPARE(toBytes(rom.bytes(kTileAt, 32)), expected);
    // The bytes on either side are not the tile's.
    QCOMPARE(int(rom.byte(kTileAt - 1)), 0x5A);
    QCOMPARE(int(rom.byte(kTileAt + 32)), 0x5A);
}

void TestTileCodec::randomTilesRoundTrip()
{
    TestRom rom;
    // A fixed seed and a generator whose sequence the standard defines make a failing round repeat
    // on the next run.
    std::mt19937 random(4);
    for (int round = 0; round < 200; ++round) {
        Bytes bytes(32);
        for (auto &b : bytes)
            b = static_cast<std::uint8_t>(random());
        rom.poke(kTileAt, bytes);

        clsTile tile;
        tile.address = kTileAt;
        tile.Initialize();
        std::array<int, 64> pixels{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                pixels[std::size_t(y * 8 + x)] = decode(rom.bytes(kTileAt, 32), 0, x, y);
                QCOMPARE(int(tile.GetPix(std::int16_t(x), std::int16_t(y))), pixels[std::size_t(y * 8 + x)]);
            }
        QVERIFY(tile.Write2ROM());
        QCOMPARE(toBytes(rom.bytes(kTileAt, 32)), bytes);

        // Repaint a few pixels; the tile must write exactly the new picture.
        for (int n = 0; n < 10; ++n) {
            // The three draws are separate declarators and so happen in this order. The same pixel
            // may come up twice; the last colour then wins in both the tile and the array.
            const int x = int(random() % 8), y = int(random() % 8), index = int(random() % 16);
            tile.SetPix(std::int16_t(x), std::int16_t(y), std::uint8_t(index));
            pixels[std::size_t(y * 8 + x)] = index;
        }
        tile.address = kTileAt + 64; // the owner may move the tile before writing
        QVERIFY(tile.Write2ROM());
        QCOMPARE(toBytes(rom.bytes(kTileAt + 64, 32)), encode(pixels));
    }
}

void TestTileCodec::tileWritesInAscendingOrder()
{
    // Make the k-th write fail: with writes in ascending order, exactly byte k - 1 keeps
    // its old value.
    for (int k : {1, 2, 16, 17, 32}) {
        TestRom rom;
        rom.poke(kTileAt, Bytes(32, 0));
        clsTile tile;
        tile.address = kTileAt;
        tile.Initialize();
        // Colour 15 everywhere turns all 32 zero bytes into 0xFF, so a byte shows by its value
        // whether its write arrived.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.SetPix(std::int16_t(x), std::int16_t(y), 15);
        // Armed after the setup, so that the k-th write is one of those Write2ROM makes.
        failNthWrite(rom.rom(), k);
        QVERIFY(!tile.Write2ROM());
        const QByteArray after = rom.bytes(kTileAt, 32);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(int(std::uint8_t(after.at(i))), i == k - 1 ? 0x00 : 0xFF);
    }
}

void TestTileCodec::spriteReadsTilesRowByRow()
{
    TestRom rom;
    clsSprite sprite;
    QVERIFY(sprite.Initialize(2, 3, 0, 0x11BC00));
    // width() and height() give the last tile column and row, one less than the counts passed to
    // Initialize.
    QCOMPARE(sprite.width(), std::int16_t(1));
    QCOMPARE(sprite.height(), std::int16_t(2));
    const std::uint32_t expected[3][2] = {{0x11BC00, 0x11BC20}, {0x11BC40, 0x11BC60}, {0x11BC80, 0x11BCA0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(std::uint32_t(sprite.Tile(c, r).address), expected[r][c]);

    // Every one of the 16 x 24 pixels is what the 192 bytes say.
    const QByteArray bytes = rom.bytes(0x11BC00, 192);
    // The bytes were taken from the sprite's own address, so tileOffset starts from 0 here. The
    // remainders by 8 are the pixel's place within its tile.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(int(sprite.GetPix(x, y)), decode(bytes, int(tileOffset(0, 2, x, y)), x % 8, y % 8));
}

void TestTileCodec::drawnPictureIsFourTimesEnlarged()
{
    TestRom rom;
    PictureBox picture;
    clsSprite sprite(&picture);
    QVERIFY(sprite.Initialize(2, 3, 0, 0x11BC00));
    sprite.DrawSprite();
    // Two by three tiles are 16 x 24 pixels, and four screen pixels a side make that 64 x 96.
    QCOMPARE(picture.size(), QSize(64, 96));
    const QImage &image = picture.image();
    QCOMPARE(image.size(), QSize(64, 96));

    // Sprite pixel (9, 0) is pixel (1, 0) of tile (1, 0) and covers (36..39, 0..3).
    const QRgb nine = clsSprite::ColorTable[sprite.Tile(1, 0).GetPix(1, 0)][0];
    for (int y = 0; y < 4; ++y)
        for (int x = 36; x < 40; ++x)
            QCOMPARE(image.pixel(x, y), nine);

    // And every screen pixel belongs to the block of its sprite pixel.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x)
            QCOMPARE(image.pixel(x, y), clsSprite::ColorTable[sprite.GetPix(x / 4, y / 4)][0]);
}

void TestTileCodec::drawnColoursAreThePalettes_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");

    QTest::newRow("palette 0, 0 is black") << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("palette 0, 11") << 0 << 11 << QColor(144, 0, 24);
    // 44 and 148 are the only channel values in these rows that are not multiples of 8, so a table
    // rounded to five bits a channel would fail here.
    QTest::newRow("palette 1, 4 has a 44") << 1 << 4 << QColor(152, 120, 44);
    QTest::newRow("palette 1, 7 has a 148") << 1 << 7 << QColor(240, 148, 0);
    QTest::newRow("palette 1, 1") << 1 << 1 << QColor(240, 248, 248);
    QTest::newRow("palette 2, 13") << 2 << 13 << QColor(112, 88, 224);
    QTest::newRow("palette 3, 7") << 3 << 7 << QColor(0, 176, 128);
    QTest::newRow("palette 3, 14") << 3 << 14 << QColor(240, 240, 240);
    QTest::newRow("palette 4, 1") << 4 << 1 << QColor(96, 128, 248);
    QTest::newRow("palette 4, 15") << 4 << 15 << QColor(80, 0, 120);
    QTest::newRow("palette 5, 0 is not black") << 5 << 0 << QColor(0, 176, 128);
    QTest::newRow("palette 5, 11") << 5 << 11 << QColor(144, 0, 48);
}

void TestTileCodec::drawnColoursAreThePalettes()
{
    QFETCH(int, palette);
    QFETCH(int, index);
    QFETCH(QColor, color);
    TestRom rom;
    PictureBox picture;
    clsSprite sprite(&picture);
    QVERIFY(sprite.Initialize(2, 2, std::int16_t(palette), 0x11BC00));
    sprite.DrawSprite();
    // Painted after the drawing, so the colour has to come through the update of a picture that
    // already exists. Pixel (5, 6) covers (20..23, 24..27), and (22, 25) lies inside that block.
    sprite.SetPix(5, 6, std::uint8_t(index));
    QCOMPARE(QColor(picture.image().pixel(5 * 4 + 2, 6 * 4 + 1)), color);
    QCOMPARE(QColor(clsSprite::ColorTable[std::size_t(index)][std::size_t(palette)]), color);
}

void TestTileCodec::paintedPixelsMatchAFullDrawing()
{
    TestRom rom;
    PictureBox picture;
    clsSprite sprite(&picture);
    QVERIFY(sprite.Initialize(8, 10, 2, 0x114A00));
    // Painting before the first drawing draws everything.
    sprite.SetPix(3, 3, 9);
    QCOMPARE(picture.image().size(), QSize(256, 320));
    std::mt19937 random(7);
    // The order in which the arguments are evaluated is left open by the language, so the pixels
    // may differ between compilers. That does no harm: the test compares two drawings of one
    // sprite and expects no particular picture.
    for (int n = 0; n < 500; ++n)
        sprite.SetPix(int(random() % 64), int(random() % 80), std::uint8_t(random() % 16));
    // A deep copy keeps the painted state apart from the full drawing that follows.
    const QImage painted = picture.image().copy();
    sprite.DrawSprite();
    QCOMPARE(painted, picture.image());
}

void TestTileCodec::setPixLandsInItsTile()
{
    TestRom rom;
    clsSprite sprite;
    QVERIFY(sprite.Initialize(2, 3, 0, 0x11BC00));
    std::vector<int> before;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            before.push_back(sprite.GetPix(x, y));
    const int old = sprite.Tile(1, 2).GetPix(7, 7);
    // The new colour must differ from the old one, or a SetPix that did nothing would pass.
    const int index = old == 7 ? 8 : 7;
    // (15, 23) is the sprite's last pixel: tile column 15 / 8 = 1, tile row 23 / 8 = 2, and (7, 7)
    // within that tile.
    sprite.SetPix(15, 23, std::uint8_t(index));
    QCOMPARE(int(sprite.Tile(1, 2).GetPix(7, 7)), index);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            if (x != 15 || y != 23)
                QCOMPARE(int(sprite.GetPix(x, y)), before[std::size_t(y * 16 + x)]);
    // Outside the sprite: nothing happens.
    sprite.SetPix(16, 0, 3);
    sprite.SetPix(0, 24, 3);
    // Division rounds towards zero, so -1 / 8 is tile column 0. The pixel coordinate itself has to
    // be checked, since the tile number looks valid.
    sprite.SetPix(-1, 0, 3);
    QCOMPARE(int(sprite.GetPix(0, 0)), before[0]);
}

void TestTileCodec::oneRowSprite()
{
    TestRom rom;
    PictureBox picture;
    clsSprite sprite(&picture);
    // With one row the last row number is 0, which must not be taken for an empty sprite. 48 x 8
    // pixels enlarge to 192 x 32.
    QVERIFY(sprite.Initialize(6, 1, 0, 0x11DA00));
    sprite.DrawSprite();
    QCOMPARE(picture.image().size(), QSize(192, 32));
    QCOMPARE(picture.size(), QSize(192, 32));
}

void TestTileCodec::writeAfterInitializeChangesNothing()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    clsSprite sprite;
    QVERIFY(sprite.Initialize(8, 10, 2, 0x114A00));
    QVERIFY(sprite.Write2ROM());
    // The comparison covers the whole image, so a stray write outside the sprite's 80 tiles would
    // show as well.
    QVERIFY(rom.bytes() == before);
}

void TestTileCodec::spriteWritesInAscendingOrder()
{
    // Sprite of 2 x 2 tiles whose every byte changes; the k-th write failing leaves exactly
    // byte k - 1 of the sprite as it was.
    for (int k : {1, 32, 33, 64, 65, 128}) {
        TestRom rom;
        rom.poke(0x11BC00, Bytes(128, 0));
        clsSprite sprite;
        QVERIFY(sprite.Initialize(2, 2, 0, 0x11BC00));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                sprite.SetPix(x, y, 15);
        failNthWrite(rom.rom(), k);
        QVERIFY(!sprite.Write2ROM());
        const QByteArray after = rom.bytes(0x11BC00, 128);
        for (int i = 0; i < 128; ++i)
            QCOMPARE(int(std::uint8_t(after.at(i))), i == k - 1 ? 0x00 : 0xFF);
    }
}

void TestTileCodec::refusesWhatItCannotHold()
{
    TestRom rom;
    clsSprite sprite;
    QVERIFY(sprite.Initialize(4, 6, 0, 0x110200));
    // Each refused call breaks one limit and keeps its other arguments acceptable, so the refusal
    // has a single cause.
    QVERIFY(!sprite.Initialize(2, 2, 6, 0x11BC00));   // palette outside 0..5
    QVERIFY(!sprite.Initialize(0, 2, 0, 0x11BC00));   // no columns
    QVERIFY(!sprite.Initialize(2, -1, 0, 0x11BC00));  // no rows
    QVERIFY(!sprite.Initialize(64, 17, 0, 0x11BC00)); // 1088 tiles
    // Still the sprite loaded first.
    QCOMPARE(sprite.address(), 0x110200);
    QCOMPARE(sprite.width(), std::int16_t(3));
    QCOMPARE(sprite.height(), std::int16_t(5));
}

// The class uses Q_OBJECT in a source file, so moc's output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestTileCodec)
#include "tst_tilecodec.moc"

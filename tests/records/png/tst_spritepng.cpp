// Sprites as PNG pictures: the bytes of an exported file read by hand, round trips for every
// sprite size, pictures built here that import or are refused, and whole folders.
#include "records/png/SpritePng.h"
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "tools/SampleRom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <climits>
#include <set>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The reader keeps a reference, so the image must outlive it, and later changes to the image are
// seen. An offset outside the image throws from at(), which makes a stray read fail the test
// instead of yielding a made-up byte.
ByteReader readerOf(const Bytes &image)
{
    return [&image](long at) { return image.at(static_cast<std::size_t>(at)); };
}

// Colour index of pixel (x, y) of sprite n, read straight from the planar tile layout.
int filePixel(const Bytes &image, int n, int x, int y)
{
    const SpriteEntry &e = Sprites[std::size_t(n)];
    // Tiles are 32 bytes each and stored row by row. In sprite 18, 8 tiles wide, pixel (63, 79)
    // lies in tile 9 * 8 + 7 = 79, which starts 2528 bytes after the sprite's address.
    const std::size_t at = std::size_t(e.address + 32 * ((y / 8) * e.width + x / 8));
    int index = 0;
    for (int p = 0; p < 4; ++p) {
        // Planes 0 and 1 alternate in the first 16 bytes of a tile, planes 2 and 3 in the last 16.
        // Row 7 therefore uses bytes 14, 15, 30 and 31.
        const std::uint8_t b = image[at + (p >= 2 ? 16 : 0) + std::size_t(2 * (y % 8) + (p & 1))];
        // The leftmost pixel is the highest bit of the byte; plane p gives bit p of the index.
        index |= ((b >> (7 - x % 8)) & 1) << p;
    }
    return index;
}

// Sets pixel (x, y) of sprite n in the image's bytes, straight in the planar layout.
void putPixel(Bytes &image, int n, int x, int y, int index)
{
    // The mirror image of filePixel, with the same address arithmetic; a change to one must be
    // made in the other.
    const SpriteEntry &e = Sprites[std::size_t(n)];
    const std::size_t at = std::size_t(e.address + 32 * ((y / 8) * e.width + x / 8));
    for (int p = 0; p < 4; ++p) {
        std::uint8_t &b = image[at + (p >= 2 ? 16 : 0) + std::size_t(2 * (y % 8) + (p & 1))];
        const auto bit = std::uint8_t(0x80 >> (x % 8));
        // Sets or clears just this pixel's bit and keeps the seven neighbours in the same byte.
        // Clearing matters as much as setting, because the old index may have had the bit.
        b = (index >> p) & 1 ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
    }
}

QRgb colourOf(int palette, int index)
{
    // The table is indexed by colour first and palette second.
    const QRgb c = clsSprite::ColorTable[std::size_t(index)][std::size_t(palette)];
    // Index 0 keeps its red, green and blue but gets alpha 0, the form in which transparent pixels
    // are compared and drawn here.
    return index == 0 ? (c & 0x00FFFFFFu) : c;
}

// Sprite n as an RGBA picture built here, pixel by pixel from the image's bytes.
QImage rgbaPicture(const Bytes &image, int n)
{
    // Width and height in the sprite table count tiles, so the picture is eight times as large in
    // each direction.
    const SpriteEntry &e = Sprites[std::size_t(n)];
    QImage picture(e.width * 8, e.height * 8, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, colourOf(e.palette, filePixel(image, n, x, y)));
    return picture;
}

void applyPatch(Bytes &image, const Patch &patch)
{
    // Writes each run over the bytes at its offset. The image is not enlarged, so the runs must
    // lie inside it.
    for (const PatchRun &run : patch.runs())
        std::copy(run.bytes.begin(), run.bytes.end(), image.begin() + run.offset);
}

bool save(const QImage &picture, const QString &path)
{
    // The format is named explicitly so that it does not depend on the ending of the path.
    return picture.save(path, "PNG");
}

// The sizes of the sprite table, each with the first sprite of that size.
std::map<std::pair<int, int>, int> spriteOfEachSize()
{
    // emplace leaves an existing key alone, and n rises, so the lowest sprite number of each size
    // stays.
    std::map<std::pair<int, int>, int> sizes;
    for (int n = 0; n < kSpriteCount; ++n)
        sizes.emplace(std::make_pair(int(Sprites[std::size_t(n)].width), int(Sprites[std::size_t(n)].height)),
                      n);
    return sizes;
}

// PNG, read by hand: chunks with their CRCs, and the pixel rows inflated and unfiltered.
struct Chunk {
    // The four letters as they stand in the file; data leaves out the length and the CRC around
    // it.
    QByteArray type;
    QByteArray data;
};

quint32 be32(const QByteArray &b, int at)
{
    // Each char goes through quint8 first, because a negative char would otherwise spread its sign
    // over the higher bytes. Four bytes must exist from at onward.
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint32(quint8(b[at + 3]));
}

// Computed here bit by bit, so a CRC in the exported file is not checked with the code that wrote
// it.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Empty on a fault, which is then in `fault`.
std::vector<Chunk> chunksOf(const QByteArray &png, QString &fault)
{
    std::vector<Chunk> chunks;
    if (!png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) {
        fault = QStringLiteral("no PNG signature");
        return {};
    }
    // The first chunk follows the eight bytes of the signature.
    int at = 8;
    // A chunk takes at least 12 bytes: four each for length, type and CRC. A shorter remainder
    // ends the loop and is caught by the check after it.
    while (at + 12 <= png.size()) {
        const int length = int(be32(png, at));
        Chunk chunk{png.mid(at + 4, 4), png.mid(at + 8, length)};
        // The CRC covers the type and the data but not the length, so the range starts at at + 4
        // and is 4 + length bytes long.
        if (be32(png, at + 8 + length) != crc32(png.mid(at + 4, 4 + length))) {
            fault = QStringLiteral("bad CRC in ") + QString::fromLatin1(chunk.type);
            return {};
        }
        chunks.push_back(chunk);
        // After an IHDR with its 13 bytes of data, at moves from 8 to 33.
        at += 12 + length;
    }
    // Both halves are needed: at must have reached the exact end of the file, and the last chunk
    // must be IEND, so a file cut between two chunks is a fault too.
    if (at != png.size() || chunks.empty() || chunks.back().type != "IEND") {
        fault = QStringLiteral("does not end with IEND");
        return {};
    }
    return chunks;
}

// The colour indexes of an 8-bit indexed picture, row by row.
std::vector<int> pixelsOf(const QByteArray &idat, int width, int height, QString &fault)
{
    // qUncompress expects the uncompressed size as four big-endian bytes in front of the zlib
    // stream. PNG does not store them, so they are built here.
    QByteArray sized(4, '\0');
    // Each pixel row is preceded by one byte that names its filter. For sprite 0, 32 x 48 pixels,
    // that makes 48 * 33 = 1584 bytes.
    const quint32 size = quint32(height * (width + 1));
    for (int i = 0; i < 4; ++i)
        sized[i] = char(size >> (24 - 8 * i));
    const QByteArray raw = qUncompress(sized + idat);
    // A stream that does not inflate gives an empty array, so this check covers damaged data as
    // well as a wrong size.
    if (raw.size() != int(size)) {
        fault = QStringLiteral("image data inflates to %1 bytes").arg(raw.size());
        return {};
    }
    // The row above the first one counts as zeros, as the PNG filters require.
    std::vector<int> pixels, previous(std::size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        const int filter = quint8(raw[y * (width + 1)]);
        std::vector<int> row(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            const int v = quint8(raw[y * (width + 1) + 1 + x]);
            // The neighbours are a on the left, b above and c above on the left, taken from rows
            // already unfiltered. One pixel is one byte here, so the left neighbour is one byte
            // back. Outside the picture they are 0.
            const int a = x > 0 ? row[std::size_t(x - 1)] : 0, b = previous[std::size_t(x)],
                      c = x > 0 ? previous[std::size_t(x - 1)] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // The sum is an int and does not wrap at 256 before it is halved.
                predicted = (a + b) / 2;
                break;
            case 4: {
                // The neighbour nearest to a + b - c wins, and ties go to a, then b. With a = 10,
                // b = 20 and c = 15 the estimate is 15, so c is used.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                fault = QStringLiteral("filter %1").arg(filter);
                return {};
            }
            // Filtering works modulo 256: a stored 250 with a prediction of 10 gives 4.
            row[std::size_t(x)] = (v + predicted) & 0xFF;
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
        // The next row predicts from the finished values, so the unfiltered row is kept and not
        // the stored one.
        previous = row;
    }
    return pixels;
}

} // namespace

// The tests share the sample image and the temporary folder. A test that needs other bytes edits
// its own copy of the image, and the files in the folder have names of their own for each test, so
// no test depends on what another one left behind.
class TestSpritePng : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void exportedBytes_data();
    void exportedBytes();
    void roundTripEverySize_data();
    void roundTripEverySize();
    void sharedColoursComeBackAsTheyWere_data();
    void sharedColoursComeBackAsTheyWere();
    void refused_data();
    void refused();
    void nearestColours();
    void folderRoundTrip();
    void folderIsAllOrNothing();
    void folderNames_data();
    void folderNames();
    void importLabels();

private:
    // Set once in initTestCase and only read afterwards. Several tests compare the whole image
    // with a patched copy and rely on that.
    Bytes m_image;
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestSpritePng::initTestCase()
{
    // Qt Test runs this slot before the data functions, and those already need the image and the
    // sprite table: refused_data draws pictures from both.
    m_image = SampleRom::make(3);
    FillSprites();
    QVERIFY(m_dir.isValid());
}

void TestSpritePng::exportedBytes_data()
{
    QTest::addColumn<int>("sprite");
    // One sprite in each palette, of several sizes.
    QTest::newRow("0, palette 0, 4 x 6 tiles") << 0;
    QTest::newRow("11, palette 1, 8 x 6 tiles") << 11;
    QTest::newRow("18, palette 2, 8 x 10 tiles") << 18;
    QTest::newRow("24, palette 3, 4 x 4 tiles") << 24;
    QTest::newRow("183, palette 4, 4 x 4 tiles") << 183;
    QTest::newRow("106, one tile row") << 106; // no sprite of the table is drawn in palette 5
}

void TestSpritePng::exportedBytes()
{
    QFETCH(int, sprite);
    const SpriteEntry &e = Sprites[std::size_t(sprite)];
    // Every colour index somewhere in the sprite, so every palette entry is in use.
    Bytes image = m_image;
    // Runs along the top row and goes on in the next one if the sprite is narrower than 16 pixels.
    for (int i = 0; i < 16; ++i)
        putPixel(image, sprite, i % (e.width * 8), i / (e.width * 8), i);

    // The picture is encoded in memory from the altered copy, so no file is involved.
    const QByteArray png = SpritePng::encode(SpritePng::load(sprite, readerOf(image)));
    QString fault;
    const std::vector<Chunk> chunks = chunksOf(png, fault);
    QVERIFY2(!chunks.empty(), qPrintable(fault));
    QCOMPARE(chunks.front().type, QByteArray("IHDR"));
    const QByteArray &ihdr = chunks.front().data;
    // The fixed positions read below depend on this size.
    QCOMPARE(ihdr.size(), 13);
    QCOMPARE(int(be32(ihdr, 0)), e.width * 8);
    QCOMPARE(int(be32(ihdr, 4)), e.height * 8);
    QCOMPARE(int(quint8(ihdr[8])), 8);  // bits per index
    QCOMPARE(int(quint8(ihdr[9])), 3);  // colour type 3: indexed
    QCOMPARE(int(quint8(ihdr[12])), 0); // not interlaced

    // PNG may spread the compressed stream over several IDAT chunks, which only inflate once
    // joined in file order.
    QByteArray plte, trns, idat;
    for (const Chunk &c : chunks) {
        if (c.type == "PLTE")
            plte = c.data;
        else if (c.type == "tRNS")
            trns = c.data;
        else if (c.type == "IDAT")
            idat += c.data;
    }
    QCOMPARE(plte.size(), 16 * 3);
    for (int i = 0; i < 16; ++i) {
        // QColor built from a QRgb ignores its alpha, so the comparison is about red, green and
        // blue alone, for colour 0 too.
        const QRgb c = clsSprite::ColorTable[std::size_t(i)][std::size_t(e.palette)];
        QCOMPARE(QColor(quint8(plte[3 * i]), quint8(plte[3 * i + 1]), quint8(plte[3 * i + 2])), QColor(c));
    }
    // Colour 0 is transparent and every other colour opaque.
    QVERIFY(!trns.isEmpty() && trns.size() <= 16);
    // tRNS may be shorter than the palette; PNG treats the entries it leaves out as opaque. The
    // loop therefore stops at its size and not at 16.
    QCOMPARE(int(quint8(trns[0])), 0);
    for (int i = 1; i < trns.size(); ++i)
        QCOMPARE(int(quint8(trns[i])), 255);

    // The header checks above must come first, because pixelsOf takes one byte a pixel for granted
    // and no interlacing.
    const std::vector<int> pixels = pixelsOf(idat, e.width * 8, e.height * 8, fault);
    QVERIFY2(!pixels.empty(), qPrintable(fault));
    for (int y = 0; y < e.height * 8; ++y)
        for (int x = 0; x < e.width * 8; ++x)
            QCOMPARE(pixels[std::size_t(y * e.width * 8 + x)], filePixel(image, sprite, x, y));
}

void TestSpritePng::roundTripEverySize_data()
{
    QTest::addColumn<int>("sprite");
    for (const auto &[size, n] : spriteOfEachSize())
        QTest::newRow(
            qPrintable(QStringLiteral("%1 x %2 tiles, sprite %3").arg(size.first).arg(size.second).arg(n)))
            << n;
    // Guards the data itself: if the sprite table were empty or had lost most of its sizes, the
    // round trip would run over too few rows and still pass.
    QVERIFY(spriteOfEachSize().size() >= 20);
}

// Goes through four pictures of one sprite at the same path: the exported one, one with its
// palette reversed, and one edited in RGBA, each imported against the unchanged image. What the
// import returns is only a patch; it is applied to a copy to see its effect.
void TestSpritePng::roundTripEverySize()
{
    QFETCH(int, sprite);
    const SpriteEntry &e = Sprites[std::size_t(sprite)];
    const ByteReader rom = readerOf(m_image);
    const QString path = m_dir.filePath(QStringLiteral("round-%1.png").arg(sprite));

    // Out and back in unchanged: nothing to write.
    SpritePng::Outcome out = SpritePng::exportSprite(sprite, rom, path);
    QVERIFY2(out.ok(), out.error.c_str());
    SpritePng::Outcome in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    QVERIFY(in.patch.empty());

    // The same pixels with the palette reversed: matched by colour, still nothing to write.
    QImage reordered(path);
    QCOMPARE(reordered.format(), QImage::Format_Indexed8);
    // Entry i moves to 15 - i and each pixel index follows, for example from 9 to 6, so that each
    // pixel keeps its colour. An import that took indexes at face value would produce a patch
    // here.
    QList<QRgb> table = reordered.colorTable();
    std::reverse(table.begin(), table.end());
    for (int y = 0; y < reordered.height(); ++y)
        for (int x = 0; x < reordered.width(); ++x)
            reordered.setPixel(x, y, uint(15 - reordered.pixelIndex(x, y)));
    reordered.setColorTable(table);
    QVERIFY(save(reordered, path));
    in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    QVERIFY(in.patch.empty());

    // One pixel of the last tile changed in an RGBA picture built here: only that tile's
    // bytes change, and the pixel reads back with its new index.
    const int x = e.width * 8 - 3, y = e.height * 8 - 2;
    const int old = filePixel(m_image, sprite, x, y);
    // The pixel must really change: 9 is used unless the pixel already has it, and then 1.
    const int changed = old == 9 ? 1 : 9; // 1 and 9 have colours of their own in every palette
    QImage edited = rgbaPicture(m_image, sprite);
    edited.setPixel(x, y, colourOf(e.palette, changed));
    QVERIFY(save(edited, path));
    in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    // The last tile of a sprite of 4 x 6 tiles is number 23 and starts 736 bytes after its
    // address.
    const std::uint32_t tile = std::uint32_t(e.address + 32 * (e.width * e.height - 1));
    QCOMPARE(in.patch.lowest(), tile);
    // highest is one past the last byte. The patch carries the whole tile of 32 bytes, although a
    // single pixel touches at most four of them.
    QCOMPARE(in.patch.highest(), tile + 32);
    Bytes after = m_image;
    applyPatch(after, in.patch);
    QCOMPARE(filePixel(after, sprite, x, y), changed);
    int differing = 0;
    // Compares the complete image, so a byte written outside the tile is found wherever it is.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != m_image[i]) {
            QVERIFY(i >= tile && i < tile + 32);
            ++differing;
        }
    // Without this, a patch that repeats the old bytes would get through the loop unnoticed.
    QVERIFY(differing > 0);
}

void TestSpritePng::sharedColoursComeBackAsTheyWere_data()
{
    QTest::addColumn<int>("sprite");
    QTest::newRow("palette 1 (colours 6 and 12 alike)") << 11;
    QTest::newRow("palette 3 (12 and 14)") << 24;
    QTest::newRow("palette 4 (2 and 8, 7 and 11)") << 183;
}

void TestSpritePng::sharedColoursComeBackAsTheyWere()
{
    QFETCH(int, sprite);
    const SpriteEntry &e = Sprites[std::size_t(sprite)];
    const int width = e.width * 8, height = e.height * 8;
    Bytes image = m_image;
    // Each row holds all 16 indexes and starts three further on than the one above: pixel (5, 4)
    // gets (5 + 12) % 16 = 1. Both members of a pair of equal colours therefore occur many times.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            putPixel(image, sprite, x, y, (x + 3 * y) % 16);
    const ByteReader rom = readerOf(image);
    const QString path = m_dir.filePath(QStringLiteral("shared-%1.png").arg(sprite));

    QVERIFY(SpritePng::exportSprite(sprite, rom, path).ok());
    SpritePng::Outcome in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    // The patch would not be empty if a pixel came back with the other index of its colour.
    QVERIFY(in.patch.empty());

    // In an indexed picture the index tells two alike colours apart: a pixel moved from one
    // to the other takes the new one, though its colour stays the same.
    const std::vector<std::pair<int, int>> shared = {{6, 12}, {12, 14}, {2, 8}, {7, 11}};
    const auto alike = [&e](int a, int b) {
        return clsSprite::ColorTable[std::size_t(a)][std::size_t(e.palette)] ==
               clsSprite::ColorTable[std::size_t(b)][std::size_t(e.palette)];
    };
    // Takes the first listed pair that has one colour in this sprite's palette. A second pair, as
    // in palette 4, is not tried.
    const auto pair =
        std::find_if(shared.begin(), shared.end(), [&](auto p) { return alike(p.first, p.second); });
    QVERIFY(pair != shared.end());
    const auto [low, high] = *pair;
    QImage indexed(path);
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    const int x = low; // (x + 3 * 0) % 16 == low
    QCOMPARE(indexed.pixelIndex(x, 0), low);
    indexed.setPixel(x, 0, uint(high));
    // The picture looks the same as before, so only its indexes can tell the import about the
    // change.
    QVERIFY(save(indexed, path));
    in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    Bytes after = image;
    applyPatch(after, in.patch);
    QCOMPARE(filePixel(after, sprite, x, 0), high);
    // Writes the sheet anew from the unchanged image, because the file still holds the moved
    // pixel.
    QVERIFY(SpritePng::exportSprite(sprite, rom, path).ok());

    // Flattened to RGB with no transparency, as some programs save: colour 0 is then its
    // opaque colour, and a colour two indexes share keeps the index each pixel had.
    QImage flat = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY(save(flat, path));
    in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    QVERIFY(in.patch.empty());

    // A pixel newly given a shared colour takes the lower of its indexes.
    int other = 0;
    // In row 0 the index equals x % 16. The pixel sought has neither index of the pair, so that
    // its old index gives no reason to keep one of them.
    while (other % 16 == low || other % 16 == high)
        ++other;
    // Painted with the colour looked up under the higher index, yet the lower one is expected: a
    // flat picture carries only the colour.
    flat.setPixel(other, 0, clsSprite::ColorTable[std::size_t(high)][std::size_t(e.palette)]);
    QVERIFY(save(flat, path));
    in = SpritePng::importSprite(sprite, rom, path);
    QVERIFY2(in.ok(), in.error.c_str());
    after = image;
    applyPatch(after, in.patch);
    QCOMPARE(filePixel(after, sprite, other, 0), low);
}

void TestSpritePng::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // The size, the palette and the messages below are those of this sprite, and refused() imports
    // into the same number.
    const int sprite = 18; // 64 x 80 pixels, palette 2
    const QImage good = rgbaPicture(m_image, sprite);
    // Encodes in memory, so that a row holds the complete bytes of a file and can damage them
    // before they are written.
    const auto png = [](const QImage &picture) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    };
    QTest::newRow("one pixel too narrow")
        << png(good.copy(0, 0, 63, 80))
        << "the picture is 63 x 80 pixels, but sprite 18 is 64 x 80 pixels (8 x 10 tiles)";
    QTest::newRow("a tile too tall") << png(QImage(64, 88, QImage::Format_ARGB32))
                                     << "the picture is 64 x 88 pixels, but sprite 18 is 64 x 80 pixels";
    QImage outside = good;
    outside.setPixel(5, 3, qRgb(0x12, 0x34, 0x56));
    outside.setPixel(6, 3, qRgb(0x12, 0x34, 0x57)); // only the first is named
    QTest::newRow("a colour outside the palette")
        << png(outside)
        << "pixel (5, 3) is #123456 with alpha 255, not one of the 16 colours of palette 2 that sprite 18 is "
           "drawn in (sprite 18 is 64 x 80 pixels)";
    QImage otherPalette = good;
    // Colour 1 of palette 0 is a white that palette 2 does not have.
    otherPalette.setPixel(63, 79, clsSprite::ColorTable[1][0]);
    QTest::newRow("a colour of another palette")
        << png(otherPalette) << "pixel (63, 79) is #F0F0F0 with alpha 255";
    QImage partly = good;
    partly.setPixel(2, 7, qRgba(0xF0, 0xF0, 0xB0, 128));
    QTest::newRow("a semi-transparent pixel")
        << png(partly)
        << "pixel (2, 7) is #F0F0B0 with alpha 128: partly transparent, but a sprite pixel is either fully "
           "transparent (colour 0) or opaque in one of the 16 colours of palette 2 (sprite 18 is 64 x 80 "
           "pixels)";
    QImage indexed(64, 80, QImage::Format_Indexed8);
    // Entry 0 is fully transparent, so its odd red, green and blue must not matter; the pixel
    // complained about is the one with entry 1.
    indexed.setColorTable({qRgba(1, 2, 3, 0), qRgb(0xAB, 0xCD, 0xEF)});
    indexed.fill(0);
    indexed.setPixel(40, 41, 1);
    QTest::newRow("an indexed picture with a foreign colour")
        << png(indexed) << "pixel (40, 41) is #ABCDEF with alpha 255, not one of the 16 colours of palette 2";
    QTest::newRow("not a PNG: text") << QByteArray("sprite,18\n") << "is not a PNG picture";
    QByteArray bmp;
    {
        // The picture itself would fit sprite 18. Only the format is wrong, and refused() stores
        // it under a name ending in .png, so the contents have to decide.
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        good.save(&buffer, "BMP");
    }
    QTest::newRow("not a PNG: a BMP picture of the right size") << bmp << "is not a PNG picture";
    QTest::newRow("empty") << QByteArray() << "is not a PNG picture";
    QByteArray flipped = png(good);
    // Flips one bit in the middle and leaves the signature at the start intact, hence the message
    // about damage and not about a foreign format.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
    QTest::newRow("one byte changed")
        << flipped << "cannot be read: it starts as a PNG picture but is damaged";
    // The signature and the IHDR chunk end at byte 33, so 60 bytes keep the header and lose the
    // end of the picture.
    QTest::newRow("cut short") << png(good).left(60)
                               << "cannot be read: it starts as a PNG picture but is damaged";
}

void TestSpritePng::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("refused.png"));
    QFile out(path);
    // Each data row writes to the same path; truncating removes what a longer file before it left.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    // Closing flushes the bytes to the disk before the import opens the file.
    out.close();

    const SpritePng::Outcome in = SpritePng::importSprite(18, readerOf(m_image), path);
    QVERIFY(!in.ok());
    // The expected text need only be the beginning, so some rows leave out the tail of a long
    // message.
    QVERIFY2(QString::fromStdString(in.error).startsWith(message), in.error.c_str());
    QCOMPARE(QString::fromStdString(in.file), path);
    QVERIFY(in.patch.empty());
}

// Asked for, a colour the palette has not becomes the nearest it has as people see colours
// (checked by hand against sprite palette 2, whose colours are listed below), a pixel at
// least half transparent colour 0, one more opaque its colour; exact ones stay as they are.
void TestSpritePng::nearestColours()
{
    const int n = 18; // palette 2
    const int palette = Sprites[n].palette;
    QCOMPARE(palette, 2);
    const QImage good = rgbaPicture(m_image, n);
    // Palette 2, as the sprite table has it: 1 (240, 240, 176) pale yellow, 5 (128, 96, 64)
    // brown, 7 and 10 (240, 176, 144) peach, 9 (80, 112, 88) dull green, 11 (240, 144, 144)
    // pink, 13 (112, 88, 224) violet, 15 (48, 32, 32) near black.
    const auto colour = [palette](int i) {
        return QRgb(clsSprite::ColorTable[std::size_t(i)][std::size_t(palette)]);
    };
    QCOMPARE(colour(5), qRgb(128, 96, 64));
    QCOMPARE(colour(11), qRgb(240, 144, 144));
    QCOMPARE(colour(13), qRgb(112, 88, 224));
    const QRgb seven = colourOf(palette, 7) | 0xFF000000u;
    const QRgb zero = colourOf(palette, 0) | 0xFF000000u;
    struct Changed {
        QPoint at;
        QRgb colour;
        std::vector<int> expected; // any of these
    };
    const std::vector<Changed> changed = {
        {{5, 3}, qRgb(qRed(seven) ^ 3, qGreen(seven), qBlue(seven)), {7, 10}}, // 7 and 10 are one colour
        {{6, 3}, qRgb(qRed(zero) ^ 2, qGreen(zero), qBlue(zero)), {15}},       // near colour 0, yet opaque
        {{7, 3}, qRgb(0x12, 0x34, 0x56), {15}},                                // a dark blue: the darkest
        // A pure red is the pink, not the brown that red, green and blue apart put nearer.
        {{9, 3}, qRgb(0xFA, 0x0A, 0x0A), {11}},
        {{10, 3}, qRgb(128, 0, 128), {13}},  // a purple: the violet, not the brown
        {{11, 3}, qRgb(100, 140, 100), {9}}, // a grey green: the green
        {{12, 3}, qRgb(255, 255, 0), {1}},   // a yellow: the pale yellow, not the tan
        {{2, 7}, qRgba(qRed(seven), qGreen(seven), qBlue(seven), 100), {0}},
        {{3, 7}, qRgba(qRed(seven), qGreen(seven), qBlue(seven), 200), {7}},
    };
    QImage picture = good;
    const std::vector<Changed> &cases = changed;
    for (const Changed &c : cases)
        picture.setPixel(c.at, c.colour);
    picture.setPixel(8, 3, zero); // colour 0's own colour, opaque: colour 0, as exactly
    const QString path = m_dir.filePath(QStringLiteral("nearest.png"));
    QVERIFY(save(picture, path));

    const SpritePng::Outcome strict = SpritePng::importSprite(n, readerOf(m_image), path);
    QVERIFY(!strict.ok());
    QVERIFY2(strict.error.find("pixel (5, 3)") == 0, strict.error.c_str());

    const SpritePng::Outcome near =
        SpritePng::importSprite(n, readerOf(m_image), path, SpritePng::Match::Nearest);
    QVERIFY2(near.ok(), near.error.c_str());
    QCOMPARE(near.mapped, int(cases.size()));
    Bytes after = m_image;
    applyPatch(after, near.patch);
    for (const Changed &c : cases) {
        const int got = filePixel(after, n, c.at.x(), c.at.y());
        QVERIFY2(std::find(c.expected.begin(), c.expected.end(), got) != c.expected.end(),
                 qPrintable(QStringLiteral("(%1, %2) became %3").arg(c.at.x()).arg(c.at.y()).arg(got)));
        QVERIFY2(c.colour == qRgba(qRed(seven), qGreen(seven), qBlue(seven), 100) || got != 0,
                 "an opaque pixel became colour 0");
    }
    QCOMPARE(filePixel(after, n, 8, 3), 0);
    // Every other pixel is as it was.
    for (int y = 0; y < good.height(); ++y)
        for (int x = 0; x < good.width(); ++x) {
            const bool listed = std::any_of(cases.begin(), cases.end(),
                                            [&](const Changed &c) { return c.at == QPoint(x, y); });
            if (!listed && QPoint(x, y) != QPoint(8, 3))
                QCOMPARE(filePixel(after, n, x, y), filePixel(m_image, n, x, y));
        }
}

void TestSpritePng::folderRoundTrip()
{
    const QString folder = m_dir.filePath(QStringLiteral("all/sprites")); // made on export
    const ByteReader rom = readerOf(m_image);
    const SpritePng::Outcome out = SpritePng::exportFolder(rom, folder);
    QVERIFY2(out.ok(), out.error.c_str());
    QCOMPARE(out.sprites, kSpriteCount);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // One picture for each sprite and the overview sheet.
    QCOMPARE(files.size(), kSpriteCount + 1);
    QCOMPARE(files.first(), QStringLiteral("sprite-0000.png"));
    // In the sorted names "-" comes before "s", so the sheet stands after all the sprites and the
    // last sprite is at kSpriteCount - 1.
    QCOMPARE(files.at(kSpriteCount - 1), QStringLiteral("sprite-1143.png"));
    QVERIFY(files.contains(QStringLiteral("sprites-sheet.png")));

    // The sheet: rows of 32 cells of the largest sprite's size, each sprite at its cell.
    const QImage sheet(QDir(folder).filePath(QStringLiteral("sprites-sheet.png")));
    // 1144 sprites at 32 a row need 36 rows, the last one partly filled.
    QCOMPARE(sheet.size(), QSize(32 * 64, 36 * 80));
    for (const int n : {0, 18, 106, 555, 1143}) {
        const SpriteEntry &e = Sprites[std::size_t(n)];
        for (int y = 0; y < e.height * 8; ++y)
            for (int x = 0; x < e.width * 8; ++x) {
                // Sprite 555 is in column 11 of row 17, so its cell starts at (704, 1360).
                const QRgb shown = sheet.pixel((n % 32) * 64 + x, (n / 32) * 80 + y);
                const QRgb expected = colourOf(e.palette, filePixel(m_image, n, x, y));
                // For a transparent pixel only the alpha counts, whatever colour lies beneath it.
                QVERIFY(qAlpha(expected) == 0 ? qAlpha(shown) == 0 : shown == expected);
            }
    }

    // Back in unchanged: nothing to write, every sprite read.
    SpritePng::Outcome in = SpritePng::importFolder(rom, folder);
    QVERIFY2(in.ok(), in.error.c_str());
    QCOMPARE(in.sprites, kSpriteCount);
    QVERIFY(in.patch.empty());

    // Two sprites changed: one patch covering exactly their changed tiles.
    QImage first = rgbaPicture(m_image, 5), second = rgbaPicture(m_image, 900);
    first.setPixel(0, 0, colourOf(Sprites[5].palette, filePixel(m_image, 5, 0, 0) == 9 ? 1 : 9));
    // Pixel (9, 9) is in the second tile of the second tile row, so sprite 900 must be at least
    // two tiles wide and high.
    second.setPixel(9, 9, colourOf(Sprites[900].palette, filePixel(m_image, 900, 9, 9) == 9 ? 1 : 9));
    QVERIFY(save(first, QDir(folder).filePath(QStringLiteral("sprite-0005.png"))));
    QVERIFY(save(second, QDir(folder).filePath(QStringLiteral("sprite-0900.png"))));
    in = SpritePng::importFolder(rom, folder);
    QVERIFY2(in.ok(), in.error.c_str());
    // Each changed pixel brings its whole tile as one run, and the unchanged sprites add nothing.
    QCOMPARE(in.patch.runs().size(), std::size_t(2));
    const std::uint32_t tile5 = std::uint32_t(Sprites[5].address);
    // Tile row 1 and column 1 give tile number width + 1.
    const std::uint32_t tile900 = std::uint32_t(Sprites[900].address + 32 * (1 * Sprites[900].width + 1));
    QCOMPARE(in.patch.runs()[0].offset, tile5);
    QCOMPARE(in.patch.runs()[0].bytes.size(), std::size_t(32));
    QCOMPARE(in.patch.runs()[1].offset, tile900);
    QCOMPARE(in.patch.runs()[1].bytes.size(), std::size_t(32));
}

void TestSpritePng::folderIsAllOrNothing()
{
    // This folder holds pictures of just two sprites; a folder need not be complete to be
    // imported.
    const QString folder = m_dir.filePath(QStringLiteral("some"));
    QVERIFY(QDir().mkpath(folder));
    const ByteReader rom = readerOf(m_image);
    QImage good = rgbaPicture(m_image, 40);
    good.setPixel(1, 1, colourOf(Sprites[40].palette, filePixel(m_image, 40, 1, 1) == 9 ? 1 : 9));
    QVERIFY(save(good, QDir(folder).filePath(QStringLiteral("sprite-0040.png"))));
    QImage bad = rgbaPicture(m_image, 1000);
    bad.setPixel(4, 2, qRgb(1, 2, 3));
    QVERIFY(save(bad, QDir(folder).filePath(QStringLiteral("sprite-1000.png"))));
    // Other files are the user's business.
    QFile notes(QDir(folder).filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("redrawn on Tuesday\n");
    notes.close();

    // The good sprite comes before the bad one, and still nothing is handed back.
    SpritePng::Outcome in = SpritePng::importFolder(rom, folder);
    QVERIFY(!in.ok());
    QCOMPARE(QString::fromStdString(in.file), QDir(folder).filePath(QStringLiteral("sprite-1000.png")));
    // The reason starts with the pixel, as for a single picture, and the file is reported
    // separately.
    QVERIFY2(in.error.find("pixel (4, 2) is #010203 with alpha 255") == 0, in.error.c_str());
    QVERIFY(in.patch.empty());

    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("sprite-1000.png"))));
    in = SpritePng::importFolder(rom, folder);
    QVERIFY2(in.ok(), in.error.c_str());
    // With the bad picture gone, the same good one goes through. The text file is neither counted
    // nor refused.
    QCOMPARE(in.sprites, 1);
    QCOMPARE(in.patch.byteCount(), std::size_t(32));
}

void TestSpritePng::folderNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("file"); // the file named by the refusal; empty when accepted
    QTest::addColumn<QString>("message");
    QTest::newRow("the sheet and other files are ignored")
        << QStringList{"sprite-0007.png", "sprites-sheet.png", "readme.txt", "sprite-0007.png.bak"} << ""
        << "";
    QTest::newRow("an upper-case extension is a sprite too") << QStringList{"sprite-0007.PNG"} << ""
                                                             << "";
    // A name that looks like a sprite's but has the wrong number of digits is refused and not
    // passed over like readme.txt, so a misnamed picture cannot be left out unnoticed.
    QTest::newRow("three digits") << QStringList{"sprite-0007.png", "sprite-018.png"} << "sprite-018.png"
                                  << "is not the name of a sprite: sprite pictures are named sprite-0000.png "
                                     "to sprite-1143.png";
    // The numbers start at 0, so 1144 is one more than the last valid one.
    QTest::newRow("past the last sprite") << QStringList{"sprite-1144.png"} << "sprite-1144.png"
                                          << "is not the name of a sprite";
    QTest::newRow("one sprite twice")
        << QStringList{"sprite-0007.png", "sprite-0007.PNG"} << "sprite-0007.png"
        << "is sprite 7 a second time (also sprite-0007.PNG)";
    // The "." stands for the folder itself, since there is no single file to blame.
    QTest::newRow("no sprite at all") << QStringList{"sprites-sheet.png", "notes.txt"} << "."
                                      << "holds no sprite pictures (sprite-0000.png to sprite-1143.png)";
}

void TestSpritePng::folderNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const ByteReader rom = readerOf(m_image);
    // Each name gets the same valid picture of sprite 7, so the outcome depends on the names
    // alone.
    const QByteArray png = SpritePng::encode(SpritePng::load(7, rom));
    for (const QString &name : names) {
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(png);
    }
    const SpritePng::Outcome in = SpritePng::importFolder(rom, dir.path());
    if (file.isEmpty()) {
        QVERIFY2(in.ok(), in.error.c_str());
        // Each accepted row holds exactly one name that counts as a sprite.
        QCOMPARE(in.sprites, 1);
        return;
    }
    QVERIFY(!in.ok());
    QCOMPARE(QString::fromStdString(in.file), file == "." ? dir.path() : dir.filePath(file));
    QVERIFY2(QString::fromStdString(in.error).startsWith(message), in.error.c_str());
    QVERIFY(in.patch.empty());
}

void TestSpritePng::importLabels()
{
    QCOMPARE(SpritePng::importLabel(18), QStringLiteral("Import Sprite 18"));
    // The folder's own name, however the path to it was typed.
    for (const QString &path : {QStringLiteral("/home/user/redrawn"), QStringLiteral("/home/user/redrawn/"),
                                QStringLiteral("/home/user/redrawn/./")})
        QCOMPARE(SpritePng::importLabel(path), QStringLiteral("Import sprites from redrawn"));
}

// QImage needs no window system, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestSpritePng)
#include "tst_spritepng.moc"

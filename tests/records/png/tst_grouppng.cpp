// Sprite groupings as PNG sheets: what a sheet holds, read back pixel by pixel from the
// image's bytes; round trips; frames that groupings share; sheets that do not fit.
#include "records/png/GroupPng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "tests/fixtures/OverlapFrames.h"
#include "tools/SampleRom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace
{

using Bytes = std::vector<std::uint8_t>;

ByteReader readerOf(const Bytes &image)
{
    return [&image](long at) -> std::uint8_t {
        return at >= 0 && at < static_cast<long>(image.size()) ? image[static_cast<std::size_t>(at)] : 0;
    };
}

SpriteGroupTable tableOf(const Bytes &image)
{
    return SpriteGroupTable::read(readerOf(image), static_cast<long>(image.size()));
}

// The colour index of pixel (x, y) of a frame of `columns` tiles a row at offset, straight
// from the planar tile layout.
int filePixel(const Bytes &image, long offset, int columns, int x, int y)
{
    const std::size_t at = std::size_t(offset + 32 * ((y / 8) * columns + x / 8));
    int index = 0;
    for (int p = 0; p < 4; ++p) {
        const std::uint8_t b = image[at + (p >= 2 ? 16 : 0) + std::size_t(2 * (y % 8) + (p & 1))];
        index |= ((b >> (7 - x % 8)) & 1) << p;
    }
    return index;
}

// Two groupings of the sample that share a frame, and the frame.
struct Shared {
    int first = -1, second = -1;
    long frame = 0;
};

Shared sharedFrame(const SpriteGroupTable &table)
{
    std::map<long, int> seen;
    for (const SpriteGrouping &g : table.groupings()) {
        for (const long offset : g.distinctFrames()) {
            const auto it = seen.find(offset);
            // Groupings at one address are the same bytes: look for two apart.
            if (it != seen.end() && table.grouping(it->second).offset != g.offset)
                return {it->second, g.number, offset};
            seen.emplace(offset, g.number);
        }
    }
    return {};
}

} // namespace

class TestGroupPng : public QObject
{
    Q_OBJECT

private slots:
    // Every grouping of the sample image is one the game could use.
    void sampleGroupingsAreUsable()
    {
        const Bytes image = SampleRom::make();
        const SpriteGroupTable table = tableOf(image);
        for (const SpriteGrouping &g : table.groupings())
            QVERIFY2(g.ok(), g.error.c_str());
        QVERIFY(sharedFrame(table).first >= 0);
    }

    // One row of the distinct frames in the order of first use, as stored (a mirrored pointer
    // does not flip the sheet), indexed in the grouping's palette, colour 0 transparent.
    void sheetHoldsEachFrameOnceAsStored()
    {
        const Bytes image = SampleRom::make();
        const SpriteGroupTable table = tableOf(image);
        const SpriteGrouping &g = table.grouping(291);
        QVERIFY(g.ok());
        std::vector<long> order;
        bool mirrored = false;
        for (const GroupFrame &f : g.frames) {
            mirrored = mirrored || f.mirrored();
            if (std::find(order.begin(), order.end(), f.offset) == order.end())
                order.push_back(f.offset);
        }
        QVERIFY(mirrored);
        const QImage sheet = GroupPng::sheet(GroupPng::frames(g, readerOf(image)), table.colours(g.palette));
        QCOMPARE(sheet.format(), QImage::Format_Indexed8);
        const int w = g.columns * 8;
        QCOMPARE(sheet.size(), QSize(w * int(order.size()), g.rows * 8));
        for (std::size_t k = 0; k < order.size(); ++k)
            for (int y = 0; y < g.rows * 8; ++y)
                for (int x = 0; x < w; ++x)
                    QCOMPARE(sheet.pixelIndex(int(k) * w + x, y),
                             filePixel(image, order[k], g.columns, x, y));
        const QList<QRgb> colours = sheet.colorTable();
        QCOMPARE(colours.size(), 16);
        QCOMPARE(qAlpha(colours[0]), 0);
        for (int i = 1; i < 16; ++i) {
            const long at = 0x30200 + 2 * (g.palette * 16 + i);
            const unsigned bgr = image[std::size_t(at)] | image[std::size_t(at + 1)] << 8;
            const auto part = [bgr](int shift) {
                return int((bgr >> shift & 31) << 3 | (bgr >> shift & 31) >> 2);
            };
            QCOMPARE(colours[i], qRgb(part(0), part(5), part(10)));
        }
    }

    // In a 6 MiB image a grouping's frames in bank 0x51 are those at file 0x510200 on: the
    // sheet shows them, and a changed sheet changes them there, not the numbered sprites at
    // 0x110200 that bank 0xD1 would name.
    void framesInABankPast4MiB()
    {
        Bytes image = SampleRom::make();
        image.resize(0x600200, 0);
        const SpriteGroupTable before = tableOf(image);
        const int g = 40;
        QVERIFY(before.grouping(g).ok());
        const long head = before.grouping(g).offset;
        const int bank = image[std::size_t(head + 8)];
        QVERIFY(bank >= 0xC0);
        // The same bank in the upper half, its frames copied there and then distinguished.
        image[std::size_t(head + 8)] = std::uint8_t(bank - 0xC0 + 0x40);
        const SpriteGroupTable table = tableOf(image);
        const SpriteGrouping &moved = table.grouping(g);
        QVERIFY2(moved.ok(), moved.error.c_str());
        for (std::size_t k = 0; k < moved.frames.size(); ++k) {
            QCOMPARE(moved.frames[k].offset, before.grouping(g).frames[k].offset + 0x400000);
            for (long b = 0; b < moved.frameBytes(); ++b)
                image[std::size_t(moved.frames[k].offset + b)] = std::uint8_t(b * 7 + 1);
        }
        const QImage sheet =
            GroupPng::sheet(GroupPng::frames(moved, readerOf(image)), table.colours(moved.palette));
        QCOMPARE(sheet.pixelIndex(0, 0), filePixel(image, moved.frames[0].offset, moved.columns, 0, 0));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("moved.png"));
        QImage changed = sheet;
        changed.setPixel(0, 0, changed.pixelIndex(0, 0) == 3 ? 4 : 3);
        QVERIFY(changed.save(path));
        const GroupPng::Outcome in = GroupPng::importGroup(g, table, readerOf(image), path);
        QVERIFY2(in.ok(), in.error.c_str());
        QVERIFY(!in.patch.empty());
        QVERIFY(in.patch.lowest() >= 0x400200u);
        QVERIFY(in.patch.highest() <= std::uint32_t(moved.frames[0].offset + 32));
    }

    // Exported and imported again, every grouping comes back byte for byte; a changed pixel
    // of a shared frame is one patch for every grouping that shows it.
    void roundTripsAndSharesFrames()
    {
        Bytes image = SampleRom::make();
        const SpriteGroupTable table = tableOf(image);
        QTemporaryDir dir;
        const GroupPng::Outcome out = GroupPng::exportFolder(table, readerOf(image), dir.path());
        QVERIFY2(out.ok(), out.error.c_str());
        QCOMPARE(out.sprites, 464);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("group-000.png"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("group-463.png"))));
        const GroupPng::Outcome same = GroupPng::importFolder(table, readerOf(image), dir.path());
        QVERIFY2(same.ok(), same.error.c_str());
        QCOMPARE(same.sprites, 464);
        QVERIFY(same.patch.empty());

        // Change the shared frame in the first grouping's sheet: the patch is that frame's
        // first tile, and the second grouping, read again, shows it.
        const Shared shared = sharedFrame(table);
        const SpriteGrouping &first = table.grouping(shared.first);
        const std::vector<long> frames = first.distinctFrames();
        const int slot = int(std::find(frames.begin(), frames.end(), shared.frame) - frames.begin());
        const QString firstPath = dir.filePath(GroupPng::fileName(shared.first));
        QImage sheet(firstPath);
        QCOMPARE(sheet.format(), QImage::Format_Indexed8);
        const int x = slot * first.columns * 8;
        const int before = sheet.pixelIndex(x, 0);
        sheet.setPixel(x, 0, uint(before == 9 ? 10 : 9));
        QVERIFY(sheet.save(firstPath));
        const GroupPng::Outcome one = GroupPng::importGroup(shared.first, table, readerOf(image), firstPath);
        QVERIFY2(one.ok(), one.error.c_str());
        QCOMPARE(one.patch.runs().size(), std::size_t(1));
        QCOMPARE(long(one.patch.runs()[0].offset), shared.frame);
        QCOMPARE(one.patch.byteCount(), std::size_t(32));
        // The whole folder gives the same patch: the second sheet does not change the frame.
        const GroupPng::Outcome all = GroupPng::importFolder(table, readerOf(image), dir.path());
        QVERIFY2(all.ok(), all.error.c_str());
        QCOMPARE(all.patch, one.patch);
        for (const PatchRun &run : one.patch.runs())
            std::copy(run.bytes.begin(), run.bytes.end(), image.begin() + run.offset);
        QCOMPARE(filePixel(image, shared.frame, first.columns, 0, 0), before == 9 ? 10 : 9);

        // Both sheets changing it alike is one change; otherwise it is refused, naming both.
        const SpriteGrouping &second = table.grouping(shared.second);
        const std::vector<long> secondFrames = second.distinctFrames();
        const int secondSlot =
            int(std::find(secondFrames.begin(), secondFrames.end(), shared.frame) - secondFrames.begin());
        const QString secondPath = dir.filePath(GroupPng::fileName(shared.second));
        QImage other(secondPath);
        other.setPixel(secondSlot * second.columns * 8, 0, uint(before == 9 ? 10 : 9));
        QVERIFY(other.save(secondPath));
        Bytes original = SampleRom::make();
        const GroupPng::Outcome alike = GroupPng::importFolder(table, readerOf(original), dir.path());
        QVERIFY2(alike.ok(), alike.error.c_str());
        QCOMPARE(alike.patch, one.patch);
        other.setPixel(secondSlot * second.columns * 8, 0, 3);
        QVERIFY(other.save(secondPath));
        const GroupPng::Outcome clash = GroupPng::importFolder(table, readerOf(original), dir.path());
        QVERIFY(!clash.ok());
        QVERIFY(clash.patch.empty());
        QVERIFY2(QString::fromStdString(clash.error).contains(GroupPng::fileName(shared.first)),
                 clash.error.c_str());
        QVERIFY(QString::fromStdString(clash.file).endsWith(GroupPng::fileName(shared.second)));
    }

    // Frames whose pointers lie 16 bytes apart are one set of bytes: a sheet that gives a
    // shared byte two values is refused, naming both frames, alone and in a folder; one that
    // gives every byte one value is taken, and exported again it is the sheet imported.
    void overlappingFramesGiveEachByteOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("taken");
        QTest::newRow("as exported") << "none" << true;
        QTest::newRow("one colour all over") << "fill" << false;
        // (Colour 5, planes 0 and 2, would give the shared bytes one value: 0101 read two
        // planes on is 0101 again.)
        // Pixel (0, 0)'s planes 0 and 1 lie in the 16 bytes frame 0 has alone; its planes 2
        // and 3 are frame 1's planes 0 and 1 of the same pixel.
        QTest::newRow("frame 0 alone, bytes of its own") << "low" << true;
        QTest::newRow("frame 0 alone, shared bytes") << "high" << false;
        QTest::newRow("both frames alike") << "both" << true;
    }
    void overlappingFramesGiveEachByteOnce()
    {
        QFETCH(QString, change);
        QFETCH(bool, taken);
        Bytes image = SampleRom::make();
        const int g = overlapFrames(image);
        QVERIFY(g >= 0);
        const SpriteGroupTable table = tableOf(image);
        const SpriteGrouping &grouping = table.grouping(g);
        QTemporaryDir dir;
        const QString path = dir.filePath(GroupPng::fileName(g));
        QVERIFY(GroupPng::exportGroup(g, table, readerOf(image), path).ok());
        QImage sheet(path);
        const int width = grouping.columns * 8;
        const auto flip = [&sheet](int x, int y, unsigned bits) {
            sheet.setPixel(x, y, uint(sheet.pixelIndex(x, y)) ^ bits);
        };
        if (change == QLatin1String("fill"))
            sheet.fill(3); // frame 0 clears planes 2 and 3, which are the planes 0 and 1 frame 1 sets
        else if (change == QLatin1String("low"))
            flip(0, 0, 1);
        else if (change == QLatin1String("high"))
            flip(0, 0, 4);
        else if (change == QLatin1String("both"))
            flip(0, 0, 4), flip(width, 0, 1);
        QVERIFY(sheet.save(path));

        const GroupPng::Outcome one = GroupPng::importGroup(g, table, readerOf(image), path);
        const GroupPng::Outcome all = GroupPng::importFolder(table, readerOf(image), dir.path());
        QCOMPARE(one.ok(), taken);
        QCOMPARE(all.ok(), taken);
        if (!taken) {
            const QString said = QStringLiteral("frames 0 and 1 of grouping %1 share it").arg(g);
            QVERIFY2(QString::fromStdString(one.error).contains(said), one.error.c_str());
            QVERIFY2(QString::fromStdString(all.error).contains(said), all.error.c_str());
            QVERIFY(one.patch.empty() && all.patch.empty());
            return;
        }
        QCOMPARE(all.patch, one.patch);
        QCOMPARE(one.patch.empty(), change == QLatin1String("none"));
        for (const PatchRun &run : one.patch.runs())
            std::copy(run.bytes.begin(), run.bytes.end(), image.begin() + run.offset);
        const QString again = dir.filePath(QStringLiteral("again.png"));
        QVERIFY(GroupPng::exportGroup(g, tableOf(image), readerOf(image), again).ok());
        QCOMPARE(QImage(again).convertToFormat(QImage::Format_ARGB32),
                 QImage(path).convertToFormat(QImage::Format_ARGB32));
    }

    // A sheet that does not fit its grouping is refused with the reason; nothing to write.
    void refusesSheetsThatDoNotFit()
    {
        const Bytes image = SampleRom::make();
        const SpriteGroupTable table = tableOf(image);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.png"));
        QVERIFY(GroupPng::exportGroup(7, table, readerOf(image), path).ok());
        const QImage good(path);

        QImage wide = good.copy(0, 0, good.width() + 8, good.height());
        QVERIFY(wide.save(path));
        GroupPng::Outcome o = GroupPng::importGroup(7, table, readerOf(image), path);
        QVERIFY(!o.ok());
        QVERIFY2(QString::fromStdString(o.error).contains(QStringLiteral("the sheet of grouping 7 is")),
                 o.error.c_str());

        QImage rgb = good.convertToFormat(QImage::Format_ARGB32);
        rgb.setPixel(1, 1, qRgb(1, 2, 3));
        QVERIFY(rgb.save(path));
        o = GroupPng::importGroup(7, table, readerOf(image), path);
        QVERIFY(!o.ok());
        QVERIFY2(QString::fromStdString(o.error).contains(QStringLiteral("pixel (1, 1)")), o.error.c_str());
        QVERIFY(QString::fromStdString(o.error).contains(
            QStringLiteral("palette %1").arg(table.grouping(7).palette)));
        // Asked for, the nearest colour of the palette takes it: that one pixel.
        o = GroupPng::importGroup(7, table, readerOf(image), path, SpritePng::Match::Nearest);
        QVERIFY2(o.ok(), o.error.c_str());
        QCOMPARE(o.mapped, 1);

        // An unusable grouping is neither exported nor imported.
        Bytes broken = image;
        broken[0x2F153F + 4 * 7 + 2] = 0x00; // its pointer leaves the HiROM banks
        const SpriteGroupTable bad = tableOf(broken);
        QVERIFY(!GroupPng::exportGroup(7, bad, readerOf(broken), path).ok());
        QVERIFY(!GroupPng::exportFolder(bad, readerOf(broken), dir.filePath(QStringLiteral("all"))).ok());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("all"))));
    }
};

QTEST_MAIN(TestGroupPng)
#include "tst_grouppng.moc"

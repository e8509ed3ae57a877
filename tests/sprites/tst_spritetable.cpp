// The table of the 1144 overworld sprites: where each one lies, its size and its palette.
#include "sprites/mdSprite.h"

#include <QtTest>
#include <map>
#include <utility>

// Checks the filled sprite table from several independent sides, so that a slip in the run list or
// in the derived addresses shows up in at least one of them. The table is filled once, and the
// tests then only read it, so they need no order among themselves. Hand-written checkpoints pin
// single entries, the run tests tie the table to its source list, and a walk over neighbouring
// sprites checks the address arithmetic. The size and palette counts check the totals over the
// whole table.
class TestSpriteTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots and their data functions, so each of them
    // sees the filled table.
    void initTestCase() { FillSprites(); }
    void checkpoints_data();
    void checkpoints();
    void runsCoverEverySpriteOnce();
    void runOffsetsFollowTheRule();
    void spritesFollowOneAnother();
    void sizeCounts_data();
    void sizeCounts();
    void paletteCounts_data();
    void paletteCounts();
};

void TestSpriteTable::checkpoints_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("palette");

    // Sizes are in tiles, addresses in bytes. The rows sit at the ends of the table and on both
    // sides of places where the address step changes: 353 takes 2 * 3 * 32 = 0xC0 bytes, so 354
    // starts at 0x1300C0 + 0xC0 = 0x130180.
    QTest::newRow("0, the first") << 0 << 0x110200 << 4 << 6 << 0;
    QTest::newRow("18, the largest") << 18 << 0x114A00 << 8 << 10 << 2;
    QTest::newRow("106, one tile row") << 106 << 0x11DA00 << 6 << 1 << 0;
    QTest::newRow("107, after the first gap") << 107 << 0x11DD00 << 6 << 4 << 0;
    QTest::newRow("353") << 353 << 0x1300C0 << 2 << 3 << 0;
    QTest::newRow("354") << 354 << 0x130180 << 2 << 2 << 0;
    QTest::newRow("511, palette 4") << 511 << 0x137700 << 2 << 3 << 4;
    QTest::newRow("1099") << 1099 << 0x152E00 << 2 << 3 << 0;
    QTest::newRow("1100, after the second gap") << 1100 << 0x153100 << 2 << 3 << 0;
    QTest::newRow("1143, the last") << 1143 << 0x154740 << 2 << 2 << 0;
}

void TestSpriteTable::checkpoints()
{
    QFETCH(int, n);
    QFETCH(int, address);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, palette);
    const SpriteEntry &e = Sprites[std::size_t(n)];
    QCOMPARE(e.address, address);
    QCOMPARE(int(e.width), width);
    QCOMPARE(int(e.height), height);
    QCOMPARE(int(e.palette), palette);
}

void TestSpriteTable::runsCoverEverySpriteOnce()
{
    int next = 0;
    for (const SpriteRun &run : SpriteRuns) {
        // Comparing with the number after the previous run's last catches a hole, an overlap and a
        // run out of order alike.
        QCOMPARE(int(run.first), next);
        QVERIFY(run.last >= run.first);
        next = run.last + 1;
    }
    QCOMPARE(next, kSpriteCount);
    QCOMPARE(int(Sprites.size()), 1144);
}

void TestSpriteTable::runOffsetsFollowTheRule()
{
    // Each run carries its first offset as typed in from the list; the filled table, which
    // derives every offset from the sizes, must agree with all 187 of them.
    for (const SpriteRun &run : SpriteRuns) {
        // Only a run's first address has a typed-in value to compare with; those inside a run are
        // covered by spritesFollowOneAnother.
        QCOMPARE(Sprites[std::size_t(run.first)].address, run.firstAddress);
        for (int n = run.first; n <= run.last; ++n) {
            const SpriteEntry &e = Sprites[std::size_t(n)];
            QCOMPARE(e.width, run.width);
            QCOMPARE(e.height, run.height);
            QCOMPARE(e.palette, run.palette);
        }
    }
}

void TestSpriteTable::spritesFollowOneAnother()
{
    int gaps = 0;
    for (int n = 0; n < kSpriteCount; ++n) {
        const SpriteEntry &e = Sprites[std::size_t(n)];
        QVERIFY2(e.address >= 0x110200 && e.address <= 0x154740, qPrintable(QString::number(n)));
        QVERIFY(e.width >= 2 && e.width <= 8);
        QVERIFY(e.height >= 1 && e.height <= 10);
        QVERIFY(e.palette >= 0 && e.palette <= 4);
        // A tile takes 32 bytes, so this is the first byte after the sprite.
        const std::int32_t end = e.address + e.width * e.height * 32;
        // The last sprite has no successor, so its end is checked against a fixed value and the
        // loop stops before n + 1 would index past the table.
        if (n + 1 == kSpriteCount) {
            QCOMPARE(end, 0x1547C0);
            break;
        }
        const std::int32_t next = Sprites[std::size_t(n + 1)].address;
        if (next != end) {
            // Sprite 106 ends at 0x11DA00 + 6 * 1 * 32 = 0x11DAC0, and 0x240 more gives 0x11DD00,
            // where 107 starts.
            QVERIFY2(n == 106 || n == 1099, qPrintable(QString::number(n)));
            QCOMPARE(next - end, 0x240);
            ++gaps;
        }
    }
    // The check in the loop limits where a gap may be; this one makes sure that both are really
    // there.
    QCOMPARE(gaps, 2);
}

void TestSpriteTable::sizeCounts_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("count");
    // Width comes first, so 2 x 4 and 4 x 2 are separate sizes with their own counts.
    const int sizes[][3] = {{2, 3, 727}, {2, 2, 205}, {4, 4, 98}, {4, 6, 20}, {2, 4, 17}, {4, 2, 16},
                            {3, 3, 15},  {3, 2, 11},  {6, 4, 9},  {8, 6, 8},  {6, 2, 4},  {6, 6, 3},
                            {2, 6, 3},   {8, 10, 1},  {8, 8, 1},  {6, 3, 1},  {6, 1, 1},  {4, 3, 1},
                            {4, 5, 1},   {3, 5, 1},   {3, 4, 1}};
    int total = 0;
    for (const auto &s : sizes) {
        QTest::addRow("%d x %d", s[0], s[1]) << s[0] << s[1] << s[2];
        total += s[2];
    }
    // The listed sizes account for every sprite, so no other size may occur.
    QCOMPARE(total, kSpriteCount);
}

void TestSpriteTable::sizeCounts()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, count);
    int found = 0;
    for (const SpriteEntry &e : Sprites)
        found += (e.width == width && e.height == height);
    QCOMPARE(found, count);
}

void TestSpriteTable::paletteCounts_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("count");
    QTest::newRow("0") << 0 << 928;
    QTest::newRow("1") << 1 << 69;
    QTest::newRow("2") << 2 << 105;
    QTest::newRow("3") << 3 << 34;
    QTest::newRow("4") << 4 << 8;
    // The five counts above already add up to 1144; this row states outright that the next palette
    // number does not occur.
    QTest::newRow("5, unused") << 5 << 0;
}

void TestSpriteTable::paletteCounts()
{
    QFETCH(int, palette);
    QFETCH(int, count);
    int found = 0;
    for (const SpriteEntry &e : Sprites)
        found += (e.palette == palette);
    QCOMPARE(found, count);
}

QTEST_APPLESS_MAIN(TestSpriteTable)
#include "tst_spritetable.moc"

// What every editor shares: tooltips that say where a field lies, record selectors that
// find a typed part of a name, and the Gfx / Sound tab's picture of the overworld sprite.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "editors/frmPSINames.h"
#include "editors/frmStore.h"
#include "records/battle/BattleSpriteTable.h"
#include "records/sprites/clsTile.h"
#include "records/sprites/mdSprite.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "ui/TypeToFind.h"
#include "ui/ValueComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace
{

// Looks through the window's children at every depth, by object name and type together. A missing
// name or a control of another type ends the whole run in qFatal(), so callers use the result
// without a null check.
template <class T> T *control(QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A kind other than the first three opens the PSI names window. A mistyped kind in a data row
// therefore shows up as a missing control, reported by control(), and not as an error here.
std::unique_ptr<QWidget> makeWindow(const QString &kind, RomDocument *document)
{
    if (kind == QLatin1String("enemies"))
        return std::make_unique<frmEnemies>(document);
    if (kind == QLatin1String("items"))
        return std::make_unique<frmItems>(document);
    if (kind == QLatin1String("stores"))
        return std::make_unique<frmStore>(document);
    return std::make_unique<frmPSINames>(document);
}

// File offset of enemy 0's record; enemy n starts at kEnemyTable + kEnemySize * n, so enemy 12 is
// at 0x1597E7 + 1128 = 0x159C4F.
constexpr int kEnemyTable = 0x1597E7;
constexpr int kEnemySize = 94;

} // namespace

// Qt Test runs a slot that has a _data partner once for each row of it. Every test builds its own
// TestRom and window, so an edit made in one row or test does not reach the next.
class tst_Conventions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, ahead of the first test, so FillSprites() has run before the
    // first window is built.
    void initTestCase() { FillSprites(); }
    void tooltipsSayWhereFieldsLie_data();
    void tooltipsSayWhereFieldsLie();
    void unlistedValueNoteComesFirst();
    void typingFindsAPartOfAName_data();
    void typingFindsAPartOfAName();
    void typingKeepsTheListsOtherKeys();
    void typingANumberFindsIt_data();
    void typingANumberFindsIt();
    void gfxPictureFollowsTheChoice();
    void gfxBattlePictureFollowsItsFields();
};

// Byte numbers count from 0 within one record, and a two-byte field names both of its bytes. A
// field that moves in a record layout needs its row here changed as well.
void tst_Conventions::tooltipsSayWhereFieldsLie_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tip");
    // The byte ranges as the record layouts give them.
    QTest::newRow("enemy HP") << "enemies"
                              << "txtHP"
                              << "Enemy record bytes 33-34, little-endian";
    QTest::newRow("enemy name") << "enemies"
                                << "txtName"
                                << "Enemy record bytes 1-25";
    QTest::newRow("enemy exp") << "enemies"
                               << "txtExp"
                               << "Enemy record bytes 37-40, little-endian";
    QTest::newRow("enemy 'The'") << "enemies"
                                 << "chkThe"
                                 << "Enemy record byte 0";
    QTest::newRow("enemy IQ, the game's luck")
        << "enemies"
        << "txtIQ"
        << "Enemy record byte 62; the game reads this byte as the enemy's luck; its IQ is byte 85, "
           "on the Data tab";
    QTest::newRow("enemy action 3") << "enemies"
                                    << "cbAct3"
                                    << "Enemy record bytes 74-75, little-endian";
    QTest::newRow("enemy argument 4") << "enemies"
                                      << "cbArg4"
                                      << "Enemy record byte 83";
    QTest::newRow("enemy death text") << "enemies"
                                      << "txtDeathText"
                                      << "Enemy record bytes 49-51, little-endian";
    QTest::newRow("enemy outside pic") << "enemies"
                                       << "cbOutSide"
                                       << "Enemy record bytes 30-31, little-endian";
    QTest::newRow("enemy music") << "enemies"
                                 << "cbMusic"
                                 << "Enemy record byte 55";
    QTest::newRow("item cost") << "items"
                               << "txtCost"
                               << "Item record bytes 26-27, little-endian";
    QTest::newRow("item effect") << "items"
                                 << "cbEffect"
                                 << "Item record bytes 29-30, little-endian";
    QTest::newRow("item extra power") << "items"
                                      << "txtPower"
                                      << "Item record byte 33";
    QTest::newRow("item help") << "items"
                               << "txtHelp"
                               << "Item record bytes 35-37, little-endian";
    QTest::newRow("item Paula") << "items"
                                << "chkPaula"
                                << "Item record byte 28, bit 1";
    QTest::newRow("item permanent")
        << "items"
        << "chkPerm"
        << "Item record byte 28, bits 5 and 6; the game reads bit 5 as \"cannot be given "
           "away\"; bit 6 is unknown. The box is partly checked while the two differ, "
           "and they stay as they are until it is clicked";
    // Slots are numbered from 1 and bytes from 0, so slot n is byte n - 1.
    QTest::newRow("store slot 1") << "stores"
                                  << "cmbitem1"
                                  << "Store record byte 0 (slot 1)";
    QTest::newRow("store slot 7") << "stores"
                                  << "cmbitem7"
                                  << "Store record byte 6 (slot 7)";
    // Here the bytes are counted from the start of the whole table. A name takes 25 bytes, so name
    // n covers 25n to 25n + 24, which gives 400-424 for name 16.
    QTest::newRow("psi 0") << "psi"
                           << "txtNames(0)"
                           << "PSI name table bytes 0-24";
    QTest::newRow("psi 16") << "psi"
                            << "txtNames(16)"
                            << "PSI name table bytes 400-424";
}

void tst_Conventions::tooltipsSayWhereFieldsLie()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, tip);
    TestRom rom;
    const auto w = makeWindow(window, &rom.document());
    // A note on a stored value without a row may stand before it.
    const QString shown = control<QWidget>(*w, field)->toolTip();
    // The sample image decides whether a field carries a note, so both forms pass. The blank line
    // is part of the match: a note run straight into the place would fail.
    QVERIFY2(shown == tip || shown.endsWith(QStringLiteral("\n\n") + tip), qPrintable(shown));
}

void tst_Conventions::unlistedValueNoteComesFirst()
{
    TestRom rom;
    // Enemy 0 is the record a new window shows, so the checks below need no selection first.
    const int record = kEnemyTable;
    // Both values are written before the window exists, so its first load already meets them.
    rom.poke(record, {7});        // a 'The' flag neither 0 nor 1
    rom.poke(record + 55, {200}); // music without a row
    frmEnemies w(&rom.document());
    auto *music = control<ValueComboBox>(w, QStringLiteral("cbMusic"));
    QVERIFY2(music->toolTip().startsWith(QStringLiteral("The record holds 200")),
             qPrintable(music->toolTip()));
    QVERIFY(music->toolTip().endsWith(QStringLiteral("\n\nEnemy record byte 55")));
    auto *the = control<QCheckBox>(w, QStringLiteral("chkThe"));
    QVERIFY(the->toolTip().startsWith(QStringLiteral("The record holds 7")));
    QVERIFY(the->toolTip().endsWith(QStringLiteral("\n\nEnemy record byte 0")));

    // Once a listed value is shown, or the user ticks the box, the note goes and the place
    // stays.
    music->showRow(3);
    // Comparing the whole text, and not just its end, proves that the note and its blank line are
    // both gone.
    QCOMPARE(music->toolTip(), QStringLiteral("Enemy record byte 55"));
    the->click();
    QCOMPARE(the->toolTip(), QStringLiteral("Enemy record byte 0"));
}

// The expected row depends on how a list counts. Enemy and store lists begin at number 0, so row
// and number agree; the item selector begins at item 1, so item 12 is row 11.
void tst_Conventions::typingFindsAPartOfAName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    // Names the sample image does not hold, written in by each case; the store names are
    // the program's own.
    QTest::newRow("enemy, inside the name") << "enemies"
                                            << "cbEnemy"
                                            << "LD SL" << 12;
    QTest::newRow("enemy, by number") << "enemies"
                                      << "cbActEnemy"
                                      << "012" << 12;
    QTest::newRow("enemy, Gfx tab, any case") << "enemies"
                                              << "cbGfxEnemies"
                                              << "WILD slug" << 12;
    QTest::newRow("item, inside the name") << "items"
                                           << "cbItem"
                                           << "ld sl" << 11;
    QTest::newRow("item, by number") << "items"
                                     << "cbItem"
                                     << "012:" << 11;
    QTest::newRow("store") << "stores"
                           << "cmbstores"
                           << "caveman" << 64;
    QTest::newRow("store, later word") << "stores"
                                       << "cmbstores"
                                       << "arms dealer" << 18;
    QTest::newRow("store, by number") << "stores"
                                      << "cmbstores"
                                      << "12" << 12;
    // The goods lists name items as the image does: row k is item k.
    QTest::newRow("store goods, inside the name") << "stores"
                                                  << "cmbitem3"
                                                  << "ld sl" << 12;
    QTest::newRow("store goods, by number") << "stores"
                                            << "cmbitem7"
                                            << "112" << 112;
}

void tst_Conventions::typingFindsAPartOfAName()
{
    QFETCH(QString, window);
    QFETCH(QString, selector);
    QFETCH(QString, typed);
    QFETCH(int, row);
    // "Wild Slug" in game text, as enemy 12's and item 12's names.
    std::vector<std::uint8_t> wildSlug = {0x87, 0x99, 0x9C, 0x94, 0x50, 0x83, 0x9C, 0xA5, 0x97};
    // The name field is 25 bytes long. Filling it up with zeros wipes the tail of a longer name
    // that the sample image may hold there.
    wildSlug.resize(25, 0);
    TestRom rom;
    // The extra 1 steps over byte 0 of the enemy record, the 'The' flag. An item's name starts at
    // byte 0 of its record, so the next line adds nothing.
    rom.poke(kEnemyTable + kEnemySize * 12 + 1, wildSlug);
    rom.poke(0x155200 + 39 * 12, wildSlug);
    const auto w = makeWindow(window, &rom.document());
    w->show();
    // setFocus() gives a widget the keyboard focus only while its window is the active one, so the
    // test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *combo = control<QComboBox>(*w, selector);
    combo->setFocus();
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(). The spy thus
    // tells a search that behaves like a choice from one that merely moves the row.
    QSignalSpy chosen(combo, &QComboBox::activated);
    QTest::keyClicks(combo, typed);
    QCOMPARE(combo->currentIndex(), row);
    QVERIFY(combo->currentText().contains(typed, Qt::CaseInsensitive));
    // Chosen as a user's choice is: the window shows the record.
    QVERIFY(!chosen.isEmpty());
    // Each key can move the choice, so there may be several signals on the way; the last one has
    // to carry the final row.
    QCOMPARE(chosen.last().at(0).toInt(), row);
    // These two selectors are the ones checked against the name field. Trimming keeps padding from
    // the fixed-length name out of the comparison.
    if (selector == QLatin1String("cbEnemy") || selector == QLatin1String("cbItem"))
        QCOMPARE(control<QLineEdit>(*w, QStringLiteral("txtName"))->text().trimmed(),
                 QStringLiteral("Wild Slug"));
}

void tst_Conventions::typingANumberFindsIt_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("start"); // the row chosen before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    // Items are rows 0..252 for items 1..253, enemies rows 0..229 for enemies 0..229.
    QTest::newRow("item 112 from item 9") << "items"
                                          << "cbItem" << 8 << "112" << 111;
    // Item 17, on row 16, is the next row after item 9 whose number contains a 7. Row 6 is right
    // because a row whose number equals the typed one wins over one that just contains it.
    QTest::newRow("item 7 from item 9, not the next row with a 7") << "items"
                                                                   << "cbItem" << 8 << "7" << 6;
    QTest::newRow("item 12 from item 200") << "items"
                                           << "cbItem" << 199 << "12" << 11;
    // The first 1 leads to enemy 1. Were the second 1 taken as a request for the next match, as a
    // repeated letter is, the choice would move on to enemy 10 and not to 11.
    QTest::newRow("enemy 11: a digit again is not the next match") << "enemies"
                                                                   << "cbEnemy" << 9 << "11" << 11;
    QTest::newRow("enemy 100 with its zeros") << "enemies"
                                              << "cbActEnemy" << 0 << "100" << 100;
    // No item has the number 0, so the search falls back to text. It goes on from item 9 to the
    // next row containing a 0, which is item 10 on row 9.
    QTest::newRow("no row of that number: a row holding the digits") << "items"
                                                                     << "cbItem" << 8 << "0" << 9;
}

void tst_Conventions::typingANumberFindsIt()
{
    QFETCH(QString, window);
    QFETCH(QString, selector);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, row);
    TestRom rom;
    const auto w = makeWindow(window, &rom.document());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *combo = control<QComboBox>(*w, selector);
    // The starting row is set from code, so it leaves no typed text behind that could mix with the
    // keys that follow.
    combo->setCurrentIndex(start);
    combo->setFocus();
    QTest::keyClicks(combo, typed);
    QCOMPARE(combo->currentIndex(), row);
}

// The search takes over the typed characters, and this test makes sure that the arrow, Home and
// End keys still reach the list.
void tst_Conventions::typingKeepsTheListsOtherKeys()
{
    TestRom rom;
    frmStore w(&rom.document());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *stores = control<QComboBox>(w, QStringLiteral("cmbstores"));
    stores->setFocus();
    QTest::keyClick(stores, Qt::Key_Down);
    QCOMPARE(stores->currentIndex(), 1);
    // There are 65 stores on rows 0 to 64, so End lands on 64.
    QTest::keyClick(stores, Qt::Key_End);
    QCOMPARE(stores->currentIndex(), 64);
    // The same letter again goes on to the next row that holds it.
    QTest::keyClick(stores, Qt::Key_Home);
    QTest::keyClicks(stores, QStringLiteral("k"));
    QCOMPARE(stores->currentText(), QStringLiteral("004: Twoson Dept Store Bakery"));
    // A search for "kk" would find nothing. The repeated letter is taken as "next match" and moves
    // from row 4 to row 6, passing row 5, which has no k.
    QTest::keyClicks(stores, QStringLiteral("k"));
    QCOMPARE(stores->currentText(), QStringLiteral("006: Onett Bakery"));
    // After a pause, typing starts a new search.
    QTest::qWait(TypeToFind::kPauseMs + 100);
    // Without the wait, these letters would be added to the earlier k's. The match is on row 0,
    // above the current row 6, so the search also has to wrap round the end of the list.
    QTest::keyClicks(stores, QStringLiteral("onett d"));
    QCOMPARE(stores->currentIndex(), 0);
}

// The window's picture is compared with one built here from raw bytes, first for several
// groupings, then after edits made through the document, and last for values that cannot be drawn.
// The order matters: later steps build on the choice and the patches of earlier ones.
void tst_Conventions::gfxPictureFollowsTheChoice()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    w.show();
    control<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(2);
    auto *outside = control<ValueComboBox>(w, QStringLiteral("cbOutSide"));
    auto *picture = control<QLabel>(w, QStringLiteral("pctOutSide"));
    // It stands right of the list, clear of the other controls of the tab.
    QVERIFY(picture->geometry().left() > outside->geometry().right());
    // Direct children share one coordinate system, so their geometries can be compared. A deeper
    // child's geometry is relative to its own parent and would give false overlaps.
    for (QWidget *other : picture->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != picture)
            QVERIFY2(!other->geometry().intersects(picture->geometry()), qPrintable(other->objectName()));
    }

    // What the game draws for grouping g, worked out here from the image's bytes: the
    // pointer table at 0x2F153F, the grouping's head, its fifth frame pointer, the tiles at
    // (bank << 16) | (pointer & 0xFFF0) and the palette's BGR555 colours at 0x30200.
    struct Expected {
        // Columns and rows count tiles of 8 by 8 pixels.
        int columns, rows, palette;
        bool mirrored;
        std::vector<QRgb> pixels; // row by row, colour 0 transparent
    };
    // Reads the bytes afresh on every call, so a result describes the image of that moment. After
    // a patch it has to be called again.
    const auto expected = [&rom](int g) {
        // Widening to unsigned keeps the shifts and masks below free of sign extension.
        const auto byte = [&rom](long at) {
            return static_cast<unsigned>(rom.byte(static_cast<std::uint32_t>(at)));
        };
        // Table entries are four bytes apart, of which three are read: grouping 261's entry is at
        // 0x2F153F + 1044 = 0x2F1953.
        const long pointer = 0x2F153F + 4L * g;
        // The three bytes are a little-endian console address. The mask drops its top two bits and
        // 0x200 skips the file's header, so 0xC00000 becomes file offset 0x200.
        const long head =
            static_cast<long>((byte(pointer) | byte(pointer + 1) << 8 | byte(pointer + 2) << 16) & 0x3FFFFF) +
            0x200;
        // The width is in the upper half of byte 1, so 0x20 means two columns. The palette is bits
        // 1 to 3 of byte 3: 0x1A shifted right once is 13, and its low three bits give 5.
        Expected e{static_cast<int>(byte(head + 1) / 16),
                   static_cast<int>(byte(head)),
                   static_cast<int>(byte(head + 3) >> 1 & 7),
                   false,
                   {}};
        // The frame pointers start at byte 9 of the head and take two bytes each, which puts the
        // fifth at bytes 17 and 18.
        const unsigned frame = byte(head + 9 + 8) | byte(head + 9 + 9) << 8;
        e.mirrored = frame & 1;
        // The pointer's low four bits are no part of the address; bit 0 is the mirror flag. Bank
        // 0xD1 with pointer 0x4321 gives 0xD14320, masked 0x114320, which is file offset 0x114520,
        // drawn mirrored.
        const long tiles = static_cast<long>((byte(head + 8) << 16 | (frame & 0xFFF0)) & 0x3FFFFF) + 0x200;
        const int width = e.columns * 8;
        e.pixels.resize(static_cast<std::size_t>(width * e.rows * 8));
        // Tiles are stored row by row, 32 bytes each. With two columns, tile 5 goes to column 1 of
        // row 2, so its corner is at pixel (8, 16).
        for (int t = 0; t < e.columns * e.rows; ++t) {
            clsTile::Bytes bytes{};
            for (int i = 0; i < 32; ++i)
                bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(byte(tiles + 32 * t + i));
            // Unpacking a tile into colour numbers is left to clsTile, so this test relies on that
            // class and does not check it.
            const clsTile tile(bytes);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const unsigned index =
                        tile.GetPix(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                    // A palette has 16 colours of two bytes each: colour 15 of palette 5 is at
                    // 0x30200 + 2 * 95 = 0x302BE.
                    const long at = 0x30200 + 2L * (e.palette * 16 + static_cast<int>(index));
                    const unsigned bgr = byte(at) | byte(at + 1) << 8;
                    // Widens five bits to eight by repeating the top three bits at the bottom, so
                    // 31 becomes 255 and 16 becomes 132. A plain shift would leave full brightness
                    // at 248.
                    const auto part = [bgr](int shift) {
                        return (bgr >> shift & 31) << 3 | (bgr >> shift & 31) >> 2;
                    };
                    int px = (t % e.columns) * 8 + x;
                    // The flip covers the whole frame and not each tile by itself: in a frame 16
                    // pixels wide, column 3 moves to column 12, in the other tile.
                    if (e.mirrored)
                        px = width - 1 - px;
                    e.pixels[static_cast<std::size_t>(((t / e.columns) * 8 + y) * width + px)] =
                        index == 0 ? 0u
                                   : qRgb(static_cast<int>(part(0)), static_cast<int>(part(5)),
                                          static_cast<int>(part(10)));
                }
            }
        }
        return e;
    };
    // A failed QCOMPARE in a lambda returns from the lambda alone, so the loop below asks
    // currentTestFailed() before it goes on.
    const auto compareShown = [&](int g) {
        const Expected e = expected(g);
        // One fixed format with plain alpha lets pixels be compared as QRgb values, whatever
        // format the pixmap uses.
        const QImage shown = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const int width = e.columns * 8, height = e.rows * 8;
        // Without a pixmap the width is 0 and so is the scale; the check then fails and prints the
        // tooltip, where the window gives its reason.
        const int scale = shown.width() / width;
        QVERIFY2(scale == 1 || scale == 2, qPrintable(picture->toolTip()));
        // Catches an enlargement that is not a whole number: 40 pixels shown for 16 divide to 2,
        // but 2 * 16 is not 40.
        QCOMPARE(shown.size(), QSize(width, height) * scale);
        QVERIFY(shown.width() <= picture->contentsRect().width());
        QVERIFY(shown.height() <= picture->contentsRect().height());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb want = e.pixels[static_cast<std::size_t>(y * width + x)];
                // Samples the top right screen pixel of each enlarged block; at scale 2, picture
                // pixel (3, 0) is read at (7, 0).
                const QRgb got = shown.pixel(x * scale + scale - 1, y * scale);
                // The colour behind a transparent pixel does not matter, so just its alpha is
                // compared.
                if (qAlpha(want) == 0)
                    QCOMPARE(qAlpha(got), 0);
                else
                    QCOMPARE(got, want);
            }
        }
        QCOMPARE(control<QLabel>(w, QStringLiteral("lblOutSidePic"))->text(),
                 QStringLiteral("Grouping %1, %2\u00D7%3 tiles, palette %4")
                     .arg(g)
                     .arg(e.columns)
                     .arg(e.rows)
                     .arg(e.palette));
    };

    // A row of this list is the grouping of the same number, which is why the row is passed on as
    // the grouping.
    for (const int row : {1, 261, 18, 463}) {
        outside->setCurrentIndex(row);
        compareShown(row);
        if (QTest::currentTestFailed())
            return;
    }

    // A frame the game draws mirrored is shown so: grouping 261's frame 4 gets bit 0 (the
    // grouping table is no table the windows edit, so this comes as a patch file would).
    const long head261 = [&rom] {
        // QByteArray holds plain char, which may be signed. Without the casts a byte of 0x80 or
        // more would turn negative and spoil the combined address.
        const QByteArray p = rom.bytes(0x2F153F + 4 * 261, 3);
        return static_cast<long>((static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
                                  static_cast<std::uint8_t>(p[2]) << 16) &
                                 0x3FFFFF) +
               0x200;
    }();
    outside->setCurrentIndex(261);
    Patch mirror;
    // Byte 17 is the low byte of the fifth frame pointer. Setting bit 0 flips the picture and
    // leaves the tile address alone, as the address ignores the low four bits.
    mirror.add(static_cast<std::uint32_t>(head261 + 17),
               {static_cast<std::uint8_t>(rom.byte(static_cast<std::uint32_t>(head261 + 17)) | 1)});
    QVERIFY(rom.document().apply(mirror, QStringLiteral("Mirror"), RomDocument::Scope::WholeImage).ok());
    QVERIFY(expected(261).mirrored);
    // The list is not touched after the patch, so this passes only if the window follows the
    // document's change by itself.
    compareShown(261);

    // A change of the frame's tiles or of its palette shows at once.
    const Expected e = expected(261);
    // Nineteen bytes reach just to byte 18, the high byte of the fifth frame pointer.
    const QByteArray head = rom.bytes(static_cast<std::uint32_t>(head261), 19);
    const long tiles =
        static_cast<long>(
            (static_cast<std::uint8_t>(head[8]) << 16 |
             ((static_cast<std::uint8_t>(head[17]) | static_cast<std::uint8_t>(head[18]) << 8) & 0xFFF0)) &
            0x3FFFFF) +
        0x200;
    Patch paint;
    const std::vector<std::uint8_t> ones(32, 0xFF); // every pixel of the first tile colour 15
    paint.add(static_cast<std::uint32_t>(tiles), ones.data(), ones.size());
    // Applied in the default scope, unlike the mirror patch: the document accepts writes to the
    // sprite's tiles and, below, to its palette.
    QVERIFY(rom.document().apply(paint, QStringLiteral("Paint")).ok());
    compareShown(261);
    Patch colour;
    colour.add(static_cast<std::uint32_t>(0x30200 + 2 * (e.palette * 16 + 15)), {0x1F, 0x00}); // pure red
    QVERIFY(rom.document().apply(colour, QStringLiteral("Colour")).ok());
    const int scale = picture->property("scale").toInt();
    // The frame is mirrored by now, so the first tile, painted in colour 15, stands at the top
    // right. Its first pixel is the last column of the picture.
    QCOMPARE(picture->pixmap().toImage().pixel((e.columns * 8 - 1) * scale, 0), qRgb(255, 0, 0));
    compareShown(261);

    // A grouping the image cannot hold has no picture, and says why.
    Patch broken;
    // The stored address 0xC00000 leads to file offset 0x200, where no usable grouping head is
    // found.
    broken.add(0x2F153F + 4 * 18, {0x00, 0x00, 0xC0, 0x00}); // into the code
    QVERIFY(rom.document().apply(broken, QStringLiteral("Break"), RomDocument::Scope::WholeImage).ok());
    outside->setCurrentIndex(18);
    QVERIFY(picture->pixmap().isNull());
    QCOMPARE(picture->text(), QStringLiteral("No picture"));
    QVERIFY(picture->toolTip().contains(QStringLiteral("grouping 18")));

    // A stored value without a row has no picture, and says so. (The rows chosen above are
    // edits of enemy 0's Gfx / Sound tab: leaving it, they are discarded, the second of
    // Apply, Discard and Cancel.)
    rom.poke(kEnemyTable + 30, {0xF4, 0x01}); // 500
    // Must be set before the selector moves, because leaving the edited tab brings up the question
    // this answers.
    rom.messages().choice = 1;
    // Going to enemy 1 and back makes the window load enemy 0 again, now with the 500 just
    // written.
    control<QComboBox>(w, QStringLiteral("cbGfxEnemies"))->setCurrentIndex(1);
    control<QComboBox>(w, QStringLiteral("cbGfxEnemies"))->setCurrentIndex(0);
    QCOMPARE(outside->choice(), ValueComboBox::kKeepStored);
    QVERIFY(picture->pixmap().isNull());
    QVERIFY(!picture->text().isEmpty());
}

// Sizes and colour numbers expected here come from BattleSpriteTable itself, and colours from the
// raw bytes. The test therefore checks that the window agrees with the table and the palettes, and
// not the stream decoder.
void tst_Conventions::gfxBattlePictureFollowsItsFields()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    w.show();
    control<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(2);
    auto *sprites = control<ValueComboBox>(w, QStringLiteral("cbInside"));
    auto *palette = control<QLineEdit>(w, QStringLiteral("txtPal"));
    auto *picture = control<QLabel>(w, QStringLiteral("pctBattleSprite"));
    auto *line = control<QLabel>(w, QStringLiteral("lblBattleSprite"));
    // Both stand below Movement, clear of every other control of the tab.
    QVERIFY(picture->geometry().top() >
            control<QLineEdit>(w, QStringLiteral("txtMovement"))->geometry().bottom());
    for (QWidget *mine : {static_cast<QWidget *>(picture), static_cast<QWidget *>(line)}) {
        for (QWidget *other : mine->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Hidden controls are passed over, as they may share the space without a user seeing
            // an overlap.
            if (other != mine && other->isVisible())
                QVERIFY2(!other->geometry().intersects(mine->geometry()), qPrintable(other->objectName()));
        }
    }

    // The comparisons made after the patches further down read through this same reader.
    const ByteReader image = rom.document().reader();
    const long end = rom.document().endOffset();
    // The colour the console shows for palette p's index i, from the image's bytes.
    const auto colour = [&rom](int p, int i) {
        // Sixteen colours of two bytes make a palette 32 bytes long; colour 5 of palette 3 is 2 *
        // 53 = 106 bytes past kPalettes.
        const std::uint32_t at = static_cast<std::uint32_t>(BattleSpriteTable::kPalettes + 2 * (p * 16 + i));
        const unsigned bgr = rom.byte(at) | rom.byte(at + 1) << 8;
        const auto part = [bgr](int shift) {
            return static_cast<int>((bgr >> shift & 31) << 3 | (bgr >> shift & 31) >> 2);
        };
        return qRgb(part(0), part(5), part(10));
    };
    const auto compareShown = [&](int number, int p) {
        // The table is read again on each call, so a patched stream is compared with its new
        // picture and not with an earlier one.
        const BattlePicture want = BattleSpriteTable::read(image, end).pictureAsRead(number);
        QVERIFY2(want.ok(), want.error.c_str());
        const QImage shown = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const int scale = shown.width() / want.width;
        const QSize room = picture->contentsRect().size();
        // The largest whole enlargement that fits.
        QVERIFY(scale >= 1);
        QCOMPARE(shown.size(), QSize(want.width, want.height) * scale);
        QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
        // One step larger must be too wide or too high. In a space of 140 by 140, a 32 by 32
        // sprite is due scale 4, since 5 would need 160.
        QVERIFY(want.width * (scale + 1) > room.width() || want.height * (scale + 1) > room.height());
        for (int y = 0; y < want.height; ++y) {
            for (int x = 0; x < want.width; ++x) {
                const int index = want.pixels[static_cast<std::size_t>(y * want.width + x)];
                // Nearest neighbour: every screen pixel of the block is the pixel's colour.
                for (const QPoint at :
                     {QPoint(x * scale, y * scale), QPoint(x * scale + scale - 1, y * scale + scale - 1)}) {
                    // Opposite corners of a block have to match exactly; smooth scaling would
                    // blend one of them with a neighbouring pixel.
                    const QRgb got = shown.pixel(at);
                    if (index == 0)
                        QCOMPARE(qAlpha(got), 0);
                    else
                        QCOMPARE(got, colour(p, index));
                }
            }
        }
        QCOMPARE(line->text(), QStringLiteral("Battle sprite %1, %2\u00D7%3, palette %4")
                                   .arg(number)
                                   .arg(want.width)
                                   .arg(want.height)
                                   .arg(p));
    };

    // A sprite of the smallest size and one of the largest, in two palettes.
    const BattleSpriteTable table = BattleSpriteTable::read(image, end);
    // 0 can stand for "not found yet" because sprite 0 has no picture. The check after the loop
    // fails if the sample image lacks either size.
    int smallest = 0, largest = 0;
    for (const BattleSprite &s : table.sprites()) {
        if (s.ok() && s.sizeCode == 1 && !smallest)
            smallest = s.number;
        if (s.ok() && s.sizeCode == 6 && !largest)
            largest = s.number;
    }
    QVERIFY(smallest && largest);
    // Palette 31 is the last and 0 the first. Going back to the small sprite at the end also shows
    // that nothing of the large picture or its scale is left over.
    for (const auto &[number, p] : {std::pair{smallest, 3}, std::pair{largest, 31}, std::pair{smallest, 0}}) {
        sprites->setCurrentIndex(number);
        // setText() sends textChanged() but not textEdited(), so the picture has to follow changes
        // made by code as well as typing.
        palette->setText(QString::number(p));
        compareShown(number, p);
        if (QTest::currentTestFailed())
            return;
    }

    // A palette past the 32 and the sprite 0 have no picture, and say why.
    palette->setText(QStringLiteral("40"));
    QVERIFY(picture->pixmap().isNull());
    QCOMPARE(picture->text(), QStringLiteral("No picture"));
    QCOMPARE(line->text(), QStringLiteral("palette 40 lies past the 32 battle palettes"));
    // The palette is made valid again first, so that sprite 0 is the sole reason for the missing
    // picture.
    palette->setText(QStringLiteral("3"));
    sprites->setCurrentIndex(0);
    QVERIFY(picture->pixmap().isNull());
    QCOMPARE(picture->text(), QStringLiteral("No picture"));

    // A change of the palette's colours or of the picture in the document shows at once.
    sprites->setCurrentIndex(smallest);
    compareShown(smallest, 3);
    // 0x001F has just the five red bits set, so colour 5 of palette 3 becomes pure red; the
    // painted pixel below uses that colour.
    QVERIFY(rom.document()
                .apply(BattleSpriteTable::colourPatch(3, 5, 0x001F), QStringLiteral("Colour"),
                       RomDocument::Scope::WholeImage)
                .ok());
    QCOMPARE(colour(3, 5), qRgb(255, 0, 0));
    compareShown(smallest, 3);
    // The array has to match the sprite's size, and size code 1 is 32 by 32.
    std::vector<std::uint8_t> pixels(32 * 32, 0);
    pixels[0] = 5; // one pixel in the corner, the rest see-through: the shortest stream there is
    const BattleSpriteTable::Save save = table.save(smallest, pixels, image, end);
    QVERIFY2(save.ok(), save.error.c_str());
    QVERIFY(rom.document().apply(save.patch, QStringLiteral("Paint"), RomDocument::Scope::WholeImage).ok());
    compareShown(smallest, 3);
    const QImage shown = picture->pixmap().toImage();
    QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
    // The opposite corner was painted with colour 0 and must stay see-through, which rules out a
    // picture filled with red.
    QCOMPARE(qAlpha(shown.pixel(shown.width() - 1, shown.height() - 1)), 0);

    // A stream that no longer decodes has no picture, and names the sprite.
    const long at = table.sprite(smallest).offset;
    Patch broken;
    // 0xFF is the stream's end marker. Put at the very start, it ends the stream before a pixel is
    // drawn. The offset comes from the table read before the save, so this relies on the new
    // stream starting where the old one did.
    broken.add(static_cast<std::uint32_t>(at), {0xFF});
    QVERIFY(rom.document().apply(broken, QStringLiteral("Break"), RomDocument::Scope::WholeImage).ok());
    QVERIFY(picture->pixmap().isNull());
    QVERIFY2(line->text().contains(QStringLiteral("battle sprite %1").arg(smallest)),
             qPrintable(line->text()));
}

// The .moc file is included after this because a Q_OBJECT class defined in a source file needs its
// generated code in the same translation unit.
QTEST_DESIGN_FONT_MAIN(tst_Conventions)
#include "tst_conventions.moc"

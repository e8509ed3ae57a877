// What every editor shares: tooltips that say where a field lies, record selectors that
// find a typed part of a name, and the Gfx / Sound tab's picture of the overworld sprite.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "editors/frmPSINames.h"
#include "editors/frmStore.h"
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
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

template <class T> T *control(QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

std::unique_ptr<QWidget> makeWindow(const QString &kind)
{
    if (kind == QLatin1String("enemies"))
        return std::make_unique<frmEnemies>();
    if (kind == QLatin1String("items"))
        return std::make_unique<frmItems>();
    if (kind == QLatin1String("stores"))
        return std::make_unique<frmStore>();
    return std::make_unique<frmPSINames>();
}

constexpr int kEnemyTable = 0x1597E7;
constexpr int kEnemySize = 94;

} // namespace

class tst_Conventions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FillSprites(); }
    void tooltipsSayWhereFieldsLie_data();
    void tooltipsSayWhereFieldsLie();
    void unlistedValueNoteComesFirst();
    void typingFindsAPartOfAName_data();
    void typingFindsAPartOfAName();
    void typingKeepsTheListsOtherKeys();
    void gfxPictureFollowsTheChoice();
};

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
    QTest::newRow("store slot 1") << "stores"
                                  << "cmbitem1"
                                  << "Store record byte 0 (slot 1)";
    QTest::newRow("store slot 7") << "stores"
                                  << "cmbitem7"
                                  << "Store record byte 6 (slot 7)";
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
    const auto w = makeWindow(window);
    // A note on a stored value without a row may stand before it.
    const QString shown = control<QWidget>(*w, field)->toolTip();
    QVERIFY2(shown == tip || shown.endsWith(QStringLiteral("\n\n") + tip), qPrintable(shown));
}

void tst_Conventions::unlistedValueNoteComesFirst()
{
    TestRom rom;
    const int record = kEnemyTable;
    rom.poke(record, {7});        // a 'The' flag neither 0 nor 1
    rom.poke(record + 55, {200}); // music without a row
    frmEnemies w;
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
    QCOMPARE(music->toolTip(), QStringLiteral("Enemy record byte 55"));
    the->click();
    QCOMPARE(the->toolTip(), QStringLiteral("Enemy record byte 0"));
}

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
}

void tst_Conventions::typingFindsAPartOfAName()
{
    QFETCH(QString, window);
    QFETCH(QString, selector);
    QFETCH(QString, typed);
    QFETCH(int, row);
    // "Wild Slug" in game text, as enemy 12's and item 12's names.
    std::vector<std::uint8_t> wildSlug = {0x87, 0x99, 0x9C, 0x94, 0x50, 0x83, 0x9C, 0xA5, 0x97};
    wildSlug.resize(25, 0);
    TestRom rom;
    rom.poke(kEnemyTable + kEnemySize * 12 + 1, wildSlug);
    rom.poke(0x155200 + 39 * 12, wildSlug);
    const auto w = makeWindow(window);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *combo = control<QComboBox>(*w, selector);
    combo->setFocus();
    QSignalSpy chosen(combo, &QComboBox::activated);
    QTest::keyClicks(combo, typed);
    QCOMPARE(combo->currentIndex(), row);
    QVERIFY(combo->currentText().contains(typed, Qt::CaseInsensitive));
    // Chosen as a user's choice is: the window shows the record.
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(chosen.last().at(0).toInt(), row);
    if (selector == QLatin1String("cbEnemy") || selector == QLatin1String("cbItem"))
        QCOMPARE(control<QLineEdit>(*w, QStringLiteral("txtName"))->text().trimmed(),
                 QStringLiteral("Wild Slug"));
}

void tst_Conventions::typingKeepsTheListsOtherKeys()
{
    TestRom rom;
    frmStore w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *stores = control<QComboBox>(w, QStringLiteral("cmbstores"));
    stores->setFocus();
    QTest::keyClick(stores, Qt::Key_Down);
    QCOMPARE(stores->currentIndex(), 1);
    QTest::keyClick(stores, Qt::Key_End);
    QCOMPARE(stores->currentIndex(), 64);
    // The same letter again goes on to the next row that holds it.
    QTest::keyClick(stores, Qt::Key_Home);
    QTest::keyClicks(stores, QStringLiteral("k"));
    QCOMPARE(stores->currentText(), QStringLiteral("Twoson Dept Store Bakery"));
    QTest::keyClicks(stores, QStringLiteral("k"));
    QCOMPARE(stores->currentText(), QStringLiteral("Onett Bakery"));
    // After a pause, typing starts a new search.
    QTest::qWait(TypeToFind::kPauseMs + 100);
    QTest::keyClicks(stores, QStringLiteral("onett d"));
    QCOMPARE(stores->currentIndex(), 0);
}

void tst_Conventions::gfxPictureFollowsTheChoice()
{
    TestRom rom;
    frmEnemies w;
    w.show();
    control<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(2);
    auto *outside = control<ValueComboBox>(w, QStringLiteral("cbOutSide"));
    auto *picture = control<QLabel>(w, QStringLiteral("pctOutSide"));
    // It stands right of the list, clear of the other controls of the tab.
    QVERIFY(picture->geometry().left() > outside->geometry().right());
    for (QWidget *other : picture->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != picture)
            QVERIFY2(!other->geometry().intersects(picture->geometry()), qPrintable(other->objectName()));
    }

    for (const int row : {1, 261, 18, 463}) {
        outside->setCurrentIndex(row);
        // The sprite of that number, read from the file, in its palette.
        const SpriteEntry &entry = Sprites[static_cast<std::size_t>(row)];
        clsSprite sprite;
        QVERIFY(sprite.Initialize(entry.width, entry.height, entry.palette, entry.address,
                                  rom.document().reader()));
        const QImage shown = picture->pixmap().toImage();
        const int scale = shown.width() / sprite.pixelWidth();
        QVERIFY(scale == 1 || scale == 2);
        QCOMPARE(shown.size(), QSize(sprite.pixelWidth(), sprite.pixelHeight()) * scale);
        QVERIFY(shown.width() <= picture->contentsRect().width());
        QVERIFY(shown.height() <= picture->contentsRect().height());
        for (int y = 0; y < sprite.pixelHeight(); y += 3) {
            for (int x = 0; x < sprite.pixelWidth(); x += 3)
                QCOMPARE(shown.pixel(x * scale + scale - 1, y * scale), QRgb(sprite.Color(x, y)));
        }
        QVERIFY(picture->toolTip().contains(QStringLiteral("Sprite #%1").arg(row)));
    }

    // A change of the sprite's bytes shows at once.
    const SpriteEntry &entry = Sprites[463];
    Patch patch;
    const std::vector<std::uint8_t> ones(32, 0xFF); // every pixel of the first tile colour 15
    patch.add(static_cast<std::uint32_t>(entry.address), ones.data(), ones.size());
    QVERIFY(rom.document().apply(patch, QStringLiteral("Paint")).ok());
    const QRgb fifteen = clsSprite::ColorTable[15][static_cast<std::size_t>(entry.palette)];
    QCOMPARE(picture->pixmap().toImage().pixel(0, 0), fifteen);

    // A stored value without a row has no picture, and says so. (The rows chosen above are
    // edits of enemy 0's Gfx / Sound tab: leaving it, they are discarded, the second of
    // Apply, Discard and Cancel.)
    rom.poke(kEnemyTable + 30, {0xF4, 0x01}); // 500
    rom.messages().choice = 1;
    control<QComboBox>(w, QStringLiteral("cbGfxEnemies"))->setCurrentIndex(1);
    control<QComboBox>(w, QStringLiteral("cbGfxEnemies"))->setCurrentIndex(0);
    QCOMPARE(outside->choice(), ValueComboBox::kKeepStored);
    QVERIFY(picture->pixmap().isNull());
    QVERIFY(!picture->text().isEmpty());
}

QTEST_MAIN(tst_Conventions)
#include "tst_conventions.moc"

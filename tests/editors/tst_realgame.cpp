// The game's own items, enemies, stores and PSI names laid into a sample image, then taken
// through every window, tab and table format: unedited they leave the image byte for byte,
// every name shows as the game's text table reads it, and one field changed changes only
// its own bytes. The tables come from ../shared/realgame/ beside the checkout; without them
// every test here skips, saying so.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "editors/frmPSINames.h"
#include "editors/frmStore.h"
#include "records/tables/TableIo.h"
#include "tests/fixtures/RealGame.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <map>
#include <memory>

namespace
{

// Gives nullopt only when the file cannot be opened. A file that opens but holds no JSON array
// comes back as an empty array, so loadGame goes on and simply lays nothing in for it.
std::optional<QJsonArray> table(const char *file)
{
    QFile in(QString::fromStdString(RealGame::path(file)));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QJsonDocument::fromJson(in.readAll()).array();
}

// Each array element is one byte, written in order from the offset. The vector is indexed without
// a bounds check, so offset + bytes.size() must not pass the end of the image.
void put(std::vector<std::uint8_t> &image, long offset, const QJsonArray &bytes)
{
    for (int k = 0; k < bytes.size(); ++k)
        image[std::size_t(offset + k)] = static_cast<std::uint8_t>(bytes.at(k).toInt());
}

// Stores the low byte first: 400 (0x190) with width 2 becomes 0x90, 0x01. Bits above the given
// width are dropped.
void putValue(std::vector<std::uint8_t> &image, long offset, int width, qint64 value)
{
    for (int k = 0; k < width; ++k)
        image[std::size_t(offset + k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

// The sample image with the game's tables laid in where the game keeps them, and the
// game's tables as read.
struct Game {
    // Kept as a template: each test hands it to a TestRom of its own, and that TestRom is what the
    // windows edit.
    std::vector<std::uint8_t> image;
    QJsonArray items, enemies, stores, psi;
    std::map<int, QString> characters; // the game's text table: byte -> character
};

// Builds the image in two steps, first the sample image and then the tables over it, so whatever
// the tables do not cover keeps the sample's bytes. The tests take a null result as the sign to
// skip.
std::unique_ptr<Game> loadGame()
{
    const auto items = table("realgame-items.json");
    const auto enemies = table("realgame-enemy-configuration.json");
    const auto stores = table("realgame-stores.json");
    const auto psi = table("realgame-psi-names.json");
    const auto text = table("realgame-text-table.json");
    // All five tables or none: with one of them absent the windows would show a mix of sample and
    // game records, and the comparisons would mean little.
    if (!items || !enemies || !stores || !psi || !text)
        return nullptr;
    auto game = std::make_unique<Game>();
    game->image = SampleRom::make();
    game->items = *items;
    game->enemies = *enemies;
    game->stores = *stores;
    game->psi = *psi;
    // Should two rows name the same byte, the later one wins, because the assignment replaces the
    // earlier character.
    for (const QJsonValue &row : *text)
        game->characters[row[QLatin1String("byte")].toInt()] = row[QLatin1String("character")].toString();
    std::vector<std::uint8_t> &image = game->image;
    // An item record as the game lays it out: the name, type, cost, flags, effect,
    // strength, the two E.P. bytes, special and the four bytes of the help text pointer.
    for (const QJsonValue &value : *items) {
        // The place of a record comes from the table's own file_offset and is not computed here.
        // The tests that do compute offsets, such as 0x155200 + 39 * id, therefore check against
        // an independent source.
        const QJsonObject item = value.toObject();
        const long at = item[QLatin1String("file_offset")].toInt();
        put(image, at, item[QLatin1String("name_bytes")].toArray());
        putValue(image, at + 25, 1, item[QLatin1String("type")].toInt());
        putValue(image, at + 26, 2, item[QLatin1String("cost")].toInt());
        putValue(image, at + 28, 1, item[QLatin1String("flags")].toInt());
        putValue(image, at + 29, 2, item[QLatin1String("effect")].toInt());
        putValue(image, at + 31, 1, item[QLatin1String("strength")].toInt());
        putValue(image, at + 32, 1, item[QLatin1String("epi")].toInt());
        putValue(image, at + 33, 1, item[QLatin1String("ep")].toInt());
        putValue(image, at + 34, 1, item[QLatin1String("special")].toInt());
        // Read as a 64-bit number because the pointer fills four bytes. toInt() would give 0 for a
        // value above 0x7FFFFFFF.
        putValue(image, at + 35, 4, item[QLatin1String("help_text")].toInteger());
    }
    // Enemies, stores and PSI names come as raw bytes, so they are copied as they stand and need
    // no layout here.
    for (const QJsonValue &value : *enemies)
        put(image, value[QLatin1String("file_offset")].toInt(), value[QLatin1String("bytes")].toArray());
    for (const QJsonValue &value : *stores)
        put(image, value[QLatin1String("file_offset")].toInt(), value[QLatin1String("items")].toArray());
    for (const QJsonValue &value : *psi)
        put(image, value[QLatin1String("file_offset")].toInt(), value[QLatin1String("name_bytes")].toArray());
    return game;
}

// A name as the game's text table reads its bytes, worked out here from that table: the
// trailing zeros are padding, a byte the table has no character of its own for shows as
// its stand-in "\xNN".
QString gameName(const Game &game, const QJsonArray &bytes)
{
    // Only zeros at the end are cut. For 71 92 00 93 00 00 the loop stops at end = 4, and the zero
    // in the middle is still read as part of the name.
    int end = bytes.size();
    while (end > 0 && bytes.at(end - 1).toInt() == 0)
        --end;
    QString text;
    std::map<QString, int> first; // the first byte of each character
    // The map runs in ascending byte order and emplace keeps the entry already there, so each
    // character belongs to its lowest byte. If, say, 0x50 and 0x60 both stood for a blank, 0x50
    // would show as the blank and 0x60 as "\x60".
    for (const auto &[byte, character] : game.characters)
        first.emplace(character, byte);
    for (int k = 0; k < end; ++k) {
        const int b = bytes.at(k).toInt();
        const auto it = game.characters.find(b);
        // Both conditions are needed: a byte may be absent from the table, or may share its
        // character with a lower byte. Showing the second kind as a plain character would hide
        // which byte is stored.
        if (it != game.characters.end() && first[it->second] == b)
            text += it->second;
        else
            text +=
                QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return text;
}

// qFatal ends the whole run, so callers use the result without a null check. The control stays
// owned by its window and must not be used once the window is gone.
template <typename T> T *child(QWidget &w, const char *name)
{
    auto *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// click() triggers the button directly and needs no visible window, which lets the tests that
// never call show() use it too.
void apply(QWidget &w)
{
    child<QPushButton>(w, "cmdApply")->click();
}

// The offsets where two images differ.
QList<int> differences(const QByteArray &a, const QByteArray &b)
{
    // Offsets come out in ascending order. Only the length both images share is compared.
    QList<int> at;
    for (int k = 0; k < std::min(a.size(), b.size()); ++k) {
        if (a.at(k) != b.at(k))
            at << k;
    }
    return at;
}

// Gives count offsets from first on: span(100, 2) is 100 and 101.
QList<int> span(int first, int count)
{
    QList<int> all;
    for (int k = 0; k < count; ++k)
        all << first + k;
    return all;
}

constexpr const char *kMissing = "the game's tables (../shared/realgame/) are not beside the checkout";

} // namespace

// The tables are loaded once and shared by the tests, while the image file is made anew in each of
// them, so no test sees the edits of another.
class tst_RealGame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWindowLeavesTheImage();
    void tablesLeaveTheImage();
    void namesShowAsTheGameReadsThem();
    void oneFieldChangesOnlyItsBytes_data();
    void oneFieldChangesOnlyItsBytes();

private:
    // Null when a table could not be opened; each test checks this before it uses the pointer.
    std::unique_ptr<Game> m_game;
};

// Qt Test runs this once before the other slots. It does not fail on a null result, and leaves the
// skipping to the tests.
void tst_RealGame::initTestCase()
{
    m_game = loadGame();
}

// Selects each record in each window and clicks Apply without editing. A field that loses
// information between reading and writing would change bytes here.
void tst_RealGame::everyWindowLeavesTheImage()
{
    if (!m_game)
        QSKIP(kMissing);
    TestRom rom(m_game->image);
    // Taken from the file before any window opens; the later comparisons all go back to this one
    // state, so a change made by one window cannot pass unnoticed in the next.
    const QByteArray laid = rom.bytes();
    // Item 211 holds bit 6 of the flags without bit 5, which Permanent stands for together.
    QCOMPARE(int(rom.byte(0x155200 + 39 * 211 + 28)), 0x4F);
    {
        frmItems w(&rom.document());
        auto *items = child<QComboBox>(w, "cbItem");
        // Row k stands for item k + 1, so the rows cover items 1 to 253 and item 0 has none.
        QCOMPARE(items->count(), 253);
        for (int k = 0; k < items->count(); ++k) {
            items->setCurrentIndex(k);
            apply(w);
        }
    }
    // The window has been destroyed at the end of its block, so bytes written while closing would
    // show up here as well.
    QCOMPARE(differences(laid, rom.bytes()), QList<int>());
    {
        frmStore w(&rom.document());
        auto *stores = child<QComboBox>(w, "cmbstores");
        for (int k = 0; k < stores->count(); ++k) {
            stores->setCurrentIndex(k);
            apply(w);
        }
    }
    QCOMPARE(differences(laid, rom.bytes()), QList<int>());
    {
        frmPSINames w(&rom.document());
        apply(w);
    }
    QCOMPARE(differences(laid, rom.bytes()), QList<int>());
    {
        frmEnemies w(&rom.document());
        auto *tabs = child<QTabWidget>(w, "strpMain");
        // In the order of the tabs: each tab has its own selector, and the index of the tab picks
        // the name. Reordering the tabs means reordering this list.
        const char *const selectors[] = {"cbEnemy", "cbActEnemy", "cbGfxEnemies", "cbDataEnemy"};
        for (int tab = 0; tab < 4; ++tab) {
            tabs->setCurrentIndex(tab);
            auto *selector = child<QComboBox>(w, selectors[tab]);
            for (int k = 0; k < selector->count(); ++k) {
                selector->setCurrentIndex(k);
                apply(w);
            }
        }
    }
    QCOMPARE(differences(laid, rom.bytes()), QList<int>());
    // Nothing was asked or refused, and no Apply made an undo step.
    QCOMPARE(rom.messages().texts, QStringList());
    // The byte comparisons cannot see a write that stores the same values again; the step count
    // can.
    QCOMPARE(rom.document().stepCount(), 0);
}

// Exports each table as text and imports that text against the same ROM. The import gives a patch
// of the bytes that would change, which must be empty. No patch is applied, so each of the eight
// rounds starts from the same bytes.
void tst_RealGame::tablesLeaveTheImage()
{
    if (!m_game)
        QSKIP(kMissing);
    TestRom rom(m_game->image);
    for (const TableIo::Table table :
         {TableIo::Table::Enemies, TableIo::Table::Items, TableIo::Table::Stores, TableIo::Table::Psi}) {
        for (const TableIo::Format format : {TableIo::Format::Csv, TableIo::Format::Json}) {
            const std::string text =
                TableIo::exportText(table, format, rom.document().reader(), rom.document().endOffset());
            FormatError error;
            const auto patch = TableIo::importText(table, format, text, rom.document().reader(), error);
            // A refused import has to be caught before the patch is looked into, and the
            // importer's message tells why.
            QVERIFY2(patch, error.message.c_str());
            QVERIFY2(patch->empty(), qPrintable(QStringLiteral("table %1, format %2: %3 bytes")
                                                    .arg(int(table))
                                                    .arg(int(format))
                                                    .arg(patch->byteCount())));
        }
    }
}

void tst_RealGame::namesShowAsTheGameReadsThem()
{
    if (!m_game)
        QSKIP(kMissing);
    TestRom rom(m_game->image);
    {
        frmItems w(&rom.document());
        auto *items = child<QComboBox>(w, "cbItem");
        for (const QJsonValue &value : m_game->items) {
            const int id = value[QLatin1String("id")].toInt();
            // Only items 1 to 253 have a row in the window; other ids in the table are passed
            // over.
            if (id < 1 || id > 253)
                continue;
            const QString name = gameName(*m_game, value[QLatin1String("name_bytes")].toArray());
            items->setCurrentIndex(id - 1);
            QCOMPARE(child<QLineEdit>(w, "txtName")->text(), name);
            // The number is padded to three digits: item 7 sits in row 6 and its text starts with
            // "007: ".
            QCOMPARE(items->itemText(id - 1),
                     QStringLiteral("%1: %2").arg(id, 3, 10, QLatin1Char('0')).arg(name));
            // A name the table reads whole is the game's name.
            if (!name.contains(QLatin1Char('\\')))
                QCOMPARE(name, value[QLatin1String("name")].toString());
        }
    }
    {
        // The store window's goods carry the same names.
        frmStore w(&rom.document());
        // Here the row equals the item id, while in the item window it is id - 1. Item 1 is row 1
        // in this list and row 0 in that one.
        auto *slot = child<QComboBox>(w, "cmbitem1");
        for (const QJsonValue &value : m_game->items) {
            const int id = value[QLatin1String("id")].toInt();
            if (id >= 1 && id <= 253)
                QCOMPARE(slot->itemText(id),
                         QStringLiteral("%1: %2")
                             .arg(id, 3, 10, QLatin1Char('0'))
                             .arg(gameName(*m_game, value[QLatin1String("name_bytes")].toArray())));
        }
    }
    {
        frmEnemies w(&rom.document());
        auto *enemies = child<QComboBox>(w, "cbEnemy");
        for (const QJsonValue &value : m_game->enemies) {
            // The window's record k is the game's enemy k + 1.
            const int k = value[QLatin1String("id")].toInt() - 1;
            if (k < 0 || k >= enemies->count())
                continue;
            enemies->setCurrentIndex(k);
            QCOMPARE(child<QLineEdit>(w, "txtName")->text(),
                     gameName(*m_game, value[QLatin1String("name_bytes")].toArray()));
        }
    }
    {
        frmPSINames w(&rom.document());
        for (const QJsonValue &value : m_game->psi) {
            const int p = value[QLatin1String("id")].toInt();
            // Held in a variable so that the characters behind constData() live until the lookup
            // is done.
            const QByteArray name = QStringLiteral("txtNames(%1)").arg(p).toLatin1();
            QCOMPARE(child<QLineEdit>(w, name.constData())->text(),
                     gameName(*m_game, value[QLatin1String("name_bytes")].toArray()));
        }
    }
}

// The rows cover the four windows and the four enemy tabs. The "bytes" column lists file offsets
// that may change, not ones that must.
void tst_RealGame::oneFieldChangesOnlyItsBytes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("tab");    // the enemy window's
    QTest::addColumn<int>("record"); // the row of the window's selector
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");    // typed, a row chosen, or "click"
    QTest::addColumn<QList<int>>("bytes"); // the record's bytes that may change

    // Bases of the records in the file. Item 211 is at 0x155200 + 8229 = 0x157225; the store is at
    // 0x1578B9 + 21 = 0x1578CE. Selector rows differ from ids for items, so item 211 is row 210
    // and item 53 is row 52.
    const int item211 = 0x155200 + 39 * 211;
    const int item53 = 0x155200 + 39 * 53;
    const int enemy = 0x1597E7 + 94 * 40;
    const int store = 0x1578B9 + 7 * 3;
    // Item 211's flags byte holds bit 6 without bit 5: a click on Permanent sets both.
    QTest::newRow("item Permanent") << "items" << 0 << 210 << "chkPerm"
                                    << "click" << QList<int>{item211 + 28};
    // 1234 is 0x04D2, stored as D2 04 in bytes 26 and 27.
    QTest::newRow("item cost") << "items" << 0 << 52 << "txtCost"
                               << "1234" << span(item53 + 26, 2);
    // The whole 25-byte field is allowed, since a two-letter name also clears what the old name
    // left behind it.
    QTest::newRow("item name") << "items" << 0 << 52 << "txtName"
                               << "Zz" << span(item53, 25);
    QTest::newRow("enemy HP") << "enemies" << 0 << 40 << "txtHP"
                              << "4321" << span(enemy + 33, 2);
    QTest::newRow("enemy action") << "enemies" << 1 << 40 << "cbAct2"
                                  << "17" << span(enemy + 72, 2);
    // 40000 is 0x9C40, above 0x7FFF, so the field must take the unsigned range of its two bytes.
    QTest::newRow("enemy movement") << "enemies" << 2 << 40 << "txtMovement"
                                    << "40000" << span(enemy + 43, 2);
    QTest::newRow("enemy IQ") << "enemies" << 3 << 40 << "txtIq"
                              << "77" << QList<int>{enemy + 85};
    QTest::newRow("store slot 4") << "stores" << 0 << 3 << "cmbitem4"
                                  << "9" << QList<int>{store + 3};
    // This window has no selector, so the tab and record columns stay 0 and are not read.
    QTest::newRow("PSI name 7") << "psi" << 0 << 0 << "txtNames(7)"
                                << "Zz" << span(0x158F7A + 25 * 7, 25);
}

void tst_RealGame::oneFieldChangesOnlyItsBytes()
{
    QFETCH(QString, window);
    QFETCH(int, tab);
    QFETCH(int, record);
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QList<int>, bytes);
    if (!m_game)
        QSKIP(kMissing);
    TestRom rom(m_game->image);
    const QByteArray laid = rom.bytes();
    std::unique_ptr<QWidget> w;
    if (window == QLatin1String("items")) {
        w = std::make_unique<frmItems>(&rom.document());
        // The record has to be chosen before the field is edited, because choosing one loads its
        // values into the controls.
        child<QComboBox>(*w, "cbItem")->setCurrentIndex(record);
    } else if (window == QLatin1String("stores")) {
        w = std::make_unique<frmStore>(&rom.document());
        child<QComboBox>(*w, "cmbstores")->setCurrentIndex(record);
    } else if (window == QLatin1String("psi")) {
        w = std::make_unique<frmPSINames>(&rom.document());
    } else {
        w = std::make_unique<frmEnemies>(&rom.document());
        const char *const selectors[] = {"cbEnemy", "cbActEnemy", "cbGfxEnemies", "cbDataEnemy"};
        child<QTabWidget>(*w, "strpMain")->setCurrentIndex(tab);
        child<QComboBox>(*w, selectors[tab])->setCurrentIndex(record);
    }
    w->show();
    QWidget *field = w->findChild<QWidget *>(control);
    QVERIFY(field);
    // The kind of control decides how the value is used: a check box is clicked and ignores it, a
    // list takes it as a row number, and what remains must be a line edit that takes it as text.
    if (auto *box = qobject_cast<QCheckBox *>(field))
        QTest::mouseClick(box, Qt::LeftButton);
    else if (auto *list = qobject_cast<QComboBox *>(field))
        list->setCurrentIndex(value.toInt());
    else
        qobject_cast<QLineEdit *>(field)->setText(value);
    apply(*w);
    QCOMPARE(rom.messages().texts, QStringList());
    const QList<int> changed = differences(laid, rom.bytes());
    // Without this, an Apply that wrote nothing would pass the loop below.
    QVERIFY(!changed.isEmpty());
    for (const int at : changed)
        QVERIFY2(bytes.contains(at), qPrintable(QStringLiteral("byte 0x%1 changed").arg(at, 0, 16)));
    // 0x4F | 0x60 is 0x6F: bit 5 joins bit 6 and the other bits stay as they were.
    if (control == QLatin1String("chkPerm"))
        QCOMPARE(int(rom.byte(std::uint32_t(bytes.first()))), 0x4F | 0x60);
}

QTEST_MAIN(tst_RealGame)
#include "tst_realgame.moc"

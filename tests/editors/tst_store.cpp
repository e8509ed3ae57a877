// The store editor driven as a user would: choose a store, read the slot lists, choose
// goods, click "Apply Changes", then read the image file's bytes.
#include "editors/frmItems.h"
#include "editors/frmStore.h"
#include "tests/editors/WindowLayout.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace
{

// File offset of store 0's record. Records of seven bytes follow one another with no gap, one byte
// for each slot, so slot j of store s is at storeOf(s) + j - 1.
constexpr std::uint32_t kTable = 0x1578B9;

// Finds a control by its object name, at any depth below the window. A missing name ends the whole
// run through qFatal, so callers use the result without a null check.
template <class T> T *control(QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QComboBox *stores(QWidget &w)
{
    return control<QComboBox>(w, QStringLiteral("cmbstores"));
}

// Slots count from 1 here, as the control names do, while the record's bytes count from 0: slot 7
// is "cmbitem7" and the byte at offset 6.
QComboBox *slotList(QWidget &w, int j)
{
    return control<QComboBox>(w, QStringLiteral("cmbitem%1").arg(j));
}

// Works on the item window as well as the store window, since both name their button "cmdApply".
void clickApply(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("cmdApply")), Qt::LeftButton);
}

// Takes stores 0 to 64. Store 10, for example, is at 0x1578B9 + 70 = 0x1578FF. A negative number
// would wrap round to an address before the table.
std::uint32_t storeOf(int s)
{
    return kTable + 7 * static_cast<std::uint32_t>(s);
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// Reads the seven slots as numbers that compare directly with the record's bytes: a slot list has
// a row for each byte value, so the row index is the item number stored.
QList<int> shownSlots(QWidget &w)
{
    QList<int> rows;
    for (int j = 1; j <= 7; ++j)
        rows << slotList(w, j)->currentIndex();
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test, and each row, makes its own TestRom, so bytes poked or applied
// in one are not seen by the next.
class tst_store : public QObject
{
    Q_OBJECT

private slots:
    void windowAndLists();
    void storesAtBothEnds_data();
    void storesAtBothEnds();
    void slotNames();
    void applyWithoutChangesKeepsTheFile();
    void discardedChoicesAreNotWritten();
    void failedWrite();
    void itemRenameShowsAtOnce();
    void undoAndRedoShowInTheWindow();
    void imageOpenedAgain_data();
    void imageOpenedAgain();
};

void tst_store::windowAndLists()
{
    TestRom rom;
    // The window works on the document inside rom, so rom is declared first and is destroyed after
    // it. The other tests keep the same order.
    frmStore w(&rom.document());
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("frmStore"));
    // "[*]" is where Qt shows the modified mark; it shows nothing while there are no edits.
    QCOMPARE(w.windowTitle(), QStringLiteral("Stores[*]"));
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.size(), QSize(456, 401));
    auto *tabs = control<QTabWidget>(w, QStringLiteral("strpMain"));
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Stores"));
    QCOMPARE(tabs->geometry(), w.rect());
    QCOMPARE(control<QGroupBox>(w, QStringLiteral("frameMain"))->title(), QStringLiteral("Stores"));
    QCOMPARE(control<QPushButton>(w, QStringLiteral("cmdApply"))->text(), QStringLiteral("Apply Changes"));

    QCOMPARE(stores(w)->count(), 65);
    // Numbered as the item and enemy choosers are, the names unchanged after the number.
    QCOMPARE(stores(w)->itemText(0), QStringLiteral("000: Onett Drugstore 1"));
    QCOMPARE(stores(w)->itemText(12), QStringLiteral("012: Burglin Park Egg Stand"));
    QCOMPARE(stores(w)->itemText(64), QStringLiteral("064: Dr. Andonut's Caveman Store"));
    QVERIFY(!stores(w)->isEditable());

    // The store list on top, then the seven slot lists of one width, top to bottom.
    int lastBottom = stores(w)->geometry().bottom();
    // QRect's bottom() is the last row of pixels inside the control, so a list whose top is
    // greater than it may touch the one above but not overlap it.
    for (int j = 1; j <= 7; ++j) {
        QComboBox *list = slotList(w, j);
        QCOMPARE(list->count(), 256);
        QVERIFY(!list->isEditable());
        QCOMPARE(list->width(), stores(w)->width());
        QCOMPARE(list->x(), stores(w)->x());
        QVERIFY(list->y() > lastBottom);
        lastBottom = list->geometry().bottom();
    }
    auto *applyButton = control<QPushButton>(w, QStringLiteral("cmdApply"));
    // The button's position is relative to its parent, so it is mapped to the window before it is
    // compared with the window's size. The right edge must lie beyond 456 * 3 / 4 = 342.
    const QRect onWindow(applyButton->mapTo(&w, QPoint(0, 0)), applyButton->size());
    QVERIFY(onWindow.right() > w.width() * 3 / 4);
    QVERIFY(onWindow.top() > slotList(w, 7)->mapTo(&w, QPoint(0, 0)).y());
    QVERIFY(onWindow.bottom() < w.height());

    // The window opens on store 0 and shows its goods.
    QCOMPARE(stores(w)->currentIndex(), 0);
    // The expected rows come from the image itself, so this holds whatever goods the sample has in
    // store 0.
    QList<int> stored;
    for (int j = 0; j < 7; ++j)
        stored << rom.byte(storeOf(0) + j);
    QCOMPARE(shownSlots(w), stored);

    QCOMPARE(layoutFaults(&w), QStringList());
}

void tst_store::storesAtBothEnds_data()
{
    QTest::addColumn<int>("store");
    QTest::newRow("store 0 at 0x1578B9") << 0;
    QTest::newRow("store 64 at 0x157A79") << 64;
    QTest::newRow("store 33") << 33;
}

void tst_store::storesAtBothEnds()
{
    QFETCH(int, store);
    TestRom rom;
    // Poked before the window is made. The values take in both ends of the byte range, 0 and 255,
    // and 254, which has a fixed name.
    rom.poke(storeOf(store), {5, 17, 88, 0, 213, 254, 255});
    const QByteArray before = rom.bytes();
    frmStore w(&rom.document());
    w.show();
    // A combo box signals only when its index changes. The window opens on store 0, so choosing 0
    // at once would do nothing; going to store 1 first makes the choice below a real one.
    stores(w)->setCurrentIndex(store == 0 ? 1 : 0);
    stores(w)->setCurrentIndex(store);
    QCOMPARE(shownSlots(w), (QList<int>{5, 17, 88, 0, 213, 254, 255}));

    // Every slot but the sixth gets a new number; that one stays 254, so a byte left as it was is
    // checked beside those that change.
    const int chosen[] = {1, 255, 226, 231, 0, 254, 100};
    for (int j = 1; j <= 7; ++j)
        slotList(w, j)->setCurrentIndex(chosen[j - 1]);
    clickApply(w);

    QCOMPARE(rom.messages().texts, QStringList());
    const QByteArray after = rom.bytes();
    // These three comparisons together cover the whole file: the seven bytes of the record, all
    // that comes before them and all that follows.
    QCOMPARE(after.mid(storeOf(store), 7), bytesOf({1, 255, 226, 231, 0, 254, 100}));
    QCOMPARE(after.left(storeOf(store)), before.left(storeOf(store)));
    QCOMPARE(after.mid(storeOf(store) + 7), before.mid(storeOf(store) + 7));
    // The slot lists are not read again; they show what was written.
    QCOMPARE(shownSlots(w), (QList<int>{1, 255, 226, 231, 0, 254, 100}));
}

void tst_store::slotNames()
{
    TestRom rom;
    rom.poke(storeOf(10), {0, 254, 255, 226, 231, 22, 213});
    // Two items of one name in the image.
    std::vector<std::uint8_t> bag(25, 0); // "Bag", then zeros to the end of the field
    // A letter is stored as its character code plus 0x30: "B" is 0x42 + 0x30 = 0x72, "a" is 0x91
    // and "g" is 0x97.
    bag[0] = 0x72;
    bag[1] = 0x91;
    bag[2] = 0x97;
    // Item records are 39 bytes long and begin with the name, so item 22's name is at 0x155200 +
    // 858 = 0x15555A.
    rom.poke(0x155200 + 39 * 22, bag);
    rom.poke(0x155200 + 39 * 213, bag);
    frmStore w(&rom.document());
    w.show();
    stores(w)->setCurrentIndex(10);
    // Numbers the item table cannot name keep the fixed names, numbered the same way.
    QCOMPARE(slotList(w, 1)->currentText(), QStringLiteral("000: Null"));
    QCOMPARE(slotList(w, 2)->currentText(), QStringLiteral("254: null"));
    QCOMPARE(slotList(w, 3)->currentText(), QStringLiteral("255: null"));
    // The others are the item window's rows, names read from the image.
    frmItems items(&rom.document());
    auto *itemList = items.findChild<QComboBox *>(QStringLiteral("cbItem"));
    // The item window's list starts at item 1, so item 226 is its row 225, while in a slot list it
    // is row 226.
    for (const auto &[slot, item] : {std::pair{4, 226}, {5, 231}, {6, 22}, {7, 213}})
        QCOMPARE(slotList(w, slot)->currentText(), itemList->itemText(item - 1));
    QCOMPARE(slotList(w, 6)->currentText(), QStringLiteral("022: Bag"));
    QCOMPARE(slotList(w, 7)->currentText(), QStringLiteral("213: Bag"));

    // Entries with the same text stay their own item numbers.
    clickApply(w);
    // Had Apply looked the number up by its name, items 22 and 213 could not be told apart. The
    // stored byte has to come from the row.
    QCOMPARE(rom.bytes(storeOf(10), 7), bytesOf({0, 254, 255, 226, 231, 22, 213}));
}

void tst_store::applyWithoutChangesKeepsTheFile()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmStore w(&rom.document());
    w.show();
    // The loop also leaves a store right after applying it. No message may appear, so neither the
    // Apply nor the change of store may find an edit.
    for (const int s : {0, 6, 64}) {
        stores(w)->setCurrentIndex(s);
        clickApply(w);
    }
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(), before);
}

void tst_store::discardedChoicesAreNotWritten()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmStore w(&rom.document());
    w.show();
    stores(w)->setCurrentIndex(20);
    const QList<int> stored = shownSlots(w);
    slotList(w, 3)->setCurrentIndex(99);
    // The answer is set before the store is changed, because the question comes up and is answered
    // inside setCurrentIndex.
    rom.messages().choice = 1; // Apply, Discard, Cancel
    stores(w)->setCurrentIndex(21);
    QCOMPARE(rom.messages().texts.size(), 1); // the question, answered Discard
    stores(w)->setCurrentIndex(20);
    QCOMPARE(shownSlots(w), stored);
    QCOMPARE(rom.bytes(), before);

    // Choosing a store reads its record from the file again.
    rom.poke(storeOf(21), {7, 7, 7, 7, 7, 7, 7});
    stores(w)->setCurrentIndex(21);
    QCOMPARE(shownSlots(w), (QList<int>{7, 7, 7, 7, 7, 7, 7}));
}

void tst_store::failedWrite()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmStore w(&rom.document());
    w.show();
    stores(w)->setCurrentIndex(3);
    // Both numbers must differ from what the sample holds in these slots, since the count of
    // writes below relies on two changed bytes.
    slotList(w, 1)->setCurrentIndex(200);
    slotList(w, 7)->setCurrentIndex(201);
    failNthWrite(rom.rom(), 2); // slot 7's byte, after slot 1's went in: the two bytes that change
    clickApply(w);

    // Slot 1's byte had already been written when the second write failed, so an unchanged file
    // means that it was put back: an Apply goes in whole or not at all.
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY2(rom.messages().texts.at(0).contains(QLatin1String("Store 3 (Onett Burger Shop)")),
             qPrintable(rom.messages().texts.at(0)));
    QCOMPARE(slotList(w, 1)->currentIndex(), 200);
    QCOMPARE(slotList(w, 7)->currentIndex(), 201);

    // Only that one write fails. The choices are still in the lists, so a second click stores them
    // without choosing again.
    clickApply(w);
    QCOMPARE(int(rom.byte(storeOf(3))), 200);
    QCOMPARE(int(rom.byte(storeOf(3) + 6)), 201);
}

void tst_store::itemRenameShowsAtOnce()
{
    TestRom rom;
    rom.poke(storeOf(0), {88, 0, 0, 0, 0, 0, 0});
    frmStore w(&rom.document());
    w.show();
    frmItems items(&rom.document());
    items.show();
    // Row 87 is item 88, the number poked into slot 1.
    items.findChild<QComboBox *>(QStringLiteral("cbItem"))->setCurrentIndex(87);
    auto *name = items.findChild<QLineEdit *>(QStringLiteral("txtName"));
    name->setText(QStringLiteral("Biscuit"));
    clickApply(items);
    QCOMPARE(items.findChild<QComboBox *>(QStringLiteral("cbItem"))->itemText(87),
             QStringLiteral("088: Biscuit"));
    // The new text must reach the list without moving its selection, or the slot would stand for
    // another item.
    QCOMPARE(slotList(w, 1)->currentIndex(), 88);
    QCOMPARE(slotList(w, 1)->currentText(), QStringLiteral("088: Biscuit"));
    // These slots show item 0, yet item 88 is a row in their lists too and must carry the new name
    // there.
    for (int j = 2; j <= 7; ++j)
        QCOMPARE(slotList(w, j)->itemText(88), QStringLiteral("088: Biscuit"));
    // The rename is no edit of the store.
    QCOMPARE(w.unappliedRecords(), QStringList());
}

void tst_store::undoAndRedoShowInTheWindow()
{
    TestRom rom;
    rom.poke(storeOf(3), {1, 2, 3, 4, 5, 6, 7});
    const QByteArray before = rom.bytes();
    frmStore w(&rom.document());
    w.show();
    stores(w)->setCurrentIndex(3);
    slotList(w, 1)->setCurrentIndex(200);
    clickApply(w);
    QCOMPARE(rom.document().undoText(), QStringLiteral("Apply to Store 3 (Onett Burger Shop)"));
    const QByteArray applied = rom.bytes();

    // With no choices waiting in the window, it follows the document: undo and redo change the
    // lists as well as the bytes, without the store being chosen again.
    QVERIFY(rom.document().undo().ok());
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(shownSlots(w), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QVERIFY(rom.document().redo().ok());
    QCOMPARE(rom.bytes(), applied);
    QCOMPARE(shownSlots(w), (QList<int>{200, 2, 3, 4, 5, 6, 7}));

    // A change to another store leaves the choices not yet applied here alone.
    stores(w)->setCurrentIndex(4);
    slotList(w, 2)->setCurrentIndex(99);
    // The step undone is the Apply to store 3, while the window shows store 4 with 99 chosen in
    // slot 2.
    QVERIFY(rom.document().undo().ok());
    QCOMPARE(slotList(w, 2)->currentIndex(), 99);
    QCOMPARE(rom.messages().texts, QStringList());
}

void tst_store::imageOpenedAgain_data()
{
    QTest::addColumn<int>("changed"); // the store the file holds otherwise when opened again, or -1
    QTest::addColumn<bool>("kept");   // the edits stay
    QTest::newRow("the same file") << -1 << true;
    QTest::newRow("another store changed") << 6 << true;
    QTest::newRow("the store shown changed") << 5 << false;
}

void tst_store::imageOpenedAgain()
{
    QFETCH(int, changed);
    QFETCH(bool, kept);
    TestRom rom;
    frmStore w(&rom.document());
    w.show();
    stores(w)->setCurrentIndex(5);
    slotList(w, 2)->setCurrentIndex(123);
    QVERIFY(w.isWindowModified());
    // The row with -1 must not poke: storeOf(-1) would be 0x1578B2, seven bytes before the table.
    if (changed >= 0)
        rom.poke(storeOf(changed), {9, 9, 9, 9, 9, 9, 9});
    // Taken after the poke, so the last check measures only what reopening does.
    const QByteArray reopened = rom.bytes();
    w.imageReopened();

    if (kept) {
        // The record shown is the same in the file as when it was read, so the edit stays and
        // nothing is said, even when store 6 has changed.
        QCOMPARE(rom.messages().texts, QStringList());
        QCOMPARE(slotList(w, 2)->currentIndex(), 123);
        QCOMPARE(w.unappliedRecords().size(), 1);
    } else {
        QCOMPARE(rom.messages().texts.size(), 1);
        const QString message = rom.messages().texts.at(0);
        QVERIFY2(message.startsWith(QLatin1String("Store 5 (")) &&
                     message.contains(QLatin1String("store window")) &&
                     message.contains(QLatin1String("dropped")),
                 qPrintable(message));
        // The whole record is shown as the file now has it; the 123 chosen in slot 2 is gone, and
        // with it the modified mark.
        QCOMPARE(shownSlots(w), (QList<int>{9, 9, 9, 9, 9, 9, 9}));
        QVERIFY(w.unappliedRecords().isEmpty());
        QVERIFY(!w.isWindowModified());
    }
    QCOMPARE(rom.bytes(), reopened); // reading again wrote nothing
}

// Supplies main(). The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to
// be included here as well.
QTEST_DESIGN_FONT_MAIN(tst_store)
#include "tst_store.moc"

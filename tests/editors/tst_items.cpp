// The item editor driven as a user would: choose an item, read the controls, type, click
// "Apply Changes", then read the image file's bytes.
#include "editors/frmItems.h"
#include "records/kinds/ItemRecord.h"
#include "rom/ASCIIControl.h"
#include "tests/editors/WindowLayout.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace
{

// Finds a control by its object name at any depth below the window. A missing name, or one whose
// type isn't T, ends the whole run through qFatal, so the pointer handed back is never null and
// callers use it unchecked. QVERIFY would not fit here: it leaves a function with a plain return,
// and this one has to return a pointer.
template <class T> T *control(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QComboBox *combo(QWidget &w, const char *name)
{
    return control<QComboBox>(w, name);
}
QLineEdit *box(QWidget &w, const char *name)
{
    return control<QLineEdit>(w, name);
}
QCheckBox *check(QWidget &w, const char *name)
{
    return control<QCheckBox>(w, name);
}

// Replaces a field's text with key events, so the field's own limits on typing apply and Qt sends
// textEdited, which setText() doesn't. The Delete key is needed for empty text: keyClicks() with
// "" sends nothing, and the selected old text would stay.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void apply(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, "cmdApply"), Qt::LeftButton);
}

// Shows the window and chooses the entry of an item number as a user would.
void choose(frmItems &window, int item)
{
    // Item n stands in row n - 1, so item 40 is row 39. Qt signals no change when that row is
    // already the current one; to make the window load an item again, a test must choose another
    // item in between.
    combo(window, "cbItem")->setCurrentIndex(item - 1);
}

// The item list's row of an item: its number in three digits, then its name.
QString row(int item, const QString &name)
{
    // The name goes in with the last arg(), so a "%1" inside a name isn't taken for a placeholder.
    // Item 7 named "Pear" gives "007: Pear".
    return QStringLiteral("%1: %2").arg(item, 3, 10, QLatin1Char('0')).arg(name);
}

// Records are 39 bytes apart: item 0's is at 0x155200, item 1's at 0x155227, and item 253's at
// 0x155200 + 253 * 39 = 0x15788B. Within a record the tests use 0-24 for the name, 25 type, 26-27
// price, 28 flags, 29-30 effect, 31 strength, 32 E.P. increase, 33 extra power, 34 special and
// 35-37 help address. Values of more than one byte have the low byte first.
std::uint32_t recordOf(int item)
{
    return static_cast<std::uint32_t>(ItemRecord::offset(item));
}

// Every byte of the file but those of one item's bytes 0-37 is as it was.
void compareOutside(const QByteArray &before, const QByteArray &after, int item)
{
    const int r = static_cast<int>(recordOf(item));
    // The sizes come first because left() and mid() quietly clip at the end of the array. A
    // QCOMPARE that fails here marks the test as failed but returns only from this helper; the
    // calling test runs on.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(r), before.left(r));
    // Starts at byte 38, the record's last, so that byte counts as outside and must be unchanged
    // too.
    QCOMPARE(after.mid(r + 38), before.mid(r + 38));
}

// Takes ints because a value such as 0xFF would be a narrowing error in a braced list of char
// where char is signed. Each value is cut to its low byte.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot named X_data
// first to fill the rows that X then runs through one by one. Every test builds its own TestRom,
// pokes the bytes it depends on before the window reads them, and compares the image's bytes after
// the Apply. Window, list and file are checked apart, since an edit may have reached one and not
// the others.
class tst_items : public QObject
{
    Q_OBJECT

private slots:
    void windowAndControls();
    void listHoldsItems1To253();
    void chosenItemFillsTheControls();
    void flags_data();
    void flags();
    void applyWritesEveryField();
    void applyWithoutChangesKeepsTheRecord_data();
    void applyWithoutChangesKeepsTheRecord();
    void names_data();
    void names();
    void refusedInput_data();
    void refusedInput();
    void unlistedEffect();
    void discardedEditsAreNotWritten();
    void failedWrite_data();
    void failedWrite();
    void closedRom();
    void renamedItemShowsInTheNextList();
    void rowsKeepTheirNumbersWhenReopened();
};

void tst_items::windowAndControls()
{
    TestRom rom;
    frmItems w(&rom.document());
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("frmItems"));
    // "[*]" is where Qt shows the modified mark; it shows nothing while there are no edits.
    QCOMPARE(w.windowTitle(), QStringLiteral("Item Editing[*]"));
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.size(), QSize(563, 474)); // the help text's box below the frame

    auto *tabs = control<QTabWidget>(w, "strpMain");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Stats"));
    QCOMPARE(control<QGroupBox>(w, "frameItem")->title(), QStringLiteral("Item Stats: "));
    QCOMPARE(control<QGroupBox>(w, "frameWho")->title(), QStringLiteral(" Who can use?"));
    QCOMPARE(control<QGroupBox>(w, "frameMisc")->title(), QStringLiteral("Misc. Options"));
    QCOMPARE(control<QPushButton>(w, "cmdApply")->text(), QStringLiteral("Apply Changes"));

    // Labels stand left of their fields, top to bottom in this order.
    const struct {
        const char *field;
        const char *caption;
    } column[] = {
        {"cbItem", "Item: "},         {"txtName", "Name:"},
        {"cbEffect", "Effect:"},      {"txtCost", "Cost:"},
        {"txtType", "Type:"},         {"txtStrength", "Strength:"},
        {"txtPower", "Extra Power:"}, {"txtEP", "E.P. Increase:"},
        {"txtSpecial", "Special:"},   {"txtHelp", "Help Text Address $:"},
    };
    // y() counts from the parent's top, so the order check means something only because each field
    // is first shown to have frameItem as its parent. Starting at -1 lets the first field stand at
    // 0.
    int lastY = -1;
    for (const auto &row : column) {
        QWidget *field = control<QWidget>(w, row.field);
        QCOMPARE(field->parentWidget()->objectName(), QStringLiteral("frameItem"));
        QVERIFY2(field->y() > lastY, row.field);
        lastY = field->y();
        QLabel *label = nullptr;
        // No object name is assumed for a label; it is found through the buddy link to its field.
        // A field that no label points to leaves the pointer null and fails with the field's name.
        for (QLabel *l : w.findChildren<QLabel *>()) {
            if (l->buddy() == field)
                label = l;
        }
        QVERIFY2(label, row.field);
        QCOMPARE(label->text(), QString::fromLatin1(row.caption));
        QVERIFY(label->geometry().right() < field->x());
        QCOMPARE(label->y(), field->y());
    }
    QVERIFY(!combo(w, "cbItem")->isEditable());
    QVERIFY(!combo(w, "cbEffect")->isEditable());

    const struct {
        const char *name;
        const char *caption;
        const char *frame;
    } boxes[] = {
        {"chkNess", "Ness", "frameWho"},
        {"chkPaula", "Paula", "frameWho"},
        {"chkJeff", "Jeff", "frameWho"},
        {"chkPoo", "Poo", "frameWho"},
        {"chkPerm", "Permanent", "frameMisc"},
        {"chkChicken", "Chicken", "frameMisc"},
        {"chkInfinate", "Infinite Use", "frameMisc"},
    };
    int lastBoxY = -1;
    QString lastFrame;
    for (const auto &b : boxes) {
        QCheckBox *c = check(w, b.name);
        QCOMPARE(c->text(), QString::fromLatin1(b.caption));
        QCOMPARE(c->parentWidget()->objectName(), QString::fromLatin1(b.frame));
        // Positions start again inside each frame, so the last y is forgotten when the frame
        // changes. Without this, the first box of frameMisc would be compared with the last one of
        // frameWho.
        if (lastFrame != QLatin1String(b.frame))
            lastBoxY = -1;
        QVERIFY2(c->y() > lastBoxY, b.name);
        lastBoxY = c->y();
        lastFrame = QLatin1String(b.frame);
    }

    // The two frames stand right of the lower fields, "Who can use?" first; the button at
    // the bottom right.
    auto *who = control<QGroupBox>(w, "frameWho");
    auto *misc = control<QGroupBox>(w, "frameMisc");
    QVERIFY(who->x() > box(w, "txtHelp")->geometry().right());
    // Allows the frame's top edge to stand up to 10 pixels above the price field.
    QVERIFY(who->y() >= box(w, "txtCost")->y() - 10);
    QVERIFY(misc->x() > who->geometry().right());
    auto *applyButton = control<QPushButton>(w, "cmdApply");
    // The button is measured against the window and not its own parent, so its position is mapped
    // to window coordinates first. With a width of 563 its right edge must lie beyond 563 * 3 / 4
    // = 422.
    const QRect buttonOnWindow(applyButton->mapTo(&w, QPoint(0, 0)), applyButton->size());
    QVERIFY(buttonOnWindow.right() > w.width() * 3 / 4);
    // The frame's last pixel row is its top + height - 1, so the button may begin on the very next
    // row but must not overlap the frame.
    QVERIFY(buttonOnWindow.top() > control<QGroupBox>(w, "frameItem")->mapTo(&w, QPoint(0, 0)).y() +
                                       control<QGroupBox>(w, "frameItem")->height() - 1);
    QVERIFY(buttonOnWindow.bottom() < w.height());

    QCOMPARE(layoutFaults(&w), QStringList());
}

void tst_items::listHoldsItems1To253()
{
    TestRom rom;
    // Names at both ends of the table, and item 0's record, which must not be listed.
    rom.poke(0x155227, {0x71, 0x92, 0x00, 0x93}); // "Ab", a zero shown as its stand-in, "c"
    // Item 253's record. 0x7A is "J", the ASCII code 0x4A + 0x30.
    rom.poke(0x15788B, {0x7A, 0x7A});
    // Item 0's record, given the name "ZZZ" so that a list starting one record too early would
    // show it in its first row.
    rom.poke(0x155200, {0x8A, 0x8A, 0x8A});
    frmItems w(&rom.document());
    QComboBox *list = combo(w, "cbItem");
    QCOMPARE(list->count(), 253);
    QCOMPARE(list->itemText(0).left(12), QStringLiteral("001: Ab\\x00c"));
    QCOMPARE(list->itemText(252).left(7), QStringLiteral("253: JJ"));
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->itemText(i),
                 row(i + 1, QString::fromStdString(ItemRecord::readName(i + 1, rom.document().reader()))));
    QVERIFY(!list->itemText(0).contains(QLatin1String("ZZZ")));

    // The window opens on item 1.
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(row(1, box(w, "txtName")->text()), list->itemText(0));

    QComboBox *effects = combo(w, "cbEffect");
    // Effect values 0 to 318, with the row number being the value stored in the record. The last
    // rows' texts are checked because a missing entry would shift each one after it.
    QCOMPARE(effects->count(), 319);
    QCOMPARE(effects->itemText(0), QStringLiteral("No effect"));
    QCOMPARE(effects->itemText(298), QStringLiteral("8th prayer "));
    QCOMPARE(effects->itemText(318), QStringLiteral("You can't use the "));
}

void tst_items::chosenItemFillsTheControls()
{
    TestRom rom;
    //                 type price----- flags effect---- str  ep   pow  spc  help----------
    rom.poke(recordOf(40) + 25, {7, 0x90, 0x01, 0x80, 0x05, 0x01, 11, 22, 33, 0, 0x0A, 0x00, 0xC5});
    frmItems w(&rom.document());
    w.show();
    choose(w, 40);
    QCOMPARE(box(w, "txtType")->text(), QStringLiteral("7"));
    QCOMPARE(box(w, "txtCost")->text(), QStringLiteral("400"));
    QCOMPARE(combo(w, "cbEffect")->currentIndex(), 261);
    QCOMPARE(box(w, "txtStrength")->text(), QStringLiteral("11"));
    QCOMPARE(box(w, "txtEP")->text(), QStringLiteral("22"));
    QCOMPARE(box(w, "txtPower")->text(), QStringLiteral("33"));
    QCOMPARE(box(w, "txtSpecial")->text(), QStringLiteral("0"));
    QCOMPARE(box(w, "txtHelp")->text(), QStringLiteral("C5000A"));
    QCOMPARE(box(w, "txtName")->text(),
             QString::fromStdString(ItemRecord::readName(40, rom.document().reader())));

    // The same bytes written back by an Apply without changes.
    const QByteArray before = rom.bytes();
    apply(w);
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts, QStringList());
}

// Bit 7 works in reverse: Infinite Use is checked while it is clear, so 0x00 checks that box and
// 0x80 checks none. Bits 5 and 6 together are Permanent, bit 4 is Chicken, bit 3 Poo, bit 2 Jeff,
// and bits 1 and 0 are Paula and Ness. Thus 0x13 = 0x10 + 0x03 gives Chicken, Paula, Ness and
// Infinite Use.
void tst_items::flags_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("mixed"); // Permanent's two bits differ

    const QStringList allButInfinite{"chkPerm", "chkChicken", "chkPoo", "chkJeff", "chkPaula", "chkNess"};
    QTest::newRow("0x00") << 0x00 << QStringList{"chkInfinate"} << 0x00 << false;
    QTest::newRow("0x80") << 0x80 << QStringList{} << 0x80 << false;
    QTest::newRow("0xFF") << 0xFF << allButInfinite << 0xFF << false;
    QTest::newRow("0x60 both bits") << 0x60 << QStringList{"chkInfinate", "chkPerm"} << 0x60 << false;
    // Bits 5 and 6 that differ show partly checked and stay as they are.
    QTest::newRow("0x20 kept") << 0x20 << QStringList{"chkInfinate"} << 0x20 << true;
    QTest::newRow("0xCF kept") << 0xCF << QStringList{"chkPoo", "chkJeff", "chkPaula", "chkNess"} << 0xCF
                               << true;
    QTest::newRow("0x08") << 0x08 << QStringList{"chkInfinate", "chkPoo"} << 0x08 << false;
    QTest::newRow("0x13") << 0x13 << QStringList{"chkInfinate", "chkChicken", "chkPaula", "chkNess"} << 0x13
                          << false;
}

void tst_items::flags()
{
    QFETCH(int, byte);
    QFETCH(QStringList, checked);
    QFETCH(int, written);
    QFETCH(bool, mixed);

    TestRom rom;
    rom.poke(recordOf(30) + 28, {static_cast<std::uint8_t>(byte)});
    frmItems w(&rom.document());
    w.show();
    choose(w, 30);
    for (const char *name :
         {"chkInfinate", "chkPerm", "chkChicken", "chkPoo", "chkJeff", "chkPaula", "chkNess"}) {
        // In a mixed row chkPerm is left out of the checked list; the comparison below expects it
        // partly checked, while the other boxes still follow the list.
        const Qt::CheckState state = checked.contains(QLatin1String(name)) ? Qt::Checked : Qt::Unchecked;
        QCOMPARE(check(w, name)->checkState(),
                 mixed && qstrcmp(name, "chkPerm") == 0 ? Qt::PartiallyChecked : state);
    }
    // Asks the window for the byte its boxes stand for before anything is written, so a wrong
    // reading of the controls fails here and a wrong write fails after the Apply.
    QCOMPARE(int(w.BuildByte8()), written);

    apply(w);
    QCOMPARE(int(rom.byte(recordOf(30) + 28)), written);

    // Each box moves its own bits; a click takes Permanent out of its partly checked state,
    // and then it writes both bits.
    QTest::mouseClick(check(w, "chkInfinate"), Qt::LeftButton);
    QCOMPARE(int(w.BuildByte8()), written ^ 0x80);
    // The second click puts bit 7 back, leaving Permanent as the only difference. For 0x20 the
    // byte goes to 0xA0, back to 0x20, then to 0x60 as both bits are set; for the unmixed 0x60 the
    // click on Permanent clears both and gives 0x00.
    QTest::mouseClick(check(w, "chkInfinate"), Qt::LeftButton);
    QTest::mouseClick(check(w, "chkPerm"), Qt::LeftButton);
    QCOMPARE(int(w.BuildByte8()), mixed ? written | 0x60 : written ^ 0x60);
    apply(w);
    QCOMPARE(int(rom.byte(recordOf(30) + 28)), mixed ? written | 0x60 : written ^ 0x60);
    // After the Apply both bits agree, so the box must have only two states again. Were it still
    // tristate, further clicks could bring back the partly checked state.
    QCOMPARE(check(w, "chkPerm")->isTristate(), false);
}

void tst_items::applyWritesEveryField()
{
    TestRom rom;
    // A marker in the byte after the help address. It is below 0x80, so it reads as the same int
    // further down whether char is signed or not.
    rom.poke(recordOf(50) + 38, {0x5A});
    const QByteArray before = rom.bytes();
    frmItems w(&rom.document());
    w.show();
    choose(w, 50);
    typeInto(box(w, "txtName"), QStringLiteral("Magic Rock"));
    typeInto(box(w, "txtCost"), QStringLiteral("65535"));
    // The box keeps only the first three digits, so 123 is what gets stored and shown.
    typeInto(box(w, "txtType"), QStringLiteral("1234"));
    typeInto(box(w, "txtStrength"), QStringLiteral("31"));
    typeInto(box(w, "txtPower"), QStringLiteral("33"));
    // Strength, E.P. increase and extra power get 31, 32 and 33 in the order of the record, not of
    // the window, so exchanged fields would show in the bytes.
    typeInto(box(w, "txtEP"), QStringLiteral("32"));
    typeInto(box(w, "txtSpecial"), QStringLiteral("255"));
    typeInto(box(w, "txtHelp"), QStringLiteral("EF1234"));
    combo(w, "cbEffect")->setCurrentIndex(318);
    // Clears all the boxes first, so the result doesn't depend on the flags the image had. With
    // Jeff (0x04) and Permanent (0x60) then checked, and Infinite Use unchecked (0x80), the byte
    // is 0xE4.
    for (const char *name :
         {"chkInfinate", "chkPerm", "chkChicken", "chkPoo", "chkJeff", "chkPaula", "chkNess"})
        check(w, name)->setChecked(false);
    check(w, "chkJeff")->setChecked(true);
    check(w, "chkPerm")->setChecked(true);
    apply(w);

    QCOMPARE(rom.messages().texts, QStringList());
    const QByteArray after = rom.bytes();
    // "M" is 0x4D + 0x30 = 0x7D, and the space 0x20 + 0x30 = 0x50. The ten characters are followed
    // by fifteen zeros to fill the 25 bytes, so nothing of the old name is left.
    QByteArray name = bytesOf({0x7D, 0x91, 0x97, 0x99, 0x93, 0x50, 0x82, 0x9F, 0x93, 0x9B});
    name.append(QByteArray(15, '\0'));
    QCOMPARE(after.mid(recordOf(50), 25), name);
    // The thirteen bytes 25-37. The effect is 318 = 0x013E, stored as 0x3E, 0x01, and the help
    // address EF1234 is stored as 0x34, 0x12, 0xEF.
    QCOMPARE(after.mid(recordOf(50) + 25, 13),
             bytesOf({123, 0xFF, 0xFF, 0xE4, 0x3E, 0x01, 31, 32, 33, 255, 0x34, 0x12, 0xEF}));
    QCOMPARE(int(after.at(recordOf(50) + 38)), 0x5A); // byte 38 is never written
    compareOutside(before, after, 50);

    // The item is read again, and its list entry renamed.
    QCOMPARE(box(w, "txtType")->text(), QStringLiteral("123"));
    QCOMPARE(box(w, "txtHelp")->text(), QStringLiteral("EF1234"));
    QCOMPARE(combo(w, "cbItem")->itemText(49), QStringLiteral("050: Magic Rock"));
    QCOMPARE(combo(w, "cbItem")->currentIndex(), 49);
}

// The two ends of the table would show an offset that is wrong by one record, as it would reach
// outside the listed items.
void tst_items::applyWithoutChangesKeepsTheRecord_data()
{
    QTest::addColumn<int>("item");
    QTest::newRow("item 1, the first") << 1;
    QTest::newRow("item 253, the last") << 253;
    QTest::newRow("item 128") << 128;
}

void tst_items::applyWithoutChangesKeepsTheRecord()
{
    QFETCH(int, item);
    TestRom rom;
    // Flags with both permanent bits set, so the record reads back byte for byte.
    rom.poke(recordOf(item) + 28, {0xE5});
    const QByteArray before = rom.bytes();
    frmItems w(&rom.document());
    w.show();
    choose(w, item);
    apply(w);
    QCOMPARE(rom.messages().texts, QStringList());
    QCOMPARE(rom.bytes(), before);
}

void tst_items::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored"); // the field's bytes before its zeros

    // Letters and digits are their ASCII code + 0x30.
    const auto plain = [](const char *text) {
        QByteArray bytes(text);
        for (char &b : bytes)
            b = static_cast<char>(b + 0x30);
        return bytes;
    };
    QTest::newRow("seven characters shortened to four") << "Pear"
                                                        << "Pear" << plain("Pear");
    QTest::newRow("empty") << ""
                           << "" << QByteArray();
    QTest::newRow("exactly 25 characters")
        << "Abcdefghijklmnopqrstuvwxy"
        << "Abcdefghijklmnopqrstuvwxy" << plain("Abcdefghijklmnopqrstuvwxy");
    QTest::newRow("30 characters are cut to 25")
        << "Abcdefghijklmnopqrstuvwxyz1234"
        << "Abcdefghijklmnopqrstuvwxy" << plain("Abcdefghijklmnopqrstuvwxy");
    // "#" departs from the + 0x30 rule: it is stored as 0x8F, not as 0x23 + 0x30 = 0x53. The other
    // characters of this name follow the rule.
    QTest::newRow("punctuation of the game's table")
        << "Bob's #1!"
        << "Bob's #1!" << QByteArray("\x72\x9F\x92\x57\xA3\x50\x8F\x61\x51");
    // The length 5 has to be given, because the bytes hold a zero and QByteArray would otherwise
    // stop there. In the name itself a zero with other bytes after it is kept too. Hexadecimal
    // digits typed in lower case come back in capitals.
    QTest::newRow("stand-ins give their bytes")
        << "A\\x5b\\x00B\\xAB"
        << "A\\x5B\\x00B\\xAB" << QByteArray("\x71\x5B\x00\x72\xAB", 5);
    // A stand-in is one of the 25: the box takes no more after it.
    QTest::newRow("a stand-in fills the last place")
        << "Abcdefghijklmnopqrstuvwx\\x5FZ"
        << "Abcdefghijklmnopqrstuvwx\\x5F" << plain("Abcdefghijklmnopqrstuvwx") + QByteArray("\x5F");
}

void tst_items::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);

    TestRom rom;
    rom.poke(recordOf(60), {0x71, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97}); // "Abcdefg"
    frmItems w(&rom.document());
    w.show();
    choose(w, 60);
    // The type byte lies directly behind the name, so a name written past its 25 bytes would
    // change it.
    const int typeBefore = rom.byte(recordOf(60) + 25);
    typeInto(box(w, "txtName"), typed);
    apply(w);

    // The seven bytes poked above must be gone: "Pear" leaves 21 zeros, and the empty name 25.
    QCOMPARE(rom.bytes(recordOf(60), 25), stored + QByteArray(25 - stored.size(), '\0'));
    QCOMPARE(QString::fromStdString(ItemRecord::readName(60, rom.document().reader())), shown);
    QCOMPARE(int(rom.byte(recordOf(60) + 25)), typeBefore);
    QCOMPARE(box(w, "txtName")->text(), shown);
    QCOMPARE(combo(w, "cbItem")->itemText(59), row(60, shown));
}

// Each row gives one field a text it must refuse, with the start of the message expected. The
// values lie just outside a range (65536, 256, -1), aren't whole numbers, or are empty. Help
// addresses are also tried with too few and too many digits.
void tst_items::refusedInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString cost = QStringLiteral("Cost: enter a whole number from 0 to 65535");
    const QString help = QStringLiteral("Help Text Address $: enter six hexadecimal digits");
    QTest::newRow("price above 65535") << "txtCost"
                                       << "65536" << cost;
    QTest::newRow("price negative") << "txtCost"
                                    << "-5" << cost;
    QTest::newRow("price not a number") << "txtCost"
                                        << "lots" << cost;
    QTest::newRow("price empty") << "txtCost"
                                 << "" << cost;
    QTest::newRow("type 256") << "txtType"
                              << "256"
                              << "Type: enter a whole number from 0 to 255";
    QTest::newRow("type x12") << "txtType"
                              << "x12"
                              << "Type: enter a whole number from 0 to 255";
    QTest::newRow("strength 300") << "txtStrength"
                                  << "300"
                                  << "Strength: enter a whole number from 0 to 255";
    QTest::newRow("extra power empty") << "txtPower"
                                       << ""
                                       << "Extra Power: enter a whole number from 0 to 255";
    QTest::newRow("E.P. increase 2.5") << "txtEP"
                                       << "2.5"
                                       << "E.P. Increase: enter a whole number from 0 to 255";
    QTest::newRow("special -1") << "txtSpecial"
                                << "-1"
                                << "Special: enter a whole number from 0 to 255";
    QTest::newRow("help empty") << "txtHelp"
                                << "" << help;
    QTest::newRow("help with an empty pair") << "txtHelp"
                                             << "C500" << help;
    QTest::newRow("help not hexadecimal") << "txtHelp"
                                          << "C5Z00A" << help;
    QTest::newRow("help too long") << "txtHelp"
                                   << "C5000A0" << help;
}

void tst_items::refusedInput()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    TestRom rom;
    const QByteArray before = rom.bytes();
    frmItems w(&rom.document());
    w.show();
    // hasFocus() is true only in the active window, so the focus check below would fail if the
    // window were not active yet.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    choose(w, 70);
    const QString listed = combo(w, "cbItem")->itemText(69);
    // Acceptable edits elsewhere in the record must not be written either.
    typeInto(box(w, "txtName"), QStringLiteral("Changed"));
    combo(w, "cbEffect")->setCurrentIndex(3);
    check(w, "chkNess")->toggle();
    // The temporary made by toLatin1() lives until the end of this statement, which covers the
    // call that uses its characters.
    QLineEdit *refused = box(w, field.toLatin1().constData());
    typeInto(refused, text);
    apply(w);

    // An unchanged file means that the fields are all checked before the first byte is written.
    // Otherwise the new name could be in the file while the refused field was not.
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY2(rom.messages().texts.at(0).startsWith(message), qPrintable(rom.messages().texts.at(0)));
    // The focus moved on to other controls only before the refused text was typed, and the Apply
    // must leave it on, or return it to, the field at fault.
    QVERIFY(refused->hasFocus());
    // The edits stay for the user to mend, and the list keeps the stored name.
    QCOMPARE(refused->text(), text);
    QCOMPARE(box(w, "txtName")->text(), QStringLiteral("Changed"));
    QCOMPARE(combo(w, "cbItem")->itemText(69), listed);
}

void tst_items::unlistedEffect()
{
    TestRom rom;
    rom.poke(recordOf(80) + 29, {0x90, 0x01}); // 400: the list ends at 318
    rom.poke(recordOf(81) + 29, {0xFF, 0xFF});
    frmItems w(&rom.document());
    w.show();
    QComboBox *effects = combo(w, "cbEffect");
    choose(w, 80);
    QCOMPARE(effects->count(), 320);
    // The 319 listed effects take rows 0-318, so the extra row is 319. That row number isn't the
    // value: the Apply below must write the 400 the row stands for, as 0x90, 0x01.
    QCOMPARE(effects->currentIndex(), 319);
    QCOMPARE(effects->currentText(), QStringLiteral("(value 400)"));

    // Written back unchanged, and shown again after the reload.
    apply(w);
    QCOMPARE(rom.bytes(recordOf(80) + 29, 2), bytesOf({0x90, 0x01}));
    QCOMPARE(effects->currentText(), QStringLiteral("(value 400)"));

    // Another unlisted value replaces the extra row; a listed one removes it.
    choose(w, 81);
    QCOMPARE(effects->count(), 320);
    QCOMPARE(effects->currentText(), QStringLiteral("(value 65535)"));
    // Item 82's effect isn't poked, so this relies on the test image holding a listed value there.
    choose(w, 82);
    QCOMPARE(effects->count(), 319);

    // Picking a row writes that row.
    choose(w, 80);
    effects->setCurrentIndex(5);
    apply(w);
    QCOMPARE(rom.bytes(recordOf(80) + 29, 2), bytesOf({0x05, 0x00}));
    QCOMPARE(effects->count(), 319);
    QCOMPARE(effects->currentIndex(), 5);
}

void tst_items::discardedEditsAreNotWritten()
{
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmItems w(&rom.document());
    w.show();
    choose(w, 90);
    const QString name = box(w, "txtName")->text();
    const QString cost = box(w, "txtCost")->text();
    typeInto(box(w, "txtName"), QStringLiteral("Other"));
    typeInto(box(w, "txtCost"), QStringLiteral("1"));
    // Has to be set before the next choose(), since the question comes up while the list is
    // changing rows. The index 1 picks Discard.
    rom.messages().choice = 1; // Apply, Discard, Cancel
    choose(w, 91);
    QCOMPARE(rom.messages().texts.size(), 1); // the question, answered Discard
    choose(w, 90);
    QCOMPARE(box(w, "txtName")->text(), name);
    QCOMPARE(box(w, "txtCost")->text(), cost);
    QCOMPARE(combo(w, "cbItem")->itemText(89), row(90, name));
    QCOMPARE(rom.bytes(), before);

    // Choosing an item reads the file again.
    rom.poke(recordOf(91) + 26, {0x34, 0x12});
    choose(w, 91);
    QCOMPARE(box(w, "txtCost")->text(), QStringLiteral("4660"));
}

void tst_items::failedWrite_data()
{
    // Which of the bytes the Apply writes fails: the first, one in the middle, the last.
    QTest::addColumn<int>("part");
    QTest::newRow("first byte") << 0;
    QTest::newRow("inside the name") << 1;
    QTest::newRow("last byte") << 2;
}

void tst_items::failedWrite()
{
    QFETCH(int, part);
    TestRom rom;
    const QByteArray before = rom.bytes();
    frmItems w(&rom.document());
    w.show();
    choose(w, 12);
    const QString listed = combo(w, "cbItem")->itemText(11);
    const QString stored = box(w, "txtName")->text();
    typeInto(box(w, "txtName"), QStringLiteral("Renamed"));
    typeInto(box(w, "txtCost"), QStringLiteral("999"));
    // Only the bytes of the two fields that change are written.
    QByteArray edited = rom.bytes(recordOf(12), 28);
    // The loop below reads indexes 0 to 24, so the argument 24 has to yield at least 25 bytes: it
    // is the last index, not the length.
    const std::vector<std::uint8_t> name = EncodeROMString(24, "Renamed");
    for (int k = 0; k < 25; ++k)
        edited[k] = static_cast<char>(name[std::size_t(k)]);
    edited[26] = static_cast<char>(999 & 0xFF);
    edited[27] = static_cast<char>(999 >> 8);
    // Counts the bytes that will differ, because the Apply writes only those. The unchanged type
    // byte at 25 adds nothing. If nine differ, the three rows make write 1, 4 or 9 fail; counting
    // too many would put the last failure beyond the final write, and the Apply would succeed.
    int changed = 0;
    for (int k = 0; k < edited.size(); ++k)
        changed += edited[k] != rom.bytes(recordOf(12), 28)[k];
    failNthWrite(rom.rom(), part == 0 ? 1 : part == 1 ? changed / 2 : changed);
    apply(w);

    // When a later write fails, earlier bytes have already reached the image, so this holds only
    // if the Apply puts them back.
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    // The message names the item as it is stored, not by the name just typed, which was not
    // written.
    QVERIFY2(rom.messages().texts.at(0).contains(QStringLiteral("Item 12 (%1)").arg(stored.trimmed())),
             qPrintable(rom.messages().texts.at(0)));
    QCOMPARE(box(w, "txtName")->text(), QStringLiteral("Renamed"));
    QCOMPARE(box(w, "txtCost")->text(), QStringLiteral("999"));
    QCOMPARE(combo(w, "cbItem")->itemText(11), listed);

    // The kept edits go in with the next Apply.
    apply(w);
    QCOMPARE(QString::fromStdString(ItemRecord::readName(12, rom.document().reader())),
             QStringLiteral("Renamed"));
    // 999 is 0x03E7, stored as 0xE7, 0x03.
    QCOMPARE(rom.bytes(recordOf(12) + 26, 2), bytesOf({0xE7, 0x03}));
    QCOMPARE(combo(w, "cbItem")->itemText(11), QStringLiteral("012: Renamed"));
}

void tst_items::closedRom()
{
    TestRom rom;
    frmItems w(&rom.document());
    w.show();
    choose(w, 100);
    typeInto(box(w, "txtCost"), QStringLiteral("123"));
    const QByteArray before = rom.bytes();
    rom.rom().close();

    apply(w);
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    QVERIFY(rom.messages().texts.at(0).startsWith(QLatin1String("No ROM is open")));

    // Choosing another item is refused too; the list stays on the item the controls show.
    choose(w, 101);
    // The refusal gives a second message, and the row goes back to 99, which is item 100. If the
    // list stayed on item 101 while the controls showed item 100, the next Apply could write to
    // the wrong record.
    QCOMPARE(rom.messages().texts.size(), 2);
    QCOMPARE(combo(w, "cbItem")->currentIndex(), 99);
    QCOMPARE(box(w, "txtCost")->text(), QStringLiteral("123"));

    // Once an image is open again, Apply writes the item the controls show.
    std::string error;
    QVERIFY(rom.rom().open(rom.path().toStdString(), error));
    apply(w);
    QCOMPARE(rom.bytes(recordOf(100) + 26, 2), bytesOf({123, 0}));
    // Compares all 39 bytes of the item that was refused, to show that the attempt to choose it
    // did not redirect the write.
    QCOMPARE(rom.bytes(recordOf(101), 39), before.mid(recordOf(101), 39));
}

void tst_items::renamedItemShowsInTheNextList()
{
    TestRom rom;
    {
        // This window is gone before the next one is built, so the new name can't come from its
        // controls; the second list has to read it from the document.
        frmItems w(&rom.document());
        w.show();
        choose(w, 120);
        typeInto(box(w, "txtName"), QStringLiteral("Blue Moon"));
        apply(w);
    }
    frmItems next(&rom.document());
    QCOMPARE(combo(next, "cbItem")->itemText(119), QStringLiteral("120: Blue Moon"));
    QCOMPARE(QString::fromStdString(ItemRecord::readName(120, rom.document().reader())),
             QStringLiteral("Blue Moon"));
}

void tst_items::rowsKeepTheirNumbersWhenReopened()
{
    // Close ROM and opening the same image again: the list's rows are read again, numbered
    // as they were.
    TestRom rom;
    frmItems w(&rom.document());
    // This local hides the helper function row() for the rest of the test.
    const QString row = combo(w, "cbItem")->itemText(11);
    QVERIFY2(row.startsWith(QLatin1String("012: ")), qPrintable(row));
    // Called directly, with the image left open and unchanged, so the row texts must come out
    // exactly as before. A refill that added to the old rows or started from another number would
    // show at row 11 or at row 252, the last.
    w.imageReopened();
    QCOMPARE(combo(w, "cbItem")->itemText(11), row);
    QCOMPARE(combo(w, "cbItem")->itemText(252).left(5), QStringLiteral("253: "));
}

// Supplies the program's main(). The class is declared in a .cpp file, so the moc output included
// below has to be part of this same file; without it the class's meta-object would be undefined at
// link time.
QTEST_DESIGN_FONT_MAIN(tst_items)
#include "tst_items.moc"

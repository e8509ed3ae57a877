// The enemy window driven offscreen against a sample image: choose rows, type, click Apply,
// then read the file.
#include "editors/frmEnemies.h"
#include "editors/frmItems.h"
#include "lists/LabelLists.h"
#include "records/kinds/EnemyRecord.h"
#include "rom/ASCIIControl.h"
#include "tests/editors/WindowLayout.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tests/rom/FaultyIo.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <set>

namespace
{

// The values are the tab positions in strpMain, so they serve both as setCurrentIndex arguments
// and as array indexes in selectorOf and ownBytes. Reordering the tabs means changing those tables
// too.
enum Tab { Stats = 0, Actions = 1, Gfx = 2, Data = 3 };

// The tests add small byte positions to the result, so it is unsigned 32-bit like the other image
// offsets. Record 3 gives 0x159901 and record 5 gives 0x1599BD, which is 2 * 94 bytes further on.
std::uint32_t offsetOf(int record)
{
    return static_cast<std::uint32_t>(EnemyRecord::offsetOf(record));
}

// Reads the record from the image at the moment of the call. The returned bytes are a snapshot, so
// a test can take one before Apply and compare it with a second one afterwards.
QByteArray recordOf(TestRom &rom, int k)
{
    return rom.bytes(offsetOf(k), EnemyRecord::kSize);
}

// Searches all descendants of the window, not just direct children, since the controls sit inside
// tabs and frames. A missing name or a wrong type ends the run through qFatal, so callers can use
// the result without a null test. QCOMPARE could not do this job: on failure it returns without a
// value, which a function returning a pointer cannot do.
template <typename T> T *child(QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control named %s", qPrintable(name));
    return found;
}

QComboBox *combo(QWidget &w, const char *name)
{
    return child<QComboBox>(w, QString::fromLatin1(name));
}

QLineEdit *edit(QWidget &w, const char *name)
{
    return child<QLineEdit>(w, QString::fromLatin1(name));
}

// Each tab has its own enemy list, and the names stand in the order of the Tab values. The lists
// are independent: choosing an enemy on one tab leaves the choice on the others alone.
QComboBox *selectorOf(QWidget &w, int tab)
{
    static const char *const names[] = {"cbEnemy", "cbActEnemy", "cbGfxEnemies", "cbDataEnemy"};
    return combo(w, names[tab]);
}

// Brings a tab to the front and chooses an enemy on it, as a user does.
void choose(QWidget &w, int tab, int record)
{
    // The tab comes first because Apply works on the tab in front. After choose the tab stays in
    // front, so a test that visits several tabs ends with the last one ready to apply. Choosing
    // the row that is already current sends no change signal, so it does not refill the fields.
    child<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(tab);
    selectorOf(w, tab)->setCurrentIndex(record);
}

void apply(QWidget &w)
{
    child<QPushButton>(w, QStringLiteral("cmdApply"))->click();
}

// Reads a fixed 25-byte name field and decodes it to the text the windows show. The caller passes
// the offset of the name itself: for an enemy that is one past the start of the record, because
// byte 0 holds the "The" mark.
QString gameText(TestRom &rom, std::uint32_t offset)
{
    const QByteArray field = rom.bytes(offset, 25);
    return QString::fromStdString(
        DecodeGameText(reinterpret_cast<const std::uint8_t *>(field.constData()), std::size_t(field.size())));
}

// Item names are 39 bytes apart, so item 5 is read at 0x155200 + 195 = 0x1552C3. Item numbers are
// used as they are, with no shift for lists that leave out item 0.
QString itemName(TestRom &rom, int item)
{
    return gameText(rom, 0x155200u + 39u * static_cast<std::uint32_t>(item));
}

// Builds the row text straight from the image, as a three-digit number padded with zeros and then
// the name, for example "012: " and the name of record 12. Since it rereads the image, call it
// before a rename to get the old row and after it to get the new one.
QString enemyRow(TestRom &rom, int k)
{
    return QStringLiteral("%1: ").arg(k, 3, 10, QLatin1Char('0')) + gameText(rom, offsetOf(k) + 1);
}

// The extra row of a stored value a list has no row for, as every window words it.
QString unlisted(int value)
{
    return QStringLiteral("(value %1)").arg(value);
}

// Both ends belong to the range: span(28, 29) gives two offsets and span(27, 27) gives one.
std::set<int> span(int first, int last)
{
    std::set<int> offsets;
    for (int k = first; k <= last; ++k)
        offsets.insert(k);
    return offsets;
}

// The bytes each tab shows and writes.
std::set<int> ownBytes(int tab)
{
    // The four sets do not overlap. Bytes 48 and 52 are in none of them, so a change there fails
    // the check on each tab. Unused places in the nine-wide rows are empty sets and add nothing. A
    // new field in the window needs its bytes here, or eachTabWritesOnlyItsOwnBytes reports it as
    // a stray write.
    std::set<int> own;
    const std::set<int> parts[4][9] = {
        {span(0, 25), span(27, 27), span(33, 42), span(54, 54), span(56, 57), span(58, 59), span(60, 62),
         span(68, 68), span(87, 89)},
        {span(45, 47), span(49, 51), span(69, 83), span(92, 92)},
        // The battle sprite and the movement are 16-bit words.
        {span(28, 29), span(30, 31), span(43, 44), span(53, 53), span(55, 55), span(90, 90)},
        {span(26, 26), span(32, 32), span(63, 67), span(84, 86), span(91, 91), span(93, 93)},
    };
    for (const auto &part : parts[tab])
        own.insert(part.begin(), part.end());
    return own;
}

// Every field of a tab set to something other than what record 9 of the sample holds.
void editEveryField(QWidget &w, int tab)
{
    if (tab == Stats) {
        auto *the = child<QCheckBox>(w, QStringLiteral("chkThe"));
        the->setChecked(!the->isChecked());
        edit(w, "txtName")->setText(QStringLiteral("Edited Name"));
        const char *const numbers[] = {"txtHP",    "txtPP",      "txtExp",     "txtMoney",
                                       "txtSpeed", "txtOffense", "txtDefense", "txtStatus",
                                       "txtLevel", "txtGuts",    "txtIQ",      "txtMiss"};
        // The twelve fields get 201 to 212. These fit in one byte, so the same run of numbers
        // suits the byte fields and the wider ones.
        int value = 201;
        for (const char *name : numbers)
            edit(w, name)->setText(QString::number(value++));
        combo(w, "cbItem")->setCurrentIndex(100);
        combo(w, "cbItemFreq")->setCurrentIndex(6);
        combo(w, "cbType")->setEditText(QStringLiteral("Insect"));
    } else if (tab == Actions) {
        // Slot 1 gets action 101 and argument row 41, slot 4 gets action 104 and argument row 44.
        // An argument row stores its index plus one, so row 41 becomes argument 42. These rows
        // exist even in the shortest argument list, which has 230 rows, so the edit works whatever
        // list the stored action has produced.
        for (int n = 1; n <= 4; ++n) {
            combo(w, qPrintable(QStringLiteral("cbAct%1").arg(n)))->setCurrentIndex(100 + n);
            combo(w, qPrintable(QStringLiteral("cbArg%1").arg(n)))->setCurrentIndex(40 + n);
        }
        combo(w, "cbOrder")->setCurrentIndex(3);
        combo(w, "cbFinalAct")->setCurrentIndex(200);
        edit(w, "txtStartText")->setText(QStringLiteral("C00001"));
        edit(w, "txtDeathText")->setText(QStringLiteral("C00002"));
        edit(w, "txtMaxCall")->setText(QStringLiteral("200"));
    } else if (tab == Data) {
        const char *const numbers[] = {"txtGender",
                                       "txtRunFlag",
                                       "txtFireVulnerability",
                                       "txtFreezeVulnerability",
                                       "txtFlashVulnerability",
                                       "txtParalysisVulnerability",
                                       "txtHypnosisBrainshockVulnerability",
                                       "txtFinalActionArg",
                                       "txtIq",
                                       "txtBoss",
                                       "txtRow",
                                       "txtMirrorSuccess"};
        int value = 200;
        for (const char *name : numbers)
            edit(w, name)->setText(QString::number(value++));
    } else {
        // Row 300 does not fit in one byte, so this edit needs both bytes of the overworld sprite
        // word: 0x2C and then 0x01.
        combo(w, "cbOutSide")->setCurrentIndex(300);
        edit(w, "txtMovement")->setText(QStringLiteral("200"));
        combo(w, "cbInside")->setCurrentIndex(100);
        edit(w, "txtPal")->setText(QStringLiteral("200"));
        combo(w, "cbDeathSound")->setCurrentIndex(1);
        combo(w, "cbMusic")->setCurrentIndex(150);
    }
}

} // namespace

// Each test builds its own TestRom and then its windows, so nothing written to an image carries
// over to the next test. The image is declared before the window because the window keeps a
// pointer to its document and must be destroyed first. The clipboard is shared by the whole
// process, so tests that look at it set a known text beforehand. A slot ending in _data supplies
// the rows for the slot of the same name, which runs once for each row.
class EnemiesTest : public QObject
{
    Q_OBJECT

private slots:
    void openingShowsRecordZeroOnEveryTab();
    void openingFillsTheLists();
    void tabsShowOneFrameAndKeepEdits();
    void onlyTheGfxTabFillsTheClipboard();
    void statsNumbersShowAndStore();
    void eachTabWritesOnlyItsOwnBytes_data();
    void eachTabWritesOnlyItsOwnBytes();
    void eachTabAppliesToItsOwnRecord();
    void renameShowsWhatTheFieldHolds();
    void offenseAndDefenseAreWords();
    void renameShowsInEveryListAtOnce();
    void itemRenameShowsInTheEnemyLists();
    void undoAndRedoShowInTheWindow_data();
    void undoAndRedoShowInTheWindow();
    void actionNumbersAreSixteenBits();
    void argumentListsFollowTheActionKind_data();
    void argumentListsFollowTheActionKind();
    void enemyArgumentsReadNamesAtEachFill();
    void textAddresses();
    void argumentListIsRebuiltOnlyByApply();
    void gfxFieldsShowTheirRows();
    void refusedInputLeavesTheRecord_data();
    void refusedInputLeavesTheRecord();
    void storedValueWithoutRowSurvivesApply_data();
    void storedValueWithoutRowSurvivesApply();
    void aRowPickedForAStoredValueIsWritten();
    void failedWriteLeavesTheRecord_data();
    void failedWriteLeavesTheRecord();
    void closedRomIsNotRead();
    void tabsLookFinished();
};

void EnemiesTest::openingShowsRecordZeroOnEveryTab()
{
    TestRom rom;
    // A known text goes on the clipboard before the window exists, so the dump found there later
    // must come from the constructor.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    frmEnemies w(&rom.document());
    QCOMPARE(w.objectName(), QStringLiteral("frmEnemies"));
    // "[*]" is where Qt shows the modified mark; it shows nothing while there are no edits.
    QCOMPARE(w.windowTitle(), QStringLiteral("Enemies[*]"));
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.size(), QSize(624, 424));

    auto *tabs = child<QTabWidget>(w, QStringLiteral("strpMain"));
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Stats"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Actions"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Gfx / Sound"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Data"));
    QCOMPARE(tabs->currentIndex(), 0);
    // isHidden tells whether a widget was hidden explicitly. isVisible would not do here, because
    // the window has not been shown and its children all count as invisible.
    QVERIFY(!child<QGroupBox>(w, QStringLiteral("frameMain(0)"))->isHidden());
    QVERIFY(child<QGroupBox>(w, QStringLiteral("frameMain(1)"))->isHidden());
    QVERIFY(child<QGroupBox>(w, QStringLiteral("frameMain(2)"))->isHidden());

    for (int tab : {Stats, Actions, Gfx}) {
        QComboBox *selector = selectorOf(w, tab);
        QCOMPARE(selector->count(), 230);
        QCOMPARE(selector->currentIndex(), 0);
        QCOMPARE(selector->itemText(0), enemyRow(rom, 0));
        QCOMPARE(selector->itemText(229), enemyRow(rom, 229));
    }
    const QByteArray first = recordOf(rom, 0);
    // char may be signed, and a byte such as 0xFF would then read as -1. The cast keeps the values
    // between 0 and 255, so the sums below come out right.
    const auto byte = [&first](int k) { return static_cast<std::uint8_t>(first.at(k)); };
    QCOMPARE(edit(w, "txtName")->text(), gameText(rom, offsetOf(0) + 1));
    // Words are stored low byte first: 0x10 followed by 0x27 is 16 + 256 * 39 = 10000.
    QCOMPARE(edit(w, "txtHP")->text(), QString::number(byte(33) + 256 * byte(34)));
    // For the fixed lists the row index is the stored number itself, so the word at 70 is compared
    // directly with the index.
    QCOMPARE(combo(w, "cbAct1")->currentIndex(), byte(70) + 256 * byte(71));
    QCOMPARE(edit(w, "txtMaxCall")->text(), QString::number(byte(92)));
    QCOMPARE(combo(w, "cbOutSide")->currentIndex(), byte(30) + 256 * byte(31));
    QCOMPARE(combo(w, "cbMusic")->currentIndex(), int(byte(55)));

    // The Gfx / Sound tab's first choice put record 0 on the clipboard.
    QString dump;
    // Builds the expected dump independently of the window, as two capital hex digits and a blank
    // for each byte, with a blank after the last one too. That makes 94 * 3 = 282 characters.
    for (const char b : first)
        dump += QStringLiteral("%1 ").arg(static_cast<std::uint8_t>(b), 2, 16, QLatin1Char('0')).toUpper();
    QCOMPARE(dump.size(), 282);
    QCOMPARE(QGuiApplication::clipboard()->text(), dump);
    // The fixture collects the messages that the program would show to the user, so an empty list
    // means that opening raised none.
    QVERIFY(rom.messages().texts.isEmpty());
}

void EnemiesTest::openingFillsTheLists()
{
    TestRom rom;
    // Record 0's battle sprite is one the list has a row for, so the list has no extra row.
    rom.poke(offsetOf(0) + 28, {5, 0});
    frmEnemies w(&rom.document());
    QComboBox *item = combo(w, "cbItem");
    // Row 0 is "Nothing" and rows 1 to 253 are the items, so the row index equals the item number
    // stored in the record.
    QCOMPARE(item->count(), 254);
    QCOMPARE(item->itemText(0), QStringLiteral("Nothing"));
    QCOMPARE(item->itemText(1), itemName(rom, 1));
    QCOMPARE(item->itemText(253), itemName(rom, 253));
    QComboBox *freq = combo(w, "cbItemFreq");
    QCOMPARE(freq->count(), 8);
    // Row n stands for 2 to the power n out of 128: row 3 is 8/128 and row 7 is 128/128, which is
    // certain.
    QCOMPARE(freq->itemText(0), QStringLiteral("1/128"));
    QCOMPARE(freq->itemText(3), QStringLiteral("8/128"));
    QCOMPARE(freq->itemText(7), QStringLiteral("128/128"));
    QComboBox *type = combo(w, "cbType");
    QCOMPARE(type->count(), 3);
    QCOMPARE(type->itemText(2), QStringLiteral("Metal"));
    QVERIFY(type->isEditable());

    const struct {
        const char *control;
        const std::vector<std::string> &rows;
    } fixed[] = {
        {"cbAct1", actionLabels()},
        {"cbAct4", actionLabels()},
        {"cbFinalAct", actionLabels()},
        {"cbOrder", orderLabels()},
        {"cbOutSide", overworldSpriteLabels()},
        {"cbInside", battleSpriteLabels()},
        {"cbMusic", musicLabels()},
        {"cbDeathSound", deathSoundLabels()},
    };
    // A box's row count must equal the size of its label list, which also shows that record 0 adds
    // no extra row for a value outside the list. Comparing the last row catches a list that has
    // the right length but is shifted or filled from the wrong labels.
    for (const auto &list : fixed) {
        QComboBox *box = combo(w, list.control);
        QCOMPARE(box->count(), int(list.rows.size()));
        QCOMPARE(box->itemText(box->count() - 1), QString::fromStdString(list.rows.back()));
        QVERIFY(!box->isEditable());
    }
    // The trailing blank is part of the label, so trimming the text would break this comparison.
    QCOMPARE(combo(w, "cbAct2")->itemText(298), QStringLiteral("8th prayer "));

    // The captions form one array, numbered in the order of the tabs.
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(0)"))->text(), QStringLiteral("Enemy: "));
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(16)"))->text(), QStringLiteral("Type:"));
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(17)"))->text(), QStringLiteral("Enemy:"));
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(37)"))->text(), QStringLiteral("Music:"));
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(38)"))->text(), QStringLiteral("Enemy: "));
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(39)"))->text(), QStringLiteral("Gender:"));
    QCOMPARE(child<QLabel>(w, QStringLiteral("lblArr(50)"))->text(), QStringLiteral("Mirror Success:"));
    // The parentheses are escaped and the pattern is anchored, so only names of the form
    // lblArr(number) count. Numbers 0 to 50 make 51 captions.
    QCOMPARE(w.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^lblArr\\(\\d+\\)$"))).size(), 51);
}

// Changing tabs swaps the frames without refilling the fields or writing to the image.
void EnemiesTest::tabsShowOneFrameAndKeepEdits()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    const QByteArray before = rom.bytes();
    edit(w, "txtHP")->setText(QStringLiteral("4321"));
    auto *tabs = child<QTabWidget>(w, QStringLiteral("strpMain"));
    // The order ends on tab 0, where the edit was made, and each step is a real change of tab. A
    // first step to 0 would be no change and would test nothing.
    for (int shown : {1, 2, 0}) {
        tabs->setCurrentIndex(shown);
        for (int t = 0; t < 3; ++t)
            QCOMPARE(child<QGroupBox>(w, QStringLiteral("frameMain(%1)").arg(t))->isHidden(), t != shown);
    }
    QCOMPARE(edit(w, "txtHP")->text(), QStringLiteral("4321"));
    QCOMPARE(rom.bytes(), before);
}

void EnemiesTest::onlyTheGfxTabFillsTheClipboard()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The marker is set after the window is built, because opening the window already puts record
    // 0 on the clipboard.
    clipboard->setText(QStringLiteral("marker"));
    choose(w, Stats, 4);
    choose(w, Actions, 4);
    QCOMPARE(clipboard->text(), QStringLiteral("marker"));
    choose(w, Gfx, 4);
    const QString dump = clipboard->text();
    QCOMPARE(dump.size(), 282);
    // fromHex skips the blanks between the pairs, so the decoded text can be compared with the
    // record byte for byte.
    QCOMPARE(QByteArray::fromHex(dump.toLatin1()), recordOf(rom, 4));
}

void EnemiesTest::statsNumbersShowAndStore()
{
    TestRom rom;
    const std::uint32_t r = offsetOf(6);
    // Low byte first, this gives HP 0x2710 = 10000, PP 0x0105 = 261 and Exp 0x00001234 = 4660. Exp
    // takes four bytes, from 37 to 40.
    rom.poke(r + 33, {0x10, 0x27, 0x05, 0x01, 0x34, 0x12, 0x00, 0x00});
    // Byte 87 is the frequency row and byte 88 the item, so 3 and 0 show as "8/128" and "Nothing".
    rom.poke(r + 87, {3, 0});
    frmEnemies w(&rom.document());
    choose(w, Stats, 6);
    QCOMPARE(edit(w, "txtHP")->text(), QStringLiteral("10000"));
    QCOMPARE(edit(w, "txtPP")->text(), QStringLiteral("261"));
    QCOMPARE(edit(w, "txtExp")->text(), QStringLiteral("4660"));
    QCOMPARE(combo(w, "cbItemFreq")->currentText(), QStringLiteral("8/128"));
    QCOMPARE(combo(w, "cbItem")->currentText(), QStringLiteral("Nothing"));

    const QByteArray before = recordOf(rom, 6);
    // Apply with no edits must give back exactly the bytes that were read. This catches a field
    // that is shown from one place and written to another.
    apply(w);
    QCOMPARE(recordOf(rom, 6), before);

    // 70000 is 0x00011170, which needs a third byte, so a 16-bit write would lose the 1 and store
    // 4464.
    edit(w, "txtExp")->setText(QStringLiteral("70000"));
    apply(w);
    QCOMPARE(rom.bytes(r + 37, 4), QByteArray("\x70\x11\x01\x00", 4));
    // The largest 32-bit value. A signed conversion on the way in or out would refuse it or show
    // it as -1.
    edit(w, "txtExp")->setText(QStringLiteral("4294967295"));
    apply(w);
    QCOMPARE(rom.bytes(r + 37, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));
    // Read back, it shows as the same number.
    choose(w, Stats, 7);
    // Going to record 7 and back makes the window fill the field from the image again. Choosing
    // record 6 while it is current would leave the typed text in place and prove nothing.
    choose(w, Stats, 6);
    QCOMPARE(edit(w, "txtExp")->text(), QStringLiteral("4294967295"));
    QVERIFY(rom.messages().texts.isEmpty());
}

void EnemiesTest::eachTabWritesOnlyItsOwnBytes_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Stats") << int(Stats);
    QTest::newRow("Actions") << int(Actions);
    QTest::newRow("Gfx / Sound") << int(Gfx);
    QTest::newRow("Data") << int(Data);
}

void EnemiesTest::eachTabWritesOnlyItsOwnBytes()
{
    QFETCH(int, tab);
    TestRom rom;
    frmEnemies w(&rom.document());
    // Every tab shows record 9 and every field of every tab is edited; only the front
    // tab's edits may reach the file.
    for (int t : {Stats, Actions, Gfx, Data}) {
        // Tabs left behind keep their edits, so at the end all four hold unapplied changes to the
        // same record. Any of these that reached the image through the wrong tab would show up
        // below.
        choose(w, t, 9);
        editEveryField(w, t);
    }
    child<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(tab);
    const QByteArray before = rom.bytes();
    apply(w);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    const QByteArray after = rom.bytes();
    const std::uint32_t r = offsetOf(9);
    // The bytes before the record and those after it are compared whole. Only the 94 bytes between
    // them may differ, and those are checked one at a time.
    QCOMPARE(after.left(int(r)), before.left(int(r)));
    QCOMPARE(after.mid(int(r) + 94), before.mid(int(r) + 94));
    const std::set<int> own = ownBytes(tab);
    int changed = 0;
    for (int k = 0; k < 94; ++k) {
        const bool same = after.at(int(r) + k) == before.at(int(r) + k);
        if (!own.count(k) && !same)
            QFAIL(qPrintable(QStringLiteral("byte %1 outside the tab changed").arg(k)));
        changed += same ? 0 : 1;
    }
    // Without this lower limit an Apply that wrote nothing would pass. The Gfx tab has the fewest
    // bytes of its own, nine, so the limit has to stay within what its edits change.
    QVERIFY(changed >= 7);
}

// Three tabs hold three different enemies at once, and the record written is the one chosen on the
// tab in front. The addresses are written as plain numbers here, so an error in the offset
// calculation cannot hide by being made on both sides of a comparison.
void EnemiesTest::eachTabAppliesToItsOwnRecord()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    choose(w, Actions, 5);
    choose(w, Gfx, 229);
    choose(w, Stats, 3);
    edit(w, "txtHP")->setText(QStringLiteral("513"));
    const QByteArray five = recordOf(rom, 5);
    apply(w);
    // 513 is 0x0201, so the low byte 1 comes first. The two bytes differ, which would reveal a
    // swapped order.
    QCOMPARE(rom.bytes(0x159901 + 33, 2), QByteArray("\x01\x02", 2));
    QCOMPARE(recordOf(rom, 5), five);

    child<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(Actions);
    edit(w, "txtMaxCall")->setText(QStringLiteral("77"));
    const QByteArray three = recordOf(rom, 3);
    apply(w);
    QCOMPARE(rom.byte(0x1599BD + 92), std::uint8_t(77));
    QCOMPARE(recordOf(rom, 3), three);

    child<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(Gfx);
    edit(w, "txtPal")->setText(QStringLiteral("66"));
    // 0x15EC5B is the first byte after record 229, the last one: 0x15EBFD + 94. Comparing 16 bytes
    // there shows that writing the last record does not run past the end of the table.
    const QByteArray end = rom.bytes(0x15EC5B, 16);
    apply(w);
    QCOMPARE(rom.byte(0x15EBFD + 53), std::uint8_t(66));
    QCOMPARE(rom.bytes(0x15EC5B, 16), end);
}

void EnemiesTest::renameShowsWhatTheFieldHolds()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    choose(w, Stats, 12);
    // The doubled backslash is C++ escaping: the field receives a backslash followed by x5f. The
    // encoder turns these four characters into the single byte 0x5F, and the decoder shows it
    // again with capital digits.
    edit(w, "txtName")->setText(QStringLiteral("Big Slug's #1\\x5f"));
    apply(w);
    // The row and the field show the text decoded from the stored bytes, not the text typed. That
    // is why the small f comes back as a capital.
    QCOMPARE(combo(w, "cbEnemy")->itemText(12), QStringLiteral("012: Big Slug's #1\\x5F"));
    QCOMPARE(combo(w, "cbEnemy")->currentIndex(), 12);
    QCOMPARE(edit(w, "txtName")->text(), QStringLiteral("Big Slug's #1\\x5F"));
    QCOMPARE(gameText(rom, offsetOf(12) + 1), QStringLiteral("Big Slug's #1\\x5F"));
    // The name starts at byte 1 and the apostrophe is its ninth character, so it lies at 1 + 8 =
    // 9. The final zero is the byte after the name.
    QCOMPARE(rom.bytes(offsetOf(12) + 9, 7), QByteArray("\x57\xA3\x50\x8F\x61\x5F\x00", 7)); // 's #1, 0x5F

    // Of a longer name the field holds 25 characters, and the row shows those.
    edit(w, "txtName")->setText(QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123"));
    apply(w);
    QCOMPARE(combo(w, "cbEnemy")->itemText(12), QStringLiteral("012: Abcdefghijklmnopqrstuvwxy"));
}

void EnemiesTest::offenseAndDefenseAreWords()
{
    TestRom rom;
    const std::uint32_t r = offsetOf(40);
    // Each value has a high byte of 1, so reading just the low bytes would show 5 and 44 instead.
    rom.poke(r + 56, {0x05, 0x01, 0x2C, 0x01}); // offense 261, defense 300
    frmEnemies w(&rom.document());
    choose(w, Stats, 40);
    QCOMPARE(edit(w, "txtOffense")->text(), QStringLiteral("261"));
    QCOMPARE(edit(w, "txtDefense")->text(), QStringLiteral("300"));
    const QByteArray before = recordOf(rom, 40);
    apply(w);
    QCOMPARE(recordOf(rom, 40), before);

    // The high byte is written too: 100 is 100, not 356.
    edit(w, "txtDefense")->setText(QStringLiteral("100"));
    apply(w);
    QCOMPARE(rom.bytes(r + 56, 4), QByteArray("\x05\x01\x64\x00", 4));
    edit(w, "txtOffense")->setText(QStringLiteral("65535"));
    apply(w);
    QCOMPARE(rom.bytes(r + 56, 4), QByteArray("\xFF\xFF\x64\x00", 4));
    QVERIFY(rom.messages().texts.isEmpty());
}

// A rename in one window has to reach each list that names the enemy, in that window and in a
// second one on the same document. The lists must change a row's text without moving the current
// choice.
void EnemiesTest::renameShowsInEveryListAtOnce()
{
    TestRom rom;
    rom.poke(offsetOf(30) + 70, {62, 0}); // "Call for help": Argument 1 lists the enemies
    frmEnemies w(&rom.document());
    frmEnemies other(&rom.document());
    // Record 30 must be the one shown on the Actions tab, or cbArg1 would not be listing enemies.
    // Stats is chosen last so that it is the tab in front when Apply is clicked.
    choose(w, Actions, 30);
    choose(w, Gfx, 12);
    choose(w, Stats, 12);
    // The old row is taken from the image before Apply, since enemyRow would return the new name
    // afterwards.
    const QString old = enemyRow(rom, 12);
    edit(w, "txtName")->setText(QStringLiteral("Renamed Slug"));
    apply(w);

    const QString renamed = QStringLiteral("012: Renamed Slug");
    for (QWidget *window : {static_cast<QWidget *>(&w), static_cast<QWidget *>(&other)}) {
        for (int tab : {Stats, Actions, Gfx})
            QCOMPARE(selectorOf(*window, tab)->itemText(12), renamed);
    }
    // The argument list starts at enemy 0, so enemy 12 is in row 12 although its stored argument
    // would be 13. The count shows that the rename replaced a row and did not add one.
    QCOMPARE(combo(w, "cbArg1")->count(), 230);
    QCOMPARE(combo(w, "cbArg1")->itemText(12), renamed);
    QCOMPARE(combo(w, "cbArg1")->itemText(13), enemyRow(rom, 13));
    // These two tabs show different enemies, 12 and 30. A list cleared and filled again without
    // restoring its choice would fail here.
    QCOMPARE(combo(w, "cbGfxEnemies")->currentIndex(), 12);
    QCOMPARE(combo(w, "cbActEnemy")->currentIndex(), 30);

    // The undo puts the name back in every list and in the field.
    QVERIFY(rom.document().undo().ok());
    // The image must hold the old name again before the lists are checked against it, or a list
    // that had never been refreshed could pass.
    QCOMPARE(enemyRow(rom, 12), old);
    for (QWidget *window : {static_cast<QWidget *>(&w), static_cast<QWidget *>(&other)}) {
        for (int tab : {Stats, Actions, Gfx})
            QCOMPARE(selectorOf(*window, tab)->itemText(12), old);
    }
    QCOMPARE(combo(w, "cbArg1")->itemText(12), old);
    QCOMPARE(edit(w, "txtName")->text(), gameText(rom, offsetOf(12) + 1));
    QVERIFY(rom.messages().texts.isEmpty());
}

void EnemiesTest::itemRenameShowsInTheEnemyLists()
{
    TestRom rom;
    rom.poke(offsetOf(20) + 72, {163, 0}); // "Bottle Rocket": Argument 2 lists the items
    frmEnemies w(&rom.document());
    choose(w, Actions, 20);
    const QString neighbour = combo(w, "cbItem")->itemText(6);

    frmItems items(&rom.document());
    // The list in the item window starts at item 1, so row 4 is item 5.
    combo(items, "cbItem")->setCurrentIndex(4); // item 5
    edit(items, "txtName")->setText(QStringLiteral("Rocket Pop"));
    child<QPushButton>(items, QStringLiteral("cmdApply"))->click();
    QCOMPARE(itemName(rom, 5), QStringLiteral("Rocket Pop"));

    // The same item has different rows in the two lists. cbItem has "Nothing" in row 0, so item 5
    // is in row 5. cbArg2 has no such row, so item 5 is in row 4 and the list has 253 rows instead
    // of 254.
    QCOMPARE(combo(w, "cbItem")->itemText(5), QStringLiteral("Rocket Pop"));
    QCOMPARE(combo(w, "cbItem")->itemText(6), neighbour);
    QCOMPARE(combo(w, "cbArg2")->itemText(4), QStringLiteral("Rocket Pop"));
    QCOMPARE(combo(w, "cbArg2")->count(), 253);
    QVERIFY(rom.messages().texts.isEmpty());
}

void EnemiesTest::undoAndRedoShowInTheWindow_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Stats") << int(Stats);
    QTest::newRow("Actions") << int(Actions);
    QTest::newRow("Gfx / Sound") << int(Gfx);
}

void EnemiesTest::undoAndRedoShowInTheWindow()
{
    QFETCH(int, tab);
    // A field of each tab as a text, and what the record holds for it.
    const auto shown = [](QWidget &w, int t) {
        // One text field stands for each tab, and the same choice is made in stored below, so the
        // shown text and the bytes can be compared in one way for the three tabs.
        return edit(w, t == Stats ? "txtHP" : t == Actions ? "txtMaxCall" : "txtPal")->text();
    };
    const auto stored = [](const QByteArray &record, int t) {
        const auto byte = [&record](int k) { return int(static_cast<std::uint8_t>(record.at(k))); };
        return QString::number(t == Stats ? byte(33) + 256 * byte(34) : t == Actions ? byte(92) : byte(53));
    };
    TestRom rom;
    frmEnemies w(&rom.document());
    for (int t : {Stats, Actions, Gfx})
        choose(w, t, 9);
    // The loop above leaves Gfx in front, so the tab under test has to be brought forward before
    // it is edited and applied.
    child<QTabWidget>(w, QStringLiteral("strpMain"))->setCurrentIndex(tab);
    editEveryField(w, tab);
    const QByteArray file = rom.bytes();
    const QByteArray before = recordOf(rom, 9);
    // The name must be read before Apply, because the Stats edit changes it and the undo text uses
    // the name the enemy had when the step was made.
    const QString name = gameText(rom, offsetOf(9) + 1);
    apply(w);
    const QByteArray after = recordOf(rom, 9);
    QVERIFY(after != before);
    // The step names the tab: each tab chooses its own enemy.
    QCOMPARE(rom.document().undoText(),
             QStringLiteral("Apply to Enemy 9 (%1), %2 tab")
                 .arg(name, child<QTabWidget>(w, QStringLiteral("strpMain"))->tabText(tab)));
    QCOMPARE(shown(w, tab), stored(after, tab));

    // An edit not applied on another tab of the same enemy: the undo does not touch the
    // bytes that tab shows, so the edit stays.
    const int other = (tab + 1) % 3;
    // The other tab is the next one round: Stats is paired with Actions, Actions with Gfx and Gfx
    // with Stats. It shows the same enemy, so a refresh that refilled all tabs after an undo would
    // lose this text.
    edit(w, other == Stats     ? "txtHP"
            : other == Actions ? "txtMaxCall"
                               : "txtPal")
        ->setText(QStringLiteral("123"));

    QVERIFY(rom.document().undo().ok());
    QCOMPARE(rom.bytes(), file);
    QCOMPARE(shown(w, tab), stored(before, tab));
    // On the Stats tab the edit includes a new name, so the row in the enemy list has to go back
    // together with the fields.
    QCOMPARE(selectorOf(w, tab)->itemText(9), enemyRow(rom, 9));
    QCOMPARE(shown(w, other), QStringLiteral("123"));

    QVERIFY(rom.document().redo().ok());
    QCOMPARE(recordOf(rom, 9), after);
    // Redo must touch just this record. The record itself was compared above, and these two lines
    // cover the rest of the image.
    QCOMPARE(rom.bytes().left(int(offsetOf(9))), file.left(int(offsetOf(9))));
    QCOMPARE(rom.bytes().mid(int(offsetOf(9)) + 94), file.mid(int(offsetOf(9)) + 94));
    QCOMPARE(shown(w, tab), stored(after, tab));
    QCOMPARE(selectorOf(w, tab)->itemText(9), enemyRow(rom, 9));
    QCOMPARE(shown(w, other), QStringLiteral("123"));
    QVERIFY(rom.messages().texts.isEmpty());
}

void EnemiesTest::actionNumbersAreSixteenBits()
{
    TestRom rom;
    // Low byte first, these are 0x0105 = 261 and 0x010F = 271. Reading one byte would give 5 and
    // 15, which are valid actions too, so the mistake would not show as a missing row.
    rom.poke(offsetOf(8) + 70, {0x05, 0x01, 0x0F, 0x01});
    frmEnemies w(&rom.document());
    choose(w, Actions, 8);
    QCOMPARE(combo(w, "cbAct1")->currentIndex(), 261);
    QCOMPARE(combo(w, "cbAct1")->currentText(), QStringLiteral("Pokey played dead"));
    QCOMPARE(combo(w, "cbAct2")->currentIndex(), 271);
    QCOMPARE(combo(w, "cbAct2")->currentText(), QStringLiteral("Town Map"));
    const QByteArray before = recordOf(rom, 8);
    apply(w);
    QCOMPARE(recordOf(rom, 8), before);
}

// The kind of action decides what its argument means and so which list the argument box shows. The
// rows cover lists of 230, 253, 309 and 319 entries, all four slots, arguments at both ends of a
// list and an argument of zero.
void EnemiesTest::argumentListsFollowTheActionKind_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("shown"); // "enemy N", "item N", or a label
    QTest::newRow("Call for help, enemies") << 1 << 62 << 1 << 230 << "enemy 0";
    QTest::newRow("Enemy Extender, enemies") << 4 << 245 << 230 << 230 << "enemy 229";
    QTest::newRow("Bottle Rocket, items") << 2 << 163 << 5 << 253 << "item 5";
    QTest::newRow("Heavy Bazooka, items") << 3 << 311 << 253 << 253 << "item 253";
    QTest::newRow("PSI Fire 1, from PSI Special 1") << 3 << 14 << 1 << 309 << "PSI Special 1";
    QTest::newRow("Attack, all actions") << 4 << 4 << 255 << 319 << "Cannot move around";
    // Argument 0 means no row at all: the index is 0 - 1 = -1 and the shown text is empty.
    QTest::newRow("no argument") << 1 << 0 << 0 << 319 << "";
}

void EnemiesTest::argumentListsFollowTheActionKind()
{
    QFETCH(int, slot);
    QFETCH(int, action);
    QFETCH(int, argument);
    QFETCH(int, rows);
    QFETCH(QString, shown);
    TestRom rom;
    const std::uint32_t r = offsetOf(20);
    // Actions are two bytes each from 70 on, and arguments are one byte each from 80 on. Slot 3
    // therefore has its action at 68 + 6 = 74 and its argument at 79 + 3 = 82. Action 311 is
    // 0x0137 and is stored as 0x37, 0x01.
    rom.poke(r + 68 + 2 * std::uint32_t(slot), {std::uint8_t(action), std::uint8_t(action >> 8)});
    rom.poke(r + 79 + std::uint32_t(slot), {std::uint8_t(argument)});
    frmEnemies w(&rom.document());
    choose(w, Actions, 20);
    QComboBox *list = combo(w, qPrintable(QStringLiteral("cbArg%1").arg(slot)));
    QCOMPARE(list->count(), rows);
    // Arguments count from one and rows from zero, so argument 255 is row 254. Argument 0 gives
    // -1, which Qt uses for no choice.
    QCOMPARE(list->currentIndex(), argument - 1);
    QString expected = shown;
    // Names depend on the sample image, so the data rows give a number and the expected text is
    // read here. mid(6) and mid(5) skip the words "enemy " and "item ".
    if (shown.startsWith(QLatin1String("enemy ")))
        expected = enemyRow(rom, shown.mid(6).toInt());
    else if (shown.startsWith(QLatin1String("item ")))
        expected = itemName(rom, shown.mid(5).toInt());
    QCOMPARE(list->currentText(), expected);

    const QByteArray before = recordOf(rom, 20);
    // An unedited Apply has to turn the row back into the same argument, including no row back
    // into 0.
    apply(w);
    QCOMPARE(recordOf(rom, 20), before);
}

// The rename happens while no enemy argument list is needed, and the list is filled afterwards. It
// must take the names from the image then, not from a copy made when the window opened.
void EnemiesTest::enemyArgumentsReadNamesAtEachFill()
{
    TestRom rom;
    rom.poke(offsetOf(30) + 70, {62, 0});
    frmEnemies w(&rom.document());
    choose(w, Stats, 0);
    edit(w, "txtName")->setText(QStringLiteral("Renamed"));
    apply(w);
    choose(w, Actions, 30);
    QCOMPARE(combo(w, "cbArg1")->itemText(0), QStringLiteral("000: Renamed"));
}

void EnemiesTest::textAddresses()
{
    TestRom rom;
    // An address is three bytes, lowest first, and is shown highest first: 05 0A C7 becomes
    // C70A05.
    rom.poke(offsetOf(11) + 45, {0x05, 0x0A, 0xC7});
    frmEnemies w(&rom.document());
    choose(w, Actions, 11);
    QCOMPARE(edit(w, "txtStartText")->text(), QStringLiteral("C70A05"));
    edit(w, "txtStartText")->setText(QStringLiteral("EF1234"));
    edit(w, "txtDeathText")->setText(QStringLiteral("00ff01"));
    apply(w);
    // The two addresses are at 45 to 47 and 49 to 51. Byte 48 lies between them and belongs to
    // neither, so its value is taken from the image here. eachTabWritesOnlyItsOwnBytes is the test
    // that watches it for changes.
    QCOMPARE(rom.bytes(offsetOf(11) + 45, 7),
             QByteArray("\x34\x12\xEF", 3) + rom.bytes(offsetOf(11) + 48, 1) + QByteArray("\x01\xFF\x00", 3));
    // Shown again from the record, in capitals.
    QCOMPARE(edit(w, "txtDeathText")->text(), QStringLiteral("00FF01"));
}

// The same stored argument means something else once its action changes. Argument 3 is row 2 in
// either list: "No effect" among the actions, and enemy 2 once "Call for help" has been applied.
void EnemiesTest::argumentListIsRebuiltOnlyByApply()
{
    TestRom rom;
    rom.poke(offsetOf(14) + 70, {0, 0});
    rom.poke(offsetOf(14) + 80, {3});
    frmEnemies w(&rom.document());
    choose(w, Actions, 14);
    QCOMPARE(combo(w, "cbArg1")->count(), 319);
    combo(w, "cbAct1")->setCurrentIndex(62); // "Call for help"
    // Choosing another action leaves the old list and its choice in place. The new list appears
    // only after Apply has stored the action.
    QCOMPARE(combo(w, "cbArg1")->count(), 319);
    QCOMPARE(combo(w, "cbArg1")->currentText(), QStringLiteral("No effect"));
    apply(w);
    QCOMPARE(rom.bytes(offsetOf(14) + 70, 2), QByteArray("\x3E\x00", 2));
    // Apply reads the argument as a row number, so the byte stays 3 although the list it refers to
    // changes.
    QCOMPARE(rom.byte(offsetOf(14) + 80), std::uint8_t(3));
    QCOMPARE(combo(w, "cbArg1")->count(), 230);
    QCOMPARE(combo(w, "cbArg1")->currentText(), enemyRow(rom, 2));
    combo(w, "cbArg1")->setCurrentIndex(5);
    apply(w);
    // Row 5 of the new list is stored as 5 + 1 = 6.
    QCOMPARE(rom.byte(offsetOf(14) + 80), std::uint8_t(6));
}

void EnemiesTest::gfxFieldsShowTheirRows()
{
    TestRom rom;
    const std::uint32_t r = offsetOf(17);
    rom.poke(r + 28, {0, 0});
    // The first two bytes are the overworld sprite, 0x0105 = 261. The third is byte 32, which
    // belongs to the Data tab and is given a recognisable value to watch.
    rom.poke(r + 30, {0x05, 0x01, 0x5A});
    rom.poke(r + 55, {0});
    rom.poke(r + 90, {1});
    frmEnemies w(&rom.document());
    choose(w, Gfx, 17);
    QCOMPARE(combo(w, "cbOutSide")->currentIndex(), 261);
    QCOMPARE(combo(w, "cbInside")->currentText(), QStringLiteral("0   - Invisible"));
    QCOMPARE(combo(w, "cbMusic")->currentText(), QStringLiteral("None"));
    QCOMPARE(combo(w, "cbDeathSound")->currentText(), QStringLiteral("Boss"));
    const QByteArray before = recordOf(rom, 17);
    apply(w);
    QCOMPARE(recordOf(rom, 17), before);

    // The overworld sprite is written where it is read, and byte 32 keeps its value.
    combo(w, "cbOutSide")->setCurrentIndex(7);
    apply(w);
    // The four bytes run from 29 to 32: the high byte of the battle sprite, the new sprite 7 as a
    // word, and byte 32. A write that began one byte early or late, or was one byte too long,
    // would change a neighbour.
    QCOMPARE(rom.bytes(r + 29, 4), before.mid(29, 1) + QByteArray("\x07\x00\x5A", 3));
}

// Most limits are tested with the first value beyond them, such as 256 for a byte, 65536 for a
// word and 4294967296 for four bytes. Other rows try signs, fractions, letters and empty text. The
// message names the field by its caption, so a changed caption needs a change here too.
void EnemiesTest::refusedInputLeavesTheRecord_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text"); // "row N" chooses a row
    QTest::addColumn<QString>("message");
    const QString to65535 = QStringLiteral("enter a whole number from 0 to 65535");
    const QString to255 = QStringLiteral("enter a whole number from 0 to 255");
    QTest::newRow("HP too big") << 0 << "txtHP"
                                << "65536"
                                << "HP: " + to65535;
    QTest::newRow("HP negative") << 0 << "txtHP"
                                 << "-1"
                                 << "HP: " + to65535;
    QTest::newRow("HP empty") << 0 << "txtHP"
                              << ""
                              << "HP: " + to65535;
    QTest::newRow("PP not a number") << 0 << "txtPP"
                                     << "12a"
                                     << "PP: " + to65535;
    QTest::newRow("Exp too big") << 0 << "txtExp"
                                 << "4294967296"
                                 << "Exp: enter a whole number from 0 to 4294967295";
    // As a floating-point number 1e3 would be 1000 and within range, so this row requires that
    // digits alone are accepted.
    QTest::newRow("Exp exponent") << 0 << "txtExp"
                                  << "1e3"
                                  << "Exp: enter a whole number from 0 to 4294967295";
    QTest::newRow("Money too big") << 0 << "txtMoney"
                                   << "70000"
                                   << "Money: " + to65535;
    QTest::newRow("Speed") << 0 << "txtSpeed"
                           << "256"
                           << "Speed: " + to255;
    QTest::newRow("Offense") << 0 << "txtOffense"
                             << "65536"
                             << "Offense: " + to65535;
    QTest::newRow("Defense") << 0 << "txtDefense"
                             << "x"
                             << "Defense: " + to65535;
    QTest::newRow("Status") << 0 << "txtStatus"
                            << "256"
                            << "Status: " + to255;
    QTest::newRow("Level") << 0 << "txtLevel"
                           << "2.5"
                           << "Level: " + to255;
    QTest::newRow("Guts") << 0 << "txtGuts"
                          << "-5"
                          << "Guts: " + to255;
    QTest::newRow("IQ") << 0 << "txtIQ"
                        << "256"
                        << "IQ: " + to255;
    QTest::newRow("Miss Rate") << 0 << "txtMiss"
                               << "300"
                               << "Miss Rate: " + to255;
    // "Metallic" starts with the valid name "Metal", so matching on the beginning of the text is
    // not enough.
    QTest::newRow("Type no row") << 0 << "cbType"
                                 << "Metallic"
                                 << "Type: choose Normal, Insect or Metal";
    QTest::newRow("Type empty") << 0 << "cbType"
                                << ""
                                << "Type: choose Normal, Insect or Metal";
    QTest::newRow("Start Text short") << 1 << "txtStartText"
                                      << "C70A0"
                                      << "Start Text: enter six hexadecimal digits, such as C70A05";
    QTest::newRow("Start Text not hex") << 1 << "txtStartText"
                                        << "C70A0G"
                                        << "Start Text: enter six hexadecimal digits, such as C70A05";
    QTest::newRow("Death Text long") << 1 << "txtDeathText"
                                     << "1234567"
                                     << "Death Text: enter six hexadecimal digits, such as C70A05";
    QTest::newRow("Max Call") << 1 << "txtMaxCall"
                              << "256"
                              << "Max Call: " + to255;
    // Row 255 would be argument 256, one more than a byte can hold, and would be stored as 0 if it
    // were cut off. The message counts rows from one and therefore calls it row 256.
    QTest::newRow("Argument row 256")
        << 1 << "cbArg1"
        << "row 255"
        << "Argument 1: choose one of the first 255 rows; the argument is one byte "
           "and cannot hold row 256";
    QTest::newRow("Argument last row")
        << 1 << "cbArg1"
        << "row 318"
        << "Argument 1: choose one of the first 255 rows; the argument is one byte "
           "and cannot hold row 319";
    QTest::newRow("Movement") << 2 << "txtMovement"
                              << "65536"
                              << "Movement: enter a whole number from 0 to 65535";
    QTest::newRow("Palette") << 2 << "txtPal"
                             << "abc"
                             << "Palette: " + to255;
}

// One bad field must keep the whole tab from being written. Each run therefore also makes a valid
// change on the same tab, and the image has to stay the same as a whole.
void EnemiesTest::refusedInputLeavesTheRecord()
{
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestRom rom;
    rom.poke(offsetOf(21) + 70, {0, 0}); // a kind-0 action, so Argument 1 lists all 319 actions
    frmEnemies w(&rom.document());
    // The last check is about keyboard focus, so the window is on screen before the refused Apply.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    choose(w, tab, 21);
    // An acceptable edit on the same tab, which must not be written either.
    if (tab == Stats)
        combo(w, "cbItem")->setCurrentIndex(9);
    else if (tab == Actions)
        combo(w, "cbOrder")->setCurrentIndex((combo(w, "cbOrder")->currentIndex() + 1) % 4);
    else
        combo(w, "cbMusic")->setCurrentIndex(77);

    // The field may be a line edit or a combo box, so it is found as a plain QWidget and its real
    // type decides how the text is entered. setEditText types into the editable type list without
    // choosing a row.
    QWidget *control = child<QWidget>(w, field);
    if (text.startsWith(QLatin1String("row ")))
        qobject_cast<QComboBox *>(control)->setCurrentIndex(text.mid(4).toInt());
    else if (auto *box = qobject_cast<QComboBox *>(control))
        box->setEditText(text);
    else
        qobject_cast<QLineEdit *>(control)->setText(text);
    const QByteArray before = rom.bytes();
    apply(w);
    // Exactly one message is expected, so the check also fails if later fields or a write error
    // add messages of their own.
    QCOMPARE(rom.messages().texts, QStringList{message});
    QVERIFY(rom.bytes() == before);
    // The focus goes to the refused field so the user can correct it. An editable combo box passes
    // the focus to the line edit inside it, so a descendant of the control counts as well.
    QVERIFY(w.focusWidget() == control || control->isAncestorOf(w.focusWidget()));
}

// The offset is counted from the start of the record. Byte arrays containing zeros give their
// length explicitly, because the constructor would otherwise stop at the first zero and poke too
// few bytes.
void EnemiesTest::storedValueWithoutRowSurvivesApply_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("rows"); // of the list when it shows a value it has a row for
    QTest::addColumn<QString>("shown");
    // Where the extra row's index equals the value, writing the index back would go
    // unnoticed; the rows with 255 and the like tell the two apart.
    QTest::newRow("type 3") << 0 << 27 << QByteArray("\x03") << "cbType" << 3 << unlisted(3);
    QTest::newRow("type 255") << 0 << 27 << QByteArray("\xFF") << "cbType" << 3 << unlisted(255);
    QTest::newRow("item 254") << 0 << 88 << QByteArray("\xFE") << "cbItem" << 254 << unlisted(254);
    QTest::newRow("item 255") << 0 << 88 << QByteArray("\xFF") << "cbItem" << 254 << unlisted(255);
    QTest::newRow("frequency 8") << 0 << 87 << QByteArray("\x08") << "cbItemFreq" << 8 << unlisted(8);
    QTest::newRow("frequency 200") << 0 << 87 << QByteArray("\xC8") << "cbItemFreq" << 8 << unlisted(200);
    // A check box has no list, so the row count is 0 and is not used. The test looks at the check
    // state instead.
    QTest::newRow("'The' 2") << 0 << 0 << QByteArray("\x02") << "chkThe" << 0 << "partly checked";
    QTest::newRow("'The' 255") << 0 << 0 << QByteArray("\xFF") << "chkThe" << 0 << "partly checked";
    QTest::newRow("action 319") << 1 << 70 << QByteArray("\x3F\x01", 2) << "cbAct1" << 319 << unlisted(319);
    QTest::newRow("action 65535") << 1 << 76 << QByteArray("\xFF\xFF", 2) << "cbAct4" << 319
                                  << unlisted(65535);
    QTest::newRow("final action 400")
        << 1 << 78 << QByteArray("\x90\x01", 2) << "cbFinalAct" << 319 << unlisted(400);
    QTest::newRow("order 4") << 1 << 69 << QByteArray("\x04") << "cbOrder" << 4 << unlisted(4);
    QTest::newRow("order 255") << 1 << 69 << QByteArray("\xFF") << "cbOrder" << 4 << unlisted(255);
    // The argument bytes beyond the enemy and item lists, with their actions before them.
    QTest::newRow("enemy argument 231")
        << 1 << 70 << QByteArray("\x3E\x00\x00\x00\x00\x00\x00\x00\x00\x00\xE7", 11) << "cbArg1" << 230
        << unlisted(231);
    // The bytes run from 70 to 80: action 62 in the first two, zeros for the other actions and the
    // bytes after them, and the argument 255 last. The action has to be set too, since it decides
    // that the list holds enemies.
    QTest::newRow("enemy argument 255")
        << 1 << 70 << QByteArray("\x3E\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF", 11) << "cbArg1" << 230
        << unlisted(255);
    // Starting at 72 for the second action, the tenth byte is 81, the second argument. Action 0xA3
    // is 163, which lists the items, and 254 is one more than the last item.
    QTest::newRow("item argument 254")
        << 1 << 72 << QByteArray("\xA3\x00\x00\x00\x00\x00\x00\x00\x00\xFE", 10) << "cbArg2" << 253
        << unlisted(254);
    QTest::newRow("item argument 255")
        << 1 << 72 << QByteArray("\xA3\x00\x00\x00\x00\x00\x00\x00\x00\xFF", 10) << "cbArg2" << 253
        << unlisted(255);
    QTest::newRow("overworld 464") << 2 << 30 << QByteArray("\xD0\x01", 2) << "cbOutSide" << 464
                                   << unlisted(464);
    QTest::newRow("overworld 65535") << 2 << 30 << QByteArray("\xFF\xFF", 2) << "cbOutSide" << 464
                                     << unlisted(65535);
    QTest::newRow("battle sprite 111")
        << 2 << 28 << QByteArray("\x6F\x00", 2) << "cbInside" << 111 << unlisted(111);
    QTest::newRow("battle sprite 200")
        << 2 << 28 << QByteArray("\xC8\x00", 2) << "cbInside" << 111 << unlisted(200);
    // A word above the list is a stored value without a row.
    QTest::newRow("battle sprite word")
        << 2 << 28 << QByteArray("\x05\x01", 2) << "cbInside" << 111 << unlisted(261);
    QTest::newRow("death sound 2") << 2 << 90 << QByteArray("\x02") << "cbDeathSound" << 2 << unlisted(2);
    QTest::newRow("death sound 255") << 2 << 90 << QByteArray("\xFF") << "cbDeathSound" << 2 << unlisted(255);
    QTest::newRow("music 192") << 2 << 55 << QByteArray("\xC0") << "cbMusic" << 192 << unlisted(192);
    QTest::newRow("music 255") << 2 << 55 << QByteArray("\xFF") << "cbMusic" << 192 << unlisted(255);
}

// A value that no row stands for must stay visible and must come through an unedited Apply
// unchanged. The window adds one extra row for it, or uses the third state of a check box, and
// takes it away when another record is shown.
void EnemiesTest::storedValueWithoutRowSurvivesApply()
{
    QFETCH(int, tab);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QFETCH(QString, field);
    QFETCH(int, rows);
    QFETCH(QString, shown);
    TestRom rom;
    rom.poke(offsetOf(15) + std::uint32_t(offset), std::vector<std::uint8_t>(stored.begin(), stored.end()));
    rom.poke(offsetOf(16) + 28, {1, 0}); // record 16's battle sprite has a row
    frmEnemies w(&rom.document());
    choose(w, tab, 15);
    QWidget *control = child<QWidget>(w, field);
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    } else {
        auto *list = qobject_cast<QComboBox *>(control);
        QCOMPARE(list->currentText(), shown);
        // One row more than usual: the stored value has been added to the list, not put in place
        // of a regular row.
        QCOMPARE(list->count(), rows + 1);
    }
    const QByteArray before = recordOf(rom, 15);
    apply(w);
    QVERIFY2(rom.messages().texts.isEmpty(), qPrintable(rom.messages().texts.join('\n')));
    QCOMPARE(recordOf(rom, 15), before);

    // The extra row belongs to that record only.
    choose(w, tab, 16);
    // For a normal value the third state must also be switched off, or a user could click the box
    // into a state that stands for no value. Argument lists depend on the next record's action, so
    // their length cannot be predicted here, and the test looks for the extra row's text instead.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        QVERIFY(box->checkState() != Qt::PartiallyChecked && !box->isTristate());
    else if (field.startsWith(QLatin1String("cbArg")))
        QVERIFY(qobject_cast<QComboBox *>(control)->findText(shown) < 0);
    else
        QCOMPARE(qobject_cast<QComboBox *>(control)->count(), rows);
}

// Once the user chooses a regular value, it replaces the odd one, and nothing of the old value may
// remain in the record.
void EnemiesTest::aRowPickedForAStoredValueIsWritten()
{
    TestRom rom;
    const std::uint32_t r = offsetOf(15);
    rom.poke(r + 0, {5});
    rom.poke(r + 27, {7});
    rom.poke(r + 30, {0xF4, 0x01});
    frmEnemies w(&rom.document());
    choose(w, Stats, 15);
    // Clicking the partly checked box makes it checked, so the 5 in byte 0 is replaced by 1.
    QTest::mouseClick(child<QCheckBox>(w, QStringLiteral("chkThe")), Qt::LeftButton);
    // The name is accepted in small letters and stored as the row of "Metal", 2.
    combo(w, "cbType")->setEditText(QStringLiteral("metal"));
    apply(w);
    QCOMPARE(rom.byte(r + 0), std::uint8_t(1));
    QCOMPARE(rom.byte(r + 27), std::uint8_t(2));
    // After a click the box has two states again.
    QTest::mouseClick(child<QCheckBox>(w, QStringLiteral("chkThe")), Qt::LeftButton);
    QCOMPARE(child<QCheckBox>(w, QStringLiteral("chkThe"))->checkState(), Qt::Unchecked);

    choose(w, Gfx, 15);
    QCOMPARE(combo(w, "cbOutSide")->currentText(), unlisted(500));
    combo(w, "cbOutSide")->setCurrentIndex(3);
    apply(w);
    // The old value 500 is 0x01F4. Writing just the low byte of 3 would leave the 1 above it and
    // give 0x0103 = 259.
    QCOMPARE(rom.bytes(r + 30, 2), QByteArray("\x03\x00", 2));
    QVERIFY(rom.messages().texts.isEmpty());
}

void EnemiesTest::failedWriteLeavesTheRecord_data()
{
    QTest::addColumn<int>("tab");
    // Which of the bytes the Apply writes fails: the first, one in the middle, the last.
    QTest::addColumn<int>("part");
    QTest::newRow("Stats, first byte") << 0 << 0;
    QTest::newRow("Stats, last byte") << 0 << 2;
    QTest::newRow("Actions, middle") << 1 << 1;
    QTest::newRow("Gfx / Sound, last byte") << 2 << 2;
    QTest::newRow("Data, middle") << 3 << 1;
}

// A write that fails halfway must leave the image as it was, including the bytes already written
// before the failure. One message tells the user, and the window keeps the edits.
void EnemiesTest::failedWriteLeavesTheRecord()
{
    QFETCH(int, tab);
    QFETCH(int, part);
    // Only the bytes that change are written: how many, the same Apply on the same image says.
    int changed = 0;
    {
        // The trial run uses an image of its own and ends with this block, so the run that is
        // tested starts again from the untouched sample.
        TestRom probe;
        frmEnemies w(&probe.document());
        choose(w, tab, 3);
        editEveryField(w, tab);
        const QByteArray before = probe.bytes();
        apply(w);
        const QByteArray after = probe.bytes();
        for (int k = 0; k < before.size(); ++k)
            changed += before.at(k) != after.at(k);
    }
    // With at least three writes, the first and the last are different ones, and changed / 2 is at
    // least 1, which matters because writes are counted from one.
    QVERIFY(changed > 2);
    TestRom rom;
    frmEnemies w(&rom.document());
    choose(w, tab, 3);
    editEveryField(w, tab);
    const QString row = selectorOf(w, tab)->itemText(3);
    // Apply normally rebuilds the argument lists from the stored actions. The count is kept to
    // show that a failed Apply does not rebuild them.
    const int argumentRows = combo(w, "cbArg1")->count();
    const QByteArray before = rom.bytes();
    // The failure is set up after the edits and directly before Apply, so the count starts with
    // the first byte that Apply writes.
    failNthWrite(rom.rom(), part == 0 ? 1 : part == 1 ? changed / 2 : changed);
    apply(w);
    QCOMPARE(rom.bytes(), before);
    QCOMPARE(rom.messages().texts.size(), 1);
    // The image still holds the old name, so the message must use it and not "Edited Name", which
    // exists only in the field.
    const QString name = gameText(rom, offsetOf(3) + 1);
    QVERIFY2(rom.messages().texts.first().startsWith(
                 QStringLiteral("Enemy 3 (%1), %2 tab could not be written")
                     .arg(name, child<QTabWidget>(w, QStringLiteral("strpMain"))->tabText(tab))),
             qPrintable(rom.messages().texts.first()));
    // The edits stay in the window for another try.
    QCOMPARE(selectorOf(w, tab)->itemText(3), row);
    if (tab == Stats)
        QCOMPARE(edit(w, "txtName")->text(), QStringLiteral("Edited Name"));
    else if (tab == Actions)
        QCOMPARE(edit(w, "txtMaxCall")->text(), QStringLiteral("200"));
    else if (tab == Data)
        QCOMPARE(edit(w, "txtGender")->text(), QStringLiteral("200"));
    else
        QCOMPARE(combo(w, "cbOutSide")->currentIndex(), 300);
    QCOMPARE(combo(w, "cbArg1")->count(), argumentRows);
}

// Closing the image under an open window must not empty it: the fields keep what they showed, and
// each attempt to read or write gives a message.
void EnemiesTest::closedRomIsNotRead()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    const QString hp = edit(w, "txtHP")->text();
    rom.rom().close();
    choose(w, Stats, 2);
    QCOMPARE(edit(w, "txtHP")->text(), hp);
    apply(w);
    // One message comes from choosing the enemy and one from Apply.
    QCOMPARE(rom.messages().texts.size(), 2);
    QVERIFY(rom.messages().texts.first().startsWith(QLatin1String("No ROM is open")));

    // Opened with no image, the window says so once and reads nothing.
    rom.messages().texts.clear();
    frmEnemies empty(&rom.document());
    QCOMPARE(rom.messages().texts.size(), 1);
    // Lists read from the image stay empty, and the item list has a single row. The action list
    // comes from fixed labels, so it is complete even without an image.
    QCOMPARE(combo(empty, "cbEnemy")->count(), 0);
    QCOMPARE(combo(empty, "cbItem")->count(), 1);
    QCOMPARE(combo(empty, "cbAct1")->count(), 319);
}

void EnemiesTest::tabsLookFinished()
{
    TestRom rom;
    frmEnemies w(&rom.document());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *tabs = child<QTabWidget>(w, QStringLiteral("strpMain"));
    // Inside this test the name apply means the button and hides the helper function of the same
    // name.
    auto *apply = child<QPushButton>(w, QStringLiteral("cmdApply"));
    for (int t = 0; t < 3; ++t) {
        tabs->setCurrentIndex(t);
        const QString frame = QStringLiteral("frameMain(%1)").arg(t);
        // The strip under everything and the button over the frame are the window's design.
        QStringList faults;
        for (const QString &fault : layoutFaults(&w)) {
            // A tab strip that covers its contents and a button placed over the frame are reported
            // as overlaps, so these two patterns are left out. Other faults still count.
            if (!fault.startsWith(QLatin1String("strpMain overlaps ")) &&
                fault != frame + " overlaps cmdApply")
                faults << fault;
        }
        // Nothing in the frame lies under the button.
        for (QWidget *control : child<QGroupBox>(w, frame)->findChildren<QWidget *>()) {
            // Qt creates parts of its own inside composite controls, such as the line edit in a
            // combo box. They have no name or one starting with qt_, and are not controls of this
            // window.
            if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A control's own position is relative to its parent, here the frame or something
            // inside it. mapTo converts it to window coordinates, where it can be compared with
            // the button.
            const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
            if (at.intersects(apply->geometry()))
                faults << control->objectName() + " lies under cmdApply";
        }
        // The faults of a tab are collected first and reported together, so one run shows them all
        // and not just the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
}

// EnemiesTest is declared in this .cpp file with Q_OBJECT, so the code that moc generates for it
// has to be included here, after the class. Without that include the build fails at link time.
QTEST_DESIGN_FONT_MAIN(EnemiesTest)
#include "tst_enemies.moc"

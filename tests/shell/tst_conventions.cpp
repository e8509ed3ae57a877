// What the desktop does around the editors: the status bar after each write, the keys that
// apply, close and switch tabs, where new windows go, buttons that show their captions.
#include "shell/PatchTools.h"
#include "shell/WindowPlacement.h"
#include "shell/WrittenText.h"
#include "shell/frmDesktop.h"
#include "sprites/PictureBox.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <bitset>

namespace
{

// Looks up a child by type and object name, at whatever depth it sits; names such as "txtNames(2)"
// are plain strings here, not an index. A missing control ends the run through qFatal, because a
// QVERIFY in a helper would leave only the helper and the test would go on. The window keeps
// ownership, so the pointer dies with it.
template <class T> T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A desktop shown with the test image open, large enough for every editor side by side.
struct Desktop {
    // Declared before the desktop, so the image exists when the constructor opens it and is
    // destroyed after the desktop that uses it.
    TestRom rom;
    frmDesktop desktop;

    Desktop()
    {
        desktop.resize(1600, 1000);
        desktop.show();
        // The window must be active before a test begins, since the key tests rely on a focus
        // widget and on shortcuts, and both need an active window.
        if (!QTest::qWaitForWindowActive(&desktop) || !desktop.openRom(rom.path()))
            qFatal("the desktop did not open the test image");
    }
    // Returns the editor itself, not the frame around it: the QMdiSubWindow is its parentWidget().
    // Tests that close, move or measure a window go through that parent.
    QWidget *open(const char *key)
    {
        if (!desktop.openWindow(QLatin1String(key)))
            qFatal("no window for %s", key);
        return desktop.window(QLatin1String(key));
    }
    QString status() const { return desktop.statusBar()->currentMessage(); }
};

// Replaces the field's text with key events, as a user would. setText() would not emit textEdited,
// so an editor listening for edits by hand could miss the change. Selecting everything first makes
// the first key replace the old text instead of adding to it.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Paints a few pixels of the sprite shown in a colour of its palette, so that saving has
// something to write.
void paint(QWidget *spriteEditor)
{
    // Picks the colour first; the clicks on the picture that follow then paint with it.
    QTest::mouseClick(control<PictureBox>(spriteEditor, QStringLiteral("pctColors(7)")), Qt::LeftButton, {},
                      QPoint(4, 4));
    auto *picture = control<PictureBox>(spriteEditor, QStringLiteral("pctMain"));
    // Four clicks, at x = 1, 5, 9 and 13 on the top row of the picture box.
    for (int x = 0; x < 4; ++x)
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(x * 4 + 1, 1));
}

// An IPS patch: one record of bytes at an offset (an independent writing of the format).
QString writeIps(const QString &folder, quint32 offset, const QByteArray &bytes)
{
    QByteArray patch("PATCH");
    patch.append(char(offset >> 16)).append(char(offset >> 8)).append(char(offset));
    patch.append(char(bytes.size() >> 8)).append(char(bytes.size()));
    patch.append(bytes);
    patch.append("EOF");
    const QString path = folder + QStringLiteral("/fix.ips");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(patch) != patch.size())
        qFatal("cannot write the patch");
    return path;
}

} // namespace

// Qt Test runs the private slots in the order declared, except initTestCase, which runs before
// them wherever it stands. A slot ending in _data fills the table for the slot of the same name,
// which then runs once for each row. The tests that need a desktop build their own, so edits and
// open windows do not carry over from one to the next.
class tst_Conventions : public QObject
{
    Q_OBJECT

private slots:
    void fileDialogsSelectTheOfferedName();
    void initTestCase();
    void writtenText_data();
    void writtenText();
    void statusBarAfterEachWrite();
    void ctrlReturnWrites_data();
    void ctrlReturnWrites();
    void ctrlReturnSavesTheSprite();
    void ctrlF4ClosesTheEditorInFront();
    void ctrlPageKeysSwitchEnemyTabs();
    void freePlace_data();
    void freePlace();
    void newWindowsCoverNoOther();
    void tileKeepsEachWindowWhole_data();
    void tileKeepsEachWindowWhole();
    void cascadeStartsAgainAtTheCorner();
    void tileAndCascadeOnTheDesktop();
    void buttonsShowTheirCaptions_data();
    void buttonsShowTheirCaptions();

private:
    // Lives as long as the test object, so the folder is there for every test and is removed at
    // the end.
    QTemporaryDir m_settings;
};

// Sends user settings to a temporary folder, so a run neither reads nor changes those of the
// person running it. setPath() affects only QSettings objects created afterwards, which is why
// this comes before any desktop is built.
void tst_Conventions::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

// Each row pairs the label of a write with the sentence expected for it. The verb at the front
// decides the form: "Apply to X" becomes "X written", and "Save X" becomes "X saved".
void tst_Conventions::writtenText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("item") << "Apply to Item 12 (Candle 1)"
                          << "Item 12 (Candle 1) written";
    // What follows the verb begins in lower case here, so its first letter has to be raised to
    // open the sentence.
    QTest::newRow("psi") << "Apply to the PSI names"
                         << "The PSI names written";
    QTest::newRow("sprite") << "Save Sprite 18"
                            << "Sprite 18 saved";
    // Undo and Redo keep the inner label whole. It is not turned into "Item 12 (Candle 1)
    // written", which would read like a new write.
    QTest::newRow("undo") << "Undo Apply to Item 12 (Candle 1)"
                          << "Undone: Apply to Item 12 (Candle 1)";
    QTest::newRow("redo") << "Redo Save Sprite 18"
                          << "Redone: Save Sprite 18";
    QTest::newRow("patch") << "Apply Patch x.ips"
                           << "x.ips applied";
    QTest::newRow("checksum") << "Fix Checksum"
                              << "Checksum written";
    QTest::newRow("import") << "Import items.csv"
                            << "items.csv imported";
    // An unknown verb falls back to the label itself, so a new kind of write still gets a message.
    QTest::newRow("anything else") << "Rebuild"
                                   << "Written: Rebuild";
    // A prefix with nothing after it names nothing: said as it is.
    QTest::newRow("bare verb") << "Save "
                               << "Written: Save ";
}

void tst_Conventions::writtenText()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(WrittenText::describe(label), text);
}

// Runs one session through the editors, so the order matters: the backup text belongs to the first
// write, and undo, redo and the reopening at the end build on the writes before them.
void tst_Conventions::statusBarAfterEachWrite()
{
    Desktop d;
    const QString backup = QStringLiteral(". Backup made: sample.smc.bak");

    // Item: the first write of the session also tells of the backup.
    QWidget *items = d.open("root|items");
    // Items are numbered from 1, so index 11 is item 12. Stores, enemies and sprites below are
    // numbered from 0.
    control<QComboBox>(items, QStringLiteral("cbItem"))->setCurrentIndex(11);
    // Read from the editor so that the test need not know the name in the image; trimmed because
    // the message shows it without padding.
    const QString item = control<QLineEdit>(items, QStringLiteral("txtName"))->text().trimmed();
    typeInto(control<QLineEdit>(items, QStringLiteral("txtCost")), QStringLiteral("4321"));
    // click() does nothing on a disabled button, so this also needs the typed cost to have enabled
    // Apply.
    control<QPushButton>(items, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("Item 12 (%1) written").arg(item) + backup);
    // A renamed item is named as it is called now.
    typeInto(control<QLineEdit>(items, QStringLiteral("txtName")), QStringLiteral("Bright Candle"));
    control<QPushButton>(items, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("Item 12 (Bright Candle) written"));

    // The backup is told once; each later write names only itself.
    QWidget *stores = d.open("root|stores");
    auto *slot = control<QComboBox>(stores, QStringLiteral("cmbitem1"));
    // Moves to the next choice and wraps at the end, so the value changes without leaving the
    // list: with 5 entries, index 4 becomes 5 % 5 = 0.
    slot->setCurrentIndex((slot->currentIndex() + 1) % slot->count());
    control<QPushButton>(stores, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("Store 0 (Onett Drugstore 1) written"));

    QWidget *psi = d.open("root|psi");
    typeInto(control<QLineEdit>(psi, QStringLiteral("txtNames(2)")), QStringLiteral("Rockin"));
    control<QPushButton>(psi, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("The PSI names written"));

    QWidget *enemies = d.open("root|enemies");
    control<QComboBox>(enemies, QStringLiteral("cbEnemy"))->setCurrentIndex(3);
    const QString enemy = control<QLineEdit>(enemies, QStringLiteral("txtName"))->text().trimmed();
    typeInto(control<QLineEdit>(enemies, QStringLiteral("txtHP")), QStringLiteral("777"));
    control<QPushButton>(enemies, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("Enemy 3 (%1), Stats tab written").arg(enemy));
    typeInto(control<QLineEdit>(enemies, QStringLiteral("txtName")), QStringLiteral("Big Slug"));
    control<QPushButton>(enemies, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("Enemy 3 (Big Slug), Stats tab written"));
    // Another tab's edits are not written by this tab's Apply: the status bar says so.
    auto *tabs = control<QTabWidget>(enemies, QStringLiteral("strpMain"));
    // From here three tabs hold edits at once. The Stats tab keeps 778 for enemy 3, while the Gfx
    // / Sound and Actions tabs are edited at their own selectors, still on enemy 0. That is why
    // the messages below change between the two enemies.
    typeInto(control<QLineEdit>(enemies, QStringLiteral("txtHP")), QStringLiteral("778"));
    tabs->setCurrentIndex(2);
    auto *music = control<QComboBox>(enemies, QStringLiteral("cbMusic"));
    music->setCurrentIndex((music->currentIndex() + 1) % music->count());
    tabs->setCurrentIndex(1);
    auto *action = control<QComboBox>(enemies, QStringLiteral("cbAct1"));
    action->setCurrentIndex((action->currentIndex() + 1) % action->count());
    control<QPushButton>(enemies, QStringLiteral("cmdApply"))->click();
    // The tabs left over are named in tab order, not in the order they were edited. The enemy's
    // name comes from the first entry of the list, without the five characters in front of it.
    QCOMPARE(d.status(),
             QStringLiteral("Enemy 0 (%1), Actions tab written; the Stats and Gfx / Sound tabs still "
                            "have changes not applied")
                 .arg(control<QComboBox>(enemies, QStringLiteral("cbEnemy"))->itemText(0).mid(5)));
    // Applying this tab takes it off the list of pending ones, so only Stats remains in the
    // message.
    tabs->setCurrentIndex(2);
    control<QPushButton>(enemies, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(),
             QStringLiteral("Enemy 0 (%1), Gfx / Sound tab written; the Stats tab still has changes "
                            "not applied")
                 .arg(control<QComboBox>(enemies, QStringLiteral("cbEnemy"))->itemText(0).mid(5)));
    // The HP typed before the other two tabs were applied must still be waiting here. Once it is
    // written nothing is pending, and the message ends without a remainder.
    tabs->setCurrentIndex(0);
    control<QPushButton>(enemies, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("Enemy 3 (Big Slug), Stats tab written"));

    QWidget *sprites = d.open("root|sprites");
    paint(sprites);
    control<QPushButton>(sprites, QStringLiteral("cmdSave"))->click();
    QCOMPARE(d.status(), QStringLiteral("Sprite 0 saved"));

    // Undo takes back the latest write, the sprite, and its message quotes that write's label.
    // Redo then brings the same write back.
    d.desktop.findChild<QAction *>(QStringLiteral("mnuUndo"))->trigger();
    QCOMPARE(d.status(), QStringLiteral("Undone: Save Sprite 0"));
    d.desktop.findChild<QAction *>(QStringLiteral("mnuRedo"))->trigger();
    QCOMPARE(d.status(), QStringLiteral("Redone: Save Sprite 0"));

    // The bytes pass through a C string, so none of them may be zero: the array would end there.
    // The message names the file without its folder.
    QVERIFY(d.desktop.patchTools()->applyPatch(writeIps(d.rom.folder(), 0x200, "\x12\x34\x56")));
    QCOMPARE(d.status(), QStringLiteral("fix.ips applied"));
    QVERIFY(d.desktop.patchTools()->fixChecksum());
    QCOMPARE(d.status(), QStringLiteral("Checksum written"));

    // The same image opened again goes on with its session: no second backup message.
    QVERIFY(d.desktop.openRom(d.rom.path()));
    // Uses the PSI window opened before the image was reopened, so reopening the same image must
    // leave its editors in place. The text differs from the earlier "Rockin" by one letter, which
    // gives Apply something to write.
    typeInto(control<QLineEdit>(psi, QStringLiteral("txtNames(2)")), QStringLiteral("Rocking"));
    control<QPushButton>(psi, QStringLiteral("cmdApply"))->click();
    QCOMPARE(d.status(), QStringLiteral("The PSI names written"));
}

void tst_Conventions::ctrlReturnWrites_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field"); // a text box typed into
    // Return and the keypad's Enter are different keys to Qt, so a shortcut for one does not
    // answer to the other; the first two rows cover both.
    QTest::addColumn<int>("enter");     // the key pressed with Ctrl
    // Only the start of the message. The name from the image follows the open bracket, and the
    // first write of a desktop adds its backup text.
    QTest::addColumn<QString>("said");
    QTest::newRow("items, Return") << "root|items"
                                   << "txtCost" << int(Qt::Key_Return) << "Item 1 (";
    QTest::newRow("items, Enter") << "root|items"
                                  << "txtStrength" << int(Qt::Key_Enter) << "Item 1 (";
    QTest::newRow("enemies") << "root|enemies"
                             << "txtHP" << int(Qt::Key_Return) << "Enemy 0 (";
    QTest::newRow("psi") << "root|psi"
                         << "txtNames(5)" << int(Qt::Key_Return) << "The PSI names written";
}

void tst_Conventions::ctrlReturnWrites()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(int, enter);
    QFETCH(QString, said);
    Desktop d;
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while open() runs.
    QWidget *window = d.open(key.toLatin1().constData());
    auto *focus = control<QLineEdit>(window, field);
    typeInto(focus, QStringLiteral("123"));
    QAction *apply = d.desktop.findChild<QAction *>(QStringLiteral("mnuApplyChanges"));
    QVERIFY(apply->isEnabled());
    QCOMPARE(withoutAccessKey(apply->text()),
             field.isEmpty() ? QStringLiteral("Save Sprite") : QStringLiteral("Apply Changes"));
    // Taken after typing and just before the key, so a difference can only come from the key press
    // and not from the edit.
    const QByteArray before = d.rom.bytes();
    QTest::keyClick(focus, Qt::Key(enter), Qt::ControlModifier);
    QVERIFY(d.rom.bytes() != before);
    QVERIFY2(d.status().startsWith(said), qPrintable(d.status()));
    QVERIFY(d.rom.messages().texts.isEmpty());
}

void tst_Conventions::ctrlReturnSavesTheSprite()
{
    Desktop d;
    QWidget *sprites = d.open("root|sprites");
    paint(sprites);
    // The entry the key runs follows the window in front: in the sprite editor it saves.
    QAction *apply = d.desktop.findChild<QAction *>(QStringLiteral("mnuApplyChanges"));
    QCOMPARE(withoutAccessKey(apply->text()), QStringLiteral("Save Sprite"));
    // The key is checked on the entry and the entry is then triggered directly, so this test does
    // not depend on which widget has the focus.
    QVERIFY(apply->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    const QByteArray before = d.rom.bytes();
    apply->trigger();
    QVERIFY(d.rom.bytes() != before);
    QVERIFY2(d.status().startsWith(QStringLiteral("Sprite 0 saved")), qPrintable(d.status()));

    // With only the navigator in front there is nothing to apply.
    sprites->parentWidget()->close();
    // The window goes away through the event loop, so the test waits for it to disappear. The
    // sprites pointer must not be used after this.
    QTRY_VERIFY(!d.desktop.window(QStringLiteral("root|sprites")));
    // subWindowList() lists windows in the order they were created, so the first is the navigator,
    // there before any editor was opened.
    d.desktop.mdiArea()->setActiveSubWindow(d.desktop.mdiArea()->subWindowList().first());
    QVERIFY(!apply->isEnabled());
}

void tst_Conventions::ctrlF4ClosesTheEditorInFront()
{
    Desktop d;
    QWidget *items = d.open("root|items");
    QWidget *stores = d.open("root|stores");
    QVERIFY(d.desktop.mdiArea()->currentSubWindow()->widget() == stores);
    // The key goes to a control inside the editor, not to the desktop, to show that the shortcut
    // works while a selector has the focus.
    QTest::keyClick(control<QComboBox>(stores, QStringLiteral("cmbstores")), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!d.desktop.window(QStringLiteral("root|stores")));
    // The window used before it comes to the front.
    QVERIFY(d.desktop.window(QStringLiteral("root|items")) == items);
    QCOMPARE(d.desktop.mdiArea()->currentSubWindow()->widget(), items);
    // The keyboard went with it: Ctrl+W, the other close key, closes that one next.
    QVERIFY(items->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(!d.desktop.window(QStringLiteral("root|items")));
}

// Steps through the tabs as 0, 1, 2, 3, 0, 3, 2, 1, so both directions pass the wrap between the
// last tab and the first.
void tst_Conventions::ctrlPageKeysSwitchEnemyTabs()
{
    Desktop d;
    QWidget *enemies = d.open("root|enemies");
    auto *tabs = control<QTabWidget>(enemies, QStringLiteral("strpMain"));
    control<QLineEdit>(enemies, QStringLiteral("txtHP"))->setFocus();
    struct Step {
        Qt::Key key;
        int tab;
        const char *selector; // where the keyboard is afterwards
    };
    const Step steps[] = {
        {Qt::Key_PageDown, 1, "cbActEnemy"},
        {Qt::Key_PageDown, 2, "cbGfxEnemies"},
        {Qt::Key_PageDown, 3, "cbDataEnemy"},
        {Qt::Key_PageDown, 0, "cbEnemy"}, // round from the last to the first
        {Qt::Key_PageUp, 3, "cbDataEnemy"},
        {Qt::Key_PageUp, 2, "cbGfxEnemies"},
        {Qt::Key_PageUp, 1, "cbActEnemy"},
    };
    for (const Step &step : steps) {
        // Each key goes to whatever has the focus after the step before, so a focus left on a
        // hidden page would show at once.
        QTest::keyClick(QApplication::focusWidget(), step.key, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), step.tab);
        // The tab index alone could change without the page following, so the page's own frame
        // must be visible too.
        QVERIFY(control<QWidget>(enemies, QStringLiteral("frameMain(%1)").arg(step.tab))->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(step.selector));
    }
}

// The desktop in these rows is 1000 x 600, and rectangles are given as x, y, width, height.
void tst_Conventions::freePlace_data()
{
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("wanted"); // (-1, -1): none
    QTest::addColumn<QPoint>("placed"); // (-1, -1): no room
    const QPoint none(-1, -1);
    QTest::newRow("empty desktop") << QList<QRect>{} << QSize(300, 200) << none << QPoint(0, 0);
    // The navigator covers x from 0 to 199, so x = 200 is the first free column. Windows that
    // touch do not overlap.
    QTest::newRow("beside the navigator")
        << QList<QRect>{{0, 0, 200, 500}} << QSize(300, 200) << none << QPoint(200, 0);
    // The top row is taken up to x = 900, which leaves 100 for a window 300 wide. The next free
    // height is 300, under the second window and still right of the navigator, which reaches down
    // to 500.
    QTest::newRow("below when the row is full")
        << QList<QRect>{{0, 0, 200, 500}, {200, 0, 700, 300}} << QSize(300, 200) << none << QPoint(200, 300);
    QTest::newRow("a free wanted place")
        << QList<QRect>{{0, 0, 200, 500}} << QSize(300, 200) << QPoint(400, 50) << QPoint(400, 50);
    // At (4, 30) the window would lie on the navigator, so the wanted place is dropped and the
    // search gives (200, 0), as if none had been asked for.
    QTest::newRow("a taken wanted place")
        << QList<QRect>{{0, 0, 200, 500}} << QSize(300, 200) << QPoint(4, 30) << QPoint(200, 0);
    // Beside the taken block 400 is left for a width of 500, and nothing is left below it.
    QTest::newRow("no room") << QList<QRect>{{0, 0, 600, 600}} << QSize(500, 200) << none << none;
    QTest::newRow("larger than the desktop") << QList<QRect>{} << QSize(1200, 200) << none << none;
}

void tst_Conventions::freePlace()
{
    QFETCH(QList<QRect>, taken);
    QFETCH(QSize, size);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, placed);
    const QPoint none(-1, -1);
    // The table writes "none" as (-1, -1), a point outside the desktop and so never a real answer.
    // It becomes an empty optional on the way in, and value_or() turns an empty result back into
    // it, so one comparison serves both cases.
    const auto at = WindowPlacement::freePlace(size, taken, QRect(0, 0, 1000, 600),
                                               wanted == none ? std::nullopt : std::optional<QPoint>(wanted));
    QCOMPARE(at.value_or(none), placed);
}

// Places are listed in the order of the sizes given, whatever order they were filled in. The flags
// tell which windows found no free room and were cascaded instead.
void tst_Conventions::tileKeepsEachWindowWhole_data()
{
    // On a desktop of 1000 x 600, cascading by 30.
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<QRect>>("places");
    QTest::addColumn<QList<bool>>("cascaded");
    QTest::newRow("three side by side")
        << QList<QSize>{{300, 200}, {300, 200}, {300, 200}}
        << QList<QRect>{{0, 0, 300, 200}, {300, 0, 300, 200}, {600, 0, 300, 200}}
        << QList<bool>{false, false, false};
    // The places match filling by height: 300 at the left, then 250 beside it. A third would need
    // 1200 across, so the 200 goes below the tallest, at y = 300.
    QTest::newRow("a second row below the tallest")
        << QList<QSize>{{400, 300}, {400, 200}, {400, 250}}
        << QList<QRect>{{0, 0, 400, 300}, {0, 300, 400, 200}, {400, 0, 400, 250}}
        << QList<bool>{false, false, false};
    // Two of these need 1200 across or 800 down, so only the first is tiled. The other two cascade
    // from the corner, 30 apart.
    QTest::newRow("the rest cascaded over them")
        << QList<QSize>{{600, 400}, {600, 400}, {600, 400}}
        << QList<QRect>{{0, 0, 600, 400}, {0, 0, 600, 400}, {30, 30, 600, 400}}
        << QList<bool>{false, true, true};
    // The second fits neither beside the first (1200) nor below it (700) and is cascaded. That
    // must not end the tiling: the third ends at x = 900 and still goes in the row.
    QTest::newRow("a smaller one still in the row")
        << QList<QSize>{{600, 400}, {600, 300}, {300, 200}}
        << QList<QRect>{{0, 0, 600, 400}, {0, 0, 600, 300}, {600, 0, 300, 200}}
        << QList<bool>{false, true, false};
    // The wide window keeps its size and is cascaded at the corner. It takes no room from the
    // tiled ones, so the small one gets (0, 0) as well.
    QTest::newRow("larger than the desktop")
        << QList<QSize>{{1200, 300}, {200, 100}} << QList<QRect>{{0, 0, 1200, 300}, {0, 0, 200, 100}}
        << QList<bool>{true, false};
}

void tst_Conventions::tileKeepsEachWindowWhole()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QRect>, places);
    QFETCH(QList<bool>, cascaded);
    QList<bool> said;
    QCOMPARE(WindowPlacement::tile(sizes, QRect(0, 0, 1000, 600), 30, &said), places);
    QCOMPARE(said, cascaded);
}

void tst_Conventions::cascadeStartsAgainAtTheCorner()
{
    // 600 x 400 windows by 30 on 1000 x 600: the eighth would reach 610 down, so it starts
    // again at the corner. None is made smaller.
    const QList<QRect> places =
        WindowPlacement::cascade(QList<QSize>(9, QSize(600, 400)), QRect(0, 0, 1000, 600), 30);
    QCOMPARE(places.size(), 9);
    // The seventh window, k = 6, ends at 180 + 400 = 580 and still fits.
    for (int k = 0; k < 7; ++k)
        QCOMPARE(places[k], QRect(30 * k, 30 * k, 600, 400));
    QCOMPARE(places[7], QRect(0, 0, 600, 400));
    // After the restart the steps go on as before, instead of leaving the rest piled on the
    // corner.
    QCOMPARE(places[8], QRect(30, 30, 600, 400));
}

void tst_Conventions::tileAndCascadeOnTheDesktop()
{
    // Seven windows: Tile keeps every one its size and whole on the desktop, and those it
    // does not cascade lie on no other; Cascade keeps every one its size.
    Desktop d;
    for (const char *key :
         {"root|enemies", "root|items", "root|stores", "root|psi", "root|sprites", "tools|spritegroups"})
        d.open(key);
    const QList<QMdiSubWindow *> windows = d.desktop.mdiArea()->subWindowList();
    // The six opened here and the navigator.
    QCOMPARE(windows.size(), 7);
    QMap<QMdiSubWindow *, QSize> before;
    for (QMdiSubWindow *sub : windows)
        before.insert(sub, sub->size());
    // Window geometry is relative to the viewport, so the two rectangles can be compared directly.
    const QRect area = d.desktop.mdiArea()->viewport()->rect();
    for (const char *entry : {"mnuTile", "mnuCascade"}) {
        d.desktop.findChild<QAction *>(QLatin1String(entry))->trigger();
        // Lets events still waiting after the entry ran take effect before anything is measured.
        QCoreApplication::processEvents();
        for (QMdiSubWindow *one : windows) {
            QCOMPARE(one->size(), before.value(one));
            QVERIFY2(area.contains(one->geometry()),
                     qPrintable(QStringLiteral("%1 after %2").arg(one->widget()->objectName(), entry)));
        }
        // Cascaded windows overlap on purpose, so the count below applies to Tile alone.
        if (QLatin1String(entry) != QLatin1String("mnuTile"))
            continue;
        // The most windows that lie on no other one: on 1600 x 1000 at the design font, six
        // fit in two rows (the sprite groups window, the tallest, is cascaded over them).
        int whole = 0;
        // Tries every group of windows, one bit for each: with seven windows the masks run from 1
        // to 127, and 0b101 stands for the first and the third. A group counts if no two of its
        // members intersect, and the largest such group is kept. The cost doubles with each window
        // added.
        for (unsigned mask = 1; mask < (1u << windows.size()); ++mask) {
            bool apart = true;
            for (int i = 0; i < windows.size(); ++i)
                for (int j = i + 1; j < windows.size(); ++j)
                    if ((mask >> i & 1u) && (mask >> j & 1u) &&
                        windows[i]->geometry().intersects(windows[j]->geometry()))
                        apart = false;
            if (apart)
                whole = std::max(whole, int(std::bitset<32>(mask).count()));
        }
        QCOMPARE(whole, 6);
    }
}

// Checks placement on opening, with neither Tile nor Cascade used: windows must lie whole on the
// desktop and apart from one another, the navigator included.
void tst_Conventions::newWindowsCoverNoOther()
{
    Desktop d;
    for (const char *key : {"root|enemies", "root|items", "root|stores", "root|psi", "root|sprites"})
        d.open(key);
    const QList<QMdiSubWindow *> windows = d.desktop.mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 6);
    const QRect area = d.desktop.mdiArea()->viewport()->rect();
    for (QMdiSubWindow *one : windows) {
        QVERIFY2(area.contains(one->geometry()), qPrintable(one->widget()->objectName()));
        for (QMdiSubWindow *other : windows) {
            if (one != other)
                QVERIFY2(!one->geometry().intersects(other->geometry()),
                         qPrintable(one->widget()->objectName() + " and " + other->widget()->objectName()));
        }
    }
}

void tst_Conventions::buttonsShowTheirCaptions_data()
{
    QTest::addColumn<int>("points"); // the user's font size; 0 leaves it as it is
    QTest::newRow("the font as it is") << 0;
    QTest::newRow("a large font") << 16;
}

void tst_Conventions::buttonsShowTheirCaptions()
{
    QFETCH(int, points);
    const QFont before = QApplication::font();
    // Runs on every way out, including the early return of a failed QVERIFY2, so the large font
    // cannot reach later tests. Being declared before the desktop, it acts after the desktop is
    // gone.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    if (points > 0) {
        QFont large = before;
        large.setPointSize(points);
        // Set before the desktop is built, so that the windows are laid out with this font from
        // the start.
        QApplication::setFont(large);
    }
    Desktop d;
    for (const char *key : {"root|enemies", "root|items", "root|stores", "root|psi", "root|sprites"}) {
        QWidget *window = d.open(key);
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text().isEmpty())
                continue; // a picture button
            // The caption's line fits inside the part of the button the style keeps for it
            // (where room is short, padding may go, but not the letters' tails).
            QStyleOptionButton option;
            option.initFrom(button);
            // initFrom() takes the size, state and font metrics from the widget, but knows nothing
            // of a button's caption.
            option.text = button->text();
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            QVERIFY2(contents.height() >= button->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1 %2: %3 < %4")
                                    .arg(window->objectName(), button->objectName())
                                    .arg(contents.height())
                                    .arg(button->fontMetrics().height())));
            // Nothing stacked above it covers it.
            const QObjectList siblings = button->parentWidget()->children();
            // Children are kept in stacking order, the later ones on top, so only those after the
            // button can cover it. The list also holds objects that are not widgets, which the
            // cast filters out. Siblings share a parent, so their geometries can be compared as
            // they are.
            for (qsizetype i = siblings.indexOf(button) + 1; i < siblings.size(); ++i) {
                auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
                if (sibling && sibling->isVisible())
                    QVERIFY2(!sibling->geometry().intersects(button->geometry()),
                             qPrintable(button->objectName() + " under " + sibling->objectName()));
            }
        }
    }
}

// The click on Export does not return while the modal dialog is open, so a timer set beforehand
// has to do the typing and the closing from inside the dialog's own event loop. The results are
// kept in locals and checked once the dialog is gone.
void tst_Conventions::fileDialogsSelectTheOfferedName()
{
    Desktop d;
    QWidget *sprites = d.open("root|sprites");
    QString selected, typed;
    // A QPointer turns null if the list is deleted, so the checks at the end can tell a hidden
    // list from a destroyed one without touching freed memory.
    QPointer<QAbstractItemView> popup;
    auto *poll = new QTimer(&d.desktop);
    poll->setInterval(10);
    connect(poll, &QTimer::timeout, poll, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        // The dialog may be up before its name is filled in and selected, so the timer keeps
        // trying until there is a selection.
        if (!name || !name->hasSelectedText())
            return;
        // Stopped before anything else, so that a later tick cannot type a second time while
        // events are handled below.
        poll->stop();
        selected = name->selectedText();
        QTest::keyClicks(name, QStringLiteral("mine"));
        typed = name->text();
        // The list of names that complete what is typed, open as the dialog closes.
        popup = name->completer()->popup();
        popup->show();
        // Ends the dialog without writing a file and lets the click that opened it return.
        dialog->reject();
    });
    poll->start();
    QTest::mouseClick(control<QPushButton>(sprites, QStringLiteral("cmdExport")), Qt::LeftButton);
    // The timer's function refers to locals of this test, so it is removed before they go out of
    // scope.
    delete poll;
    // The offered name is selected up to its extension: typing replaces it.
    QCOMPARE(selected, QStringLiteral("sprite-0000"));
    QCOMPARE(typed, QStringLiteral("mine.png"));
    QVERIFY(popup);
    // A list left open after its dialog closed would stay on the screen by itself, since it is a
    // window of its own.
    QVERIFY(!popup->isVisible());
}

QTEST_DESIGN_FONT_MAIN(tst_Conventions)
#include "tst_conventions.moc"

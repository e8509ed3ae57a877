// Edits not yet applied, seen from the desktop: Close ROM, quitting, closing an editor's
// sub-window and opening another image ask about them, with every answer checked against
// the image's bytes; windows kept across Close ROM keep their edits only while their record
// in the file opened again is byte for byte what they read.
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/mdStore.h"
#include "shell/frmDesktop.h"
#include "sprites/frmBattleSprites.h"
#include "sprites/frmSpriteEd.h"
#include "sprites/frmSpriteGroups.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"
#include "ui/EditorState.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <sys/stat.h>

namespace
{

// Searches the whole widget tree under the window by object name. A missing or wrongly typed
// control ends the run through qFatal, so callers use the result without a null check.
template <class T> T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return found;
}

// Takes the item number as ItemRecord::offset does, not the list index: the item at list index 11
// is item 12. The cost is two bytes, low byte first, starting 26 bytes into the record.
std::uint32_t itemCost(int item)
{
    return static_cast<std::uint32_t>(ItemRecord::offset(item)) + 26;
}

// Takes ints so that values above 0x7F can be written plainly; a braced list of char would reject
// them as narrowing where char is signed. Each cast keeps the low eight bits, so 0xE1 is stored as
// the byte E1.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// The desktop with the sample image open.
class Session
{
public:
    // Closes the fixture's own image first, so that it is the desktop that opens the file. A
    // failed check in a constructor could not stop the test, so the outcome is kept in m_ok and
    // each test begins by verifying ok().
    Session() : m_rom(SampleRom::make(), QStringLiteral("test.smc"))
    {
        m_rom.rom().close();
        m_desktop.show();
        m_ok = QTest::qWaitForWindowExposed(&m_desktop) && m_desktop.openRom(m_rom.path());
    }
    bool ok() const { return m_ok; }
    TestRom &rom() { return m_rom; }
    frmDesktop &desktop() { return m_desktop; }
    QStringList &messages() { return m_rom.messages().texts; }
    // Answers the questions about edits with one of the answers offered: Apply, Discard and
    // Cancel, or only the last two while no image is open.
    void answer(const QString &choice)
    {
        // The recorder takes a button's position, not its caption, so the list must match the
        // buttons in number and order. With an image open Discard is 1 and Cancel 2; with none
        // they are 0 and 1. The list is chosen at the time of this call, so call it after any
        // Close ROM that precedes the question. A choice not offered gives -1.
        QStringList offered{QStringLiteral("Apply"), QStringLiteral("Discard"), QStringLiteral("Cancel")};
        if (!m_desktop.isRomOpen())
            offered.removeFirst();
        m_rom.messages().choice = int(offered.indexOf(choice));
    }

    // Returns the editor itself, not the sub-window around it; that one is the editor's
    // parentWidget(). Calling it for a window already open is allowed: subWindowMarkAndClose opens
    // the stores and then edits them through editStore().
    QWidget *open(const char *key)
    {
        if (!m_desktop.openWindow(QLatin1String(key)))
            qFatal("%s did not open", key);
        return m_desktop.window(QLatin1String(key));
    }
    // Item 12's cost typed as 4321 (0x10E1) in the item window.
    QWidget *editItem()
    {
        // The item list starts at item 1, so index 11 is item 12, while the store and enemy lists
        // below start at 0 and their index is the number itself.
        QWidget *w = open("root|items");
        control<QComboBox>(w, "cbItem")->setCurrentIndex(11);
        control<QLineEdit>(w, "txtCost")->setText(QStringLiteral("4321"));
        return w;
    }
    // Store 3's first slot set to item 77 in the store window.
    QWidget *editStore()
    {
        QWidget *w = open("root|stores");
        // The store has to be chosen before the slot, since the slot box shows the chosen store's
        // goods. Index 77 of the slot's list stands for item 77, and the byte expected in the file
        // after an Apply is 77 as well.
        control<QComboBox>(w, "cmbstores")->setCurrentIndex(3);
        control<QComboBox>(w, "cmbitem1")->setCurrentIndex(77);
        return w;
    }
    // Enemy 4's HP typed as 1234 (0x04D2) on the Stats tab.
    QWidget *editEnemy()
    {
        QWidget *w = open("root|enemies");
        control<QComboBox>(w, "cbEnemy")->setCurrentIndex(4);
        control<QLineEdit>(w, "txtHP")->setText(QStringLiteral("1234"));
        return w;
    }

private:
    // Declared before the desktop and so destroyed after it: the desktop never outlives the
    // fixture that holds its file and records its messages.
    TestRom m_rom;
    frmDesktop m_desktop;
    bool m_ok = false;
};

// A cross-cast from the widget to the interface that editors with unapplied edits implement. A
// window without that interface counts as having none.
bool hasEdits(QWidget *window)
{
    auto *editor = dynamic_cast<UnappliedEdits *>(window);
    return editor && editor->hasUnappliedEdits();
}

// Writes bytes into the file at path in place, as a copy over it does: same inode.
void overwriteInPlace(const QString &path, const QByteArray &contents)
{
    // The word struct is needed here because stat is also the name of the function called below.
    // The empty braces zero the structure.
    struct stat before {
    };
    QVERIFY(::stat(path.toLocal8Bit().constData(), &before) == 0);
    QFile file(path);
    // Truncating an existing file keeps its inode, whereas deleting it and creating it anew, or
    // renaming another file over it, could give a new one. The comparison at the end holds the
    // helper to that, so a reopened image cannot be told from the old one by its inode.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
    file.close();
    struct stat after {
    };
    QVERIFY(::stat(path.toLocal8Bit().constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
}

// The byte array copies the data, so it stays valid after the local vector is gone. Different
// seeds are used where a test needs an image with other contents.
QByteArray sample(std::uint32_t seed)
{
    const std::vector<std::uint8_t> image = SampleRom::make(seed);
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

} // namespace

// Each slot runs once for each row of the _data slot of the same name, or once if there is none,
// and builds its own Session, so no file or window is shared between rows. Where a question is
// expected, the answer is set before the action that raises it, because the recorder replies while
// the action is still running. The checks then cover the message, the windows and the file's
// bytes.
class tst_UnappliedDesktop : public QObject
{
    Q_OBJECT

private slots:
    void closeRomAsks_data();
    void closeRomAsks();
    void paintWindowSavesAsTheSpriteEditorDoes_data();
    void paintWindowSavesAsTheSpriteEditorDoes();
    void quittingAsksAboutUnsavedPaint_data();
    void quittingAsksAboutUnsavedPaint();
    void quittingAsks_data();
    void quittingAsks();
    void nothingAskedWithoutEdits();
    void subWindowMarkAndClose();
    void openingAnotherImageAsks_data();
    void openingAnotherImageAsks();
    void keptWindowsOpenedAgain_data();
    void keptWindowsOpenedAgain();
};

void tst_UnappliedDesktop::closeRomAsks_data()
{
    QTest::addColumn<bool>("enemies"); // the enemy window holds the edit, or the store window
    QTest::addColumn<QString>("answer");
    for (const bool enemies : {true, false}) {
        for (const char *answer : {"Apply", "Discard", "Cancel"})
            QTest::addRow("%s, %s", enemies ? "enemies" : "stores", answer)
                << enemies << QString::fromLatin1(answer);
    }
}

void tst_UnappliedDesktop::closeRomAsks()
{
    QFETCH(bool, enemies);
    QFETCH(QString, answer);
    Session s;
    QVERIFY(s.ok());
    // Taken before anything is typed, so that the comparison at the end also shows that typing
    // alone writes nothing.
    const QByteArray before = s.rom().bytes();
    QWidget *w = enemies ? s.editEnemy() : s.editStore();
    const char *key = enemies ? "root|enemies" : "root|stores";
    // The item window outlives Close ROM, and so do its edits: it is not asked about.
    QWidget *items = s.editItem();

    // File > Close ROM, whose shortcut is Ctrl+C.
    auto *close = s.desktop().findChild<QAction *>(QStringLiteral("mnuClose"));
    QCOMPARE(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    s.answer(answer);
    close->trigger();

    // Two windows hold edits here but only one question may come, the one about the window that
    // Close ROM closes.
    QCOMPARE(s.messages().size(), 1);
    // The question names what is being done: Ctrl+C pressed by habit can be called off.
    const QString question = s.messages().at(0);
    QVERIFY2(question.startsWith(enemies ? QLatin1String("Close ROM: Enemy 4 (")
                                         : QLatin1String("Close ROM: Store 3 (")) &&
                 question.contains(QLatin1String("has changes that are not applied.")),
             qPrintable(question));
    const bool closed = answer != QLatin1String("Cancel");
    QCOMPARE(s.desktop().isRomOpen(), !closed);
    QCOMPARE(s.desktop().window(QLatin1String(key)) != nullptr, !closed);
    // The editor is touched only after Cancel. Once the image is closed its window is gone and
    // this pointer must not be used.
    if (!closed)
        QVERIFY(hasEdits(w));
    // The expected file is the old one with just the applied value put in. Enemy 4's HP 1234 is
    // 0x04D2, stored low byte first as D2 04 from byte 33 of its record; the store's first slot is
    // a single byte, 77.
    QByteArray expected = before;
    if (answer == QLatin1String("Apply")) {
        if (enemies)
            expected.replace(int(EnemyRecord::offsetOf(4) + 33), 2, bytes({0xD2, 0x04}));
        else
            expected[int(mdStore::storeOffset(3))] = char(77);
    }
    // Comparing the whole file also catches stray writes, among them the item's cost: Apply
    // answers for the window asked about, so 4321 must not reach the file.
    QCOMPARE(s.rom().bytes(), expected);
    QCOMPARE(s.desktop().window(QStringLiteral("root|items")), items);
    QVERIFY(hasEdits(items));
}

void tst_UnappliedDesktop::quittingAsks_data()
{
    QTest::addColumn<bool>("romOpen");
    QTest::addColumn<QString>("answer");
    for (const char *answer : {"Apply", "Discard", "Cancel"})
        QTest::addRow("image open, %s", answer) << true << QString::fromLatin1(answer);
    // With no image open, nothing can be applied: only Discard and Cancel are offered.
    for (const char *answer : {"Discard", "Cancel"})
        QTest::addRow("no image open, %s", answer) << false << QString::fromLatin1(answer);
}

void tst_UnappliedDesktop::quittingAsks()
{
    QFETCH(bool, romOpen);
    QFETCH(QString, answer);
    Session s;
    QVERIFY(s.ok());
    const QByteArray before = s.rom().bytes();
    QWidget *items = s.editItem();
    // The item window stays open over Close ROM with its edit, and the check below shows that this
    // raises no question. Only then is the answer set, because the buttons offered depend on
    // whether an image is open.
    if (!romOpen)
        QVERIFY(s.desktop().closeRom());
    QCOMPARE(s.messages(), QStringList());

    s.answer(answer);
    // File > Quit closes the desktop.
    s.desktop().findChild<QAction *>(QStringLiteral("mnuQuit"))->trigger();
    QCOMPARE(s.messages().size(), 1);
    QVERIFY2(s.messages().at(0).startsWith(QLatin1String("Item 12 (")), qPrintable(s.messages().at(0)));
    QCOMPARE(s.messages().at(0).contains(QLatin1String("No ROM is open")), !romOpen);
    // Enter never drops the edits: it applies them, or without an image keeps them.
    const UserMessages::Recorder &asked = s.rom().messages();
    // value() yields an empty caption for a position outside the list, so a missing default button
    // fails the comparison instead of stopping the program.
    QCOMPARE(withoutAccessKey(asked.buttons.value(asked.defaultButton)),
             romOpen ? QStringLiteral("Apply") : QStringLiteral("Cancel"));

    const bool quits = answer != QLatin1String("Cancel");
    QCOMPARE(s.desktop().isVisible(), !quits);
    if (!quits)
        QVERIFY(hasEdits(items));
    // Apply occurs only in a row with the image open. 4321 is 0x10E1, so the file holds E1 and
    // then 10.
    if (answer == QLatin1String("Apply"))
        QCOMPARE(s.rom().bytes(itemCost(12), 2), bytes({0xE1, 0x10}));
    else
        QCOMPARE(s.rom().bytes(), before);
}

void tst_UnappliedDesktop::quittingAsksAboutUnsavedPaint_data()
{
    // The paint window's own question: Save, Discard, Cancel, in the places of the shared
    // question's Apply, Discard, Cancel.
    QTest::addColumn<QString>("answer");
    for (const char *answer : {"Save", "Discard", "Cancel"})
        QTest::newRow(answer) << QString::fromLatin1(answer);
}

void tst_UnappliedDesktop::quittingAsksAboutUnsavedPaint()
{
    QFETCH(QString, answer);
    Session s;
    QVERIFY(s.ok());
    auto *sprites = qobject_cast<frmSpriteEd *>(s.open("root|sprites"));
    QVERIFY(sprites);
    // Sprite 0's top left pixel painted with the colour the pixel does not have.
    const std::uint8_t colour = sprites->sprite().GetPix(0, 0) == 5 ? 6 : 5;
    auto *picture = sprites->findChild<QWidget *>(QStringLiteral("pctMain"));
    QVERIFY(picture);
    // Space on the focused swatch chooses it for the left button, and the left click then paints
    // with it. The point (1, 1) lies inside the block drawn for pixel (0, 0).
    sprites->findChild<QWidget *>(QStringLiteral("pctColors(%1)").arg(colour))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(sprites->hasUnsavedPaint());
    // Read after painting and before the question, so that any difference found later comes from
    // the answer and not from the stroke.
    const QByteArray before = s.rom().bytes();

    // answer() knows only the shared captions. Save stands where Apply does, at position 0, so it
    // is passed on as Apply; looked up as Save it would give -1.
    s.answer(answer == QLatin1String("Save") ? QStringLiteral("Apply") : answer);
    s.desktop().findChild<QAction *>(QStringLiteral("mnuQuit"))->trigger();
    QCOMPARE(s.messages().size(), 1);
    QVERIFY2(s.messages().at(0) == QLatin1String("Sprite 0 has unsaved paint.\n\nSave it before quitting?"),
             qPrintable(s.messages().at(0)));
    const UserMessages::Recorder &asked = s.rom().messages();
    QCOMPARE(asked.buttons.size(), 3);
    QCOMPARE(withoutAccessKey(asked.buttons.value(0)), QStringLiteral("Save"));
    const bool quits = answer != QLatin1String("Cancel");
    QCOMPARE(s.desktop().isVisible(), !quits);
    // Discard must clear the paint just as Save does. The window is read after the desktop has
    // closed, so this relies on closing not destroying it at once.
    QCOMPARE(sprites->hasUnsavedPaint(), !quits);
    if (answer == QLatin1String("Save"))
        QVERIFY(s.rom().bytes() != before);
    else
        QCOMPARE(s.rom().bytes(), before);
}

void tst_UnappliedDesktop::paintWindowSavesAsTheSpriteEditorDoes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("entry"); // of the Tools menu
    QTest::addColumn<QString>("save");  // the window's save button's caption
    QTest::addColumn<QString>("record");
    // The record's name is checked in two places: after "Save " in the undo text, and at the start
    // of the question asked on quitting.
    QTest::newRow("sprite groups") << QStringLiteral("tools|spritegroups")
                                   << QStringLiteral("mnuSpriteGroups") << QStringLiteral("Save Group")
                                   << QStringLiteral("Sprite group 0");
    QTest::newRow("battle sprites") << QStringLiteral("tools|battlesprites")
                                    << QStringLiteral("mnuBattleSprites") << QStringLiteral("Save Sprite")
                                    << QStringLiteral("Battle sprite 1");
}

void tst_UnappliedDesktop::paintWindowSavesAsTheSpriteEditorDoes()
{
    QFETCH(QString, key);
    QFETCH(QString, entry);
    QFETCH(QString, save);
    QFETCH(QString, record);
    Session s;
    QVERIFY(s.ok());
    s.desktop().findChild<QAction *>(entry)->trigger();
    QWidget *window = s.desktop().window(key);
    QVERIFY(window);
    auto *unsaved = dynamic_cast<UnsavedPaint *>(window);
    QVERIFY(unsaved);
    // The desktop marks the sub-window around the editor as modified, not the editor, so the test
    // needs both.
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QVERIFY(sub);
    // The picture's first pixel (frame pixel (0, 0) of the first slot) painted with a colour
    // it does not have.
    QWidget *swatches = nullptr;
    QWidget *picture = nullptr;
    QPoint point;
    int first = 0;
    if (auto *groups = qobject_cast<frmSpriteGroups *>(window)) {
        // A mirrored frame is drawn flipped while frames() keeps it unflipped, so the pixel seen
        // at the slot's left edge is the last of its row. With two columns of 8 pixels that is x =
        // 15; unmirrored it is x = 0.
        first = groups->frames().front().GetPix(
            groups->grouping().frames.front().mirrored() ? groups->grouping().columns * 8 - 1 : 0, 0);
        swatches = control<QWidget>(groups, "pctGroupColors");
        picture = control<QWidget>(groups, "pctGroup");
        point = groups->slotRect(0).topLeft() + QPoint(1, 1);
    } else {
        auto *battle = qobject_cast<frmBattleSprites *>(window);
        QVERIFY(battle && !battle->pixels().empty());
        first = battle->pixels().front();
        swatches = control<QWidget>(battle, "pctBattleColors");
        picture = control<QWidget>(battle, "pctBattle");
        point = QPoint(1, 1);
    }
    // Colour 1 unless the pixel already has it, then 2, so that the stroke changes something.
    const int colour = first == 1 ? 2 : 1;
    // Swatches are 18 pixels wide and the click goes to the middle of one: colour 2 is hit at x =
    // 2 * 18 + 9 = 45.
    const auto paint = [&] {
        QTest::mouseClick(swatches, Qt::LeftButton, {}, QPoint(colour * 18 + 9, 9));
        QTest::mouseClick(picture, Qt::LeftButton, {}, point);
    };
    paint();
    QVERIFY(unsaved->hasUnsavedPaint());
    QVERIFY(sub->isWindowModified());

    // Edit > Apply Changes is the window's save button, by menu and by Ctrl+Return.
    auto *apply = s.desktop().findChild<QAction *>(QStringLiteral("mnuApplyChanges"));
    QVERIFY(apply->isEnabled());
    QCOMPARE(withoutAccessKey(apply->text()), save);
    QVERIFY(apply->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    apply->trigger();
    QVERIFY(!unsaved->hasUnsavedPaint());
    QVERIFY(!sub->isWindowModified());
    QCOMPARE(s.desktop().document()->undoText(), QStringLiteral("Save ") + record);

    // Paint kept across Close ROM is asked about on quitting, in the window's own words: with
    // no image to save it to, only Discard and Cancel.
    QTest::mouseClick(swatches, Qt::LeftButton, {}, QPoint((colour == 1 ? 3 : 4) * 18 + 9, 9));
    QTest::mouseClick(picture, Qt::LeftButton, {}, point);
    QVERIFY(unsaved->hasUnsavedPaint());
    s.desktop().findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!s.desktop().isRomOpen());
    QCOMPARE(s.messages(), QStringList());
    QVERIFY(unsaved->hasUnsavedPaint());
    // Set only now that the image is closed, when Cancel is the second of two buttons and no
    // longer the third of three.
    s.answer(QStringLiteral("Cancel"));
    s.desktop().findChild<QAction *>(QStringLiteral("mnuQuit"))->trigger();
    QCOMPARE(s.messages(), QStringList{record + QStringLiteral(" has unsaved paint.\n\nNo ROM is open to "
                                                               "save it to. Discard it before quitting?")});
    QCOMPARE(withoutAccessKeys(s.rom().messages().buttons), (QStringList{"Discard", "Cancel"}));
    QVERIFY(s.desktop().isVisible());
    QVERIFY(unsaved->hasUnsavedPaint());
}

void tst_UnappliedDesktop::nothingAskedWithoutEdits()
{
    Session s;
    QVERIFY(s.ok());
    // The item and PSI windows stay open over Close ROM while the store and enemy windows go, so
    // both kinds are covered: closing, opening the same file again under the kept windows, and
    // quitting must all pass without a message.
    for (const char *key : {"root|items", "root|stores", "root|psi", "root|enemies"})
        s.open(key);
    s.desktop().findChild<QAction *>(QStringLiteral("mnuClose"))->trigger();
    QVERIFY(!s.desktop().isRomOpen());
    QVERIFY(s.desktop().openRom(s.rom().path()));
    s.desktop().close();
    QVERIFY(!s.desktop().isVisible());
    QCOMPARE(s.messages(), QStringList());
}

void tst_UnappliedDesktop::subWindowMarkAndClose()
{
    Session s;
    QVERIFY(s.ok());
    QWidget *w = s.open("root|stores");
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    // The unmarked state is checked first, so that the mark seen below is known to come from the
    // edit.
    QVERIFY(!sub->isWindowModified());
    s.editStore();
    QVERIFY(sub->isWindowModified());
    QCOMPARE(control<QGroupBox>(w, "frameMain")->title(), QStringLiteral("Stores *"));

    s.answer(QStringLiteral("Cancel"));
    sub->close();
    QCOMPARE(s.messages().size(), 1);
    QVERIFY(sub->isVisible());
    QVERIFY(hasEdits(w));

    s.answer(QStringLiteral("Discard"));
    sub->close();
    QCOMPARE(s.messages().size(), 2);
    // The window may be deleted only when control returns to the event loop. QTRY_VERIFY runs that
    // loop while it waits; a plain QVERIFY could look too early.
    QTRY_VERIFY(!s.desktop().window(QStringLiteral("root|stores")));

    // Applied, the mark goes.
    w = s.editStore();
    // The discarded window is gone, so both pointers have to be fetched again from the newly
    // opened one.
    sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub->isWindowModified());
    control<QPushButton>(w, "cmdApply")->click();
    QVERIFY(!sub->isWindowModified());
    QCOMPARE(int(s.rom().byte(static_cast<std::uint32_t>(mdStore::storeOffset(3)))), 77);
}

void tst_UnappliedDesktop::openingAnotherImageAsks_data()
{
    QTest::addColumn<QString>("answer");
    for (const char *answer : {"Apply", "Discard", "Cancel"})
        QTest::newRow(answer) << QString::fromLatin1(answer);
}

void tst_UnappliedDesktop::openingAnotherImageAsks()
{
    // Another image closes every editor window, so their edits are asked about first.
    QFETCH(QString, answer);
    Session s;
    QVERIFY(s.ok());
    const QByteArray before = s.rom().bytes();
    // The second image lies beside the first under its own path and is made from seed 2. The
    // fixture still refers to the first file, which is where the edits belong.
    const QString other = s.rom().folder() + QStringLiteral("/other.smc");
    std::string error;
    QVERIFY(SampleRom::write(other.toStdString(), error, 2));
    QWidget *items = s.editItem();

    s.answer(answer);
    const bool opened = s.desktop().openRom(other);
    QCOMPARE(s.messages().size(), 1);
    QVERIFY2(s.messages().at(0).startsWith(QLatin1String("Item 12 (")), qPrintable(s.messages().at(0)));
    QCOMPARE(opened, answer != QLatin1String("Cancel"));
    // Cancel must leave the first image open, not merely make openRom return false.
    QCOMPARE(s.desktop().romFile()->path(), (opened ? other : s.rom().path()).toStdString());
    if (opened) {
        QTRY_VERIFY(!s.desktop().window(QStringLiteral("root|items")));
    } else {
        QCOMPARE(s.desktop().window(QStringLiteral("root|items")), items);
        QVERIFY(hasEdits(items));
    }
    // An Apply goes into the image that was open when the item was edited, so it is the first file
    // that is read here although the other one is open by now.
    if (answer == QLatin1String("Apply"))
        QCOMPARE(s.rom().bytes(itemCost(12), 2), bytes({0xE1, 0x10}));
    else
        QCOMPARE(s.rom().bytes(), before);
}

void tst_UnappliedDesktop::keptWindowsOpenedAgain_data()
{
    QTest::addColumn<bool>("psi");     // the PSI window, or the item window
    QTest::addColumn<QString>("file"); // what lies at the image's path when it is opened again
    QTest::addColumn<bool>("kept");    // the edits stay
    // Two windows with four states of the file give eight rows. The plain literals streamed into
    // the QString column are converted by Qt Test's own overload for const char pointers.
    for (const bool psi : {false, true}) {
        const char *window = psi ? "PSI names" : "items";
        QTest::addRow("%s, the same file untouched", window) << psi << "same" << true;
        QTest::addRow("%s, another image copied over, the record alike", window) << psi << "alike" << true;
        QTest::addRow("%s, another image copied over, the record not", window) << psi << "other" << false;
        QTest::addRow("%s, the backup copied back", window) << psi << "backup" << false;
    }
}

void tst_UnappliedDesktop::keptWindowsOpenedAgain()
{
    QFETCH(bool, psi);
    QFETCH(QString, file);
    QFETCH(bool, kept);
    Session s;
    QVERIFY(s.ok());
    const QString path = s.rom().path();
    // The range of bytes on which keeping the edits depends: the edited part of item 12's record,
    // or the whole name table, because the PSI window holds all the names at once.
    const std::uint32_t record = psi ? static_cast<std::uint32_t>(PsiNameTable::kTableOffset)
                                     : static_cast<std::uint32_t>(ItemRecord::offset(12));
    const int size = psi ? PsiNameTable::kTableSize : ItemRecord::kEditedSize;
    QWidget *w = psi ? s.open("root|psi") : s.editItem();
    QLineEdit *box = control<QLineEdit>(w, psi ? "txtNames(0)" : "txtCost");
    // An Apply of this session first, so that the backup holds the record otherwise.
    if (file == QLatin1String("backup")) {
        box->setText(psi ? QStringLiteral("Zapper") : QStringLiteral("999"));
        control<QPushButton>(w, "cmdApply")->click();
        QVERIFY(QFile::exists(path + QStringLiteral(".bak")));
    }
    const QString typed = psi ? QStringLiteral("Glimmer") : QStringLiteral("4321");
    box->setText(typed);

    QVERIFY(s.desktop().closeRom());
    QCOMPARE(s.desktop().window(QLatin1String(psi ? "root|psi" : "root|items")), w);
    QVERIFY(hasEdits(w));
    // The file as the session left it: the edits typed last are not in it, so its record is what
    // the window read.
    const QByteArray left = s.rom().bytes();
    if (file == QLatin1String("alike") || file == QLatin1String("other")) {
        QByteArray image = sample(2);
        QVERIFY(image != left);
        // The other image differs from the one left behind, but its record is replaced with the
        // old one, so that only the record can decide whether the edits stay.
        image.replace(int(record), size, left.mid(int(record), size));
        // Flipping the lowest bit of the record's fourth byte changes it whatever its value, for
        // example 0x10 to 0x11. One differing byte is enough to have the edits dropped.
        if (file == QLatin1String("other"))
            image[int(record) + 3] = char(quint8(image.at(int(record) + 3)) ^ 0x01);
        overwriteInPlace(path, image);
    } else if (file == QLatin1String("backup")) {
        QFile backup(path + QStringLiteral(".bak"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        overwriteInPlace(path, backup.readAll());
    }
    // Taken after the file was overwritten and before it is opened, so the last comparison
    // concerns the opening alone.
    const QByteArray reopened = s.rom().bytes();
    QVERIFY(s.desktop().openRom(path));
    QCOMPARE(s.desktop().window(QLatin1String(psi ? "root|psi" : "root|items")), w);

    if (kept) {
        QCOMPARE(s.messages(), QStringList());
        QCOMPARE(box->text(), typed);
        QVERIFY(hasEdits(w));
        // Applying now shows that the kept window writes to the image opened again, and does so
        // without a question.
        control<QPushButton>(w, "cmdApply")->click();
        QCOMPARE(s.messages(), QStringList());
        // Each byte of the stored name is the letter's character code plus 0x30, so G, 0x47,
        // becomes 0x77 and r, 0x72, becomes 0xA2. A zero follows the seven letters, which makes
        // eight bytes.
        if (psi)
            QCOMPARE(s.rom().bytes(record, 8), bytes({0x77, 0x9C, 0x99, 0x9D, 0x9D, 0x95, 0xA2, 0x00}));
        else
            QCOMPARE(s.rom().bytes(itemCost(12), 2), bytes({0xE1, 0x10}));
    } else {
        QCOMPARE(s.messages().size(), 1);
        const QString message = s.messages().at(0);
        QVERIFY2(message.startsWith(psi ? QLatin1String("The PSI names") : QLatin1String("Item 12 (")) &&
                     message.contains(QLatin1String("dropped")),
                 qPrintable(message));
        QVERIFY(!hasEdits(w));
        // It is not enough that the window reports no edits: the typed text must have left the box
        // too.
        QVERIFY(box->text() != typed);
        QCOMPARE(s.rom().bytes(), reopened); // reading again wrote nothing
    }
}

// The .moc file has to be included after the class, because a Q_OBJECT class declared in a source
// file gets its meta-object code from there.
QTEST_DESIGN_FONT_MAIN(tst_UnappliedDesktop)
#include "tst_unapplied.moc"

// Undo and redo from the desktop's Edit menu and keys, over the real windows.
#include "shell/frmDesktop.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each test makes its own Session, so no undo history passes from one test to the next; the
// settings folder is what they share.
class tst_Undo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysUndoAndRedoAnApply();
    void menuTextsNameTheStep();
    void refusedUndoSaysWhy();
    void historyBelongsToOneImage();

private:
    // Lives as long as the test object, so the redirected settings have a folder for the whole
    // run, and it is removed afterwards.
    QTemporaryDir m_settings;
};

namespace
{

// Item records are 39 bytes long, and the cost lies 26 bytes into one: 0x155200 + 468 + 26 =
// 0x1553EE, the low byte of a two-byte value.
constexpr std::uint32_t kItem12Cost = 0x155200 + 39 * 12 + 26;

QAction *action(frmDesktop &desktop, const char *name)
{
    return desktop.findChild<QAction *>(QLatin1String(name));
}

// Item 12's cost set to `cost` and applied in the item window.
void applyCost(QWidget *items, const QString &cost)
{
    items->findChild<QComboBox *>(QStringLiteral("cbItem"))->setCurrentIndex(11);
    items->findChild<QLineEdit *>(QStringLiteral("txtCost"))->setText(cost);
    items->findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
}

QByteArray cost(TestRom &rom)
{
    return rom.bytes(kItem12Cost, 2);
}

// The image is declared first, so it is destroyed after the desktop that uses it. Opening is a
// separate call whose result the test can check, which a constructor could not return.
struct Session {
    TestRom rom;
    frmDesktop desktop;
    Session()
    {
        rom.rom().close();
        desktop.show();
    }
    bool open() { return QTest::qWaitForWindowExposed(&desktop) && desktop.openRom(rom.path()); }
};

} // namespace

void tst_Undo::initTestCase()
{
    // Has to run before the first desktop is built, so that settings stored in the native user
    // scope go to the temporary folder and the user's own are neither read nor changed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_Undo::keysUndoAndRedoAnApply()
{
    Session s;
    QVERIFY(s.open());
    QVERIFY(s.desktop.openWindow(QStringLiteral("root|items")));
    QWidget *items = s.desktop.window(QStringLiteral("root|items"));
    const QByteArray before = s.rom.bytes();
    applyCost(items, QStringLiteral("4660"));
    // 4660 is 0x1234, stored low byte first as 34 12. The length is given explicitly, so the array
    // does not depend on a terminator.
    QCOMPARE(cost(s.rom), QByteArray("\x34\x12", 2));
    const QByteArray after = s.rom.bytes();

    // The keys reach the Edit menu from the window's selector (a text box keeps Ctrl+Z for
    // its own text, as text boxes do).
    auto *selector = items->findChild<QComboBox *>(QStringLiteral("cbItem"));
    selector->setFocus();
    // Key events start at the widget with the focus, so the test waits until the selector really
    // has it before sending Ctrl+Z.
    QTRY_VERIFY(selector->hasFocus());
    QTest::keyClick(selector, Qt::Key_Z, Qt::ControlModifier);
    // Compares the entire image, so undo must restore every byte the Apply changed and touch no
    // other.
    QCOMPARE(s.rom.bytes(), before);
    // The window shows the record as the file holds it again.
    QCOMPARE(items->findChild<QLineEdit *>(QStringLiteral("txtCost"))->text(),
             QString::number(quint8(before[int(kItem12Cost)]) | quint8(before[int(kItem12Cost) + 1]) << 8));
    QTest::keyClick(selector, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(s.rom.bytes(), after);
    QTest::keyClick(selector, Qt::Key_Z, Qt::ControlModifier);
    // The second undo exists to give this key something to redo: Ctrl+Shift+Z must do the same as
    // Ctrl+Y did above.
    QTest::keyClick(selector, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.rom.bytes(), after);
    QCOMPARE(items->findChild<QLineEdit *>(QStringLiteral("txtCost"))->text(), QStringLiteral("4660"));
    QVERIFY(s.rom.messages().texts.isEmpty());
}

void tst_Undo::menuTextsNameTheStep()
{
    Session s;
    QVERIFY(s.open());
    auto *menu = s.desktop.findChild<QMenu *>(QStringLiteral("mnuEdit"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Edit"));
    QAction *undo = action(s.desktop, "mnuUndo");
    QAction *redo = action(s.desktop, "mnuRedo");
    QVERIFY(undo && redo && menu->actions().contains(undo) && menu->actions().contains(redo));
    // Opening an image is not a step, so both actions start disabled.
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                     QKeySequence(QStringLiteral("Ctrl+Y"))}));

    QVERIFY(s.desktop.openWindow(QStringLiteral("root|items")));
    applyCost(s.desktop.window(QStringLiteral("root|items")), QStringLiteral("99"));
    // Takes the part of the list entry after its last ": ", so an entry of the form "12: Name"
    // gives "Name", and the expected menu text does not depend on the name in the sample image.
    const QString item = s.desktop.window(QStringLiteral("root|items"))
                             ->findChild<QComboBox *>(QStringLiteral("cbItem"))
                             ->itemText(11)
                             .section(QStringLiteral(": "), -1);
    QVERIFY(undo->isEnabled());
    // Removes the access key marker before comparing. text() returns a copy, so the action's own
    // caption is unchanged.
    QCOMPARE(undo->text().remove(QLatin1Char('&')), QStringLiteral("Undo Apply to Item 12 (%1)").arg(item));
    undo->trigger();
    QCOMPARE(redo->text().remove(QLatin1Char('&')), QStringLiteral("Redo Apply to Item 12 (%1)").arg(item));
}

void tst_Undo::refusedUndoSaysWhy()
{
    Session s;
    QVERIFY(s.open());
    QVERIFY(s.desktop.openWindow(QStringLiteral("root|items")));
    applyCost(s.desktop.window(QStringLiteral("root|items")), QStringLiteral("4660"));
    // Another program changes the bytes the step left.
    s.rom.poke(kItem12Cost, {0x01, 0x02});
    // Taken after the other program's write: a refused undo must leave 01 02 in place, neither
    // restoring the old cost nor writing 34 12 back.
    const QByteArray changed = s.rom.bytes();
    action(s.desktop, "mnuUndo")->trigger();
    QCOMPARE(s.rom.bytes(), changed);
    QCOMPARE(s.rom.messages().texts.size(), 1);
    QVERIFY2(s.rom.messages().texts.first().contains(QLatin1String("changed in the file since")),
             qPrintable(s.rom.messages().texts.first()));
    QVERIFY(action(s.desktop, "mnuUndo")->isEnabled()); // the step is still there
}

void tst_Undo::historyBelongsToOneImage()
{
    Session s;
    QVERIFY(s.open());
    QVERIFY(s.desktop.openWindow(QStringLiteral("root|items")));
    applyCost(s.desktop.window(QStringLiteral("root|items")), QStringLiteral("4660"));
    QAction *undo = action(s.desktop, "mnuUndo");
    QVERIFY(undo->isEnabled());

    // Close ROM and Open ROM of the same, unchanged image keep it.
    s.desktop.closeRom();
    QVERIFY(s.desktop.openRom(s.rom.path()));
    QVERIFY(undo->isEnabled());
    // Changed while closed: gone.
    s.desktop.closeRom();
    // Offset 0x200 is far from item 12's cost, so the bytes of the step itself are still as it
    // left them. The history goes all the same, because a change anywhere in the image while it is
    // closed ends it.
    s.rom.poke(0x200, {0x77});
    QVERIFY(s.desktop.openRom(s.rom.path()));
    QVERIFY(!undo->isEnabled());

    // Another image starts afresh.
    QVERIFY(s.desktop.openWindow(QStringLiteral("root|items")));
    applyCost(s.desktop.window(QStringLiteral("root|items")), QStringLiteral("1"));
    QVERIFY(undo->isEnabled());
    const QString other = s.rom.folder() + QStringLiteral("/other.smc");
    // The copy is byte for byte the image being left, so equal contents under another path do not
    // carry the history over.
    QVERIFY(QFile::copy(s.rom.path(), other));
    QVERIFY(s.desktop.openRom(other));
    QVERIFY(!undo->isEnabled());
}

// Supplies main(); the moc output follows because the Q_OBJECT class is defined in this source
// file.
QTEST_DESIGN_FONT_MAIN(tst_Undo)
#include "tst_undo.moc"

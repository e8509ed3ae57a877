/*
 * Tests the main window from outside: actions are triggered, keys pressed, nodes clicked and files
 * dropped, and the checks read titles, menus, window lists and the bytes on disk. Each test builds
 * its own frmDesktop, usually beside a TestRom, and finds widgets by object name. Modal dialogs
 * block the call that opens them, so the helpers queue the answer first and let it run inside the
 * dialog's own event loop. Where loads are counted, Stub factories are registered before the
 * window concerned is opened. The recent list in the settings is shared state, which init() clears
 * before each test.
 */
#include "rom/Patch.h"
#include "shell/RecentRoms.h"
#include "shell/frmDesktop.h"
#include "shell/frmMain.h"
#include "tests/fixtures/Captions.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"
#include "tools/SampleRom.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOption>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// Answers the desktop's file dialog once it shows: picks a file, or cancels with an empty
// path. Records what the dialog looked like.
struct DialogAnswer {
    QString title;
    QStringList filters;
    QString selectedFilter;
    // Stays false if no dialog ever came up. The callers check it first, because the other fields
    // are then merely empty.
    bool shown = false;
};

// Has to be called before the dialog is opened: the action does not return until the dialog
// closes, so nothing after it could answer. The timer goes on firing inside the dialog's event
// loop. The answer is written through the reference, so seen must live until the dialog is done.
void answerFileDialog(frmDesktop &desktop, const QString &path, DialogAnswer &seen)
{
    // Owned by the desktop, so a timer whose dialog never shows goes away with the window.
    auto *poll = new QTimer(&desktop);
    poll->setInterval(10);
    // The path is captured by value, since callers pass temporaries such as QString(). Giving poll
    // as the context ends the connection with the timer.
    QObject::connect(poll, &QTimer::timeout, poll, [&desktop, path, &seen, poll] {
        auto *dialog = desktop.findChild<QFileDialog *>(QStringLiteral("cdMain"));
        // The dialog may not exist yet, or may exist without being on screen. In both cases the
        // next tick, 10 ms later, looks again.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is answered, so that no later tick answers a second time. The
        // timer is inside its own signal here, so it is deleted later and not on the spot.
        poll->stop();
        poll->deleteLater();
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        QVERIFY(dialog->isModal());
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            // Typed into the name box, as a user may do.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The name box is a child of Qt's own file dialog, found by the object name Qt gives
            // it. A native dialog of the platform would have no such child.
            QVERIFY(name);
            name->setText(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object. It closes the dialog, and the blocked action goes on.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll->start();
}

// Gives null when there is no action of that name. windowMenu() relies on this to find the end of
// the numbered window entries.
QAction *action(frmDesktop &desktop, const char *name)
{
    return desktop.findChild<QAction *>(QLatin1String(name));
}

// Names the widgets inside the sub-windows, not the frames around them.
QStringList openWindows(frmDesktop &desktop)
{
    QStringList names;
    for (QMdiSubWindow *sub : desktop.mdiArea()->subWindowList())
        names << sub->widget()->objectName();
    // Sorted, so that a comparison does not depend on the order in which the windows were opened.
    names.sort();
    return names;
}

// A stand-in editor for a key, counting how often it was loaded.
struct Stub {
    int loads = 0;
    // The closure keeps this and the bare name pointer. The Stub must therefore exist whenever the
    // desktop may call the factory, and the name should be a string literal.
    std::function<QWidget *()> factory(const char *name)
    {
        return [this, name] {
            ++loads;
            auto *w = new QWidget;
            // openWindows() reports this name, so a stub shows up in the list just as the editor
            // it replaces would.
            w->setObjectName(QLatin1String(name));
            w->setFixedSize(200, 100);
            return w;
        };
    }
};

// Runs an action that shows a modal box, and returns the box's text once it has shown
// (closing it).
QString boxText(frmDesktop &desktop, const char *actionName, const char *boxName)
{
    QString text;
    // Queued before the action is triggered, because trigger() returns only after the box has
    // closed. The lambda runs in the box's event loop and fills text while this function waits
    // below.
    QTimer::singleShot(0, &desktop, [&desktop, &text, boxName] {
        // The timer may fire before the box has been built or shown, so both steps wait for their
        // condition instead of testing it once.
        QTRY_VERIFY(desktop.findChild<QDialog *>(QLatin1String(boxName)));
        auto *box = desktop.findChild<QDialog *>(QLatin1String(boxName));
        QTRY_VERIFY(box->isVisible());
        QVERIFY(box->isModal());
        text = box->findChild<QLabel *>(QStringLiteral("lblText"))->text();
        // Clicking Close ends the box's event loop. Without it trigger() would not return. The
        // text is read before this, while the label surely exists.
        box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
    });
    action(desktop, actionName)->trigger();
    return text;
}

// Reads the path from the entry's data and not from its caption, which carries a number, an access
// key and native separators.
QStringList recentMenu(frmDesktop &desktop)
{
    QStringList paths;
    for (QAction *entry : desktop.findChild<QMenu *>(QStringLiteral("mnuRecent"))->actions())
        paths << entry->data().toString();
    return paths;
}

// Gives null when the hint has no button of that name, which is how hintEntries() knows where to
// stop.
QPushButton *hintButton(frmDesktop &desktop, const QString &name)
{
    return desktop.findChild<QWidget *>(QStringLiteral("EmptyDesktop"))->findChild<QPushButton *>(name);
}

QStringList hintEntries(frmDesktop &desktop)
{
    QStringList tips;
    // Counts up from cmdRecent(0) until a number has no button, so the buttons must be numbered
    // without gaps. With two entries it reads 0 and 1 and stops at 2.
    for (int i = 0; QPushButton *entry = hintButton(desktop, QStringLiteral("cmdRecent(%1)").arg(i)); ++i)
        tips << entry->toolTip();
    return tips;
}

// Sends one real mouse click to a node. The node must be laid out and its parents expanded, or it
// has no rectangle to aim at.
void click(frmMain *navigator, const char *key)
{
    QTreeWidgetItem *item = navigator->node(QLatin1String(key));
    QVERIFY(item);
    QTreeWidget *tree = navigator->tree();
    const QRect rect = tree->visualItemRect(item);
    // visualItemRect() counts in the viewport's coordinates, so the click goes to the viewport and
    // not to the tree around it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Qt Test finds the private slots by itself: initTestCase() runs once, init() before each test and
// each data row, and a slot ending in _data fills the table of the test it is named after. The
// tests run in the order they are declared, so a new one needs a line here as well as a body.
class tst_Desktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsEmpty();
    void openThroughDialog();
    void cancelledDialogChangesNothing();
    void refusedFiles();
    void wrongTitleAsksFirst();
    void navigatorTree();
    void nodeClicks();
    void closeRomUnloadsNavigatorEnemiesAndStores();
    void shortcuts();
    void secondOpenSwitchesFiles();
    void enterOpensAnEditorWithItsFocusDrawn_data();
    void enterOpensAnEditorWithItsFocusDrawn();
    void oneEscapeLeavesTheMenuBar();
    void editorsOpenWithTheFocusOnTheirChooser_data();
    void editorsOpenWithTheFocusOnTheirChooser();
    void titleNamesTheOpenFile();
    void recentRoms();
    void recentRomMissing();
    void emptyDesktopHint();
    void dropOpens_data();
    void dropOpens();
    void quitAndMnemonics();
    void everyMenuEntryHasAnAccessKey();
    void windowMenu();
    void helpMenu();
    void statusBarShowsWrites();

private:
    // A member, so the folder lasts as long as the test object. Its destructor removes the folder
    // and the settings in it.
    QTemporaryDir m_settings;
};

void tst_Desktop::initTestCase()
{
    // The recent ROMs live in the settings: here, a folder of this run's own.
    QVERIFY(m_settings.isValid());
    // setPath() does not affect QSettings objects that already exist, so this is done before the
    // first desktop is built. Both formats are set so that either way of opening the settings ends
    // in the folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

void tst_Desktop::init()
{
    // A desktop reads the list its predecessor saved. Without this, recentRoms() would not find
    // its menu disabled at the start, and dropOpens() would find more than its one file.
    QSettings(QStringLiteral("Oxwing"), QStringLiteral("Oxwing")).clear();
}

void tst_Desktop::startsEmpty()
{
    frmDesktop desktop;
    QCOMPARE(desktop.windowTitle(), QString("Oxwing .3 Desktop"));
    QVERIFY(!desktop.isRomOpen());
    QVERIFY(openWindows(desktop).isEmpty());
    auto *menu = desktop.findChild<QMenu *>(QStringLiteral("mnuFile"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QString("&File"));
    // The access key is taken out before comparing, so this check does not depend on which letter
    // is underlined.
    QCOMPARE(withoutAccessKey(action(desktop, "mnuOpen")->text()), QString("Open ROM"));
    QCOMPARE(action(desktop, "mnuOpen")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(withoutAccessKey(action(desktop, "mnuClose")->text()), QString("Close ROM"));
    QCOMPARE(action(desktop, "mnuClose")->shortcut(), QKeySequence("Ctrl+C"));
    // Close ROM before any Open ROM does nothing and shows nothing.
    UserMessages::Recorder messages;
    UserMessages::setRecorder(&messages);
    action(desktop, "mnuClose")->trigger();
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(openWindows(desktop).isEmpty());
    // The recorder is a local variable, so the pointer to it is taken back before it goes out of
    // scope.
    UserMessages::setRecorder(nullptr);
}

void tst_Desktop::openThroughDialog()
{
    TestRom rom;
    frmDesktop desktop;
    DialogAnswer seen;
    // Armed first: the trigger on the next line does not return until the dialog has been
    // answered.
    answerFileDialog(desktop, rom.path(), seen);
    action(desktop, "mnuOpen")->trigger();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QString("Open ROM"));
    QCOMPARE(seen.filters.value(0), QString("Earthbound ROMs (*.smc *.sfc)"));
    QCOMPARE(seen.selectedFilter, QString("Earthbound ROMs (*.smc *.sfc)"));
    QVERIFY(desktop.isRomOpen());
    QCOMPARE(desktop.statusBar()->currentMessage(),
             QString("Opened ") + QDir::toNativeSeparators(QFileInfo(rom.path()).absoluteFilePath()));
    // The stored path is absolute with forward slashes. Only the message above turns it into the
    // platform's own separators.
    QCOMPARE(QString::fromStdString(desktop.romFile()->path()), QFileInfo(rom.path()).absoluteFilePath());
    QCOMPARE(openWindows(desktop), QStringList{"frmMain"});
    frmMain *navigator = desktop.navigator();
    // The navigator is a sub-window of the desktop and not a window of its own, so its parent is
    // the MDI frame.
    QVERIFY(qobject_cast<QMdiSubWindow *>(navigator->parentWidget()));
    QCOMPARE(navigator->windowTitle(), QString("Oxwing .3"));
    QVERIFY(rom.messages().texts.isEmpty());
}

void tst_Desktop::cancelledDialogChangesNothing()
{
    frmDesktop desktop;
    DialogAnswer seen;
    // The empty path makes the helper reject the dialog.
    answerFileDialog(desktop, QString(), seen);
    action(desktop, "mnuOpen")->trigger();
    QVERIFY(seen.shown);
    QVERIFY(!desktop.isRomOpen());
    QVERIFY(openWindows(desktop).isEmpty());
}

void tst_Desktop::refusedFiles()
{
    UserMessages::Recorder messages;
    UserMessages::setRecorder(&messages);
    QTemporaryDir dir;
    QFile shortFile(dir.filePath("short.smc"));
    QVERIFY(shortFile.open(QIODevice::WriteOnly));
    // 0x1000 is 4096 bytes, far less than a sample image: the tests write as far in as offset
    // 0x155228.
    shortFile.write(QByteArray(0x1000, '\0'));
    // Closing flushes the bytes, so the desktop finds the file at its full 4096 bytes.
    shortFile.close();
    frmDesktop desktop;
    // Three ways to fail: no such file, a folder instead of a file, and a file that is too short.
    // Each has to give exactly one message that names the path.
    for (const QString &path : {dir.filePath("missing.smc"), dir.path(), shortFile.fileName()}) {
        // Emptied for each path, so that the count of 1 below belongs to this refusal alone.
        messages.texts.clear();
        QVERIFY(!desktop.openRom(path));
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(QDir::toNativeSeparators(path)),
                 qPrintable(messages.texts.first()));
        QVERIFY(!desktop.isRomOpen());
        QVERIFY(openWindows(desktop).isEmpty());
    }
    UserMessages::setRecorder(nullptr);
}

void tst_Desktop::wrongTitleAsksFirst()
{
    std::vector<std::uint8_t> image = SampleRom::make();
    // Writes ten characters and no terminator. The desktop must quote this very text in its
    // question.
    std::copy_n("OTHER GAME", 10, image.begin() + 0x101C0);
    for (const bool answer : {false, true}) {
        // A fresh file for each round, so the second answer does not meet anything the first one
        // left.
        TestRom rom(image);
        // The fixture holds the image open itself. It lets go here, so that the desktop is the one
        // to open it.
        rom.rom().close();
        rom.messages().answer = answer;
        frmDesktop desktop;
        // The reply decides everything below: with false, openRom() returns false and no window
        // appears; with true, it returns true and the navigator is the one window. The question is
        // asked once in both rounds.
        QCOMPARE(desktop.openRom(rom.path()), answer);
        QCOMPARE(rom.messages().texts.size(), 1);
        QVERIFY(rom.messages().texts.first().contains("OTHER GAME"));
        QCOMPARE(desktop.isRomOpen(), answer);
        QCOMPARE(openWindows(desktop).size(), answer ? 1 : 0);
    }
}

void tst_Desktop::navigatorTree()
{
    TestRom rom;
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    frmMain *navigator = desktop.navigator();
    QTreeWidget *tree = navigator->findChild<QTreeWidget *>(QStringLiteral("tvMain"));
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QString("Oxwing .3"));
    QVERIFY(root->isExpanded());
    const QStringList texts = {"Enemies", "Items", "Stores", "PSI", "Sprites"};
    const QStringList keys = {"root|enemies", "root|items", "root|stores", "root|psi", "root|sprites"};
    QCOMPARE(root->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(root->child(i)->text(0), texts[i]);
        // Both ways to a node must give the same item: by key, as the desktop addresses it, and by
        // position under the root.
        QCOMPARE(navigator->node(keys[i]), root->child(i));
    }
    // The Items branch shows the open present while selected.
    const QIcon items = navigator->node("root|items")->icon(0);
    // Icons cannot be compared directly, so each mode is drawn at 16 pixels and the images are
    // compared.
    QVERIFY(items.pixmap(16, QIcon::Normal).toImage() != items.pixmap(16, QIcon::Selected).toImage());
    const QIcon stores = navigator->node("root|stores")->icon(0);
    QCOMPARE(stores.pixmap(16, QIcon::Normal).toImage(), stores.pixmap(16, QIcon::Selected).toImage());
    // This is the navigator's own status bar. The desktop has another, which shows what was opened
    // or written.
    auto *hello = navigator->findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->findChild<QLabel *>();
    QCOMPARE(hello->text(), QString("Hello"));
}

void tst_Desktop::nodeClicks()
{
    TestRom rom;
    frmDesktop desktop;
    Stub items, stores;
    // The factories are set before any window is opened, so the counts cover each load from the
    // first on.
    desktop.setWindowFactory("root|items", items.factory("frmItems"));
    desktop.setWindowFactory("root|stores", stores.factory("frmStore"));
    // The tree has to be shown for its nodes to have places that click() can aim at.
    desktop.show();
    QVERIFY(desktop.openRom(rom.path()));
    frmMain *navigator = desktop.navigator();

    click(navigator, "root|items");
    QCOMPARE(items.loads, 0); // the first click only selects
    click(navigator, "root|stores");
    click(navigator, "root|items");
    // A node opens when it is clicked while it is also the node clicked last. The clicks so far
    // were items, stores, items: each followed a different node, so each only selected.
    QCOMPARE(items.loads + stores.loads, 0);
    // The second click in a row on items, and so the one that opens it.
    click(navigator, "root|items");
    QCOMPARE(items.loads, 1);
    QCOMPARE(openWindows(desktop), (QStringList{"frmItems", "frmMain"}));
    click(navigator, "root|items"); // shown again, not loaded again
    QCOMPARE(items.loads, 1);
    for (int i = 0; i < 3; ++i)
        click(navigator, "root");
    // Still items and the navigator: the root has no window, however often it is clicked.
    QCOMPARE(openWindows(desktop).size(), 2);

    // A double click is two clicks: it opens a node that was not selected before.
    click(navigator, "root");
    // The click on the root has made it the node clicked last, so the stores node starts out as
    // not selected.
    const QRect storesRect = navigator->tree()->visualItemRect(navigator->node("root|stores"));
    // What a window system delivers for a double click: press, release, press, double click, release.
    QWidget *viewport = navigator->tree()->viewport();
    // The first click selects the node and the second opens it. The double click event that comes
    // with the second must not open it once more, so the count below is exactly 1.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, storesRect.center());
    QTest::mousePress(viewport, Qt::LeftButton, {}, storesRect.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, storesRect.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, storesRect.center());
    QCOMPARE(stores.loads, 1);
    desktop.window("root|stores")->parentWidget()->close();
    // A closed window is deleted by a posted event, and no event loop is running here to deliver
    // it. Sending it now makes window() give null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!desktop.window("root|stores"));
    // Set back to 0, so the next check again expects 1 for a single load.
    stores.loads = 0;
    // Enter opens the current branch from the keyboard.
    navigator->tree()->setCurrentItem(navigator->node("root|stores"));
    // A single press is enough and loads the window once.
    QTest::keyClick(navigator->tree(), Qt::Key_Return);
    QCOMPARE(stores.loads, 1);
    desktop.window("root|stores")->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stores.loads = 0;
    // Makes the root the node clicked last, so that the next click on stores selects it without
    // opening it.
    click(navigator, "root");

    // The remembered key outlives the navigator: after Close ROM and Open ROM one click on
    // the node clicked last opens its window.
    click(navigator, "root|stores");
    desktop.closeRom();
    QVERIFY(desktop.openRom(rom.path()));
    // Opening the file again does not open the window by itself. It takes the click that follows.
    QCOMPARE(stores.loads, 0);
    // The navigator is fetched anew, since closeRom() removed the one the local pointer refers to.
    click(desktop.navigator(), "root|stores");
    QCOMPARE(stores.loads, 1);
}

void tst_Desktop::closeRomUnloadsNavigatorEnemiesAndStores()
{
    TestRom rom;
    frmDesktop desktop;
    Stub enemies, stores, items, psi, sprites;
    desktop.setWindowFactory("root|enemies", enemies.factory("frmEnemies"));
    desktop.setWindowFactory("root|stores", stores.factory("frmStore"));
    desktop.setWindowFactory("root|items", items.factory("frmItems"));
    desktop.setWindowFactory("root|psi", psi.factory("frmPSINames"));
    desktop.setWindowFactory("root|sprites", sprites.factory("frmSpriteEd"));
    QVERIFY(desktop.openRom(rom.path()));
    for (const char *key : {"root|enemies", "root|stores", "root|items", "root|psi", "root|sprites"})
        QVERIFY(desktop.openWindow(QLatin1String(key)));
    // Five editors and the navigator.
    QCOMPARE(openWindows(desktop).size(), 6);
    action(desktop, "mnuClose")->trigger();
    QVERIFY(!desktop.isRomOpen());
    QVERIFY(!desktop.document()->isOpen());
    // Three of the six go: the navigator, the enemies and the stores. The other three stay open
    // although there is no document behind them.
    QCOMPARE(openWindows(desktop), (QStringList{"frmItems", "frmPSINames", "frmSpriteEd"}));
    // No deferred deletes are sent here, as the tests that close a window by hand do. closeRom()
    // must have dropped these windows by the time it returns.
    QVERIFY(!desktop.window("root|enemies"));
    QVERIFY(!desktop.window("root|stores"));
    action(desktop, "mnuClose")->trigger(); // again: nothing
    QCOMPARE(openWindows(desktop).size(), 3);
    // Open ROM after Close ROM builds the navigator anew; the editors that stayed show this
    // same file, so they stay. (Another image closes them: see editorsOpenWith....)
    QVERIFY(desktop.openRom(rom.path()));
    QCOMPARE(openWindows(desktop), (QStringList{"frmItems", "frmMain", "frmPSINames", "frmSpriteEd"}));
    QVERIFY(desktop.openWindow("root|items"));
    // openWindow() found the window that had stayed and did not call the factory, so the count is
    // still 1.
    QCOMPARE(items.loads, 1);
}

void tst_Desktop::shortcuts()
{
    TestRom rom;
    frmDesktop desktop;
    desktop.show();
    // Shortcuts work in the active window, so the key has to wait for that.
    QVERIFY(QTest::qWaitForWindowActive(&desktop));
    DialogAnswer seen;
    answerFileDialog(desktop, rom.path(), seen);
    // Blocks while the dialog is open, just as triggering the action does, so the answer was armed
    // before it.
    QTest::keyClick(&desktop, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(seen.shown);
    QVERIFY(desktop.isRomOpen());
    // The offscreen platform does not give the focus back after a dialog, as a desktop does.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    desktop.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desktop));
    desktop.navigator()->tree()->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "tvMain");
    // Ctrl+C closes the ROM and does not copy, even with the focus in the tree.
    QTest::keyClick(&desktop, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!desktop.isRomOpen());
    QVERIFY(!desktop.navigator());
}

void tst_Desktop::secondOpenSwitchesFiles()
{
    TestRom first(1);
    TestRom second(2);
    frmDesktop desktop;
    QVERIFY(desktop.openRom(first.path()));
    // Kept for the comparison alone. The object may be gone after the second openRom(), so nothing
    // may be read through it.
    RomFile *before = desktop.romFile();
    frmMain *navigator = desktop.navigator();
    QVERIFY(desktop.openRom(second.path()));
    QVERIFY(desktop.romFile() != before);
    QCOMPARE(QString::fromStdString(desktop.romFile()->path()), QFileInfo(second.path()).absoluteFilePath());
    QCOMPARE(desktop.navigator(), navigator); // still loaded: not rebuilt
    // The write has to land in the second file: its byte is read back on the next line.
    QVERIFY(desktop.romFile()->write(0x155227, 0x42));
    QCOMPARE(int(second.byte(0x155227)), 0x42);
    QVERIFY(int(first.byte(0x155227)) != 0x42 || first.bytes() == second.bytes());
}

void tst_Desktop::enterOpensAnEditorWithItsFocusDrawn_data()
{
    // Both tests use the same rows, so an editor added to the table is tested in both ways of
    // opening.
    editorsOpenWithTheFocusOnTheirChooser_data();
}

void tst_Desktop::enterOpensAnEditorWithItsFocusDrawn()
{
    // Opened from the keyboard, an editor's chooser takes the keys and is drawn so: the style
    // sees it has the focus and that the keyboard moved it, which is when it draws the frame.
    QFETCH(QString, key);
    QFETCH(QString, field);
    TestRom rom;
    frmDesktop desktop;
    desktop.show();
    // There is no application focus widget until the window is active, and the checks below ask
    // for that widget.
    QVERIFY(QTest::qWaitForWindowActive(&desktop));
    QVERIFY(desktop.openRom(rom.path()));
    frmMain *navigator = desktop.navigator();
    QVERIFY(navigator);
    navigator->tree()->setFocus();
    navigator->tree()->setCurrentItem(navigator->node(key));
    QTest::keyClick(navigator->tree(), Qt::Key_Return);
    QWidget *window = desktop.window(key);
    QVERIFY(window);
    // The focus may arrive through later events, so this waits for it. The object name tells
    // whether it went to the right field.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == field);
    QWidget *chooser = QApplication::focusWidget();
    QStyleOption option;
    // initFrom() collects the state the style would be given when painting. It takes the keyboard
    // flag from the top-level window and not from the chooser.
    option.initFrom(chooser);
    QVERIFY(option.state & QStyle::State_HasFocus);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    // And it is drawn otherwise than it would be without its frame.
    const QImage framed = chooser->grab().toImage();
    // The attribute belongs to the top-level window, so it is cleared on the desktop. The first
    // picture had to be taken before this.
    desktop.setAttribute(Qt::WA_KeyboardFocusChange, false);
    // Only a combo box is compared as a picture. For another kind of chooser the two state flags
    // above are the check.
    if (qobject_cast<QComboBox *>(chooser))
        QVERIFY(chooser->grab().toImage() != framed);
}

void tst_Desktop::oneEscapeLeavesTheMenuBar()
{
    // Alt+E opens the Edit menu (and so does a click); one Esc closes it and the keys go back
    // to the field that had them, not to the menu bar.
    TestRom rom;
    frmDesktop desktop;
    desktop.show();
    QVERIFY(QTest::qWaitForWindowActive(&desktop));
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "cbItem");
    QWidget *field = QApplication::focusWidget();
    auto *edit = desktop.findChild<QMenu *>(QStringLiteral("mnuEdit"));
    QVERIFY(edit);
    // Once by key and once by mouse, on the same desktop. The second round also shows that the
    // first left the menu bar in working order.
    for (const bool byKey : {true, false}) {
        if (byKey)
            QTest::keyClick(field, Qt::Key_E, Qt::AltModifier);
        else
            QTest::mouseClick(desktop.menuBar(), Qt::LeftButton, {},
                              desktop.menuBar()->actionGeometry(edit->menuAction()).center());
        QTRY_VERIFY(edit->isVisible());
        // An open popup gets the keys, so the Esc sent to the menu below goes where a user's
        // would.
        QCOMPARE(QApplication::activePopupWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        // The window's keys go to the field again (in a window system, the window is active
        // again as the menu goes), and nothing of the bar is lit.
        QTRY_COMPARE(desktop.focusWidget(), field);
        // The focus and the lit title are two things: the bar could lose the first and still show
        // a title as active.
        QVERIFY(!desktop.menuBar()->hasFocus());
        QVERIFY(!desktop.menuBar()->activeAction());
    }
}

void tst_Desktop::editorsOpenWithTheFocusOnTheirChooser_data()
{
    // The key is the node's key in the tree, which openWindow() takes as well. The field is the
    // object name of the widget that should have the focus.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::newRow("items") << "root|items"
                           << "cbItem";
    QTest::newRow("stores") << "root|stores"
                            << "cmbstores";
    QTest::newRow("psi") << "root|psi"
                         << "txtNames(0)";
    QTest::newRow("enemies") << "root|enemies"
                             << "cbEnemy";
    QTest::newRow("sprites") << "root|sprites"
                             << "udPicker";
}

void tst_Desktop::editorsOpenWithTheFocusOnTheirChooser()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    TestRom rom;
    frmDesktop desktop;
    desktop.show();
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.openWindow(key));
    QWidget *window = desktop.window(key);
    QVERIFY(window);
    // This asks the editor which of its children has its focus, which does not need an active
    // window. That is why this test does not wait for one.
    QVERIFY(window->focusWidget());
    QCOMPARE(window->focusWidget()->objectName(), field);
    // The same file opened again (a navigator the user closed comes back) keeps the editor,
    // even under another name.
    desktop.navigator()->parentWidget()->close();
    // Delivers the posted delete of the closed frame, so navigator() gives null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!desktop.navigator());
    const QString otherName = rom.folder() + "/link.smc";
    QVERIFY(QFile::link(rom.path(), otherName));
    QVERIFY(desktop.openRom(otherName));
    QVERIFY(desktop.navigator());
    // The very same widget, not a new one of the same kind: the link leads to the image the editor
    // already shows.
    QCOMPARE(desktop.window(key), window);
    // It is the same session: the backup made before its first write is not made again.
    QVERIFY(desktop.openRom(rom.path()));
    const QString backupName = rom.path() + ".bak";
    // The first write of the session, and the one that makes the backup.
    QVERIFY(desktop.romFile()->write(0x155227, 0x42));
    const QByteArray backup = [&] {
        QFile file(backupName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QCOMPARE(backup.size(), int(SampleRom::kSize));
    // The backup was made before the write, so it still has the old byte where the image now has
    // 0x42.
    QVERIFY(quint8(backup.at(0x155227)) != 0x42);
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.romFile()->write(0x155228, 0x43));
    QFile again(backupName);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The second write went to the next byte, 0x155228. A backup made again at that point would
    // hold 0x42 at 0x155227 and differ from the first.
    QCOMPARE(again.readAll(), backup);
    // A second image closes the editors that showed the first one.
    TestRom other(2);
    QVERIFY(desktop.openRom(other.path()));
    QVERIFY(!desktop.window(key));
}

void tst_Desktop::titleNamesTheOpenFile()
{
    TestRom rom;
    frmDesktop desktop;
    const QString plain = "Oxwing .3 Desktop";
    QCOMPARE(desktop.windowTitle(), plain);
    QVERIFY(desktop.openRom(rom.path()));
    // The file name alone is added, without its folder.
    QCOMPARE(desktop.windowTitle(), plain + " - sample.smc");
    // The name it was opened under, not the file a link leads to.
    const QString link = rom.folder() + "/my hack.smc";
    QVERIFY(QFile::link(rom.path(), link));
    QVERIFY(desktop.openRom(link));
    QCOMPARE(desktop.windowTitle(), plain + " - my hack.smc");
    // A refused file leaves the open one, and its title.
    QVERIFY(!desktop.openRom(rom.folder() + "/missing.smc"));
    QCOMPARE(desktop.windowTitle(), plain + " - my hack.smc");
    desktop.closeRom();
    QCOMPARE(desktop.windowTitle(), plain);
}

void tst_Desktop::recentRoms()
{
    TestRom rom;
    // Ten names of the one image; the list tells them apart by name.
    QStringList names;
    // Links cost no copies of the image, and each has a path of its own.
    for (int i = 0; i < 10; ++i) {
        names << rom.folder() + QStringLiteral("/name%1.smc").arg(i);
        QVERIFY(QFile::link(rom.path(), names.last()));
    }
    {
        // This scope destroys the first desktop before the second is built, so the second can have
        // the list from nowhere but the settings.
        frmDesktop desktop;
        QVERIFY(!desktop.findChild<QMenu *>("mnuRecent")->isEnabled());
        QCOMPARE(desktop.findChild<QMenu *>("mnuRecent")->title(), QString("&Recent ROMs"));
        for (const QString &name : names)
            QVERIFY(desktop.openRom(name));
        // Newest first, the last eight only.
        QStringList expected;
        // Opened in the order 0 to 9, the list reads 9, 8, 7, 6, 5, 4, 3, 2. The two oldest, 0 and
        // 1, have dropped out.
        for (int i = 9; i >= 2; --i)
            expected << names[i];
        QCOMPARE(recentMenu(desktop), expected);
        QVERIFY(desktop.findChild<QMenu *>("mnuRecent")->isEnabled());
        const QList<QAction *> entries = desktop.findChild<QMenu *>("mnuRecent")->actions();
        // The number is the access key and counts from 1, so names[9] gets 1 and names[2], the
        // eighth, gets 8.
        QCOMPARE(entries.first()->text(), "&1 " + QDir::toNativeSeparators(names[9]));
        QCOMPARE(entries.last()->text(), "&8 " + QDir::toNativeSeparators(names[2]));
        // Opened again, a name moves up and is not listed twice.
        QVERIFY(desktop.openRom(names[5]));
        // The order is now 5, 9, 8, 7, 6, 4, 3, 2: still eight names, because the old place of 5
        // is given up.
        expected.removeAll(names[5]);
        expected.prepend(names[5]);
        QCOMPARE(recentMenu(desktop), expected);
        // A refused file is not listed.
        QVERIFY(!desktop.openRom(rom.folder() + "/missing.smc"));
        QCOMPARE(recentMenu(desktop), expected);
        // Choosing an entry opens it as Open ROM does.
        desktop.closeRom();
        desktop.findChild<QMenu *>("mnuRecent")->actions().at(3)->trigger();
        QVERIFY(desktop.isRomOpen());
        // Entry 3 is names[7] after the reordering above. The path is that of the link, not of the
        // image it leads to.
        QCOMPARE(QString::fromStdString(desktop.romFile()->path()), expected[3]);
        QCOMPARE(desktop.windowTitle(), "Oxwing .3 Desktop - " + QFileInfo(expected[3]).fileName());
        QCOMPARE(recentMenu(desktop).first(), expected[3]);
    }
    // The list outlives the desktop: a new one starts with it.
    frmDesktop next;
    // The list is full, and choosing an entry above only moved it to the front.
    QCOMPARE(recentMenu(next).size(), RecentRoms::kCapacity);
    QCOMPARE(hintEntries(next), [&] {
        QStringList shown;
        for (const QString &path : recentMenu(next))
            shown << QDir::toNativeSeparators(path);
        return shown;
    }());
    QCOMPARE(rom.messages().texts.size(), 1); // the missing file's refusal only
}

void tst_Desktop::recentRomMissing()
{
    TestRom kept, gone(2);
    frmDesktop desktop;
    QVERIFY(desktop.openRom(gone.path()));
    QVERIFY(desktop.openRom(kept.path()));
    // Closed first, so that the check for no open ROM further down shows that the missing file
    // opened nothing.
    desktop.closeRom();
    QVERIFY(QFile::remove(gone.path()));
    UserMessages::Recorder messages;
    // Set after both fixtures are built, so the refusal is counted here.
    UserMessages::setRecorder(&messages);
    // The file opened last stands first, so the missing one is entry 1, which is triggered next.
    QCOMPARE(recentMenu(desktop), (QStringList{kept.path(), gone.path()}));
    desktop.findChild<QMenu *>("mnuRecent")->actions().at(1)->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(QDir::toNativeSeparators(gone.path())),
             qPrintable(messages.texts[0]));
    QVERIFY(!desktop.isRomOpen());
    // Taken off both lists, and off the settings.
    QCOMPARE(recentMenu(desktop), QStringList{kept.path()});
    QCOMPARE(hintEntries(desktop), QStringList{QDir::toNativeSeparators(kept.path())});
    // A new RecentRoms reads the settings again, which shows that the removal was saved and not
    // just made in the menu.
    QCOMPARE(RecentRoms().files(), QStringList{kept.path()});
    UserMessages::setRecorder(nullptr);
}

void tst_Desktop::emptyDesktopHint()
{
    TestRom rom;
    frmDesktop desktop;
    Stub items;
    desktop.setWindowFactory("root|items", items.factory("frmItems"));
    desktop.resize(1000, 700);
    desktop.show();
    auto *hint = desktop.findChild<QWidget *>(QStringLiteral("EmptyDesktop"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    // The hint is a child of the area's viewport, as the sub-windows are. It can therefore lie
    // beneath them, which is checked further down.
    QCOMPARE(hint->parentWidget(), desktop.mdiArea()->viewport());
    // Inside the area, and showing the shortcut of Open ROM.
    QVERIFY(desktop.mdiArea()->viewport()->rect().contains(hint->geometry()));
    const QStringList labels = [&] {
        QStringList texts;
        for (QLabel *label : hint->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }();
    // Compared in the platform's own spelling of the shortcut, which is what the label shows.
    QVERIFY2(labels.contains(QKeySequence("Ctrl+O").toString(QKeySequence::NativeText)),
             qPrintable(labels.join('|')));
    QVERIFY(hintEntries(desktop).isEmpty());

    // Its button is Open ROM.
    DialogAnswer seen;
    answerFileDialog(desktop, rom.path(), seen);
    // Opens the modal dialog, so the click does not return before the armed answer has been given.
    QTest::mouseClick(hintButton(desktop, "cmdOpenRom"), Qt::LeftButton);
    QVERIFY(seen.shown);
    QVERIFY(desktop.isRomOpen());
    QVERIFY(!hint->isVisible());
    // The list is filled even while the hint is hidden, so it is ready when the hint comes back.
    QCOMPARE(hintEntries(desktop), QStringList{QDir::toNativeSeparators(rom.path())});

    // Back after Close ROM, under the editor that stays open.
    QVERIFY(desktop.openWindow("root|items"));
    desktop.closeRom();
    QVERIFY(hint->isVisible());
    // Qt keeps the children of a widget in stacking order, the topmost last. A smaller index than
    // the editor's frame therefore means that the hint lies under it.
    const QObjectList stack = desktop.mdiArea()->viewport()->children();
    QVERIFY(stack.indexOf(hint) < stack.indexOf(desktop.window("root|items")->parentWidget()));
    // An entry opens its file.
    QTest::mouseClick(hintButton(desktop, "cmdRecent(0)"), Qt::LeftButton);
    QVERIFY(desktop.isRomOpen());
    QVERIFY(!hint->isVisible());
    QVERIFY(rom.messages().texts.isEmpty());
}

void tst_Desktop::dropOpens_data()
{
    // The fixture's paths are not known while the table is filled, so the rows hold the
    // placeholders IMAGE and FOLDER, which the test replaces.
    QTest::addColumn<QStringList>("urls"); // "IMAGE" stands for the test image
    QTest::addColumn<QString>("text");
    // The two flags differ in one row. A missing file is still a single local file, so the drop is
    // accepted, and the refusal comes when it is opened. Two files, a web address and plain text
    // are turned down at the drop itself.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("opens");
    QTest::newRow("an image") << QStringList{"IMAGE"} << QString() << true << true;
    QTest::newRow("a missing file: Open ROM's message")
        << QStringList{"FOLDER/missing.smc"} << QString() << true << false;
    QTest::newRow("two files") << QStringList{"IMAGE", "IMAGE"} << QString() << false << false;
    QTest::newRow("a web address") << QStringList{"https://example.org/x.smc"} << QString() << false << false;
    QTest::newRow("text") << QStringList() << QString("/tmp/x.smc") << false << false;
}

void tst_Desktop::dropOpens()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, opens);
    TestRom rom;
    // The fixture gives up its own hold on the image, so that the drop is what opens it.
    rom.rom().close();
    frmDesktop desktop;
    desktop.show();
    QMimeData data;
    QList<QUrl> list;
    for (QString url : urls) {
        url.replace("IMAGE", rom.path()).replace("FOLDER", rom.folder());
        // A text starting with a slash is a local path. The web address does not start with one
        // and is parsed as it stands.
        list << (url.startsWith('/') ? QUrl::fromLocalFile(url) : QUrl(url));
    }
    // The rows without URLs leave them out of the data altogether, so the text row carries text
    // and no empty URL list.
    if (!list.isEmpty())
        data.setUrls(list);
    if (!text.isEmpty())
        data.setText(text);
    const QPoint at = desktop.mdiArea()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    // Sent in the order of a real drag: the enter event first, then the drop. Both have to give
    // the same verdict.
    QApplication::sendEvent(&desktop, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&desktop, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    if (opens) {
        // Accepting is checked at once, but the opening may come after the drop event has
        // returned, so this waits for it.
        QTRY_VERIFY(desktop.isRomOpen());
        QCOMPARE(QString::fromStdString(desktop.romFile()->path()), rom.path());
        QCOMPARE(recentMenu(desktop), QStringList{rom.path()});
        QVERIFY(rom.messages().texts.isEmpty());
    } else if (accepted) {
        // The refusal may likewise come later, and it is the same message Open ROM gives, naming
        // the file.
        QTRY_COMPARE(rom.messages().texts.size(), 1);
        QVERIFY(rom.messages().texts.first().contains("missing.smc"));
    } else {
        // Nothing happening cannot be waited for. The 20 ms give a delayed opening or message time
        // to show up before the checks.
        QTest::qWait(20);
        QVERIFY(rom.messages().texts.isEmpty());
    }
    QCOMPARE(desktop.isRomOpen(), opens);
}

void tst_Desktop::quitAndMnemonics()
{
    frmDesktop desktop;
    QStringList titles;
    for (QAction *menu : desktop.menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles.first(), QString("&File"));
    QCOMPARE(titles.last(), QString("&Help")); // rightmost, whatever comes between
    QAction *quit = action(desktop, "mnuQuit");
    QVERIFY(quit);
    QCOMPARE(quit->text(), QString("&Quit"));
    QCOMPARE(quit->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(desktop.findChild<QMenu *>("mnuFile")->actions().last(), quit);
    desktop.show();
    QVERIFY(QTest::qWaitForWindowActive(&desktop));
    QTest::keyClick(&desktop, Qt::Key_Q, Qt::ControlModifier);
    // Quit closes the desktop, which is seen here by its no longer being visible.
    QVERIFY(!desktop.isVisible());
}

void tst_Desktop::everyMenuEntryHasAnAccessKey()
{
    TestRom rom;
    frmDesktop desktop;
    desktop.show();
    QVERIFY(desktop.openRom(rom.path()));
    // The order matters: the sprites window is opened last and so is in front, and the check at
    // the end expects the caption of its button.
    for (const char *key : {"root|items", "root|stores", "root|sprites"})
        QVERIFY(desktop.openWindow(QLatin1String(key)));
    // Every menu, filled as it is when it opens, and each menu of the bar as well.
    QList<QMenu *> menus;
    QStringList titles;
    for (QAction *entry : desktop.menuBar()->actions()) {
        menus << entry->menu();
        titles << entry->text();
    }
    // Access keys compete only within one menu or one bar, so the titles are compared among
    // themselves here and each menu's entries on their own below.
    QVERIFY2(distinctAccessKeys(titles), qPrintable(titles.join(' ')));
    // Works as a queue: submenus are added at the end while menus are taken from the front, so
    // nested menus are reached too.
    while (!menus.isEmpty()) {
        QMenu *menu = menus.takeFirst();
        // Menus that are filled or updated on opening do it on this signal. Emitting it by hand
        // has that effect without a popup on the screen.
        emit menu->aboutToShow();
        QStringList captions;
        for (QAction *entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            captions << entry->text();
            if (entry->menu())
                menus << entry->menu();
        }
        // An empty menu would have no keys to clash and so would pass the next check without
        // proving anything.
        QVERIFY2(!captions.isEmpty(), qPrintable(menu->objectName()));
        QVERIFY2(distinctAccessKeys(captions), qPrintable(menu->objectName() + ": " + captions.join(", ")));
    }
    // The Edit menu's entry for the button of the window in front has a key of its own.
    QCOMPARE(withoutAccessKey(action(desktop, "mnuApplyChanges")->text()), QStringLiteral("Save Sprite"));
}

void tst_Desktop::windowMenu()
{
    TestRom rom;
    frmDesktop desktop;
    desktop.show();
    QVERIFY(QTest::qWaitForWindowActive(&desktop));
    auto *menu = desktop.findChild<QMenu *>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    QCOMPARE(withoutAccessKey(menu->title()), QStringLiteral("Window"));
    // The state of the entries is brought up to date when the menu is about to show, so the signal
    // comes before each look at them.
    emit menu->aboutToShow();
    QVERIFY(!action(desktop, "mnuNavigator")->isEnabled()); // no image, no navigator

    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    QVERIFY(desktop.openWindow(QStringLiteral("root|stores")));
    // A navigator the user closed comes back from the menu, without Open ROM.
    qobject_cast<QMdiSubWindow *>(desktop.navigator()->parentWidget())->close();
    // The closed navigator goes away through a posted event, which the waiting delivers.
    QTRY_VERIFY(!desktop.navigator());
    emit menu->aboutToShow();
    QVERIFY(action(desktop, "mnuNavigator")->isEnabled());
    action(desktop, "mnuNavigator")->trigger();
    QVERIFY(desktop.navigator());
    QCOMPARE(desktop.mdiArea()->activeSubWindow()->widget(), desktop.navigator());

    // The open windows are listed in the order they were opened, the one in front checked;
    // choosing one brings it to the front.
    emit menu->aboutToShow();
    QStringList listed;
    // Goes through the numbered entries until action() finds no more.
    for (int i = 0; QAction *entry = action(desktop, qPrintable(QStringLiteral("mnuWindowEntry(%1)").arg(i)));
         ++i)
        listed << entry->text() + (entry->isChecked() ? QStringLiteral(" (front)") : QString());
    // The navigator was opened first but closed and brought back after the two editors, so it is
    // third. It is also in front, being the last to be opened.
    QCOMPARE(listed, (QStringList{"&1 Item Editing", "&2 Stores", "&3 Oxwing .3 (front)"}));
    action(desktop, "mnuWindowEntry(0)")->trigger();
    QCOMPARE(desktop.mdiArea()->activeSubWindow()->widget(), desktop.window(QStringLiteral("root|items")));

    // Ctrl+Tab and Ctrl+Shift+Tab go through the windows.
    const QWidget *before = desktop.mdiArea()->activeSubWindow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(desktop.mdiArea()->activeSubWindow() != before);
    // Tab with Shift reaches the application as a key of its own, Backtab. One step on and one
    // step back have to end at the window they started from.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(desktop.mdiArea()->activeSubWindow(), before);
    for (const char *name : {"mnuTile", "mnuCascade", "mnuNextWindow", "mnuPreviousWindow"})
        QVERIFY2(action(desktop, name) && action(desktop, name)->isEnabled(), name);
}

void tst_Desktop::helpMenu()
{
    TestRom rom;
    frmDesktop desktop;
    auto *help = desktop.findChild<QMenu *>("mnuHelp");
    QVERIFY(help);
    QVERIFY(help->actions().contains(action(desktop, "mnuAbout")));
    QVERIFY(help->actions().contains(action(desktop, "mnuKeyboard")));

    QString about = boxText(desktop, "mnuAbout", "dlgAbout");
    // The version macro is joined to the literal in front of it, so it has to expand to a string
    // literal.
    QVERIFY2(about.contains("Oxwing " OXWING_VERSION), qPrintable(about));
    QVERIFY(about.contains(QString::fromLatin1(qVersion())));
    // With no image open, the text explains the backup's name with a placeholder instead of a real
    // path.
    QVERIFY(about.contains("NAME.bak"));
    // With an image open it names that image's backups, only those that are there: none
    // before the first write, then the one the write made, then an older one beside it.
    QVERIFY(desktop.openRom(rom.path()));
    about = boxText(desktop, "mnuAbout", "dlgAbout");
    QVERIFY2(!about.contains(QDir::toNativeSeparators(rom.path() + ".bak")), qPrintable(about));
    Patch change;
    change.add(0x158F7A, {0x71});
    // A write through the document, which makes the image's first backup. The next About box has
    // to name it.
    QVERIFY(desktop.document()->apply(change, QStringLiteral("Apply to the PSI names")).ok());
    about = boxText(desktop, "mnuAbout", "dlgAbout");
    QVERIFY2(about.contains(QDir::toNativeSeparators(rom.path() + ".bak")), qPrintable(about));
    QVERIFY2(!about.contains(".bak.1"), qPrintable(about));
    // Puts a second backup on disk with a gap before it, as there is no .bak.1. The box has to
    // list it all the same and must not name the missing one.
    QFile::copy(rom.path(), rom.path() + ".bak.2");
    about = boxText(desktop, "mnuAbout", "dlgAbout");
    QVERIFY2(about.contains(QDir::toNativeSeparators(rom.path() + ".bak.2")), qPrintable(about));
    QVERIFY2(!about.contains(".bak.1"), qPrintable(about));

    // Every shortcut of the menus and of the sub-windows' own menus (Qt gives them one to
    // close) is in the keyboard list, and so are the keys no menu shows.
    const QString keyboard = boxText(desktop, "mnuKeyboard", "dlgKeyboard");
    QList<QAction *> entries = desktop.menuBar()->actions();
    // The open image has brought up the navigator, so there is at least one sub-window whose own
    // menu is searched.
    for (QMdiSubWindow *sub : desktop.mdiArea()->subWindowList())
        entries += sub->systemMenu()->actions();
    QStringList keys;
    while (!entries.isEmpty()) {
        // Taken from the front while submenus are added at the end, until each nested menu has
        // been searched.
        QAction *entry = entries.takeFirst();
        if (entry->menu())
            entries += entry->menu()->actions();
        // Qt names Tab with Shift "Backtab", which the list shows as a keyboard does.
        for (const QKeySequence &shortcut : entry->shortcuts())
            keys << shortcut.toString(QKeySequence::NativeText).replace("Backtab", "Tab");
    }
    // Guards the walk itself: had it found no shortcuts, the loop below would check only the keys
    // written out by hand.
    QVERIFY(keys.size() >= 3);
    keys << QStringList{"Ctrl+Return", "Ctrl+F4",      "Ctrl+S", "Ctrl+PgDown", "Ctrl+PgUp",
                        "Ctrl+Z",      "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+Tab",    "Ctrl+Shift+Tab",
                        "Left",        "Up",           "PgUp",   "Esc",         "Shift+Space"};
    // The box's text is HTML, so a key with a special character stands there escaped: a shortcut
    // with < would read &lt; in it.
    for (const QString &key : keys)
        QVERIFY2(keyboard.contains(key.toHtmlEscaped()), qPrintable(key));
}

void tst_Desktop::statusBarShowsWrites()
{
    frmDesktop desktop;
    desktop.show();
    QStatusBar *bar = desktop.statusBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->currentMessage().isEmpty());
    desktop.showWritten("Backup made: sample.smc.bak");
    QCOMPARE(bar->currentMessage(), QString("Backup made: sample.smc.bak"));
    // The newer message takes the place of the older one at once, without waiting for it to run
    // out.
    desktop.showWritten("Item 12 (Candle 1) written");
    QCOMPARE(bar->currentMessage(), QString("Item 12 (Candle 1) written"));
}

// Supplies the program's main(). The .moc file has to be included below because a class with
// Q_OBJECT is defined in this .cpp and not in a header.
QTEST_DESIGN_FONT_MAIN(tst_Desktop)
#include "tst_desktop.moc"

// Tools > Game Tables on the desktop: an entry per table opening its grid, the grids' Copy
// Cells and Paste Cells in the Edit menu beside Ctrl+C's Close ROM, and Close ROM asking
// about a grid's typed cells before it closes the grid.
#include "editors/GameTableModel.h"
#include "editors/frmGameTable.h"
#include "records/kinds/game/GameKinds.h"
#include "shell/frmDesktop.h"
#include "tests/fixtures/DesignFont.h"
#include "tests/fixtures/TestRom.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

class tst_GameTableMenu : public QObject
{
    Q_OBJECT

private slots:
    void everyTableHasAnEntry();
    void copyAndPasteFollowTheWindowInFront();
    void closeRomAsksAboutTypedCells();
};

void tst_GameTableMenu::everyTableHasAnEntry()
{
    TestRom rom;
    rom.rom().close();
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    auto *menu = desktop.findChild<QMenu *>(QStringLiteral("mnuGameTables"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), int(GameKinds::all().size()));
    for (const RecordKind *kind : GameKinds::all()) {
        const QString name = QString::fromUtf8(kind->tableName).replace('-', '_');
        auto *entry = desktop.findChild<QAction *>(QStringLiteral("mnuGameTable_") + name);
        QVERIFY2(entry, qPrintable(name));
        QCOMPARE(entry->text().remove('&'), QString::fromUtf8(kind->title));
        entry->trigger();
        auto *sub = desktop.mdiArea()->currentSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->widget()->objectName(), QStringLiteral("frmGameTable_") + name);
        QCOMPARE(sub->widget()->windowTitle().remove(QLatin1String("[*]")), QString::fromUtf8(kind->title));
        QVERIFY(sub->widget()->findChild<QTableView *>(QStringLiteral("grdRecords")));
    }
    // The navigator keeps its nodes; the grids are windows of their own.
    QCOMPARE(rom.messages().texts, QStringList());
}

void tst_GameTableMenu::copyAndPasteFollowTheWindowInFront()
{
    TestRom rom;
    rom.rom().close();
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    auto *copy = desktop.findChild<QAction *>(QStringLiteral("mnuCopyCells"));
    auto *paste = desktop.findChild<QAction *>(QStringLiteral("mnuPasteCells"));
    QVERIFY(copy && paste);
    QCOMPARE(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QCOMPARE(paste->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    QCOMPARE(desktop.findChild<QAction *>(QStringLiteral("mnuClose"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_C));
    QVERIFY(!copy->isEnabled());
    QVERIFY(desktop.openWindow(QStringLiteral("tables|teleports")));
    auto *grid = qobject_cast<frmGameTable *>(desktop.window(QStringLiteral("tables|teleports")));
    QVERIFY(grid);
    QVERIFY(copy->isEnabled() && paste->isEnabled());
    GameTableModel &model = *grid->model();
    grid->grid()->setCurrentIndex(model.index(3, 0));
    grid->grid()->selectionModel()->select(model.index(3, 0), QItemSelectionModel::ClearAndSelect);
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), model.index(3, 0).data(Qt::EditRole).toString() + '\n');
    QApplication::clipboard()->setText(QStringLiteral("77"));
    grid->grid()->setCurrentIndex(model.index(5, 0));
    paste->trigger();
    QCOMPARE(model.index(5, 0).data(Qt::EditRole).toString(), QStringLiteral("77"));
    // The item window in front: nothing to copy cells of.
    QVERIFY(desktop.openWindow(QStringLiteral("root|items")));
    QVERIFY(!copy->isEnabled());
}

void tst_GameTableMenu::closeRomAsksAboutTypedCells()
{
    TestRom rom;
    rom.rom().close();
    const QByteArray before = rom.bytes();
    frmDesktop desktop;
    QVERIFY(desktop.openRom(rom.path()));
    QVERIFY(desktop.openWindow(QStringLiteral("tables|npc-config")));
    auto *grid = qobject_cast<frmGameTable *>(desktop.window(QStringLiteral("tables|npc-config")));
    QVERIFY(grid->model()->setData(grid->model()->indexOf(7, 1), QStringLiteral("3")));
    // Cancel: the ROM stays open, the grid and its cell with it.
    rom.messages().choice = 2;
    QVERIFY(!desktop.closeRom());
    QVERIFY(desktop.isRomOpen());
    QVERIFY(desktop.window(QStringLiteral("tables|npc-config")));
    // Discard: the grid closes with the ROM and nothing is written.
    rom.messages().choice = 1;
    QVERIFY(desktop.closeRom());
    QVERIFY(!desktop.window(QStringLiteral("tables|npc-config")));
    QCOMPARE(rom.bytes(), before);
}

QTEST_DESIGN_FONT_MAIN(tst_GameTableMenu)
#include "tst_gametablemenu.moc"

// How long every user action takes, on the real windows in the desktop, offscreen, on the
// synthetic sample image; each beside its floor, measured in the same run: the same bytes
// read (and written) in one system call, and a bare twin of the window (the same controls,
// filled with the same rows, texts and pictures in bulk) brought to the same state and
// painted. Medians of many runs; the table is printed at the end.
//
// Build and run: ./build.sh bench (a release build with -O2, under QT_QPA_PLATFORM=offscreen).
#include "bench/BenchKit.h"
#include "bench/WindowTwin.h"

#include "document/DocumentGroupings.h"
#include "editors/GameTableModel.h"
#include "editors/frmGameTable.h"
#include "editors/frmItems.h"
#include "records/battle/BattleSpriteTable.h"
#include "records/kinds/EnemyRecord.h"
#include "records/patches/ChangeList.h"
#include "records/patches/EditRegions.h"
#include "records/patches/PatchFile.h"
#include "records/png/BattlePng.h"
#include "records/png/GroupPng.h"
#include "records/png/SpritePng.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/clsSprite.h"
#include "records/sprites/mdSprite.h"
#include "records/tables/TableIo.h"
#include "rom/ImageBuffer.h"
#include "rom/InputFile.h"
#include "shell/PatchTools.h"
#include "shell/TableTransfer.h"
#include "shell/frmDesktop.h"
#include "shell/frmMain.h"
#include "sprites/PictureBox.h"
#include "sprites/SpriteDrawing.h"
#include "sprites/frmBattleSprites.h"
#include "sprites/frmSpriteEd.h"
#include "sprites/frmSpriteGroups.h"
#include "tests/fixtures/TestRom.h"
#include "ui/EditorState.h"

#include <QAbstractTableModel>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BenchKit;

namespace
{

// Runs of each measure (and as many of its floor).
constexpr int kOpenRuns = 41;
constexpr int kChoiceRuns = 101;
constexpr int kApplyRuns = 101;
constexpr int kFirstApplyRuns = 15;
constexpr int kSweeps = 5;
constexpr int kMoveBlocks = 8;
constexpr int kMovesPerBlock = 500;
constexpr int kDrags = 31;
constexpr int kUndoRuns = 51;
constexpr int kWriteRuns = 101;
constexpr int kPatchRuns = 21;
constexpr int kApplyPatchRuns = 15;
constexpr int kStartRuns = 41;
constexpr int kExportRuns = 7;
// Every table the program edits has one byte in every kStride changed (the checksum aside).
constexpr std::uint32_t kStride = 37;

// "Call for help": its argument is a row of the enemy list, the heaviest argument there is.
constexpr std::uint8_t kCallForHelp = 62;

const char *const kEnemies = "root|enemies";
const char *const kItems = "root|items";
const char *const kStores = "root|stores";
const char *const kPsi = "root|psi";
const char *const kSprites = "root|sprites";

// Lets the toolkit deliver what an action left pending, above all its repaint: the user
// sees the action once it is painted.
void settle()
{
    QCoreApplication::processEvents();
}

// Counts the paint events of a window and everything in it.
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(std::function<QWidget *()> window) : m_window(std::move(window)) {}
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            QWidget *window = m_window();
            auto *w = qobject_cast<QWidget *>(watched);
            if (window && w && (w == window || window->isAncestorOf(w)))
                ++paints;
        }
        return false;
    }

private:
    std::function<QWidget *()> m_window;
};

// Notes which drop-downs of a window get rows added while it lives.
class RowsAdded
{
public:
    RowsAdded(QWidget *window, const WindowState &state)
    {
        for (std::size_t i = 0; i < state.controls.size(); ++i) {
            if (state.controls[i].kind != ControlState::Combo)
                continue;
            auto *combo = window->findChild<QComboBox *>(state.controls[i].name);
            if (!combo)
                continue;
            const int index = static_cast<int>(i);
            m_connections.push_back(QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted,
                                                     [this, index](const QModelIndex &, int first, int last) {
                                                         refilled.insert(index);
                                                         rows += last - first + 1;
                                                     }));
        }
    }
    ~RowsAdded()
    {
        for (const auto &c : m_connections)
            QObject::disconnect(c);
    }
    std::set<int> refilled;
    int rows = 0;

private:
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace

class BenchOxwing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void peakMemory();
    void openEachWindow();
    void chooseAnEntry();
    void applyOnEachEditor();
    void undoAndRedoOfTheLargestSteps();
    void costOfTheJournalAndTheSyncs();
    void firstApplyMakesTheBackup();
    void stepThroughEverySprite();
    void paintMove();
    void dragOf200Moves();
    void fullDrawingOfTheLargestSprite();
    void makePatchAndChangeList();
    void applyPatchTouchingEveryTable();
    void commandLineInfo();
    void exportEverySprite();
    void spriteGroups();
    void gameTableGrid();
    void exportEveryTable();
    void importTheWholeEnemyTable();
    void importLargeTables();
    void checksumAfterAChange();
    void chooseABattleSprite();
    void saveALargestBattleSprite();
    void exportEveryBattleSprite();
    void scriptBoxFollowsATypedAddress();
    void commandLineTextOfALongBlock();

private:
    QWidget *window(const char *key) const { return m_desktop->window(QLatin1String(key)); }
    QMdiSubWindow *subOf(QWidget *w) const { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }
    void clickNode(const char *key);
    void selectNode(const char *key);
    void closeWindow(const char *key);
    QWidget *ensureOpen(const char *key);
    void front(QWidget *w);
    // Puts a twin on the desktop as the desktop puts an editor window there.
    void showTwin(WindowTwin &twin);
    void checkNoMessages();
    // Opening a window (by open, after ready) and painting it; the floor reads as many bytes
    // and shows the window's twin.
    void measureOpening(const QString &measure, const char *key, const std::function<void()> &ready,
                        const std::function<void()> &open);
    void measureChoice(const QString &measure, const char *key, const char *selector, int a, int b);
    // The same with the entry chosen by choose(window, entry) (a number box, say).
    void measureChoice(const QString &measure, const char *key,
                       const std::function<void(QWidget *, int)> &choose, int a, int b);
    // act, when given, is what the measure does in place of clicking the button (a click on
    // a picture, say); the floor then does its work without a click.
    void measureApply(const QString &measure, const char *key, const char *button,
                      const std::function<void(QWidget *, int)> &edit,
                      const std::function<void(QWidget *)> &act = {});
    // Puts the counter of system calls into the file the desktop has open now.
    void countCalls();
    void measureUndoRedo(const QString &what, const char *key, const char *button,
                         const std::function<void(QWidget *, int)> &edit);
    void closeEditors();
    // Window coordinates of a point of a widget on the desktop.
    QPoint onDesktop(QWidget *w, QPoint at) const { return w->mapTo(m_desktop.get(), at); }
    void measureMoves(QWidget *picture, const std::vector<QPoint> &pixels, std::vector<double> &times);

    std::unique_ptr<TestRom> m_rom;
    std::unique_ptr<frmDesktop> m_desktop;
    std::unique_ptr<FileFloor> m_file;
    std::shared_ptr<CountingIo> m_io;
};

void BenchOxwing::initTestCase()
{
    m_rom = std::make_unique<TestRom>();
    // Enemies 0, 1 and 2 take "Call for help" in all four actions: opening the window and
    // choosing either of the other two then fills four argument lists from the enemy names.
    for (int k = 0; k < 3; ++k) {
        const auto r = static_cast<std::uint32_t>(EnemyRecord::offsetOf(k));
        std::vector<std::uint8_t> actions;
        for (int n = 0; n < 4; ++n)
            actions.insert(actions.end(), {kCallForHelp, 0});
        m_rom->poke(r + EnemyRecord::Offset::Action1, actions);
        m_rom->poke(r + EnemyRecord::Offset::Argument1,
                    {std::uint8_t(1 + k), std::uint8_t(5 + k), std::uint8_t(9 + k), std::uint8_t(13 + k)});
    }
    m_file = std::make_unique<FileFloor>(m_rom->path(), m_rom->folder() + QStringLiteral("/floor.smc"),
                                         m_rom->folder() + QStringLiteral("/floor.bak"));

    m_desktop = std::make_unique<frmDesktop>();
    m_desktop->setGeometry(0, 0, 1280, 1024);
    m_desktop->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_desktop.get()));
    QVERIFY(m_desktop->openRom(m_rom->path()));
    m_io = std::make_shared<CountingIo>(m_rom->path().toStdString());
    countCalls();
    settle();
    checkNoMessages();
}

void BenchOxwing::countCalls()
{
    m_io->setImage(m_rom->path().toStdString());
    m_desktop->romFile()->setFileIo(m_io);
}

void BenchOxwing::cleanupTestCase()
{
    m_desktop.reset();
    m_file.reset();
    m_rom.reset();
    printTable();
}

void BenchOxwing::checkNoMessages()
{
    const QStringList texts = m_rom->messages().texts;
    m_rom->messages().texts.clear();
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
}

void BenchOxwing::clickNode(const char *key)
{
    frmMain *navigator = m_desktop->navigator();
    QTreeWidgetItem *item = navigator->node(QLatin1String(key));
    QTreeWidget *tree = navigator->tree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void BenchOxwing::selectNode(const char *key)
{
    // The first of the two clicks: after one on another node, it only selects.
    clickNode("root");
    clickNode(key);
}

void BenchOxwing::closeWindow(const char *key)
{
    if (QWidget *w = window(key)) {
        subOf(w)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settle();
}

QWidget *BenchOxwing::ensureOpen(const char *key)
{
    if (!window(key))
        m_desktop->openWindow(QLatin1String(key));
    QWidget *w = window(key);
    front(w);
    return w;
}

void BenchOxwing::front(QWidget *w)
{
    m_desktop->mdiArea()->setActiveSubWindow(subOf(w));
    settle();
}

void BenchOxwing::showTwin(WindowTwin &twin)
{
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    QMdiSubWindow *sub = m_desktop->mdiArea()->addSubWindow(twin.root(), flags);
    sub->show();
    sub->setFixedSize(sub->sizeHint());
    m_desktop->mdiArea()->setActiveSubWindow(sub);
}

// Peak memory first, before the other measures leave anything behind: the desktop with the
// image open and the navigator shown is the baseline; then every editor window is opened.
// The floor is the growth for the twins of all five windows.
void BenchOxwing::peakMemory()
{
    for (const char *key : {kEnemies, kItems, kStores, kPsi, kSprites})
        closeWindow(key);
    const long baseline = statusKiB("VmRSS");
    QVERIFY(resetPeak());
    for (const char *key : {kEnemies, kItems, kStores, kPsi, kSprites}) {
        selectNode(key);
        clickNode(key);
        settle();
        QVERIFY(window(key));
    }
    const long peak = statusKiB("VmHWM");
    checkNoMessages();

    std::vector<WindowState> states;
    for (const char *key : {kEnemies, kItems, kStores, kPsi, kSprites})
        states.push_back(captureWindow(window(key)));
    settle();
    const long before = statusKiB("VmRSS");
    QVERIFY(resetPeak());
    std::vector<std::unique_ptr<WindowTwin>> twins;
    for (const WindowState &state : states) {
        twins.push_back(std::make_unique<WindowTwin>(state));
        showTwin(*twins.back());
        settle();
    }
    const long twinPeak = statusKiB("VmHWM");
    twins.clear();
    settle();

    addResult(QStringLiteral("Peak memory, every window open (growth of VmHWM)"), (peak - baseline) / 1024.0,
              (twinPeak - before) / 1024.0, Unit::MiB);
    addNote(
        QStringLiteral("Peak resident size with every window open: %1 MiB (VmHWM), over a baseline of %2 MiB "
                       "(the desktop with the image open and the navigator shown).")
            .arg((peak) / 1024.0, 0, 'f', 1)
            .arg(baseline / 1024.0, 0, 'f', 1));
}

void BenchOxwing::openEachWindow()
{
    struct Opened {
        const char *key;
        const char *text;
    };
    const Opened windows[] = {
        {kEnemies, "Open the enemy window (navigator, 2nd click)"},
        {kItems, "Open the item window"},
        {kStores, "Open the store window"},
        {kPsi, "Open the PSI name window"},
        {kSprites, "Open the sprite editor"},
    };
    for (const Opened &o : windows) {
        const char *key = o.key;
        measureOpening(
            QString::fromLatin1(o.text), key, [this, key] { selectNode(key); },
            [this, key] { clickNode(key); });
        if (QTest::currentTestFailed())
            return;
    }
}

void BenchOxwing::measureOpening(const QString &measure, const char *key, const std::function<void()> &ready,
                                 const std::function<void()> &open)
{
    // One opening watched, to know what it reads and that it is painted. Each run then opens
    // the window where this one opened it, with the window closed again after it and before
    // its floor.
    closeWindow(key);
    ready();
    PaintSeen seen([this, key] { return window(key); });
    qApp->installEventFilter(&seen);
    const AccessCount count;
    open();
    settle();
    const Access access = count.since();
    qApp->removeEventFilter(&seen);
    QVERIFY2(window(key), key);
    QVERIFY2(seen.paints > 0, "the window was not painted");
    const WindowState state = captureWindow(window(key));
    closeWindow(key);
    std::unique_ptr<WindowTwin> twin;

    const Medians m = measurePair(kOpenRuns,
                                  {ready,
                                   [&] {
                                       open();
                                       settle();
                                   },
                                   [&] { closeWindow(key); }},
                                  {{},
                                   [&] {
                                       m_file->read(access.reads);
                                       twin = std::make_unique<WindowTwin>(state);
                                       showTwin(*twin);
                                       settle();
                                   },
                                   [&] {
                                       twin.reset();
                                       settle();
                                   }});
    checkNoMessages();
    addResult(measure, m.measure, m.floor);
    addNote(QStringLiteral("%1: %2 bytes read; slowest run %3 ms.")
                .arg(measure)
                .arg(access.reads)
                .arg(m.worst, 0, 'f', 2));
}

// Choosing an entry: the row picked in the selector (as the user's pick raises it), the
// record read and shown, and painted. The twin gets the same values and the lists that the
// window filled again, from the rows in hand.
void BenchOxwing::measureChoice(const QString &measure, const char *key, const char *selectorName, int a,
                                int b)
{
    const QString name = QLatin1String(selectorName);
    measureChoice(
        measure, key,
        [name](QWidget *w, int entry) {
            auto *selector = w->findChild<QComboBox *>(name);
            QVERIFY(selector);
            selector->setCurrentIndex(entry);
        },
        a, b);
}

void BenchOxwing::measureChoice(const QString &measure, const char *key,
                                const std::function<void(QWidget *, int)> &choose, int a, int b)
{
    QWidget *w = ensureOpen(key);
    choose(w, a);
    settle();
    const WindowState stateA = captureWindow(w);
    std::set<int> refilled;
    Access access;
    {
        RowsAdded rows(w, stateA);
        const AccessCount count;
        choose(w, b);
        settle();
        access = count.since();
        refilled = rows.refilled;
    }
    const WindowState stateB = captureWindow(w);
    QVERIFY(access.reads > 0);

    WindowTwin twin(stateA);
    showTwin(twin);
    settle();
    const auto toB = WindowTwin::changesBetween(stateA, stateB, refilled);
    const auto toA = WindowTwin::changesBetween(stateB, stateA, refilled);
    const Medians m = measurePair(kChoiceRuns,
                                  {[&] {
                                       front(w);
                                       choose(w, a);
                                       settle();
                                   },
                                   [&] {
                                       choose(w, b);
                                       settle();
                                   },
                                   {}},
                                  {[&] {
                                       front(twin.root());
                                       twin.apply(stateA, toA);
                                       settle();
                                   },
                                   [&] {
                                       m_file->read(access.reads);
                                       twin.apply(stateB, toB);
                                       settle();
                                   },
                                   {}});
    checkNoMessages();
    addResult(measure, m.measure, m.floor);
    int rows = 0;
    for (int i : refilled)
        rows += static_cast<int>(stateB.controls[static_cast<std::size_t>(i)].rows.size());
    addNote(QStringLiteral("%1: %2 bytes read, %3 list rows filled again; slowest run %4 ms.")
                .arg(measure)
                .arg(access.reads)
                .arg(rows)
                .arg(m.worst, 0, 'f', 2));
}

void BenchOxwing::chooseAnEntry()
{
    QWidget *enemies = ensureOpen(kEnemies);
    auto *tabs = enemies->findChild<QTabWidget *>(QStringLiteral("strpMain"));
    struct Tab {
        int index;
        const char *selector;
        const char *text;
        int a, b; // the entries chosen in turn
    };
    // On the Gfx / Sound tab, two enemies that both have an overworld and a battle picture to
    // draw (a grouping the image holds, a battle sprite that decodes, a palette of the 32).
    std::vector<int> pictured;
    {
        RomDocument *document = m_desktop->document();
        const ByteReader rom = document->reader();
        const SpriteGroupTable groupings = DocumentGroupings::read(*document);
        const BattleSpriteTable battle = BattleSpriteTable::readStreams(rom, document->endOffset());
        for (int k = 0; k < EnemyRecord::kCount && pictured.size() < 2; ++k) {
            const long at = EnemyRecord::offsetOf(k);
            const int outside =
                rom(at + EnemyRecord::Offset::Overworld) | rom(at + EnemyRecord::Offset::Overworld + 1) << 8;
            const int sprite = rom(at + EnemyRecord::Offset::BattleSprite) |
                               rom(at + EnemyRecord::Offset::BattleSprite + 1) << 8;
            if (outside < SpriteGroupTable::kCount && groupings.grouping(outside).ok() &&
                battle.sprite(sprite).ok() &&
                rom(at + EnemyRecord::Offset::Palette) < BattleSpriteTable::kPaletteCount)
                pictured.push_back(k);
        }
    }
    QVERIFY2(pictured.size() == 2, "the sample has no two enemies with both pictures");
    const QByteArray gfxText = QStringLiteral("Choose an enemy, Gfx / Sound tab (%1, then %2: both pictures)")
                                   .arg(pictured[0])
                                   .arg(pictured[1])
                                   .toLatin1();
    const Tab enemyTabs[] = {
        {0, "cbEnemy", "Choose an enemy, Stats tab", 1, 2},
        {1, "cbActEnemy", "Choose an enemy, Actions tab (4 enemy-list arguments)", 1, 2},
        {2, "cbGfxEnemies", gfxText.constData(), pictured[0], pictured[1]},
    };
    for (const Tab &t : enemyTabs) {
        tabs->setCurrentIndex(t.index);
        settle();
        measureChoice(QString::fromLatin1(t.text), kEnemies, t.selector, t.a, t.b);
        if (QTest::currentTestFailed())
            return;
    }
    tabs->setCurrentIndex(0);
    measureChoice(QStringLiteral("Choose an item"), kItems, "cbItem", 0, 1);
    measureChoice(QStringLiteral("Choose a store"), kStores, "cmbstores", 0, 1);
}

// Apply: a value changed in the window (untimed), the button clicked, the record checked
// and written as one change (its old bytes journalled and synced first, the image synced
// after), what the window shows again, painted. Runs alternate between two values, so every
// Apply changes the record and makes an undo step. The floor reads as many bytes in one call,
// writes the change as safely in the fewest calls (FileFloor::safeWrite: the journal's bytes,
// the change's bytes, the same four syncs), and sets the twin to what the window shows after
// the Apply.
void BenchOxwing::measureApply(const QString &measure, const char *key, const char *buttonName,
                               const std::function<void(QWidget *, int)> &edit,
                               const std::function<void(QWidget *)> &act)
{
    QWidget *w = ensureOpen(key);
    auto *button = w->findChild<QPushButton *>(QLatin1String(buttonName));
    QVERIFY(button || act);
    const auto write = [&] {
        if (act)
            act(w);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    };
    RomDocument *steps = m_desktop->document();
    // Once first: the first write of a session copies the image as a backup; that is
    // measured on its own.
    edit(w, 1);
    write();
    settle();
    checkNoMessages();

    // Both values once, watched: what each Apply reads and writes, and the window before and
    // after it.
    WindowState before[2], after[2];
    std::set<int> refilled[2];
    Access access[2];
    CountingIo::Totals calls[2];
    QByteArray file[2];
    for (int p = 0; p < 2; ++p) {
        edit(w, p);
        settle();
        before[p] = captureWindow(w);
        const int index = steps->stepIndex();
        {
            RowsAdded rows(w, before[p]);
            const AccessCount count;
            const CountingIo::Totals start = m_io->totals();
            write();
            settle();
            access[p] = count.since();
            calls[p] = m_io->totals().since(start);
            refilled[p] = rows.refilled;
        }
        after[p] = captureWindow(w);
        file[p] = m_rom->bytes();
        checkNoMessages();
        QVERIFY2(access[p].writes > 0, "the Apply wrote nothing");
        QVERIFY2(steps->stepIndex() == index + 1, "the Apply made no undo step");
        QVERIFY2(calls[p].kind[CountingIo::Journal].writeBytes > 0, "the Apply journalled nothing");
    }
    QVERIFY2(file[0] != file[1], "the two values write the same bytes");

    WindowTwin twin(before[0]);
    showTwin(twin);
    settle();
    WindowTwin::Changes toAfter[2], toBefore[2];
    for (int p = 0; p < 2; ++p) {
        toAfter[p] = WindowTwin::changesBetween(before[p], after[p], refilled[p]);
        toBefore[p] = WindowTwin::changesBetween(after[1 - p], before[p]);
    }
    auto *twinButton = act ? nullptr : qobject_cast<QPushButton *>(twin.control(QLatin1String(buttonName)));
    QVERIFY(twinButton || act);
    int floorRun = 0;
    const auto floorWork = [&] {
        const int p = floorRun % 2;
        m_file->read(access[p].reads);
        m_file->safeWrite(calls[p].kind[CountingIo::Journal].writeBytes, access[p].writes);
        twin.apply(after[p], toAfter[p]);
    };
    if (twinButton)
        QObject::connect(twinButton, &QPushButton::clicked, floorWork);
    int run = 0;
    std::vector<double> safety;
    CountingIo::Totals start;
    const Medians m = measurePair(kApplyRuns,
                                  {[&] {
                                       front(w);
                                       edit(w, run % 2);
                                       settle();
                                       start = m_io->totals();
                                   },
                                   [&] {
                                       write();
                                       settle();
                                   },
                                   [&] {
                                       safety.push_back(m_io->totals().since(start).safetyMs());
                                       ++run;
                                   }},
                                  {[&] {
                                       front(twin.root());
                                       twin.apply(before[floorRun % 2], toBefore[floorRun % 2]);
                                       settle();
                                   },
                                   [&] {
                                       if (twinButton)
                                           QTest::mouseClick(twinButton, Qt::LeftButton);
                                       else
                                           floorWork();
                                       settle();
                                   },
                                   [&] { ++floorRun; }});
    checkNoMessages();
    QVERIFY2(m_rom->bytes() == file[(run - 1) % 2], "the last Apply did not leave its value in the file");
    addResult(measure, m.measure, m.floor);
    const CountingIo::Calls &image = calls[0].kind[CountingIo::Image];
    const CountingIo::Calls &journal = calls[0].kind[CountingIo::Journal];
    int syncs = 0;
    for (const CountingIo::Calls &c : calls[0].kind)
        syncs += static_cast<int>(c.syncs);
    addNote(
        QStringLiteral("%1: %2 bytes read, %3 written (%4 write calls); the journal %5 bytes in %6 writes; "
                       "%7 syncs taking %8 ms of the median (with the journal's writes); the image read "
                       "afresh: %9 bytes in %10 ms; slowest run %11 ms.")
            .arg(measure)
            .arg(access[0].reads)
            .arg(access[0].writes)
            .arg(image.writes)
            .arg(journal.writeBytes)
            .arg(journal.writes)
            .arg(syncs)
            .arg(median(safety), 0, 'f', 2)
            .arg(image.readBytes)
            .arg(image.readMs, 0, 'f', 2)
            .arg(m.worst, 0, 'f', 2));
}

namespace
{

// A number typed in a line edit and the number next to it, turn about.
std::function<void(QWidget *, int)> numberIn(const char *name)
{
    auto first = std::make_shared<QString>();
    return [first, name](QWidget *w, int p) {
        auto *edit = w->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(edit);
        if (first->isEmpty())
            *first = edit->text();
        edit->setText(p ? QString::number(first->toInt() ^ 1) : *first);
    };
}

// A text with its first letter as it was, or another letter.
std::function<void(QWidget *, int)> textIn(const char *name)
{
    auto first = std::make_shared<QString>();
    return [first, name](QWidget *w, int p) {
        auto *edit = w->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(edit);
        if (first->isEmpty())
            *first = edit->text();
        QString other = *first;
        other[0] = other[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        edit->setText(p ? other : *first);
    };
}

// A drop-down's row and the row next to it, turn about.
std::function<void(QWidget *, int)> rowIn(const char *name)
{
    auto first = std::make_shared<int>(-1);
    return [first, name](QWidget *w, int p) {
        auto *combo = w->findChild<QComboBox *>(QLatin1String(name));
        QVERIFY(combo);
        if (*first < 0)
            *first = std::max(combo->currentIndex(), 0);
        combo->setCurrentIndex(p ? (*first == 0 ? 1 : *first - 1) : *first);
    };
}

// Chooses colour as the left button's in the sprite editor.
void pickColour(QWidget *w, int colour)
{
    QTest::mouseClick(w->findChild<PictureBox *>(QStringLiteral("pctColors(%1)").arg(colour)), Qt::LeftButton,
                      {}, QPoint(4, 4));
}

// The top left pixel of the sprite shown, colour 9 or colour 3 in turn.
void pixelOfSprite(QWidget *w, int p)
{
    pickColour(w, p ? 3 : 9);
    QTest::mouseClick(w->findChild<PictureBox *>(QStringLiteral("pctMain")), Qt::LeftButton, {},
                      QPoint(1, 1));
}

} // namespace

void BenchOxwing::applyOnEachEditor()
{
    measureApply(QStringLiteral("Apply, items"), kItems, "cmdApply", numberIn("txtCost"));
    measureApply(QStringLiteral("Apply, PSI names"), kPsi, "cmdApply", textIn("txtNames(0)"));
    measureApply(QStringLiteral("Apply, stores"), kStores, "cmdApply", rowIn("cmbitem1"));
    QWidget *enemies = ensureOpen(kEnemies);
    auto *tabs = enemies->findChild<QTabWidget *>(QStringLiteral("strpMain"));
    struct Tab {
        const char *text;
        std::function<void(QWidget *, int)> edit;
    };
    const Tab enemyTabs[] = {{"Apply, enemy Stats tab", numberIn("txtHP")},
                             {"Apply, enemy Actions tab", rowIn("cbArg1")},
                             {"Apply, enemy Gfx / Sound tab", rowIn("cbMusic")}};
    for (int t = 0; t < 3; ++t) {
        tabs->setCurrentIndex(t);
        settle();
        measureApply(QString::fromLatin1(enemyTabs[t].text), kEnemies, "cmdApply", enemyTabs[t].edit);
        if (QTest::currentTestFailed())
            return;
    }
    tabs->setCurrentIndex(0);
    QWidget *sprites = ensureOpen(kSprites);
    sprites->findChild<QSpinBox *>(QStringLiteral("udPicker"))->setValue(18);
    settle();
    measureApply(QStringLiteral("Save Sprite, sprite 18 (80 tiles)"), kSprites, "cmdSave", pixelOfSprite);
}

void BenchOxwing::closeEditors()
{
    // A window closes without asking only when it holds nothing unapplied: what a measure
    // left in it (paint, typed values) is dropped first.
    for (const char *key : {kEnemies, kItems, kStores, kPsi, kSprites}) {
        if (auto *editor = dynamic_cast<UnappliedEdits *>(m_desktop->window(QLatin1String(key))))
            editor->discardEdits();
        closeWindow(key);
    }
}

// Edit > Undo and Edit > Redo of a step just made, each with the window showing the bytes
// again, painted. The floor of each reads as many bytes in one call (the comparison with
// what the step left is among them), writes the step's bytes back as safely in the fewest
// calls, and brings the twin to what the window shows.
void BenchOxwing::measureUndoRedo(const QString &what, const char *key, const char *buttonName,
                                  const std::function<void(QWidget *, int)> &edit)
{
    QWidget *w = ensureOpen(key);
    auto *button = w->findChild<QPushButton *>(QLatin1String(buttonName));
    QVERIFY(button);
    const QByteArray start = m_rom->bytes();
    for (int p = 0; p < 2 && m_rom->bytes() == start; ++p) {
        edit(w, p);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    checkNoMessages();
    QVERIFY2(m_rom->bytes() != start, "no step was made");
    auto *undo = m_desktop->findChild<QAction *>(QStringLiteral("mnuUndo"));
    auto *redo = m_desktop->findChild<QAction *>(QStringLiteral("mnuRedo"));
    QVERIFY(undo && redo);

    const WindowState top = captureWindow(w);
    const QByteArray fileTop = m_rom->bytes();
    struct Watched {
        Access access;
        CountingIo::Totals calls;
        WindowState state;
    } watched[2];
    QAction *actions[2] = {undo, redo};
    for (int k = 0; k < 2; ++k) {
        const AccessCount count;
        const CountingIo::Totals before = m_io->totals();
        actions[k]->trigger();
        settle();
        watched[k].access = count.since();
        watched[k].calls = m_io->totals().since(before);
        watched[k].state = captureWindow(w);
        checkNoMessages();
        QVERIFY2(watched[k].access.writes > 0, "the step wrote nothing");
        QVERIFY2((m_rom->bytes() == fileTop) == (k == 1), "the step did not put back the bytes");
    }

    WindowTwin twin(top);
    showTwin(twin);
    settle();
    const WindowTwin::Changes toState[2] = {WindowTwin::changesBetween(watched[1].state, watched[0].state),
                                            WindowTwin::changesBetween(watched[0].state, watched[1].state)};
    std::vector<double> times[2], floors[2];
    for (int run = 0; run < kUndoRuns; ++run) {
        for (int k = 0; k < 2; ++k) {
            front(w);
            times[k].push_back(timeMs([&] {
                actions[k]->trigger();
                settle();
            }));
            front(twin.root());
            floors[k].push_back(timeMs([&] {
                m_file->read(watched[k].access.reads);
                m_file->safeWrite(watched[k].calls.kind[CountingIo::Journal].writeBytes,
                                  watched[k].access.writes);
                twin.apply(watched[k].state, toState[k]);
                settle();
            }));
        }
    }
    checkNoMessages();
    QVERIFY2(m_rom->bytes() == fileTop, "the last redo did not write the step again");
    for (int k = 0; k < 2; ++k) {
        const QString measure = (k ? QStringLiteral("Redo, ") : QStringLiteral("Undo, ")) + what;
        addResult(measure, median(times[k]), median(floors[k]));
        addNote(QStringLiteral("%1: %2 bytes read, %3 written; slowest run %4 ms.")
                    .arg(measure)
                    .arg(watched[k].access.reads)
                    .arg(watched[k].access.writes)
                    .arg(*std::max_element(times[k].begin(), times[k].end()), 0, 'f', 2));
    }
}

void BenchOxwing::undoAndRedoOfTheLargestSteps()
{
    QWidget *sprites = ensureOpen(kSprites);
    sprites->findChild<QSpinBox *>(QStringLiteral("udPicker"))->setValue(18);
    settle();
    measureUndoRedo(QStringLiteral("Save Sprite 18 (2560 bytes)"), kSprites, "cmdSave", pixelOfSprite);
    if (QTest::currentTestFailed())
        return;
    QWidget *enemies = ensureOpen(kEnemies);
    enemies->findChild<QTabWidget *>(QStringLiteral("strpMain"))->setCurrentIndex(0);
    settle();
    measureUndoRedo(QStringLiteral("an enemy Stats Apply (94 bytes)"), kEnemies, "cmdApply",
                    numberIn("txtHP"));
}

// What the journal and the syncs cost: a record's patch written through the document with
// no window open (the change checked, journalled, written, synced, kept as an undo step),
// against one write of the same bytes with no journal and no sync, and against the same
// bytes written as safely in the fewest calls (FileFloor::safeWrite).
void BenchOxwing::costOfTheJournalAndTheSyncs()
{
    closeEditors();
    RomDocument *document = m_desktop->document();
    struct Record {
        const char *text;
        std::uint32_t offset;
        std::size_t size;
    };
    const Record records[] = {
        {"enemy record (94 bytes)", static_cast<std::uint32_t>(EnemyRecord::offsetOf(2)), EnemyRecord::kSize},
        {"sprite 18 (2560 bytes)", static_cast<std::uint32_t>(Sprites[18].address), 2560},
    };
    for (const Record &r : records) {
        std::vector<std::uint8_t> bytes = document->read(r.offset, r.size);
        Patch patches[2];
        for (int p = 0; p < 2; ++p) {
            bytes[0] ^= static_cast<std::uint8_t>(1 << p);
            patches[p].add(r.offset, bytes);
        }
        int run = 0;
        std::vector<double> times, bare, safe, safety;
        std::int64_t journal = 0;
        for (int i = 0; i < kWriteRuns; ++i) {
            const CountingIo::Totals before = m_io->totals();
            RomDocument::Outcome outcome;
            times.push_back(timeMs(
                [&] { outcome = document->apply(patches[run % 2], QStringLiteral("Write %1").arg(run)); }));
            ++run;
            const CountingIo::Totals calls = m_io->totals().since(before);
            QVERIFY2(outcome.status == RomDocument::Outcome::Written, outcome.error.c_str());
            journal = calls.kind[CountingIo::Journal].writeBytes;
            safety.push_back(calls.safetyMs());
            settle();
            bare.push_back(timeMs([&] { m_file->write(static_cast<std::int64_t>(r.size)); }));
            safe.push_back(timeMs([&] { m_file->safeWrite(journal, static_cast<std::int64_t>(r.size)); }));
        }
        checkNoMessages();
        const QString measure = QStringLiteral("Document write, %1").arg(QLatin1String(r.text));
        addResult(measure + QStringLiteral("; floor: bare write"), median(times), median(bare));
        addResult(measure + QStringLiteral("; floor: safe write"), median(times), median(safe));
        addNote(QStringLiteral("%1: of its median, %2 ms in the journal's writes and the 4 syncs.")
                    .arg(measure)
                    .arg(median(safety), 0, 'f', 2));
    }
}

// The first Apply after an image is opened copies the whole image beside it (NAME.bak, the
// backups of the sessions before moved down one) and makes the copy durable before anything
// is written. The floor copies the image in one read and one write, synced and renamed into
// place, besides the Apply's own read and safe write.
void BenchOxwing::firstApplyMakesTheBackup()
{
    const QString backup = m_rom->path() + QStringLiteral(".bak");
    QPushButton *button = nullptr;
    QWidget *psi = nullptr;
    int run = 0;
    const auto edit = textIn("txtNames(1)");
    auto reopen = [&] {
        // A new session: opening the image that is open already would go on with the old one
        // and its backup.
        m_desktop->closeRom();
        QVERIFY(m_desktop->openRom(m_rom->path()));
        countCalls();
        // Open ROM may have closed the editor windows; the PSI window is opened if so.
        psi = ensureOpen(kPsi);
        button = psi->findChild<QPushButton *>(QStringLiteral("cmdApply"));
        QVERIFY(button);
        edit(psi, ++run % 2); // the other value than the last Apply wrote
        settle();
    };
    reopen();
    const AccessCount count;
    const CountingIo::Totals start = m_io->totals();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    const Access access = count.since();
    const CountingIo::Totals calls = m_io->totals().since(start);
    checkNoMessages();
    QVERIFY(m_desktop->document()->file()->backupMade());
    QVERIFY(QFile::exists(backup));
    QVERIFY(access.writes > 0);
    const Medians m =
        measurePair(kFirstApplyRuns,
                    {reopen,
                     [&] {
                         QTest::mouseClick(button, Qt::LeftButton);
                         settle();
                     },
                     [&] { QVERIFY(m_desktop->document()->file()->backupMade()); }},
                    {{},
                     [&] {
                         m_file->backup();
                         m_file->read(access.reads);
                         m_file->safeWrite(calls.kind[CountingIo::Journal].writeBytes, access.writes);
                     },
                     {}});
    checkNoMessages();
    QVERIFY(QFile::exists(backup));
    addResult(QStringLiteral("First Apply after Open ROM (PSI names; backup made)"), m.measure, m.floor);
    addNote(
        QStringLiteral("First Apply after Open ROM: the backup copies %1 bytes (%2 written to backups, %3 "
                       "syncs in all); slowest run %4 ms.")
            .arg(QFileInfo(m_rom->path()).size())
            .arg(calls.kind[CountingIo::Backup].writeBytes)
            .arg(calls.kind[CountingIo::Image].syncs + calls.kind[CountingIo::Journal].syncs +
                 calls.kind[CountingIo::Backup].syncs + calls.kind[CountingIo::Folder].syncs)
            .arg(m.worst, 0, 'f', 2));
}

// The Right arrow from sprite 0 to sprite 1143, every step timed with its repaint. The
// floor of a step reads that sprite's bytes in one call and gives the twin the step's
// picture, colours and caption, already drawn.
void BenchOxwing::stepThroughEverySprite()
{
    QWidget *w = ensureOpen(kSprites);
    auto *picker = w->findChild<QSpinBox *>(QStringLiteral("udPicker"));
    auto *frame = w->findChild<QGroupBox *>(QStringLiteral("frameMain"));
    picker->setValue(0);
    picker->setFocus();
    settle();

    // One sweep watched: what each step reads, and the window after it.
    std::vector<WindowState> states{captureWindow(w)};
    std::vector<std::int64_t> reads{0};
    for (int k = 1; k <= frmSpriteEd::kMaxSprite; ++k) {
        const AccessCount count;
        QTest::keyClick(picker, Qt::Key_Right);
        settle();
        reads.push_back(count.since().reads);
        QCOMPARE(picker->value(), k);
        QCOMPARE(frame->title(), QStringLiteral("Sprite Stats: Sprite #%1").arg(k));
        QCOMPARE(reads.back(), std::int64_t(32) * Sprites[static_cast<std::size_t>(k)].width *
                                   Sprites[static_cast<std::size_t>(k)].height);
        states.push_back(captureWindow(w));
    }
    checkNoMessages();
    std::int64_t total = 0;
    for (std::int64_t r : reads)
        total += r;

    WindowTwin twin(states.front());
    showTwin(twin);
    settle();
    std::vector<WindowTwin::Changes> steps{{}};
    for (std::size_t k = 1; k < states.size(); ++k)
        steps.push_back(WindowTwin::changesBetween(states[k - 1], states[k]));
    const auto backToFirst = WindowTwin::changesBetween(states.back(), states.front());

    std::vector<double> stepTimes, floorStepTimes, sweeps, floorSweeps;
    for (int s = 0; s < kSweeps; ++s) {
        front(w);
        picker->setValue(0);
        picker->setFocus();
        settle();
        double sweep = 0;
        for (int k = 1; k <= frmSpriteEd::kMaxSprite; ++k) {
            const double t = timeMs([&] {
                QTest::keyClick(picker, Qt::Key_Right);
                settle();
            });
            stepTimes.push_back(t);
            sweep += t;
        }
        QCOMPARE(picker->value(), frmSpriteEd::kMaxSprite);
        sweeps.push_back(sweep);

        front(twin.root());
        twin.apply(states.front(), backToFirst);
        settle();
        double floorSweep = 0;
        for (int k = 1; k <= frmSpriteEd::kMaxSprite; ++k) {
            const double t = timeMs([&] {
                m_file->read(reads[static_cast<std::size_t>(k)]);
                twin.apply(states[static_cast<std::size_t>(k)], steps[static_cast<std::size_t>(k)]);
                settle();
            });
            floorStepTimes.push_back(t);
            floorSweep += t;
        }
        floorSweeps.push_back(floorSweep);
    }
    const double worst = *std::max_element(stepTimes.begin(), stepTimes.end());
    addResult(QStringLiteral("Right arrow, one sprite step (median of all steps)"), median(stepTimes),
              median(floorStepTimes));
    addResult(QStringLiteral("Right arrow from sprite 0 to 1143 (1143 steps)"), median(sweeps),
              median(floorSweeps));
    addNote(QStringLiteral("Sprite steps: %1 bytes read over a sweep; slowest step %2 ms.")
                .arg(total)
                .arg(worst, 0, 'f', 2));
}

// Moves with the left button held over the picture, each timed with its repaint, to the
// sprite pixels given (chosen so that each move paints: a pixel of another colour).
void BenchOxwing::measureMoves(QWidget *picture, const std::vector<QPoint> &pixels,
                               std::vector<double> &times)
{
    QWindow *handle = m_desktop->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, onDesktop(picture, pixels.front() * 4 + QPoint(1, 1)));
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const QPoint at = onDesktop(picture, pixels[i] * 4 + QPoint(1, 1));
        times.push_back(timeMs([&] { QTest::mouseMove(handle, at); }));
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, onDesktop(picture, pixels.back() * 4 + QPoint(1, 1)));
}

namespace
{

// Makes sprite 18 the one shown and colour the left button's.
PictureBox *onSprite18(QWidget *w, int colour)
{
    w->findChild<QSpinBox *>(QStringLiteral("udPicker"))->setValue(18);
    pickColour(w, colour);
    settle();
    return w->findChild<PictureBox *>(QStringLiteral("pctMain"));
}

} // namespace

void BenchOxwing::paintMove()
{
    QWidget *w = ensureOpen(kSprites);
    PictureBox *picture = onSprite18(w, 9);
    QCOMPARE(picture->size(), QSize(256, 320));
    const clsSprite &sprite = static_cast<frmSpriteEd *>(w)->sprite();
    WindowTwin twin(captureWindow(w));
    showTwin(twin);
    auto *bare = static_cast<BarePicture *>(twin.control(QStringLiteral("pctMain")));
    bare->paintOnMove = true;
    PaintSeen paints([picture] { return picture; }), barePaints([bare] { return bare; });
    picture->installEventFilter(&paints);
    bare->installEventFilter(&barePaints);

    // Each block of moves paints with one colour, 9 and 3 in turn, and goes over pixels of
    // another colour only: the pen leaves a pixel of its own colour as it is.
    std::vector<double> times, floorTimes;
    int step = 0, painted = 0;
    for (int b = 0; b < kMoveBlocks; ++b) {
        const int colour = b % 2 ? 3 : 9;
        std::vector<QPoint> pixels;
        while (static_cast<int>(pixels.size()) < kMovesPerBlock + 1) {
            // Row by row, every other row backwards, so that the line the pen draws from
            // one pixel to the next never runs ahead over pixels a later move is to paint.
            const int row = (step / 64) % 80, column = step % 64;
            const QPoint pixel(row % 2 ? 63 - column : column, row);
            ++step;
            if (sprite.GetPix(pixel.x(), pixel.y()) != colour)
                pixels.push_back(pixel);
        }
        front(w);
        pickColour(w, colour);
        settle();
        const int before = paints.paints;
        measureMoves(picture, pixels, times);
        painted += paints.paints - before;
        QCOMPARE(int(sprite.GetPix(pixels.back().x(), pixels.back().y())), colour);
        front(twin.root());
        bare->colour = b % 2 ? qRgb(32, 96, 200) : qRgb(240, 144, 144);
        measureMoves(bare, pixels, floorTimes);
    }
    // Each move was painted within its own timing.
    QVERIFY(painted >= kMoveBlocks * kMovesPerBlock);
    QVERIFY(barePaints.paints >= kMoveBlocks * kMovesPerBlock);
    QVERIFY(bare->moves >= kMoveBlocks * kMovesPerBlock);
    checkNoMessages();
    addResult(QStringLiteral("Paint move on sprite 18"), median(times), median(floorTimes));
}

// A drag of 200 moves along the diagonal: a new pixel every fourth move. Drags paint with
// colour 9 and 3 in turn, so each paints the diagonal anew.
void BenchOxwing::dragOf200Moves()
{
    QWidget *w = ensureOpen(kSprites);
    PictureBox *picture = onSprite18(w, 9);
    WindowTwin twin(captureWindow(w));
    showTwin(twin);
    auto *bare = static_cast<BarePicture *>(twin.control(QStringLiteral("pctMain")));
    bare->paintOnMove = true;
    QWindow *handle = m_desktop->windowHandle();
    auto drag = [this, handle](QWidget *target) {
        QTest::mousePress(handle, Qt::LeftButton, {}, onDesktop(target, QPoint(1, 1)));
        for (int i = 0; i < 200; ++i)
            QTest::mouseMove(handle, onDesktop(target, QPoint(1 + i, 1 + i)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, onDesktop(target, QPoint(200, 200)));
    };
    int drags = 0, bareDrags = 0;
    const Medians m = measurePair(kDrags,
                                  {[&] {
                                       front(w);
                                       pickColour(w, drags++ % 2 ? 3 : 9);
                                       settle();
                                   },
                                   [&] { drag(picture); },
                                   {}},
                                  {[&] {
                                       front(twin.root());
                                       bare->colour =
                                           bareDrags++ % 2 ? qRgb(32, 96, 200) : qRgb(240, 144, 144);
                                   },
                                   [&] { drag(bare); },
                                   {}});
    // The drag really painted: the diagonal has the last drag's colour.
    const int last = (drags - 1) % 2 ? 3 : 9;
    QCOMPARE(int(static_cast<frmSpriteEd *>(w)->sprite().GetPix(25, 25)), last);
    QCOMPARE(int(static_cast<frmSpriteEd *>(w)->sprite().GetPix(49, 49)), last);
    // Each drag paints the 50 blocks of the diagonal, the first at the press.
    QVERIFY(bare->moves >= kDrags * 49);
    checkNoMessages();
    addResult(QStringLiteral("Drag of 200 moves on sprite 18"), m.measure, m.floor);
}

void BenchOxwing::fullDrawingOfTheLargestSprite()
{
    // For comparison: drawing all 5120 pixels of sprite 18 anew and repainting the picture,
    // which a paint move avoids. Its floor repaints the same picture already drawn.
    QWidget *w = ensureOpen(kSprites);
    PictureBox *picture = onSprite18(w, 9);
    clsSprite sprite;
    QVERIFY(sprite.Initialize(8, 10, 2, Sprites[18].address, m_desktop->document()->reader()));
    SpriteDrawing drawing(picture);
    WindowTwin twin(captureWindow(w));
    showTwin(twin);
    auto *bare = static_cast<BarePicture *>(twin.control(QStringLiteral("pctMain")));
    const Medians m = measurePair(kApplyRuns,
                                  {[&] { front(w); },
                                   [&] {
                                       drawing.DrawSprite(sprite);
                                       settle();
                                   },
                                   {}},
                                  {[&] { front(twin.root()); },
                                   [&] {
                                       bare->update();
                                       settle();
                                   },
                                   {}});
    addResult(QStringLiteral("Drawing all of sprite 18 anew (for comparison)"), m.measure, m.floor);
}

namespace
{

// The image with one byte in every kStride of every table the program edits changed.
std::vector<std::uint8_t> everyTableChanged(std::vector<std::uint8_t> file, std::size_t *changed)
{
    std::size_t count = 0;
    for (const EditRegions::Region &region : EditRegions::all()) {
        if (region.end - region.first < 64)
            continue; // the checksum is no table
        for (std::uint32_t at = region.first; at < region.end && at < file.size(); at += kStride) {
            file[at] ^= 0x01;
            ++count;
        }
    }
    if (changed)
        *changed = count;
    return file;
}

std::size_t differingBytes(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

std::vector<std::uint8_t> fileBytes(const QByteArray &bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

// Make Patch's work and the change list, on two whole images in memory: the image and the
// same with one byte in 37 of every table changed. The floor is one comparison of the two.
// The patches are made of a 6 MiB image too (the largest cartridges are larger still): the
// image's game data twice over, the second copy changed as the first.
void BenchOxwing::makePatchAndChangeList()
{
    const ImageBuffer original(fileBytes(m_rom->bytes()));
    std::size_t changed = 0;
    const ImageBuffer edited(everyTableChanged(original.file(), &changed));
    QCOMPARE(differingBytes(original.file(), edited.file()), changed);
    const std::size_t game = original.file().size() - ImageBuffer::kHeaderSize;
    auto doubled = [](std::vector<std::uint8_t> file) {
        file.insert(file.end(), file.begin() + ImageBuffer::kHeaderSize, file.end());
        return file;
    };
    const ImageBuffer original6(doubled(original.file()));
    const ImageBuffer edited6(doubled(edited.file()));
    QCOMPARE(original6.file().size(), ImageBuffer::kHeaderSize + 2 * game);
    QVERIFY(original6.headered());
    const struct {
        PatchFile::Format format;
        const char *text;
        const ImageBuffer &original;
        const ImageBuffer &edited;
    } patches[] = {
        {PatchFile::Format::Ips, "Make Patch (IPS) of a 3 MiB image, in memory", original, edited},
        {PatchFile::Format::Bps, "Make Patch (BPS) of a 3 MiB image, in memory", original, edited},
        {PatchFile::Format::Ips, "Make Patch (IPS) of a 6 MiB image, in memory", original6, edited6},
        {PatchFile::Format::Bps, "Make Patch (BPS) of a 6 MiB image, in memory", original6, edited6},
    };
    volatile std::size_t sink = 0;
    for (const auto &p : patches) {
        const Run floor{{}, [&] { sink = differingBytes(p.original.file(), p.edited.file()); }, {}};
        ByteResult patch;
        const Medians m = measurePair(
            kPatchRuns, {{}, [&] { patch = PatchFile::make(p.format, p.original, p.edited); }, {}}, floor);
        QVERIFY2(patch.ok(), patch.error.c_str());
        // The patch made turns the one into the other.
        const ByteResult applied = PatchFile::apply(p.format, patch.bytes, p.original);
        QVERIFY(applied.ok() && applied.bytes == p.edited.file());
        addResult(QString::fromLatin1(p.text), m.measure, m.floor);
        addNote(QStringLiteral("%1: %2 bytes changed, a patch of %3 bytes.")
                    .arg(QString::fromLatin1(p.text))
                    .arg(differingBytes(p.original.file(), p.edited.file()))
                    .arg(patch.bytes.size()));
    }
    const Run floor{{}, [&] { sink = differingBytes(original.file(), edited.file()); }, {}};
    ChangeList list;
    const Medians m =
        measurePair(kPatchRuns, {{}, [&] { list = ChangeList::compare(original, edited); }, {}}, floor);
    QCOMPARE(list.bytesChanged, changed);
    QVERIFY(!list.lines.empty());
    addResult(QStringLiteral("Change list of a 3 MiB image, in memory"), m.measure, m.floor);
    addNote(QStringLiteral("Change list: %1 lines.").arg(list.lines.size()));
    (void)sink;
}

// Tools > Apply Patch once the file is chosen: an IPS patch changing one byte in 37 of every
// table read, checked, listed for the question (answered yes), written as one undo step, the
// checksum in the status bar worked out again; the editor windows are closed. Each run after
// the first starts from Undo (untimed). The floor reads the patch file and the image in one
// call each, and writes the changed runs as safely in the fewest calls (one write a run).
void BenchOxwing::applyPatchTouchingEveryTable()
{
    closeEditors();
    RomDocument *document = m_desktop->document();
    const ImageBuffer current(fileBytes(m_rom->bytes()));
    const std::vector<std::uint8_t> edited = everyTableChanged(current.file(), nullptr);
    const ByteResult patch = PatchFile::make(PatchFile::Format::Ips, current, ImageBuffer(edited));
    QVERIFY(patch.ok());
    const QString patchFile = m_rom->folder() + QStringLiteral("/every-table.ips");
    {
        QFile out(patchFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char *>(patch.bytes.data()),
                  static_cast<qint64>(patch.bytes.size()));
    }
    std::vector<FileFloor::Run> runs;
    const Patch difference = PatchFile::difference(current, edited);
    for (const PatchRun &run : difference.runs())
        runs.push_back({run.offset, static_cast<std::uint32_t>(run.bytes.size())});

    PatchTools *tools = m_desktop->patchTools();
    auto applied = [&] {
        // The one message is the question before it is written.
        QCOMPARE(m_rom->messages().texts.size(), 1);
        m_rom->messages().texts.clear();
        QVERIFY(fileBytes(m_rom->bytes()) == edited);
    };
    const AccessCount count;
    const CountingIo::Totals start = m_io->totals();
    QVERIFY(tools->applyPatch(patchFile));
    settle();
    const Access access = count.since();
    const CountingIo::Totals calls = m_io->totals().since(start);
    applied();
    const Medians m = measurePair(kApplyPatchRuns,
                                  {[&] {
                                       QVERIFY(document->undo().status == RomDocument::Outcome::Written);
                                       settle();
                                       QVERIFY(fileBytes(m_rom->bytes()) == current.file());
                                   },
                                   [&] {
                                       tools->applyPatch(patchFile);
                                       settle();
                                   },
                                   applied},
                                  {{},
                                   [&] {
                                       const int fd = ::open(QFile::encodeName(patchFile).constData(),
                                                             O_RDONLY | O_CLOEXEC);
                                       std::vector<std::uint8_t> buffer(patch.bytes.size());
                                       if (fd < 0 || ::pread(fd, buffer.data(), buffer.size(), 0) !=
                                                         static_cast<ssize_t>(buffer.size()))
                                           QFAIL("floor patch read failed");
                                       ::close(fd);
                                       m_file->read(access.reads);
                                       m_file->safeWrite(calls.kind[CountingIo::Journal].writeBytes, runs);
                                   },
                                   {}});
    addResult(QStringLiteral("Apply Patch touching every table (IPS, %1 bytes)").arg(patch.bytes.size()),
              m.measure, m.floor);
    addNote(
        QStringLiteral("Apply Patch: %1 bytes read (the image %2 times over), %3 written in %4 runs; the "
                       "journal %5 bytes; slowest run %6 ms.")
            .arg(access.reads)
            .arg(static_cast<double>(access.reads) / static_cast<double>(current.file().size()), 0, 'f', 1)
            .arg(access.writes)
            .arg(runs.size())
            .arg(calls.kind[CountingIo::Journal].writeBytes)
            .arg(m.worst, 0, 'f', 2));
}

namespace
{

// Starts a program with its output thrown away and waits for it; its exit status.
int runProgram(const std::vector<std::string> &words)
{
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// oxwing-cli info IMAGE from its start to its exit, against a bare Qt program's (a core
// application that reads the same image in one call and exits).
void BenchOxwing::commandLineInfo()
{
    const std::string image = m_rom->path().toStdString();
    const std::vector<std::string> info{OXWING_CLI, "info", image};
    const std::vector<std::string> bare{BARE_START, image};
    QProcess check;
    check.start(QString::fromLatin1(OXWING_CLI), {QStringLiteral("info"), m_rom->path()});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
    QVERIFY(check.readAllStandardOutput().contains("checksum: "));
    QCOMPARE(runProgram(bare), 0);
    int failures = 0;
    const Medians m = measurePair(kStartRuns, {{}, [&] { failures += runProgram(info) != 0; }, {}},
                                  {{}, [&] { failures += runProgram(bare) != 0; }, {}});
    QCOMPARE(failures, 0);
    addResult(QStringLiteral("oxwing-cli info, start to exit"), m.measure, m.floor);
}

// Every sprite to a folder (1144 pictures and the sheet of them all), read from the open
// image through the document. The floor reads as many bytes in one call and writes the same
// pictures, made beforehand, as PNG files by QImage alone.
void BenchOxwing::exportEverySprite()
{
    const ByteReader rom = m_desktop->document()->reader();
    std::vector<QImage> pictures;
    for (int n = 0; n <= frmSpriteEd::kMaxSprite; ++n)
        pictures.push_back(SpritePng::picture(SpritePng::load(n, rom)));
    const QImage sheet = SpritePng::sheet(rom);
    const QString folder = m_rom->folder() + QStringLiteral("/sprites");
    const QString floorFolder = m_rom->folder() + QStringLiteral("/sprites-floor");
    SpritePng::Outcome outcome;
    Access access;
    {
        const AccessCount count;
        outcome = SpritePng::exportFolder(rom, folder);
        access = count.since();
    }
    QVERIFY2(outcome.ok(), outcome.error.c_str());
    QCOMPARE(outcome.sprites, frmSpriteEd::kMaxSprite + 1);
    // What was written is what the pictures show.
    QCOMPARE(QImage(QDir(folder).filePath(SpritePng::fileName(18))).convertToFormat(QImage::Format_ARGB32),
             pictures[18].convertToFormat(QImage::Format_ARGB32));
    const int files = static_cast<int>(QDir(folder).entryList(QDir::Files).size());
    QDir(folder).removeRecursively();
    bool saved = true;
    const Medians m = measurePair(
        kExportRuns,
        {{},
         [&] { outcome = SpritePng::exportFolder(rom, folder); },
         [&] {
             QVERIFY(outcome.ok());
             QDir(folder).removeRecursively();
         }},
        {[&] { QDir().mkpath(floorFolder); },
         [&] {
             m_file->read(access.reads);
             const QDir into(floorFolder);
             for (std::size_t n = 0; n < pictures.size(); ++n)
                 saved = pictures[n].save(into.filePath(SpritePng::fileName(static_cast<int>(n))), "PNG") &&
                         saved;
             saved = sheet.save(into.filePath(SpritePng::kSheetName), "PNG") && saved;
         },
         [&] { QDir(floorFolder).removeRecursively(); }});
    QVERIFY(saved);
    addResult(QStringLiteral("Export every sprite to a folder (%1 files)").arg(files), m.measure, m.floor);
    addNote(QStringLiteral("Export every sprite: %1 bytes read; slowest run %2 ms.")
                .arg(access.reads)
                .arg(m.worst, 0, 'f', 1));
}

// Sprite Groups (Tools > Sprite Groups): opening it, choosing a grouping, Save Group of a
// grouping of 16 frames, a palette colour changed, and its sheets: one, all 464 into a folder
// and all 464 back unchanged. The sample's groupings have one or two distinct frames; one of
// them is given 16 (its pointers laid a frame apart, as the game's people have them) first.
// The window's floors are as the editors' (the same bytes in one call, a twin brought to the
// same state); the sheets' are the bare PNG encoding or decoding of the same pictures and the
// same bytes read in one call.
void BenchOxwing::spriteGroups()
{
    const char *const kGroups = "tools|spritegroups";
    RomDocument *document = m_desktop->document();
    const SpriteGroupTable before = DocumentGroupings::read(*document);
    int sixteen = -1;
    for (const SpriteGrouping &g : before.groupings()) {
        if (g.ok() && g.frames.size() == 16 &&
            (g.frames[0].pointer & 0xFFF0u) + 16u * unsigned(g.frameBytes()) <= 0xFFFFu) {
            sixteen = g.number;
            break;
        }
    }
    QVERIFY(sixteen >= 0);
    {
        const SpriteGrouping &g = before.grouping(sixteen);
        Patch spread;
        for (int k = 0; k < 16; ++k) {
            const unsigned pointer = (g.frames[0].pointer & 0xFFF0u) + unsigned(k * g.frameBytes());
            spread.add(std::uint32_t(g.offset + SpriteGroupTable::kHeadSize + 2 * k),
                       {std::uint8_t(pointer), std::uint8_t(pointer >> 8)});
        }
        QVERIFY(document->apply(spread, QStringLiteral("16 frames"), RomDocument::Scope::WholeImage).ok());
    }
    const SpriteGroupTable table = DocumentGroupings::read(*document);
    const SpriteGrouping &grouping = table.grouping(sixteen);
    QCOMPARE(int(grouping.distinctFrames().size()), 16);
    const QString sixteenText = QStringLiteral("grouping %1, 16 frames of %2 x %3 tiles")
                                    .arg(sixteen)
                                    .arg(grouping.columns)
                                    .arg(grouping.rows);

    // Opening it, from the Tools menu, as the navigator's windows are measured.
    auto *entry = m_desktop->findChild<QAction *>(QStringLiteral("mnuSpriteGroups"));
    QVERIFY(entry);
    measureOpening(
        QStringLiteral("Open Sprite Groups (Tools menu)"), kGroups, [] {}, [entry] { entry->trigger(); });
    if (QTest::currentTestFailed())
        return;

    // Choosing a grouping: grouping 0 (2 frames) and the one of 16 in turn.
    const auto chooseGrouping = [](QWidget *w, int g) {
        auto *number = w->findChild<QSpinBox *>(QStringLiteral("udGroup"));
        QVERIFY(number);
        number->setValue(g);
    };
    measureChoice(QStringLiteral("Choose a grouping (0, then %1)").arg(sixteenText), kGroups, chooseGrouping,
                  0, sixteen);
    if (QTest::currentTestFailed())
        return;

    // Save Group of the grouping of 16: frame 0's top left pixel, colour 9 or 3 in turn.
    auto *groups = static_cast<frmSpriteGroups *>(ensureOpen(kGroups));
    groups->showGroup(sixteen);
    settle();
    const auto pixelOfGroup = [](QWidget *w, int p) {
        auto *view = static_cast<frmSpriteGroups *>(w);
        QTest::mouseClick(w->findChild<PictureBox *>(QStringLiteral("pctGroupColors")), Qt::LeftButton, {},
                          QPoint((p ? 3 : 9) * 18 + 9, 9));
        int slot = 0;
        while (view->grouping().frames[std::size_t(slot)].mirrored())
            ++slot;
        QTest::mouseClick(w->findChild<PictureBox *>(QStringLiteral("pctGroup")), Qt::LeftButton, {},
                          view->slotRect(slot).topLeft() + QPoint(1, 1));
    };
    measureApply(QStringLiteral("Save Group, %1").arg(sixteenText), kGroups, "cmdGroupSave", pixelOfGroup);
    if (QTest::currentTestFailed())
        return;

    // A palette colour changed: a click on colour 5 of the grouping's palette, the colour
    // dialog answered at once with one of two colours in turn.
    groups = static_cast<frmSpriteGroups *>(ensureOpen(kGroups));
    auto colour = std::make_shared<int>(0);
    groups->chooseColour = [colour](const QColor &, const QString &) -> std::optional<QColor> {
        return *colour ? QColor(248, 0, 0) : QColor(0, 0, 248);
    };
    const int palette = grouping.palette;
    measureApply(
        QStringLiteral("Change a colour of sprite palette %1 (grouping of 16 frames shown)").arg(palette),
        kGroups, "", [colour](QWidget *, int p) { *colour = p; },
        [palette](QWidget *w) {
            auto *palettes = w->findChild<PictureBox *>(QStringLiteral("pctPalettes"));
            const int cell = palettes->height() / SpriteGroupTable::kPaletteCount;
            const int left = palettes->width() - 16 * cell;
            QTest::mouseClick(palettes, Qt::LeftButton, {},
                              QPoint(left + 5 * cell + cell / 2, palette * cell + cell / 2));
        });
    if (QTest::currentTestFailed())
        return;
    groups->discardEdits();
    closeWindow(kGroups);

    // The sheets, through the same calls File > Export and Import, the window's Export Sheet
    // and the command line make.
    const ByteReader rom = document->reader();
    const SpriteGroupTable now = DocumentGroupings::read(*document);
    std::vector<QImage> sheets;
    for (int g = 0; g < SpriteGroupTable::kCount; ++g)
        sheets.push_back(
            GroupPng::sheet(GroupPng::frames(now.grouping(g), rom), now.colours(now.grouping(g).palette)));
    const QString one = m_rom->folder() + QStringLiteral("/one-sheet.png");
    const QString oneFloor = m_rom->folder() + QStringLiteral("/one-sheet-floor.png");
    Access access;
    GroupPng::Outcome outcome;
    {
        const AccessCount count;
        outcome = GroupPng::exportGroup(sixteen, now, rom, one);
        access = count.since();
    }
    QVERIFY2(outcome.ok(), outcome.error.c_str());
    // One file written as safely as a table export's, so its floor is theirs: the same bytes
    // read in one call, the same picture encoded by the bare call, and a file of its size
    // written safely (synced and renamed) in one write.
    bool saved = true;
    const qint64 size = QFileInfo(one).size();
    Medians m =
        measurePair(kWriteRuns, {{}, [&] { outcome = GroupPng::exportGroup(sixteen, now, rom, one); }, {}},
                    {{},
                     [&] {
                         m_file->read(access.reads);
                         QByteArray png;
                         QBuffer buffer(&png);
                         saved = buffer.open(QIODevice::WriteOnly) &&
                                 sheets[std::size_t(sixteen)].save(&buffer, "PNG") && saved;
                         m_file->durableFile(oneFloor, static_cast<std::size_t>(size));
                     },
                     {}});
    QVERIFY(outcome.ok() && saved);
    addResult(QStringLiteral("Export one sheet (%1)").arg(sixteenText), m.measure, m.floor);
    addNote(QStringLiteral("Export one sheet: %1 bytes read; slowest run %2 ms.")
                .arg(access.reads)
                .arg(m.worst, 0, 'f', 2));

    const QString folder = m_rom->folder() + QStringLiteral("/groups");
    const QString floorFolder = m_rom->folder() + QStringLiteral("/groups-floor");
    {
        const AccessCount count;
        outcome = GroupPng::exportFolder(now, rom, folder);
        access = count.since();
    }
    QVERIFY2(outcome.ok(), outcome.error.c_str());
    QCOMPARE(outcome.sprites, SpriteGroupTable::kCount);
    QCOMPARE(
        QImage(QDir(folder).filePath(GroupPng::fileName(sixteen))).convertToFormat(QImage::Format_ARGB32),
        sheets[std::size_t(sixteen)].convertToFormat(QImage::Format_ARGB32));
    const Access exported = access;
    m = measurePair(
        kExportRuns,
        {[&] { QDir(folder).removeRecursively(); },
         [&] { outcome = GroupPng::exportFolder(now, rom, folder); }, [&] { QVERIFY(outcome.ok()); }},
        {[&] { QDir().mkpath(floorFolder); },
         [&] {
             m_file->read(exported.reads);
             const QDir into(floorFolder);
             for (int g = 0; g < SpriteGroupTable::kCount; ++g)
                 saved = sheets[std::size_t(g)].save(into.filePath(GroupPng::fileName(g)), "PNG") && saved;
         },
         [&] { QDir(floorFolder).removeRecursively(); }});
    QVERIFY(saved);
    addResult(QStringLiteral("Export all 464 sheets to a folder"), m.measure, m.floor);

    // The folder just written, imported unchanged: every sheet read, decoded and checked, and
    // nothing to write. The floor reads and decodes the same files.
    {
        const AccessCount count;
        outcome = GroupPng::importFolder(now, rom, folder);
        access = count.since();
    }
    QVERIFY2(outcome.ok(), outcome.error.c_str());
    QVERIFY(outcome.patch.empty());
    QCOMPARE(outcome.sprites, SpriteGroupTable::kCount);
    bool decoded = true;
    m = measurePair(kExportRuns, {{}, [&] { outcome = GroupPng::importFolder(now, rom, folder); }, {}},
                    {{},
                     [&] {
                         m_file->read(access.reads);
                         const QDir from(folder);
                         for (int g = 0; g < SpriteGroupTable::kCount; ++g)
                             decoded = !QImage(from.filePath(GroupPng::fileName(g))).isNull() && decoded;
                     },
                     {}});
    QVERIFY(outcome.ok() && outcome.patch.empty() && decoded);
    addResult(QStringLiteral("Import all 464 sheets, unchanged"), m.measure, m.floor);
    addNote(QStringLiteral("Export all 464 sheets: %1 bytes read; import them: %2 bytes read; slowest import "
                           "%3 ms.")
                .arg(exported.reads)
                .arg(access.reads)
                .arg(m.worst, 0, 'f', 1));
    QDir(folder).removeRecursively();
    checkNoMessages();
}

// For comparison: the checksum the status bar shows, worked out again after every change
// (the whole image read through the document and summed). The floor reads the image in one
// call and sums it.
void BenchOxwing::checksumAfterAChange()
{
    PatchTools *tools = m_desktop->patchTools();
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(QFileInfo(m_rom->path()).size()));
    const int fd = ::open(QFile::encodeName(m_rom->path()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    volatile std::uint32_t sink = 0;
    QString text;
    const Medians m =
        measurePair(kApplyRuns, {{}, [&] { text = tools->checksumText(); }, {}},
                    {{},
                     [&] {
                         if (::pread(fd, whole.data(), whole.size(), 0) != static_cast<ssize_t>(whole.size()))
                             QFAIL("floor read failed");
                         std::uint32_t sum = 0;
                         for (std::size_t i = 0x200; i < whole.size(); ++i)
                             sum += whole[i];
                         sink = sum;
                     },
                     {}});
    ::close(fd);
    QVERIFY(text.startsWith(QLatin1String("Checksum")));
    (void)sink;
    addResult(QStringLiteral("Status bar checksum after a change (for comparison)"), m.measure, m.floor);
}

namespace
{

// The floor of a grid: the texts a grid showed, in hand, served by the plainest model.
class BareGrid : public QAbstractTableModel
{
public:
    BareGrid(std::vector<QStringList> rows, QStringList header)
        : m_rows(std::move(rows)), m_header(std::move(header))
    {
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_header.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return m_rows[static_cast<std::size_t>(index.row())].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return orientation == Qt::Horizontal ? QVariant(m_header.value(section)) : QVariant(section);
    }
    void setText(int row, int column, const QString &text)
    {
        m_rows[static_cast<std::size_t>(row)][column] = text;
        emit dataChanged(index(row, column), index(row, column));
    }

private:
    std::vector<QStringList> m_rows;
    QStringList m_header;
};

} // namespace

// The NPC table's grid (1584 records): opened from Tools > Game Tables and painted, scrolled
// to its last record and painted, and one cell typed and applied. The floors read the bytes
// the grid read and show a plain table view of the same size over the texts the grid showed,
// in hand; the Apply's floor is the one every window's Apply has (the window's twin, the
// bytes written as safely).
void BenchOxwing::gameTableGrid()
{
    closeEditors();
    const char *key = "tables|npc-config";
    const auto open = [this, key] {
        m_desktop->openWindow(QLatin1String(key));
        settle();
    };
    // Once watched: what it reads, and the texts it shows.
    Access access;
    {
        const AccessCount count;
        open();
        access = count.since();
    }
    auto *grid = qobject_cast<frmGameTable *>(window(key));
    QVERIFY(grid);
    GameTableModel &model = *grid->model();
    QCOMPARE(model.rowCount(), 1584);
    std::vector<QStringList> texts(static_cast<std::size_t>(model.rowCount()));
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        header << model.headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            texts[static_cast<std::size_t>(r)] << model.index(r, c).data().toString();
    }
    const QSize size = subOf(grid)->size();
    closeWindow(key);
    BareGrid bare(texts, header);
    std::unique_ptr<QTableView> twin;
    const auto showBare = [&] {
        twin = std::make_unique<QTableView>();
        twin->setModel(&bare);
        QMdiSubWindow *sub = m_desktop->mdiArea()->addSubWindow(twin.get());
        sub->resize(size);
        sub->show();
        settle();
    };
    const auto hideBare = [&] {
        if (twin && twin->parentWidget())
            delete twin->parentWidget(); // the sub-window, and the view with it
        twin.release();
        settle();
    };
    Medians m = measurePair(kOpenRuns, {{}, open, [&] { closeWindow(key); }},
                            {{},
                             [&] {
                                 m_file->read(access.reads);
                                 showBare();
                             },
                             hideBare});
    checkNoMessages();
    const QString opening = QStringLiteral("Open the NPC grid (1584 records)");
    addResult(opening, m.measure, m.floor);
    addNote(QStringLiteral("%1: %2 bytes read; slowest run %3 ms.")
                .arg(opening)
                .arg(access.reads)
                .arg(m.worst, 0, 'f', 2));

    // Scrolling to the last record and back, each painted.
    open();
    grid = qobject_cast<frmGameTable *>(window(key));
    QVERIFY(grid);
    showBare();
    bool down = true;
    m = measurePair(kOpenRuns,
                    {{},
                     [&] {
                         if (down)
                             grid->grid()->scrollToBottom();
                         else
                             grid->grid()->scrollToTop();
                         down = !down;
                         grid->grid()->viewport()->repaint();
                     },
                     {}},
                    {{},
                     [&] {
                         if (down)
                             twin->scrollToBottom();
                         else
                             twin->scrollToTop();
                         twin->viewport()->repaint();
                     },
                     {}});
    hideBare();
    checkNoMessages();
    addResult(QStringLiteral("Scroll the NPC grid to its last record"), m.measure, m.floor);

    // One cell typed, then applied: the sprite of NPC 12, two values in turn. The floor reads
    // and writes as much as safely and shows the cell's new text in the plain view.
    open();
    grid = qobject_cast<frmGameTable *>(window(key));
    QVERIFY(grid);
    auto *apply = grid->findChild<QPushButton *>(QStringLiteral("cmdApply"));
    const QModelIndex cell = grid->model()->indexOf(12, 1);
    const auto type = [&](int p) {
        QVERIFY(grid->model()->setData(cell, QString::number(10 + p)));
        settle();
    };
    type(1);
    apply->click(); // the first write of a session makes the backup: not measured here
    settle();
    Access written;
    CountingIo::Totals calls;
    {
        type(0);
        const AccessCount count;
        const CountingIo::Totals start = m_io->totals();
        apply->click();
        settle();
        written = count.since();
        calls = m_io->totals().since(start);
    }
    QVERIFY2(written.writes > 0, "the Apply wrote nothing");
    const QString shownZero = cell.data().toString();
    type(1);
    apply->click();
    settle();
    const QString shownOther = cell.data().toString();
    showBare();
    int run = 0, floorRun = 0;
    m = measurePair(kApplyRuns,
                    {[&] { type(run % 2); },
                     [&] {
                         apply->click();
                         settle();
                     },
                     [&] { ++run; }},
                    {{},
                     [&] {
                         m_file->read(written.reads);
                         m_file->safeWrite(calls.kind[CountingIo::Journal].writeBytes, written.writes);
                         bare.setText(12, 1, floorRun % 2 ? shownOther : shownZero);
                         settle();
                     },
                     [&] { ++floorRun; }});
    hideBare();
    checkNoMessages();
    const QString applying = QStringLiteral("Apply of one cell, NPC grid");
    addResult(applying, m.measure, m.floor);
    addNote(QStringLiteral("%1: %2 bytes read, %3 written; slowest run %4 ms.")
                .arg(applying)
                .arg(written.reads)
                .arg(written.writes)
                .arg(m.worst, 0, 'f', 2));
    closeWindow(key);
}

// File > Export of each table once the table and the file are chosen: every record read
// through the document, written as CSV or JSON, the file written safely. The floor reads as
// many bytes in one call and writes a file of as many bytes as safely, in one write.
void BenchOxwing::exportEveryTable()
{
    closeEditors();
    TableTransfer *transfer = m_desktop->tableTransfer();
    for (const TableIo::Table table : TableIo::tables()) {
        for (const char *extension : {"csv", "json"}) {
            const QString file =
                m_rom->folder() + QStringLiteral("/%1.%2").arg(QString::fromStdString(TableIo::name(table)),
                                                               QLatin1String(extension));
            const QString floorFile = m_rom->folder() + QStringLiteral("/floor-table");
            Access access;
            {
                const AccessCount count;
                QVERIFY(transfer->exportTable(table, file));
                access = count.since();
            }
            const qint64 size = QFileInfo(file).size();
            QVERIFY(size > 0);
            bool done = true;
            const Medians m =
                measurePair(kApplyRuns, {{}, [&] { done = transfer->exportTable(table, file) && done; }, {}},
                            {{},
                             [&] {
                                 m_file->read(access.reads);
                                 m_file->durableFile(floorFile, static_cast<std::size_t>(size));
                             },
                             {}});
            QVERIFY(done);
            checkNoMessages();
            const QString measure = QStringLiteral("Export %1 (%2, %3 bytes)")
                                        .arg(QString::fromStdString(TableIo::title(table)),
                                             QString::fromLatin1(extension).toUpper())
                                        .arg(size);
            addResult(measure, m.measure, m.floor);
            addNote(QStringLiteral("%1: %2 bytes read; slowest run %3 ms.")
                        .arg(measure)
                        .arg(access.reads)
                        .arg(m.worst, 0, 'f', 2));
        }
    }
}

// File > Import of the whole enemy table as CSV once the file is chosen: the file read,
// every cell of the 230 records checked, one patch of what changed written as one undo
// step. Two files take turns, one with every enemy's HP one apart from the other's, so
// every import writes all 230 records. The floor reads the file and the bytes the import
// read in one call each, and writes the changed bytes as safely in the fewest calls.
void BenchOxwing::importTheWholeEnemyTable()
{
    closeEditors();
    TableTransfer *transfer = m_desktop->tableTransfer();
    RomDocument *document = m_desktop->document();
    const QString files[2] = {m_rom->folder() + QStringLiteral("/enemies-a.csv"),
                              m_rom->folder() + QStringLiteral("/enemies-b.csv")};
    QVERIFY(transfer->exportTable(TableIo::Table::Enemies, files[0]));
    Patch hp;
    for (int k = 0; k < EnemyRecord::kCount; ++k) {
        const auto at = static_cast<std::uint32_t>(EnemyRecord::offsetOf(k) + EnemyRecord::Offset::HP);
        hp.add(at, {static_cast<std::uint8_t>(document->read(at) ^ 0x01)});
    }
    QVERIFY(document->apply(hp, QStringLiteral("Every HP")).status == RomDocument::Outcome::Written);
    QVERIFY(transfer->exportTable(TableIo::Table::Enemies, files[1]));
    QVERIFY(document->undo().status == RomDocument::Outcome::Written);
    settle();
    checkNoMessages();
    const QByteArray fileA = m_rom->bytes();
    // Each import asks first, with its change list: the one message, answered yes.
    const auto asked = [this] {
        QCOMPARE(m_rom->messages().texts.size(), 1);
        m_rom->messages().texts.clear();
    };
    QVERIFY(transfer->importTable(TableIo::Table::Enemies, files[1]));
    settle();
    asked();
    const QByteArray fileB = m_rom->bytes();
    QVERIFY(fileA != fileB);

    // The import from A back, watched.
    const AccessCount count;
    const CountingIo::Totals start = m_io->totals();
    QVERIFY(transfer->importTable(TableIo::Table::Enemies, files[0]));
    settle();
    const Access access = count.since();
    const CountingIo::Totals calls = m_io->totals().since(start);
    asked();
    QVERIFY(m_rom->bytes() == fileA);
    QVERIFY(access.writes > 0);
    const qint64 fileSize = QFileInfo(files[0]).size();
    std::vector<FileFloor::Run> runs;
    for (int k = 0; k < EnemyRecord::kCount; ++k)
        runs.push_back({static_cast<std::uint32_t>(EnemyRecord::offsetOf(k) + EnemyRecord::Offset::HP), 1});

    int run = 1;
    bool done = true;
    const Medians m =
        measurePair(kApplyPatchRuns,
                    {{},
                     [&] {
                         done = transfer->importTable(TableIo::Table::Enemies, files[run % 2]) && done;
                         settle();
                     },
                     [&] {
                         QVERIFY(m_rom->bytes() == (run % 2 ? fileB : fileA));
                         asked();
                         ++run;
                     }},
                    {{},
                     [&] {
                         m_file->read(fileSize);
                         m_file->read(access.reads);
                         m_file->safeWrite(calls.kind[CountingIo::Journal].writeBytes, runs);
                     },
                     {}});
    QVERIFY(done);
    checkNoMessages();
    addResult(QStringLiteral("Import the whole enemy table (CSV, 230 records)"), m.measure, m.floor);
    addNote(
        QStringLiteral("Import the enemy table: a file of %1 bytes; %2 bytes read, %3 written; slowest run "
                       "%4 ms.")
            .arg(fileSize)
            .arg(access.reads)
            .arg(access.writes)
            .arg(m.worst, 0, 'f', 2));
}

namespace
{

// The text with spaces after its line breaks, as a wider formatting would put them, until it
// is size bytes long (JSON reads the same with them).
QByteArray widened(const QByteArray &text, qint64 size)
{
    const qint64 lines = text.count('\n');
    const qint64 extra = size - text.size();
    if (lines == 0 || extra < 0)
        return text;
    QByteArray out;
    out.reserve(static_cast<int>(size));
    qint64 line = 0;
    for (const char c : text) {
        out += c;
        if (c == '\n') {
            out.append(static_cast<int>(extra / lines + (line < extra % lines ? 1 : 0)), ' ');
            ++line;
        }
    }
    return out;
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// File > Import of the enemy table from JSON files as large as a file can be before the
// import refuses it, and of 1 MiB: the export, widened with spaces after its line breaks.
// What the import holds at its most (AllocationPeak) is set against the file's size, and
// how long it takes against the size too. A file one byte above the largest is refused
// before it is read; its floor looks at the file's size (open, fstat, close).
void BenchOxwing::importLargeTables()
{
    closeEditors();
    TableTransfer *transfer = m_desktop->tableTransfer();
    RomDocument *document = m_desktop->document();
    // A and B: every enemy's HP one apart, so every import writes all 230 records.
    const QString plain[2] = {m_rom->folder() + QStringLiteral("/large-a.json"),
                              m_rom->folder() + QStringLiteral("/large-b.json")};
    QVERIFY(transfer->exportTable(TableIo::Table::Enemies, plain[0]));
    Patch hp;
    for (int k = 0; k < EnemyRecord::kCount; ++k) {
        const auto at = static_cast<std::uint32_t>(EnemyRecord::offsetOf(k) + EnemyRecord::Offset::HP);
        hp.add(at, {static_cast<std::uint8_t>(document->read(at) ^ 0x01)});
    }
    QVERIFY(document->apply(hp, QStringLiteral("Every HP")).status == RomDocument::Outcome::Written);
    QVERIFY(transfer->exportTable(TableIo::Table::Enemies, plain[1]));
    QVERIFY(document->undo().status == RomDocument::Outcome::Written);
    settle();
    checkNoMessages();
    QByteArray texts[2];
    for (int k = 0; k < 2; ++k) {
        QFile file(plain[k]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        texts[k] = file.readAll();
    }
    const QByteArray imageA = m_rom->bytes();

    const auto largest = static_cast<qint64>(TableIo::kLargestFile);
    const struct {
        qint64 size;
        const char *text;
    } sizes[] = {{1 << 20, "1 MiB"}, {largest, "4 MiB (the largest read)"}};
    QStringList times;
    for (const auto &size : sizes) {
        QString files[2];
        for (int k = 0; k < 2; ++k) {
            files[k] = m_rom->folder() + QStringLiteral("/large-%1-%2.json").arg(size.size).arg(k);
            QVERIFY(putFile(files[k], widened(texts[k], size.size)));
            QCOMPARE(QFileInfo(files[k]).size(), size.size);
        }
        std::vector<double> peaks, ms;
        for (int run = 0; run < kApplyPatchRuns + 1; ++run) {
            const int k = (run + 1) % 2; // B first: A is what the image holds
            bool done = false;
            double peak = 0;
            const double t = timeMs([&] {
                const AllocationPeak held;
                done = transfer->importTable(TableIo::Table::Enemies, files[k]);
                settle();
                peak = static_cast<double>(held.bytes());
            });
            QVERIFY(done);
            QCOMPARE(m_rom->messages().texts.size(), 1); // the question before it is written
            m_rom->messages().texts.clear();
            QVERIFY((m_rom->bytes() == imageA) == (k == 0));
            if (run == 0)
                continue; // the first, while the system takes the new file in
            peaks.push_back(peak / (1 << 20));
            ms.push_back(t);
        }
        // The import's own part, which grows with the file: the file read and every cell
        // checked into the patch, without the change preview and the write.
        std::vector<double> ownPeaks;
        for (int run = 0; run < 5; ++run) {
            std::vector<std::uint8_t> bytes;
            std::string error;
            FormatError refusal;
            const AllocationPeak held;
            QVERIFY2(
                InputFile::read(files[1].toStdString(), TableIo::kLargestFile, "a table file", bytes, error),
                error.c_str());
            const RomDocument::Reading reading(*document);
            const auto patch = TableIo::importText(
                TableIo::Table::Enemies, TableIo::Format::Json,
                std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
                document->reader(), refusal);
            QVERIFY2(patch && patch->byteCount() == EnemyRecord::kCount, refusal.message.c_str());
            ownPeaks.push_back(static_cast<double>(held.bytes()) / (1 << 20));
        }
        const double mib = static_cast<double>(size.size) / (1 << 20);
        if (AllocationPeak::available()) {
            addResult(QStringLiteral("Peak memory, reading and checking %1 of enemy JSON").arg(size.text),
                      median(ownPeaks), mib, Unit::MiB);
            addResult(QStringLiteral("Peak memory, File > Import of %1 of enemy JSON").arg(size.text),
                      median(peaks), mib, Unit::MiB);
        }
        times << QStringLiteral("%1 ms for %2 (%3 ms a MiB)")
                     .arg(median(ms), 0, 'f', 1)
                     .arg(QString::fromLatin1(size.text))
                     .arg(median(ms) / mib, 0, 'f', 1);
    }
    checkNoMessages();

    // One byte above the largest: refused before it is read.
    const QString tooLarge = m_rom->folder() + QStringLiteral("/too-large.json");
    QVERIFY(putFile(tooLarge, widened(texts[0], largest + 1)));
    QCOMPARE(QFileInfo(tooLarge).size(), largest + 1);
    const QByteArray before = m_rom->bytes();
    bool refused = true;
    const QByteArray name = QFile::encodeName(tooLarge);
    const Medians m =
        measurePair(kApplyRuns,
                    {{},
                     [&] { refused = !transfer->importTable(TableIo::Table::Enemies, tooLarge) && refused; },
                     [&] {
                         QCOMPARE(m_rom->messages().texts.size(), 1);
                         m_rom->messages().texts.clear();
                     }},
                    {{},
                     [&] {
                         struct stat info {
                         };
                         const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
                         if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size != largest + 1)
                             QFAIL("floor look at the file failed");
                         ::close(fd);
                     },
                     {}});
    QVERIFY(refused);
    QVERIFY(m_rom->bytes() == before);
    addResult(QStringLiteral("Refusing a table file 1 byte over the largest (4 MiB)"), m.measure, m.floor);
    addNote(QStringLiteral("Import of the enemies from JSON widened to size (HP of all 230 changed, the "
                           "question answered yes): %1.")
                .arg(times.join(QStringLiteral("; "))));
}

// Tools > Battle Sprites: choosing a battle sprite in its list, a 64 x 64 one and then a
// 128 x 128 one: the table's entry and the stream read, decoded and drawn enlarged, the users
// named. The floor is the twin brought to the same state with the same bytes read in one call.
void BenchOxwing::chooseABattleSprite()
{
    const char *const kBattle = "tools|battlesprites";
    RomDocument *document = m_desktop->document();
    const BattleSpriteTable table = BattleSpriteTable::readStreams(document->reader(), document->endOffset());
    int middle = 0, largest = 0;
    for (const BattleSprite &s : table.sprites()) {
        if (s.ok() && s.sizeCode == 4 && !middle)
            middle = s.number;
        if (s.ok() && s.sizeCode == 6 && !largest)
            largest = s.number;
    }
    QVERIFY2(middle && largest, "the sample has no 64 x 64 or no 128 x 128 battle sprite");
    auto *entry = m_desktop->findChild<QAction *>(QStringLiteral("mnuBattleSprites"));
    QVERIFY(entry);
    entry->trigger();
    settle();
    measureChoice(
        QStringLiteral("Choose a battle sprite (%1, 64 x 64, then %2, 128 x 128)").arg(middle).arg(largest),
        kBattle, "cbBattleSprite", middle - 1, largest - 1);
    closeWindow(kBattle);
}

// Save of a 128 x 128 battle sprite, as a window's Save would do it: the picture with one
// pixel changed (alternately two colours, so every run changes the stream), compressed by
// the program's compressor, written over the old stream through the document (the regions
// that depend on the image checked) as one step. The floor reads as many bytes in one call
// and writes the change as safely in the fewest calls.
void BenchOxwing::saveALargestBattleSprite()
{
    RomDocument *document = m_desktop->document();
    const ByteReader rom = document->reader();
    const long end = document->endOffset();
    const BattleSpriteTable table = BattleSpriteTable::read(rom, end);
    int number = 0;
    for (const BattleSprite &s : table.sprites())
        if (s.ok() && s.sizeCode == 6 && !number)
            number = s.number;
    QVERIFY2(number > 0, "the sample has no 128 x 128 battle sprite");
    BattlePicture picture = table.picture(number, rom, end);
    QVERIFY(picture.ok());
    const std::size_t pixel = 64 * 128 + 64;
    const std::uint8_t colours[2] = {
        3, static_cast<std::uint8_t>(picture.pixels[pixel] == 3 ? 4 : picture.pixels[pixel])};
    const QString label = QStringLiteral("Save Battle sprite %1").arg(number);
    const auto save = [&](int p) {
        picture.pixels[pixel] = colours[p];
        const BattleSpriteTable::Save out = table.save(number, picture.pixels, rom, end);
        return out.ok() && document->apply(out.patch, label).ok();
    };
    // Both once, watched: what each reads and writes.
    Access access[2];
    CountingIo::Totals calls[2];
    for (int p = 0; p < 2; ++p) {
        const AccessCount count;
        const CountingIo::Totals start = m_io->totals();
        QVERIFY2(save(p), "the Save was refused");
        access[p] = count.since();
        calls[p] = m_io->totals().since(start);
        QVERIFY2(access[p].writes > 0, "the Save wrote nothing");
    }
    int run = 0, floorRun = 0;
    bool saved = true;
    const Medians m =
        measurePair(kApplyRuns, {{}, [&] { saved = save(run % 2) && saved; }, [&] { ++run; }},
                    {{},
                     [&] {
                         const int p = floorRun % 2;
                         m_file->read(access[p].reads);
                         m_file->safeWrite(calls[p].kind[CountingIo::Journal].writeBytes, access[p].writes);
                     },
                     [&] { ++floorRun; }});
    QVERIFY(saved);
    checkNoMessages();
    addResult(QStringLiteral("Save of a 128 x 128 battle sprite (compressed, written in place)"), m.measure,
              m.floor);
    addNote(QStringLiteral("Save of battle sprite %1: %2 bytes read, %3 written; slowest run %4 ms.")
                .arg(number)
                .arg(access[0].reads)
                .arg(access[0].writes)
                .arg(m.worst, 0, 'f', 1));
}

// Every battle sprite to a folder (110 pictures), read from the open image through the
// document and decompressed. The floor reads as many bytes in one call and writes the same
// pictures, made beforehand, as PNG files by QImage alone.
void BenchOxwing::exportEveryBattleSprite()
{
    RomDocument *document = m_desktop->document();
    const ByteReader rom = document->reader();
    const long end = document->endOffset();
    const auto exportAll = [&](const QString &folder) {
        const RomDocument::Reading look(*document);
        return BattlePng::exportFolder(BattleSpriteTable::read(rom, end), rom, end, folder);
    };
    std::vector<QImage> pictures;
    {
        const BattleSpriteTable table = BattleSpriteTable::read(rom, end);
        for (int n = 1; n <= BattleSpriteTable::kCount; ++n) {
            int palette = 0;
            QVERIFY(BattlePng::paletteOf(n, BattlePng::kEnemysPalette, rom, palette).empty());
            pictures.push_back(BattlePng::picture(table.picture(n, rom, end), table.colours(palette)));
        }
    }
    const QString folder = m_rom->folder() + QStringLiteral("/battle");
    const QString floorFolder = m_rom->folder() + QStringLiteral("/battle-floor");
    SpritePng::Outcome outcome;
    Access access;
    {
        const AccessCount count;
        outcome = exportAll(folder);
        access = count.since();
    }
    QVERIFY2(outcome.ok(), outcome.error.c_str());
    QCOMPARE(outcome.sprites, BattleSpriteTable::kCount);
    QCOMPARE(QImage(QDir(folder).filePath(BattlePng::fileName(14))).convertToFormat(QImage::Format_ARGB32),
             pictures[13].convertToFormat(QImage::Format_ARGB32));
    QDir(folder).removeRecursively();
    bool saved = true;
    const Medians m = measurePair(
        kExportRuns,
        {{},
         [&] { outcome = exportAll(folder); },
         [&] {
             QVERIFY(outcome.ok());
             QDir(folder).removeRecursively();
         }},
        {[&] { QDir().mkpath(floorFolder); },
         [&] {
             m_file->read(access.reads);
             const QDir into(floorFolder);
             for (std::size_t n = 0; n < pictures.size(); ++n)
                 saved =
                     pictures[n].save(into.filePath(BattlePng::fileName(static_cast<int>(n) + 1)), "PNG") &&
                     saved;
         },
         [&] { QDir(floorFolder).removeRecursively(); }});
    QVERIFY(saved);
    addResult(QStringLiteral("Export every battle sprite to a folder (110 files)"), m.measure, m.floor);
    addNote(QStringLiteral("Export every battle sprite: %1 bytes read; slowest run %2 ms.")
                .arg(access.reads)
                .arg(m.worst, 0, 'f', 1));
}

namespace
{

// A long block of the script, near the decoder's cap of 4096 bytes: 64 lines of 62 letters
// with a pause in each, each line ended by a line break, then the end code.
std::vector<std::uint8_t> longBlock()
{
    std::vector<std::uint8_t> block;
    for (int line = 0; line < 64; ++line) {
        for (int k = 0; k < 60; ++k)
            block.push_back(std::uint8_t(0x91 + (line + k) % 26));
        block.insert(block.end(), {0x10, 0x05, 0x00}); // [pause 5], a line break
    }
    block.push_back(0x02);
    return block;
}

// The file offset of $C10000 in a headered image, where the long block is put.
constexpr std::uint32_t kLongBlockAt = 0x10200;

} // namespace

// The item window's help text box following its address field as the user types: one
// keystroke (the field's last digit, 0 and 1 in turn, over $C10000 and $C10001, where a long
// block lies) decodes the block again and shows it, painted. The floor is a twin of the field
// and the box, beside each other as in the window, whose keystroke gives the box the same
// text ready made: what is left is the typing, the box's new text and the paint.
void BenchOxwing::scriptBoxFollowsATypedAddress()
{
    RomDocument *document = m_desktop->document();
    Patch block;
    block.add(kLongBlockAt, longBlock());
    // Item 1's help text address with its fourth byte (record byte 38) 0, so that its field
    // leads to text.
    block.add(0x155200 + 39 * 1 + 38, {0x00});
    QVERIFY(document->apply(block, QStringLiteral("a long block"), RomDocument::Scope::WholeImage).ok());
    QWidget *items = ensureOpen(kItems);
    auto *field = items->findChild<QLineEdit *>(QStringLiteral("txtHelp"));
    auto *box = items->findChild<QTextBrowser *>(QStringLiteral("txtHelpDecoded"));
    auto *chooser = items->findChild<QComboBox *>(QStringLiteral("cbItem"));
    QVERIFY(field && box && chooser);
    chooser->setCurrentIndex(1);
    settle();
    chooser->setCurrentIndex(0);
    settle();
    field->setText(QStringLiteral("C10000"));
    settle();
    QVERIFY2(box->toPlainText().startsWith(QLatin1String("abcdef")),
             qPrintable(box->toPlainText().left(100)));
    QString shown[2];
    for (int p = 0; p < 2; ++p) {
        field->setText(p ? QStringLiteral("C10001") : QStringLiteral("C10000"));
        settle();
        shown[p] = box->toHtml();
    }
    QVERIFY(shown[0] != shown[1]);

    // The twin: the field and the box as large as the window's, in a window of their own.
    auto *twin = new QWidget;
    twin->setObjectName(QStringLiteral("twinScript"));
    auto *twinField = new QLineEdit(twin);
    twinField->setGeometry(field->geometry());
    auto *twinBox = new QTextBrowser(twin);
    twinBox->setGeometry(QRect(box->mapTo(items, QPoint(0, 0)), box->size()));
    twin->resize(items->size());
    twinField->setGeometry(QRect(field->mapTo(items, QPoint(0, 0)), field->size()));
    QObject::connect(twinField, &QLineEdit::textChanged, twinBox, [twinBox, &shown](const QString &text) {
        twinBox->setHtml(shown[text.endsWith(QLatin1Char('1')) ? 1 : 0]);
    });
    QMdiSubWindow *twinSub = m_desktop->mdiArea()->addSubWindow(twin);
    twinSub->show();
    twinField->setText(QStringLiteral("C10000"));
    settle();

    // One keystroke over the last digit, 1 and 0 in turn.
    int run = 0;
    const auto lastDigitSelected = [](QLineEdit *edit) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->setSelection(5, 1);
    };
    const Medians m = measurePair(kChoiceRuns,
                                  {[&] {
                                       front(items);
                                       lastDigitSelected(field);
                                   },
                                   [&] {
                                       QTest::keyClick(field, run % 2 ? Qt::Key_0 : Qt::Key_1);
                                       settle();
                                   },
                                   [&] { ++run; }},
                                  {[&] {
                                       m_desktop->mdiArea()->setActiveSubWindow(twinSub);
                                       settle();
                                       lastDigitSelected(twinField);
                                   },
                                   [&] {
                                       QTest::keyClick(twinField, run % 2 ? Qt::Key_0 : Qt::Key_1);
                                       settle();
                                   },
                                   {}});
    QVERIFY(box->toPlainText().startsWith(QLatin1String("abcdef")) ||
            box->toPlainText().startsWith(QLatin1String("bcdefg")));
    checkNoMessages();
    addResult(QStringLiteral("Script box following a typed address (one keystroke, a block of 4033 bytes)"),
              m.measure, m.floor);
    addNote(
        QStringLiteral("Script box following a typed address: slowest run %1 ms.").arg(m.worst, 0, 'f', 2));
    delete twinSub;
    // The item's typed edit is dropped, and the image is as it was for what comes after.
    static_cast<frmItems *>(items)->discardEdits();
    closeWindow(kItems);
    QVERIFY(document->undo().ok());
}

// oxwing-cli text IMAGE $C10000 of the long block, from its start to its exit, against the
// bare Qt program that reads the same image in one call and exits (as for info).
void BenchOxwing::commandLineTextOfALongBlock()
{
    const QString copy = m_rom->folder() + QStringLiteral("/long-text.smc");
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_rom->path(), copy));
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(kLongBlockAt));
        const std::vector<std::uint8_t> block = longBlock();
        QCOMPARE(file.write(reinterpret_cast<const char *>(block.data()), qint64(block.size())),
                 qint64(block.size()));
    }
    const std::vector<std::string> text{OXWING_CLI, "text", copy.toStdString(), "$C10000"};
    const std::vector<std::string> bare{BARE_START, copy.toStdString()};
    QProcess check;
    check.start(QString::fromLatin1(OXWING_CLI), {QStringLiteral("text"), copy, QStringLiteral("$C10000")});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
    const QByteArray out = check.readAllStandardOutput();
    QCOMPARE(out.count('\n'), 65); // 64 lines, and the one the end leaves
    QVERIFY(out.startsWith("abcdef"));
    int failures = 0;
    const Medians m = measurePair(kStartRuns, {{}, [&] { failures += runProgram(text) != 0; }, {}},
                                  {{}, [&] { failures += runProgram(bare) != 0; }, {}});
    QCOMPARE(failures, 0);
    addResult(QStringLiteral("oxwing-cli text of a block of 4033 bytes, start to exit"), m.measure, m.floor);
}

QTEST_MAIN(BenchOxwing)
#include "bench_oxwing.moc"

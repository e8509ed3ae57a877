#include "shell/frmDesktop.h"

#include "editors/frmEnemies.h"
#include "editors/frmGameTable.h"
#include "editors/frmItems.h"
#include "editors/frmPSINames.h"
#include "editors/frmStore.h"
#include "records/kinds/game/GameKinds.h"
#include "records/sprites/mdSprite.h"
#include "shell/EmptyDesktopHint.h"
#include "shell/HelpDialogs.h"
#include "shell/MenuBarEscape.h"
#include "shell/PatchTools.h"
#include "shell/RecentRoms.h"
#include "shell/SpriteFolderTransfer.h"
#include "shell/TableTransfer.h"
#include "shell/WindowPlacement.h"
#include "shell/WrittenText.h"
#include "shell/frmMain.h"
#include "sprites/frmBattleSprites.h"
#include "sprites/frmSpriteEd.h"
#include "sprites/frmSpriteGroups.h"
#include "ui/DialogScreenFit.h"
#include "ui/EditorState.h"
#include "ui/FileDialogManners.h"
#include "ui/FractionalScaleStyle.h"
#include "ui/Twips.h"
#include "ui/UserMessages.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace
{
const QString kApplyCaption = QStringLiteral("&Apply Changes");
// The window of Tools > Sprite Groups; no navigator node opens it.
const QString kSpriteGroupsKey = QStringLiteral("tools|spritegroups");
const QString kBattleSpritesKey = QStringLiteral("tools|battlesprites");
// The windows of Tools > Game Tables, one per table: "tables|npc-config".
QString gameTableKey(const RecordKind &kind)
{
    return QStringLiteral("tables|") + QString::fromUtf8(kind.tableName);
}
} // namespace

frmDesktop::frmDesktop(QWidget *parent)
    : QMainWindow(parent), m_rom(std::make_unique<RomFile>()), m_document(std::make_unique<RomDocument>())
{
    setObjectName(QStringLiteral("frmDesktop"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/oxwing.xpm"));
    icon.addFile(QStringLiteral(":/assets/oxwing-32.xpm"));
    icon.addFile(QStringLiteral(":/assets/oxwing-64.png"));
    setWindowIcon(icon);

    FractionalScaleStyle::install();
    MenuBarEscape::install(menuBar());
    m_mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuOpen = m_mnuFile->addAction(QStringLiteral("&Open ROM"));
    m_mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    m_mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mnuClose = m_mnuFile->addAction(QStringLiteral("&Close ROM"));
    m_mnuClose->setObjectName(QStringLiteral("mnuClose"));
    // Ctrl+C closes the ROM here; a text box that has the focus still copies with it.
    m_mnuClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(m_mnuOpen, &QAction::triggered, this, &frmDesktop::mnuOpen_Click);
    connect(m_mnuClose, &QAction::triggered, this, &frmDesktop::mnuClose_Click);
    m_recent = new RecentRoms(this);
    m_mnuFile->insertMenu(m_mnuClose, m_recent->createMenu(this));
    connect(m_mnuFile, &QMenu::aboutToShow, m_recent, &RecentRoms::refresh);
    connect(m_recent, &RecentRoms::chosen, this, &frmDesktop::openRecent);
    m_mnuFile->addSeparator();
    m_mnuQuit = m_mnuFile->addAction(QStringLiteral("&Quit"));
    m_mnuQuit->setObjectName(QStringLiteral("mnuQuit"));
    m_mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_mnuQuit->setMenuRole(QAction::QuitRole);
    // Through close(), so that quitting asks what closing the window asks.
    connect(m_mnuQuit, &QAction::triggered, this, &QWidget::close);

    m_mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    m_mnuUndo = m_document->createUndoAction(this);
    m_mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    m_mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_mnuRedo = m_document->createRedoAction(this);
    m_mnuRedo->setObjectName(QStringLiteral("mnuRedo"));
    m_mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_mnuEdit->addAction(m_mnuUndo);
    m_mnuEdit->addAction(m_mnuRedo);
    m_mnuEdit->addSeparator();
    // Runs the button that writes in the window in front: Apply Changes, or Save Sprite.
    m_mnuApply = m_mnuEdit->addAction(kApplyCaption);
    m_mnuApply->setObjectName(QStringLiteral("mnuApplyChanges"));
    m_mnuApply->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_mnuApply->setEnabled(false);
    connect(m_mnuApply, &QAction::triggered, this, [this] {
        if (QPushButton *button = frontWriteButton(); button && button->isEnabled())
            button->click();
    });
    // A block of a game table's grid to and from a spreadsheet: Ctrl+C stays Close ROM.
    m_mnuCopyCells = m_mnuEdit->addAction(QStringLiteral("&Copy Cells"));
    m_mnuCopyCells->setObjectName(QStringLiteral("mnuCopyCells"));
    m_mnuCopyCells->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    m_mnuPasteCells = m_mnuEdit->addAction(QStringLiteral("&Paste Cells"));
    m_mnuPasteCells->setObjectName(QStringLiteral("mnuPasteCells"));
    m_mnuPasteCells->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    m_mnuCopyCells->setEnabled(false);
    m_mnuPasteCells->setEnabled(false);
    connect(m_mnuCopyCells, &QAction::triggered, this, [this] {
        if (frmGameTable *grid = frontGameTable())
            grid->copyCells();
    });
    connect(m_mnuPasteCells, &QAction::triggered, this, [this] {
        if (frmGameTable *grid = frontGameTable())
            grid->pasteCells();
    });
    connect(m_document.get(), &RomDocument::stepFailed, this,
            [this](const QString &title, const QString &text) { UserMessages::failure(this, title, text); });
    connect(m_document.get(), &RomDocument::written, this, &frmDesktop::documentWritten);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_line = new QFrame(central);
    m_line->setObjectName(QStringLiteral("Line1"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    // The line runs to 16000 twips, or to the window's edge on a narrower screen.
    m_line->setFixedHeight(2);
    m_line->setMaximumWidth(Twips::x(this, 16000));
    m_line->setMinimumWidth(0);
    m_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_line, 0, Qt::AlignLeft);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiMain"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmDesktop::followFrontWindow);
    // Closing the window in front brings back the one used before it (and Ctrl+Tab goes to
    // the windows in the order they were used).
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("sbDesktop"));
    setAcceptDrops(true);

    m_hint = new EmptyDesktopHint(m_mnuOpen, m_mdi->viewport());
    m_hint->setRecentFiles(m_recent->files());
    connect(m_recent, &RecentRoms::changed, m_hint, &EmptyDesktopHint::setRecentFiles);
    connect(m_hint, &EmptyDesktopHint::recentChosen, this, &frmDesktop::openRecent);

    FileDialogManners::install();
    DialogScreenFit::install();
    m_cdMain = new QFileDialog(this);
    m_cdMain->setObjectName(QStringLiteral("cdMain"));
    m_cdMain->setOption(QFileDialog::DontUseNativeDialog);
    m_cdMain->setFileMode(QFileDialog::ExistingFile);
    m_cdMain->setAcceptMode(QFileDialog::AcceptOpen);

    m_rom->confirmWithoutBackup = [this](const std::string &reason) {
        return UserMessages::confirm(
            this, QStringLiteral("No backup"),
            QStringLiteral("Before its first change to %1 the program copies it as %2, but the copy "
                           "could not be made:\n%3\n\nWrite to the ROM without a backup?")
                .arg(QString::fromStdString(m_rom->path()), QString::fromStdString(m_rom->backupPath()),
                     QString::fromStdString(reason)));
    };
    // A file the user made read-only says they do not want it changed: ask, even when the
    // system would let the program write it.
    m_rom->confirmReadOnlyWrite = [this](const std::string &reason) {
        return UserMessages::confirm(
            this, QStringLiteral("Read-only file"),
            QStringLiteral("%1.\n\nWrite to it anyway?").arg(QString::fromStdString(reason)));
    };
    m_document->setFile(m_rom.get());
    // Another program saved a new file over the image's name, or deleted it: nothing was
    // written, and what is at the path now may be opened instead. Later, not from inside the
    // window's Apply, since opening another image closes the windows.
    connect(m_document.get(), &RomDocument::fileReplaced, this, [this](const QString &path) {
        QTimer::singleShot(0, this, [this, path] {
            if (!QFileInfo::exists(path))
                return;
            if (UserMessages::confirm(
                    this, QStringLiteral("The file was replaced"),
                    QStringLiteral("%1 is no longer the file that was opened: another "
                                   "program saved a new file under its name, and nothing was "
                                   "written to it.\n\nOpen the file that is there now?")
                        .arg(QDir::toNativeSeparators(path))))
                openRom(path);
        });
    });

    setWindowFactory(QStringLiteral("root|enemies"), [this] { return new frmEnemies(m_document.get()); });
    setWindowFactory(QStringLiteral("root|items"), [this] { return new frmItems(m_document.get()); });
    setWindowFactory(QStringLiteral("root|stores"), [this] { return new frmStore(m_document.get()); });
    setWindowFactory(QStringLiteral("root|psi"), [this] { return new frmPSINames(m_document.get()); });
    setWindowFactory(QStringLiteral("root|sprites"), [this] { return new frmSpriteEd(m_document.get()); });
    setWindowFactory(kSpriteGroupsKey, [this] { return new frmSpriteGroups(m_document.get()); });
    setWindowFactory(kBattleSpritesKey, [this] { return new frmBattleSprites(m_document.get()); });

    // The one piece of start-up work: the table of every sprite's place, size and palette.
    FillSprites();

    m_patchTools = new PatchTools(this, m_document.get());
    // The sprite groups stand beside the sprite editor, which keeps its numbered sprites.
    if (auto *tools = findChild<QMenu *>(QStringLiteral("mnuTools"))) {
        tools->addSeparator();
        QAction *groups = tools->addAction(QStringLiteral("Sprite &Groups"));
        groups->setObjectName(QStringLiteral("mnuSpriteGroups"));
        groups->setStatusTip(
            QStringLiteral("Paint the game's frames by sprite grouping, and edit the image's "
                           "sprite palettes"));
        connect(groups, &QAction::triggered, this, [this] { openWindow(kSpriteGroupsKey); });
        // The enemies' battle pictures and the battle palettes.
        QAction *battle = tools->addAction(QStringLiteral("&Battle Sprites"));
        battle->setObjectName(QStringLiteral("mnuBattleSprites"));
        battle->setStatusTip(QStringLiteral("Paint the enemies' battle pictures, and edit the image's "
                                            "battle palettes"));
        connect(battle, &QAction::triggered, this, [this] { openWindow(kBattleSpritesKey); });
        // The game's other tables, each in a grid of its own.
        QMenu *tables = tools->addMenu(QStringLiteral("Game &Tables"));
        tables->setObjectName(QStringLiteral("mnuGameTables"));
        QString taken; // the entries' access keys, each once
        for (const RecordKind *kind : GameKinds::all()) {
            const QString key = gameTableKey(*kind);
            setWindowFactory(key, [this, kind] { return new frmGameTable(*kind, m_document.get()); });
            // A word's first letter where one is free, else any letter of the title.
            QString caption = QString::fromUtf8(kind->title);
            int at = -1;
            for (int pass = 0; pass < 2 && at < 0; ++pass) {
                for (int k = 0; k < caption.size() && at < 0; ++k) {
                    const bool initial = k == 0 || caption[k - 1] == QLatin1Char(' ');
                    if (caption[k].isLetter() && (initial || pass == 1) &&
                        !taken.contains(caption[k].toLower()))
                        at = k;
                }
            }
            if (at >= 0) {
                taken += caption[at].toLower();
                caption.insert(at, QLatin1Char('&'));
            }
            QAction *entry = tables->addAction(caption);
            entry->setObjectName(
                QStringLiteral("mnuGameTable_") +
                QString::fromUtf8(kind->tableName).replace(QLatin1Char('-'), QLatin1Char('_')));
            connect(entry, &QAction::triggered, this, [this, key] { openWindow(key); });
        }
    }
    m_tableTransfer = new TableTransfer(this, m_document.get(), m_mnuFile, m_mnuQuit);
    SpriteFolderTransfer::addTo(*m_tableTransfer, this, m_document.get());
    createWindowMenu();
    createHelpMenu();
    showRomState();
}

frmDesktop::~frmDesktop()
{
    // The sub-windows that go with the MDI area after this destructor would activate one
    // another through a frmDesktop that is no longer there.
    disconnect(m_mdi, nullptr, this, nullptr);
    // The windows go first, so none of them outlives the file it reads.
    for (auto &entry : m_windows)
        delete entry.second.window;
    delete m_navigator;
}

bool frmDesktop::isRomOpen() const
{
    return m_rom->isOpen();
}

void frmDesktop::mnuOpen_Click()
{
    m_cdMain->setWindowTitle(QStringLiteral("Open ROM"));
    // Both layouts of the image in the first filter: with the copier header (.smc) and
    // without it (.sfc).
    const QString images = QStringLiteral("Earthbound ROMs (*.smc *.sfc)");
    m_cdMain->setNameFilters({images, QStringLiteral("Headered images (*.smc)"),
                              QStringLiteral("Headerless images (*.sfc)"), QStringLiteral("All files (*)")});
    m_cdMain->selectNameFilter(images);
    if (m_cdMain->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = m_cdMain->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    openRom(chosen.first());
}

bool frmDesktop::openRom(const QString &fileName)
{
    auto rom = std::make_unique<RomFile>();
    std::string error;
    if (!rom->open(QFileInfo(fileName).absoluteFilePath().toStdString(), error)) {
        UserMessages::failure(this, QStringLiteral("Open ROM"),
                              QStringLiteral("%1 could not be opened: %2.")
                                  .arg(QDir::toNativeSeparators(fileName), QString::fromStdString(error)));
        return false;
    }
    // A change cut off by a crash was rolled back while the file was opened: say so first.
    if (!rom->recoveredMessage().empty())
        UserMessages::information(this, QStringLiteral("Open ROM"),
                                  QString::fromStdString(rom->recoveredMessage()));
    if (!rom->hasExpectedTitle()) {
        const QString question =
            QStringLiteral("%1 does not look like an Earthbound ROM: its internal title reads \"%2\" where "
                           "\"%3\" was expected.\n\nOpen it anyway? Every change is written straight into "
                           "the file.")
                .arg(QDir::toNativeSeparators(fileName), QString::fromStdString(rom->internalTitle()),
                     QString::fromLatin1(RomFile::kExpectedTitle).trimmed());
        if (!UserMessages::confirm(this, QStringLiteral("Open ROM"), question))
            return false;
    }
    rom->confirmWithoutBackup = std::move(m_rom->confirmWithoutBackup);
    rom->confirmReadOnlyWrite = std::move(m_rom->confirmReadOnlyWrite);
    // Editor windows still open show what they read from the earlier file; an Apply there
    // would write it into another one (the PSI window writes all seventeen names). They are
    // closed, and open afresh from the navigator. Opening the same file again (after Close
    // ROM, or to bring back a navigator the user closed) keeps them.
    const bool sameImage = rom->isSameFile(*m_rom);
    if (!sameImage && !settleEdits(loadedWindows(), {QString(), QStringLiteral("opening another ROM")}))
        return false;
    if (!sameImage) {
        for (auto &entry : m_windows)
            unload(entry.second.window);
    } else if (m_rom->isOpen()) {
        m_document->suspendHistory(); // opened again while open: the history goes on if unchanged
    }
    // The earlier file is closed: every window reads and writes the new one from now on.
    m_rom->close();
    const std::unique_ptr<RomFile> previous = std::exchange(m_rom, std::move(rom));
    m_document->setFile(m_rom.get());
    // The undo history belongs to one image: another one starts afresh. The same one, with
    // the file as it was left, goes on where it was: the history, the backup already made
    // (so Changes Since Open lists what it listed, and no new backup is made).
    if (!sameImage)
        m_document->clearHistory();
    else if (m_document->resumeHistory())
        m_rom->continueSessionOf(*previous);
    m_backupShown = m_rom->backupMade(); // a session that goes on has told of its backup
    // "The same image" is the same inode, which a file copied over it or a new file given a
    // deleted one's inode also has: the windows kept check their records byte for byte.
    if (sameImage) {
        for (QWidget *window : loadedWindows()) {
            if (auto *editor = dynamic_cast<UnappliedEdits *>(window))
                editor->imageReopened();
        }
    }

    showNavigator();
    m_recent->add(fileName);
    showRomState();
    showWritten(
        QStringLiteral("Opened %1").arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
    return true;
}

void frmDesktop::showNavigator()
{
    if (!m_navigator) {
        m_navigator = new frmMain(this);
        connect(m_navigator, &frmMain::nodeClicked, this, &frmDesktop::navigatorClicked);
        connect(m_navigator, &frmMain::openRequested, this, &frmDesktop::navigatorOpens);
        showChild(m_navigator);
    } else if (auto *sub = qobject_cast<QMdiSubWindow *>(m_navigator->parentWidget())) {
        sub->showNormal();
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    m_navigator->tree()->setFocus();
}

void frmDesktop::mnuClose_Click()
{
    closeRom();
}

bool frmDesktop::closeRom()
{
    if (!m_rom->isOpen())
        return true;
    // The windows that outlive the image (items, PSI names, the paint windows) keep their
    // edits; the two that close with it ask, naming what is being done, and so do the game
    // tables' grids, which show an image's bytes and nothing without one.
    QList<QWidget *> closing = {window(QStringLiteral("root|enemies")),
                                window(QStringLiteral("root|stores"))};
    for (const RecordKind *kind : GameKinds::all())
        closing << window(gameTableKey(*kind));
    if (!settleEdits(closing, {QStringLiteral("Close ROM"), QStringLiteral("closing the ROM")}))
        return false;
    unload(m_navigator);
    for (QWidget *closed : closing)
        unload(closed);
    m_document->suspendHistory();
    m_rom->close();
    showRomState();
    return true;
}

QList<QWidget *> frmDesktop::loadedWindows() const
{
    QList<QWidget *> windows;
    for (const auto &entry : m_windows) {
        if (entry.second.window)
            windows << entry.second.window.data();
    }
    return windows;
}

bool frmDesktop::settleEdits(const QList<QWidget *> &windows, const LeaveOccasion &occasion)
{
    for (QWidget *window : windows) {
        auto *editor = dynamic_cast<UnappliedEdits *>(window);
        if (!editor || !editor->hasUnappliedEdits())
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        }
        if (!editor->settleBefore(window, occasion, m_rom->isOpen()))
            return false;
    }
    return true;
}

void frmDesktop::closeEvent(QCloseEvent *event)
{
    if (!settleEdits(loadedWindows(), {QString(), QStringLiteral("quitting")})) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmDesktop::navigatorClicked(const QString &key)
{
    // The second click in a row on one node opens its window.
    const bool again = key == m_rememberedKey;
    m_rememberedKey = key;
    if (again)
        openWindow(key);
}

void frmDesktop::navigatorOpens(const QString &key)
{
    m_rememberedKey = key;
    openWindow(key);
}

void frmDesktop::unload(QWidget *window)
{
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        delete sub;
    else
        delete window;
}

QWidget *frmDesktop::window(const QString &key) const
{
    const auto it = m_windows.find(key);
    return it == m_windows.end() ? nullptr : it->second.window.data();
}

bool frmDesktop::openWindow(const QString &key)
{
    const auto it = m_windows.find(key);
    if (it == m_windows.end() || !it->second.create)
        return false;
    WindowSlot &slot = it->second;
    if (!slot.window) {
        if (!requireOpenRom(this, m_document.get()))
            return false;
        slot.window = slot.create();
        showChild(slot.window);
        return true;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(slot.window->parentWidget())) {
        sub->showNormal();
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    return true;
}

QMdiSubWindow *frmDesktop::showChild(QWidget *child)
{
    // Editor windows keep the size they were laid out for: no maximise button, and no
    // resizing but for a window that can be made larger than it was made (the sprite
    // editor's picture grows with it); a window that is a dialog has no minimise button.
    Qt::WindowFlags flags =
        Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!child->property("dialogFrame").toBool())
        flags |= Qt::WindowMinimizeButtonHint;
    auto *sub = m_mdi->addSubWindow(child, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(child->windowIcon());
    sub->show();
    if (child->minimumSize() == child->maximumSize()) {
        sub->setFixedSize(sub->sizeHint());
    } else {
        sub->setMinimumSize(sub->minimumSizeHint());
        sub->resize(sub->minimumSizeHint());
    }
    place(sub);
    m_mdi->setActiveSubWindow(sub);
    focusFirstField(child);
    return sub;
}

void frmDesktop::place(QMdiSubWindow *sub)
{
    // A new window goes where it covers neither the navigator nor another window, while the
    // desktop has room; a window that asks for a place of its own gets it when that is free.
    QList<QRect> taken;
    for (QMdiSubWindow *other : m_mdi->subWindowList()) {
        if (other != sub && other->isVisible())
            taken << other->geometry();
    }
    const QVariant position = sub->widget()->property("desktopPosition");
    std::optional<QPoint> wanted;
    if (position.isValid())
        wanted = position.toPoint();
    // A window may ask to open larger than it is made (the sprite editor, to show the largest
    // sprite whole): it does where that size has a free place, or where no size has one (it
    // covers another window then either way); it opens as it is made where only that has.
    std::optional<QPoint> free;
    if (const QVariant larger = sub->widget()->property("desktopSize"); larger.isValid()) {
        const QSize grown = sub->size() + (larger.toSize() - sub->widget()->size()).expandedTo(QSize(0, 0));
        free = WindowPlacement::freePlace(grown, taken, m_mdi->viewport()->rect(), wanted);
        if (free || !WindowPlacement::freePlace(sub->size(), taken, m_mdi->viewport()->rect(), wanted))
            sub->resize(grown);
    }
    if (!free)
        free = WindowPlacement::freePlace(sub->size(), taken, m_mdi->viewport()->rect(), wanted);
    if (free)
        sub->move(*free);
    else if (wanted)
        sub->move(*wanted);
    // A window that can be made smaller is no larger than the desktop's area; one that is
    // larger than the area starts at its top left corner, where the area's scroll bars reach
    // the rest. Any other lies wholly inside the area.
    const QSize room = m_mdi->viewport()->size();
    if (sub->minimumSize() != sub->maximumSize())
        sub->resize(sub->size().boundedTo(room).expandedTo(sub->minimumSize()));
    sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width())),
              std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height())));
}

frmMain *frmDesktop::navigator() const
{
    return m_navigator;
}

void frmDesktop::focusFirstField(QWidget *window)
{
    // A tab strip with one tab only frames the window: it takes no focus. The keyboard
    // starts in the window's first field (the entry chooser of every editor).
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (tabs->count() == 1)
            tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    }
    // The field that takes the keys shows its focus frame from the start: the styles draw it
    // only once the window has seen the focus moved by the keyboard, and a window opened
    // with Enter (or by a click) would otherwise take typing in a chooser that looks idle.
    const auto focus = [window](QWidget *field) {
        field->setFocus(Qt::OtherFocusReason);
        window->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        field->update();
    };
    // A window that chose its own field keeps it.
    if (QWidget *chosen = window->focusWidget();
        chosen && !qobject_cast<QTabBar *>(chosen) && chosen->focusPolicy() != Qt::NoFocus) {
        focus(chosen);
        return;
    }
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
            !qobject_cast<QTabBar *>(w) && !qobject_cast<QTabWidget *>(w)) {
            focus(w);
            return;
        }
    }
}

void frmDesktop::setWindowFactory(const QString &key, std::function<QWidget *()> create)
{
    m_windows[key].create = std::move(create);
}

void frmDesktop::createWindowMenu()
{
    // The way back to a navigator that was closed, and to every window open, from the
    // keyboard too.
    m_mnuWindow = menuBar()->addMenu(QStringLiteral("&Window"));
    m_mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    const auto add = [this](const char *name, const QString &caption, auto slot) {
        QAction *entry = m_mnuWindow->addAction(caption);
        entry->setObjectName(QLatin1String(name));
        connect(entry, &QAction::triggered, this, slot);
        return entry;
    };
    m_mnuNavigator = add("mnuNavigator", QStringLiteral("&Navigator"), [this] {
        if (m_rom->isOpen())
            showNavigator();
    });
    m_mnuWindow->addSeparator();
    add("mnuTile", QStringLiteral("&Tile"), [this] { arrangeWindows(true); });
    add("mnuCascade", QStringLiteral("&Cascade"), [this] { arrangeWindows(false); });
    // The platform's keys for them (Ctrl+Tab and Ctrl+Shift+Tab among them), which work
    // whether the menu was opened or not.
    add("mnuNextWindow", QStringLiteral("Ne&xt Window"), [this] {
        m_mdi->activateNextSubWindow();
    })->setShortcuts(QKeySequence::NextChild);
    add("mnuPreviousWindow", QStringLiteral("Pre&vious Window"), [this] {
        m_mdi->activatePreviousSubWindow();
    })->setShortcuts(QKeySequence::PreviousChild);
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &frmDesktop::fillWindowMenu);
}

void frmDesktop::arrangeWindows(bool tile)
{
    // Qt's own Tile makes every window the size of a cell, which a window of a fixed size
    // (every editor but the sprite editor) cannot be: they came out cut, or on one another.
    // Here each keeps its size: Tile puts as many side by side as fit, whole, and cascades
    // the rest; Cascade never makes one smaller than it is.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    }
    const QRect room = m_mdi->viewport()->rect();
    QList<QSize> sizes;
    for (QMdiSubWindow *sub : windows) {
        if (sub->isMaximized())
            sub->showNormal();
        // A window that can be made smaller is no larger than the desktop's area.
        QSize size = sub->size();
        if (sub->minimumSize() != sub->maximumSize())
            size = size.boundedTo(room.size()).expandedTo(sub->minimumSize());
        sizes << size;
    }
    const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.value(0)));
    QList<bool> cascaded(windows.size(), !tile);
    const QList<QRect> places = tile ? WindowPlacement::tile(sizes, room, step, &cascaded)
                                     : WindowPlacement::cascade(sizes, room, step);
    for (int i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(places[i]);
    // A cascaded window lies in front of what it covers, each over the one before.
    for (int i = 0; i < windows.size(); ++i) {
        if (cascaded[i])
            windows[i]->raise();
    }
}

void frmDesktop::fillWindowMenu()
{
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    m_mnuNavigator->setEnabled(m_rom->isOpen());
    for (QAction *entry : m_mnuWindow->actions()) {
        if (entry->objectName() == QLatin1String("mnuTile") ||
            entry->objectName() == QLatin1String("mnuCascade"))
            entry->setEnabled(!subs.isEmpty());
    }
    // The open windows, in the order they were opened, the one in front checked.
    for (QAction *entry : std::exchange(m_windowEntries, {}))
        delete entry;
    if (subs.isEmpty())
        return;
    m_windowEntries << m_mnuWindow->addSeparator();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow *sub = subs.at(i);
        QWidget *window = sub->widget() ? sub->widget() : sub;
        QString title = window->windowTitle();
        title.replace(QLatin1String("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // 1 to 9 as access keys, as the recent files are numbered.
        QAction *entry =
            m_mnuWindow->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title) : title);
        entry->setObjectName(QStringLiteral("mnuWindowEntry(%1)").arg(i));
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdi->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub)
                return;
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        });
        m_windowEntries << entry;
    }
}

void frmDesktop::createHelpMenu()
{
    // Made last, so that it stays the rightmost menu.
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *keyboard = help->addAction(QStringLiteral("&Keyboard"));
    keyboard->setObjectName(QStringLiteral("mnuKeyboard"));
    connect(keyboard, &QAction::triggered, this, [this] { HelpDialogs::showKeyboard(this); });
    QAction *about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] {
        // Only the backups that are there: none before the first write of the first session.
        QStringList backups;
        for (int generation = 0; m_rom->isOpen() && generation <= RomFile::kBackupsKept; ++generation) {
            const QString backup = QString::fromStdString(m_rom->backupPath(generation));
            if (QFileInfo::exists(backup))
                backups << backup;
        }
        HelpDialogs::showAbout(this, backups);
    });
}

void frmDesktop::showRomState()
{
    const bool open = m_rom->isOpen();
    QString title = QStringLiteral("Oxwing .3 Desktop");
    if (open)
        title += QStringLiteral(" - ") + QFileInfo(QString::fromStdString(m_rom->path())).fileName();
    setWindowTitle(title);
    m_hint->setVisible(!open);
    m_patchTools->refreshChecksum();
}

void frmDesktop::showWritten(const QString &text)
{
    statusBar()->showMessage(text, kWrittenShownMs);
}

QPushButton *frmDesktop::frontWriteButton() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub || !sub->widget())
        return nullptr;
    for (const char *name : {"cmdApply", "cmdSave", "cmdGroupSave", "cmdBattleSave"}) {
        if (auto *button = sub->widget()->findChild<QPushButton *>(QLatin1String(name)))
            return button;
    }
    return nullptr;
}

frmGameTable *frmDesktop::frontGameTable() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<frmGameTable *>(sub->widget()) : nullptr;
}

void frmDesktop::followFrontWindow()
{
    m_mnuCopyCells->setEnabled(frontGameTable() != nullptr);
    m_mnuPasteCells->setEnabled(frontGameTable() != nullptr);
    QPushButton *button = frontWriteButton();
    m_mnuApply->setEnabled(button != nullptr);
    // The button's caption, with the entry's own access key.
    m_mnuApply->setText(button ? QStringLiteral("&") + QString(button->text()).remove(QLatin1Char('&'))
                               : kApplyCaption);
}

void frmDesktop::documentWritten(const QString &label)
{
    QString text = WrittenText::describe(label);
    // The window writing may say it better (the record's new name, its tabs left alone).
    for (QWidget *window : loadedWindows()) {
        if (auto *editor = dynamic_cast<UnappliedEdits *>(window))
            text = editor->describeWrite(text);
    }
    // The first write of a session copies the image beside it; the user hears of it once.
    if (!m_backupShown && m_rom->backupMade()) {
        m_backupShown = true;
        text += QStringLiteral(". ") + WrittenText::backupMade(QString::fromStdString(m_rom->backupPath()));
    }
    showWritten(text);
}

void frmDesktop::openRecent(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        m_recent->remove(fileName);
        UserMessages::failure(this, QStringLiteral("Recent ROMs"),
                              QStringLiteral("%1 is no longer there; it was taken off the recent ROMs.")
                                  .arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    openRom(fileName);
}

namespace
{
// The one local file a drop carries, or an empty string.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    return urls.first().toLocalFile();
}
} // namespace

void frmDesktop::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmDesktop::dropEvent(QDropEvent *event)
{
    const QString fileName = droppedFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has returned to the sender, so that a message box does not hold it.
    QTimer::singleShot(0, this, [this, fileName] { openRom(fileName); });
}

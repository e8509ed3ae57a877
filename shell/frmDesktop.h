#pragma once

#include "document/RomDocument.h"
#include "rom/RomFile.h"
#include "ui/EditorState.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class EmptyDesktopHint;
class QAction;
class QFileDialog;
class QFrame;
class QMdiArea;
class QMdiSubWindow;
class PatchTools;
class TableTransfer;
class QMenu;
class QPushButton;
class RecentRoms;
class frmGameTable;
class frmMain;

// The program's main window: it holds the open ROM and, in its MDI area, the navigator and
// every editor window.
class frmDesktop : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmDesktop(QWidget *parent = nullptr);
    ~frmDesktop() override;

    // Opens the named image as the ROM, as "Open ROM" does once a name was chosen. False
    // (after telling the user why) when it was refused; then nothing has changed.
    // Opening another image closes every editor window: edits not yet applied in them are
    // asked about first, and Cancel opens nothing. The same image keeps them.
    bool openRom(const QString &fileName);
    // Closes the navigator and the windows that cannot outlive the image (enemies, stores),
    // asking first about edits in them not yet applied; false when the user cancelled.
    bool closeRom();
    bool isRomOpen() const;

    // Opens the window of a navigator key inside the desktop, loading it first if it is not
    // loaded; false for a key that opens nothing.
    bool openWindow(const QString &key);
    // What opens the window of a key (the desktop wires every editor; tests may swap one).
    void setWindowFactory(const QString &key, std::function<QWidget *()> create);
    // The loaded window of a key, or nullptr.
    QWidget *window(const QString &key) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    // The open image as a document: every window writes through it.
    RomDocument *document() const { return m_document.get(); }
    // The file under the document, which the desktop owns (for tests that put a failing disk
    // under it); windows are given only the document.
    RomFile *romFile() const { return m_rom.get(); }
    frmMain *navigator() const;
    // The Tools menu's work: patches, the change list, the checksum.
    PatchTools *patchTools() const { return m_patchTools; }
    // File > Export... and Import...; more things to transfer add themselves to it.
    TableTransfer *tableTransfer() const { return m_tableTransfer; }

    // Says in the status bar what was just written, for kWrittenShownMs.
    void showWritten(const QString &text);
    static constexpr int kWrittenShownMs = 10000;

protected:
    // Quitting asks about every window's edits not yet applied.
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void mnuOpen_Click();
    void mnuClose_Click();
    void openRecent(const QString &fileName);

private:
    void navigatorClicked(const QString &key);
    void navigatorOpens(const QString &key);
    // A write through the document: the status bar says what was written.
    void documentWritten(const QString &label);
    // The button of the window in front that writes its record (Apply Changes, Save
    // Sprite), or nullptr; the Edit menu's entry follows it.
    QPushButton *frontWriteButton() const;
    void followFrontWindow();
    // The game table's grid in front, or nullptr: Copy Cells and Paste Cells go to it.
    frmGameTable *frontGameTable() const;

    struct WindowSlot {
        std::function<QWidget *()> create;
        QPointer<QWidget> window;
    };

    QMdiSubWindow *showChild(QWidget *child);
    // Every loaded window, in the order of their keys.
    QList<QWidget *> loadedWindows() const;
    // Asks about the edits not yet applied in each window, brought to the front first; false
    // as soon as the user keeps one.
    bool settleEdits(const QList<QWidget *> &windows, const LeaveOccasion &occasion);
    void place(QMdiSubWindow *sub);
    void unload(QWidget *window);
    void focusFirstField(QWidget *window);
    void createWindowMenu();
    // The Window menu as the windows are now (built again each time it opens).
    void fillWindowMenu();
    // Window > Tile (true) and Cascade (false), every window at its own size.
    void arrangeWindows(bool tile);
    void createHelpMenu();
    // Shows the navigator, made anew when it was closed.
    void showNavigator();
    // The title and the empty desktop's hint follow whether an image is open.
    void showRomState();

    QMdiArea *m_mdi = nullptr;
    QFrame *m_line = nullptr;
    QMenu *m_mnuFile = nullptr;
    QAction *m_mnuOpen = nullptr;
    QAction *m_mnuClose = nullptr;
    QMenu *m_mnuEdit = nullptr;
    QAction *m_mnuUndo = nullptr;
    QAction *m_mnuRedo = nullptr;
    QAction *m_mnuApply = nullptr;
    QAction *m_mnuCopyCells = nullptr;
    QAction *m_mnuPasteCells = nullptr;
    QAction *m_mnuQuit = nullptr;
    QMenu *m_mnuWindow = nullptr;
    QAction *m_mnuNavigator = nullptr;
    QList<QAction *> m_windowEntries; // the open windows' entries of the Window menu
    RecentRoms *m_recent = nullptr;
    EmptyDesktopHint *m_hint = nullptr;
    PatchTools *m_patchTools = nullptr;
    TableTransfer *m_tableTransfer = nullptr;
    QFileDialog *m_cdMain = nullptr;
    QPointer<frmMain> m_navigator;
    std::unique_ptr<RomFile> m_rom;
    std::unique_ptr<RomDocument> m_document;
    std::map<QString, WindowSlot> m_windows;
    QString m_rememberedKey;
    bool m_backupShown = false; // the status bar told of this session's backup
};

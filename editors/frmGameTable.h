#pragma once

#include "document/RomDocument.h"
#include "records/kinds/RecordKind.h"
#include "ui/EditorState.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class GameTableModel;
class QLabel;
class QPushButton;

// The grid of a game table: typed keys find a row by its first column (digits alone by its
// number), Enter or F2 edits the cell.
class GameTableView : public QTableView
{
    Q_OBJECT

public:
    explicit GameTableView(QWidget *parent = nullptr);
    void keyboardSearch(const QString &search) override;
    static constexpr int kPauseMs = 1000;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_typed;
    QElapsedTimer m_sinceLastKey;
};

// One of the game's tables in a grid (Tools > Game Tables): a row per record, numbered as the
// game numbers them, a column per field. Cells are typed in place and checked as the record
// windows check their fields; Apply Changes writes every changed cell as one step, and only
// those cells' bytes. Typed cells stay typed while other cells are chosen, and are asked
// about on close as the record windows' edits are.
class frmGameTable : public QWidget, public UnappliedEdits
{
    Q_OBJECT

public:
    frmGameTable(const RecordKind &kind, RomDocument *document, QWidget *parent = nullptr);
    ~frmGameTable() override;

    // "frmGameTable_npc_config" for the table the command line calls "npc-config".
    static QString windowName(const RecordKind &kind);

    GameTableModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }

    QStringList unappliedRecords() const override;
    bool applyChanges() override;
    void discardEdits() override;
    void imageReopened() override;

    // Edit > Copy Cells: the chosen block as tab-separated text, a line per row.
    void copyCells();
    // Edit > Paste Cells: tab-separated text into the cells from the current one on, every
    // cell checked first; nothing is taken when one is refused.
    void pasteCells();

public slots:
    void cmdApply_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void documentChanged(quint32 offset, quint32 length);
    void showProblems();

    QPointer<RomDocument> m_document;
    GameTableModel *m_model = nullptr;
    GameTableView *m_grid = nullptr;
    QLabel *m_lblProblems = nullptr;
    QPushButton *m_cmdApply = nullptr;
    bool m_applying = false;
};

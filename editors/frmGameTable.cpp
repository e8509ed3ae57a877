/*
 * Shows one kind of record table as a grid, takes typed or pasted cells, and writes the edits to
 * the document as one patch. Pending cells live in a GameTableModel, whose editsChanged signal
 * drives the Apply button and the modified mark in the title. Applying asks that model for a
 * patch, passes it to applyRecord and, once that succeeds, tells the model its edits are written.
 * Changes signalled by the document reload the model, except during the window's own write, which
 * m_applying marks. The view adds its own keys: Enter opens a cell, and typed text searches for a
 * row.
 */
#include "editors/frmGameTable.h"

#include "editors/GameTableModel.h"
#include "ui/RecordWindow.h"
#include "ui/UserMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

GameTableView::GameTableView(QWidget *parent) : QTableView(parent)
{
    // Typed keys find a row; a cell is edited with Enter, F2 or a double click.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
}

void GameTableView::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open, Enter must stay with the base class, so the editing state is ruled
    // out here. Without a valid current cell there is nothing to open either.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && state() != QAbstractItemView::EditingState &&
        currentIndex().isValid()) {
        edit(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

// Keys closer together than kPauseMs build up one search text; a longer pause starts afresh.
// Typing "1" then "2" quickly looks for row 12, while a pause between them looks for row 1 and
// then row 2. When nothing matches, the current cell stays where it is.
void GameTableView::keyboardSearch(const QString &search)
{
    if (!model() || search.isEmpty())
        return;
    const bool goOn = m_sinceLastKey.isValid() && m_sinceLastKey.elapsed() < kPauseMs;
    m_sinceLastKey.restart();
    // Repeating one letter steps through the matches instead of searching for a doubled letter:
    // "s", "s" keeps "s" as the text and moves to the next row that holds it. Digits are left out,
    // so "1", "1" means row 11.
    const bool again = goOn && m_typed == search && search.size() == 1 && !search[0].isDigit();
    m_typed = goOn && !again ? m_typed + search : search;
    const int rows = model()->rowCount();
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    bool digits = true;
    for (const QChar c : m_typed)
        digits = digits && c.isDigit();
    int found = -1;
    if (digits) {
        // Digits alone: the row of that number.
        for (int r = 0; r < rows && found < 0; ++r) {
            // Going through toInt drops leading zeros, so "007" finds the row headed "7".
            if (model()->headerData(r, Qt::Vertical).toString() == QString::number(m_typed.toInt()))
                found = r;
        }
    }
    // Else, or where no row has that number, the next row whose first column holds the text.
    const int from = again || !goOn ? current + 1 : current;
    // A longer text starts at the current row, because the row found so far may still match; a new
    // or repeated search starts one below it. The modulo wraps round: from row 9 of 10 a new
    // search begins at 10 % 10 = 0 and tests row 9 last. With no rows the loop never runs, so
    // there is no division by zero.
    for (int k = 0; k < rows && found < 0; ++k) {
        const int r = (from + k) % rows;
        if (model()->index(r, 0).data().toString().contains(m_typed, Qt::CaseInsensitive))
            found = r;
    }
    if (found < 0)
        return;
    const QModelIndex index = model()->index(found, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

frmGameTable::frmGameTable(const RecordKind &kind, RomDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(windowName(kind));
    // The "[*]" is Qt's placeholder for the modified mark; setWindowModified below needs it in the
    // title.
    setWindowTitle(QString::fromUtf8(kind.title) + QStringLiteral("[*]"));
    m_model = new GameTableModel(kind, document, this);
    auto *layout = new QVBoxLayout(this);
    m_lblProblems = new QLabel(this);
    m_lblProblems->setObjectName(QStringLiteral("lblProblems"));
    m_lblProblems->setWordWrap(true);
    m_lblProblems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_lblProblems);
    m_grid = new GameTableView(this);
    m_grid->setObjectName(QStringLiteral("grdRecords"));
    m_grid->setModel(m_model);
    // Contiguous selection keeps the chosen cells a rectangle, which copyCells relies on to turn
    // them into lines and columns.
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (kind.gridWidth > 0) {
        m_grid->horizontalHeader()->setDefaultSectionSize(
            m_grid->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);
    } else {
        // Each column as wide as its name or a long value, whichever is wider; a referred
        // record's name is read in full in the tooltip.
        m_grid->horizontalHeader()->setDefaultSectionSize(
            m_grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
        const TableRows &rows = m_model->rows();
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const RecordField &field = rows.columns()[static_cast<std::size_t>(c)];
            // Fields that refer to a list or hold an address are measured with a longer sample, to
            // leave room for a name after the number.
            const bool refers = field.list != FieldList::None || field.kind == RecordField::Kind::Address;
            const int name =
                m_grid->fontMetrics().horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) +
                16;
            const int value =
                m_grid->fontMetrics().horizontalAdvance(refers ? QStringLiteral("000000 (Mmmmmmmmmmmmmmmmmm)")
                                                               : QStringLiteral("0000000")) +
                12;
            m_grid->setColumnWidth(c, std::max(name, value));
        }
    }
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdApply = new QPushButton(QStringLiteral("&Apply Changes"), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdApply->setEnabled(false);
    buttons->addWidget(m_cmdApply);
    layout->addLayout(buttons);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmGameTable::cmdApply_Click);
    connect(m_model, &GameTableModel::editsChanged, this, [this] {
        m_cmdApply->setEnabled(m_model->hasEdits());
        setWindowModified(m_model->hasEdits());
    });
    // A refused cell says why; nothing of it is kept.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // The delegate also closes its editor after an accepted value, so an empty refusal is the
        // ordinary case and shows nothing.
        if (!m_model->lastRefusal().isEmpty()) {
            const QString text = m_model->lastRefusal();
            UserMessages::refuse(this, text, m_grid);
        }
    });
    if (m_document)
        connect(m_document, &RomDocument::changed, this, &frmGameTable::documentChanged);
    // Comes after the model and the label are set, since it reads the one and fills the other.
    showProblems();
    // The desktop opens a window at its smallest size: room for a few columns and rows.
    setMinimumSize(760, 440);
}

frmGameTable::~frmGameTable()
{
    // An editor open as the window goes closes after this is no longer a whole frmGameTable.
    disconnect(m_grid->itemDelegate(), nullptr, this, nullptr);
}

QString frmGameTable::windowName(const RecordKind &kind)
{
    return QStringLiteral("frmGameTable_") +
           QString::fromUtf8(kind.tableName).replace(QLatin1Char('-'), QLatin1Char('_'));
}

// Rebuilds the label above the grid from the rows' problem texts. No open ROM replaces the whole
// list with one line, and so does a problem in every row, where the first one stands for all. With
// nothing to report the label is hidden and the grid gets its space.
void frmGameTable::showProblems()
{
    const TableRows &rows = m_model->rows();
    QStringList problems;
    // Goes by record number, from the kind's first to its last inclusive, not by grid row starting
    // at 0.
    for (int n = rows.kind().first; n <= rows.kind().last; ++n) {
        if (!rows.row(n).problem.empty())
            problems << m_model->recordName(n) + QStringLiteral(": ") +
                            QString::fromStdString(rows.row(n).problem);
    }
    if (m_document && !m_document->isOpen())
        problems = QStringList{QStringLiteral("No ROM is open.")};
    else if (!problems.isEmpty() && problems.size() == rows.count())
        problems = QStringList{QStringLiteral("This table is not in this image: ") + problems.first()};
    constexpr int kListed = 5;
    QString text = problems.mid(0, kListed).join(QLatin1Char('\n'));
    // With 8 problems, five are listed and the last line reads "... and 3 more".
    if (problems.size() > kListed)
        text += QStringLiteral("\n... and %1 more, each named in its row's tooltip")
                    .arg(problems.size() - kListed);
    m_lblProblems->setText(text);
    m_lblProblems->setVisible(!text.isEmpty());
}

// The changed range is ignored: whatever bytes changed, the whole table is reloaded and its
// problems are listed again.
void frmGameTable::documentChanged(quint32, quint32)
{
    // applyChanges brings the model up to date itself after its write, so a reload in the middle
    // of it is skipped.
    if (m_applying)
        return;
    m_model->reload();
    showProblems();
}

QStringList frmGameTable::unappliedRecords() const
{
    return m_model->editedRecords();
}

void frmGameTable::cmdApply_Click()
{
    applyChanges();
}

// True means no edits are left to write, which includes having had none. On false the model is not
// told that its edits were written, whether a cell was refused, no ROM is open or the write did
// not go through.
bool frmGameTable::applyChanges()
{
    if (!m_model->hasEdits())
        return true;
    if (!requireOpenRom(this, m_document))
        return false;
    QString refusal;
    const std::optional<Patch> patch = m_model->editsPatch(refusal);
    if (!patch) {
        UserMessages::refuse(this, refusal, m_grid);
        return false;
    }
    const QStringList records = m_model->editedRecords();
    // A single edited record is named itself; several are summed up as the table's title with
    // their count, such as "Title (3 records)".
    const QString record = records.size() == 1 ? records.first()
                                               : QStringLiteral("%1 (%2 records)")
                                                     .arg(QString::fromUtf8(m_model->kind().title))
                                                     .arg(records.size());
    // The flag must be cleared straight after the call, before the early return below, or later
    // changes to the document would no longer reach the grid.
    m_applying = true;
    const bool written = applyRecord(this, m_document, record, *patch);
    m_applying = false;
    if (!written)
        return false;
    m_model->editsWritten();
    showProblems();
    return true;
}

void frmGameTable::discardEdits()
{
    m_model->dropEdits();
    m_model->reload();
}

void frmGameTable::imageReopened()
{
    m_model->reload();
    showProblems();
    // The model and the problem label are refreshed before this, so the grid already shows the
    // reopened image when the message appears.
    const QStringList dropped = m_model->dropStaleEdits();
    if (!dropped.isEmpty())
        UserMessages::information(
            this, QString::fromUtf8(m_model->kind().title),
            QStringLiteral("The image opened again holds other bytes for %1 than were read; "
                           "the cells typed there were dropped.")
                .arg(dropped.join(QStringLiteral(", "))));
}

void frmGameTable::closeEvent(QCloseEvent *event)
{
    RecordWindow::settleClose(this, *this, m_document, event);
}

void frmGameTable::copyCells()
{
    const QModelIndexList chosen = m_grid->selectionModel()->selectedIndexes();
    if (chosen.isEmpty())
        return;
    // The list of selected indexes has no promised order, so the corners of the block are found by
    // comparing them all.
    int top = chosen.first().row(), bottom = top, left = chosen.first().column(), right = left;
    for (const QModelIndex &index : chosen) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        // Takes the edit text, the same role pasteCells compares against, so a block pasted back
        // where it came from changes nothing.
        for (int c = left; c <= right; ++c)
            cells << m_model->index(r, c).data(Qt::EditRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void frmGameTable::pasteCells()
{
    const QModelIndex start = m_grid->currentIndex();
    if (!start.isValid())
        return;
    QString text = QApplication::clipboard()->text();
    // Line ends from other programs are made plain, and one final line end is dropped, as
    // copyCells itself writes one. Otherwise the split would yield an extra line with one empty
    // cell, aimed at the row below the block.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Every cell checked first, against a copy of what is typed: one refused, none taken.
    struct Put {
        QModelIndex index;
        QString text;
    };
    std::vector<Put> puts;
    // Lines go down and tabs go right from the current cell: "5\t6\n7\t8" at row 3, column 2 fills
    // columns 2 and 3 of rows 3 and 4. Lines may differ in length; each starts at the same column.
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size(); ++c) {
            const QModelIndex index = m_model->index(start.row() + r, start.column() + c);
            // Leaving here is harmless to the grid, since the cells are so far just collected in
            // puts.
            if (!index.isValid()) {
                UserMessages::refuse(
                    this,
                    QStringLiteral("The cells pasted reach past the grid's last %1; nothing was pasted.")
                        .arg(index.row() < 0 || start.row() + r >= m_model->rowCount()
                                 ? QStringLiteral("row")
                                 : QStringLiteral("column")),
                    m_grid);
                return;
            }
            puts.push_back({index, cells[c]});
        }
    }
    // A scratch model takes the pasted cells first, so a refusal halfway through leaves m_model
    // untouched.
    GameTableModel trial(m_model->kind(), m_document);
    for (const Put &put : puts) {
        if (put.index.data(Qt::EditRole).toString() == put.text.trimmed())
            continue;
        // An index belongs to the model that made it, so the trial needs its own for the same row
        // and column.
        if (!trial.setData(trial.index(put.index.row(), put.index.column()), put.text)) {
            UserMessages::refuse(this, trial.lastRefusal() + QStringLiteral("\n\nNothing was pasted."),
                                 m_grid);
            return;
        }
    }
    // Reached when the trial has refused nothing. Cells that already hold the pasted text are
    // skipped again, so setData is not called for them.
    for (const Put &put : puts) {
        if (put.index.data(Qt::EditRole).toString() != put.text.trimmed())
            m_model->setData(put.index, put.text);
    }
}

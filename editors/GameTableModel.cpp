/*
 * Presents a table's records to a Qt view and holds typed text apart from the image until a patch
 * is asked for. TableRows supplies each record's bytes and columns; data() shows them through two
 * caches, one of record bytes and one of the names that values refer to. setData() checks text and
 * keeps it by record and column, along with the record's bytes from before its first edit.
 * editsPatch() turns the kept text into changed bytes but writes nothing, so the caller writes the
 * patch and then calls editsWritten(). When the image changes otherwise, reload() renews rows and
 * caches, and dropStaleEdits() compares those earlier bytes with the present ones.
 */
#include "editors/GameTableModel.h"

#include "records/kinds/FieldLayout.h"
#include "records/kinds/FieldLists.h"
#include "records/kinds/RecordRules.h"
#include "records/kinds/game/GameLabels.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <set>

namespace
{

ByteReader readerOf(const RomDocument *document)
{
    // Without a document every offset reads as 0 and endOf() gives 0, so the code that builds rows
    // and labels needs no null case of its own.
    if (!document)
        return [](long) { return std::uint8_t{0}; };
    return document->reader();
}

long endOf(const RomDocument *document)
{
    return document ? document->endOffset() : 0;
}

} // namespace

GameTableModel::GameTableModel(const RecordKind &kind, RomDocument *document, QObject *parent)
    : QAbstractTableModel(parent), m_kind(&kind), m_document(document),
      m_rows(std::make_unique<TableRows>(kind, readerOf(document), endOf(document)))
{
}

void GameTableModel::reload()
{
    // The new rows are built beside the old ones, because the column counts of both are compared
    // below before the old ones go. The row count comes from the kind alone and cannot differ.
    std::unique_ptr<TableRows> rows;
    if (m_document) {
        const RomDocument::Reading reading(*m_document);
        rows = std::make_unique<TableRows>(*m_kind, readerOf(m_document), endOf(m_document));
    } else {
        rows = std::make_unique<TableRows>(*m_kind, readerOf(nullptr), 0);
    }
    // The same shape keeps the view where it is (its current cell, its scrolling).
    if (rows->columnCount() == m_rows->columnCount()) {
        // Both caches must be emptied before dataChanged goes out, since a view answers it by
        // calling data(), which would otherwise serve the old bytes and names.
        m_rows = std::move(rows);
        m_cache.clear();
        m_labels.clear();
        // An empty table has no last cell to name in the signal.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // With another number of columns the view's indexes no longer fit, so it has to be told before
    // the rows are exchanged and again afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    m_cache.clear();
    m_labels.clear();
    endResetModel();
}

int GameTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Rounded up so that a last, partly filled row counts: 10 records at width 4 give (10 + 3) / 4
    // = 3 rows, the third with two records.
    if (m_kind->gridWidth > 0)
        return (m_kind->count() + m_kind->gridWidth - 1) / m_kind->gridWidth;
    return m_kind->count();
}

int GameTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_kind->gridWidth > 0 ? m_kind->gridWidth : m_rows->columnCount();
}

std::pair<int, int> GameTableModel::cellOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return {-1, -1};
    if (m_kind->gridWidth > 0) {
        // With first 0 and width 32, row 2, column 5 is record 69. Cells after the last record in
        // a partly filled row get -1. The column is 0 throughout, as a grid shows one field of
        // each record.
        const int number = m_kind->first + index.row() * m_kind->gridWidth + index.column();
        return {m_kind->has(number) ? number : -1, 0};
    }
    return {m_kind->first + index.row(), index.column()};
}

QModelIndex GameTableModel::indexOf(int number, int column) const
{
    if (!m_kind->has(number))
        return QModelIndex();
    // The reverse of cellOf(): at width 32, position 69 gives row 2, column 5. A grid ignores the
    // column asked for.
    const int at = number - m_kind->first;
    if (m_kind->gridWidth > 0)
        return index(at / m_kind->gridWidth, at % m_kind->gridWidth);
    return index(at, column);
}

std::vector<std::uint8_t> GameTableModel::rowBytes(int number) const
{
    // A record is read once and then served from the cache until reload() or editsWritten() drops
    // it. The result is a copy, so a caller's bytes outlive a cleared cache.
    auto it = m_cache.find(number);
    if (it == m_cache.end())
        it = m_cache.emplace(number, m_rows->bytes(number)).first;
    return it->second;
}

QVariant GameTableModel::data(const QModelIndex &index, int role) const
{
    const auto [number, c] = cellOf(index);
    // A cell without a field stays blank, but its tooltip gives the row's problem if it has one.
    // The test for number >= 0 has to come before row(number) is asked.
    if (number < 0 || !m_rows->has(number, c))
        return role == Qt::ToolTipRole && number >= 0 && !m_rows->row(number).problem.empty()
                   ? QVariant(recordName(number) + QStringLiteral(": ") +
                              QString::fromStdString(m_rows->row(number).problem))
                   : QVariant();
    const RecordField &field = column(c);
    const auto typed = m_typed.find({number, c});
    const std::vector<std::uint8_t> bytes = rowBytes(number);
    // Some fields apply only to certain contents of a record. It is the stored bytes that decide
    // this, not text typed into another cell of the same record.
    const bool reading = FieldLayout::applies(field, m_kind->fields, bytes.data());
    switch (role) {
    case Qt::EditRole:
        if (typed != m_typed.end())
            return typed->second;
        return reading ? QString::fromStdString(RecordRules::shown(field, bytes.data())) : QString();
    case Qt::DisplayRole: {
        if (typed != m_typed.end())
            return typed->second;
        if (!reading)
            return QString();
        const QString shown = QString::fromStdString(RecordRules::shown(field, bytes.data()));
        // An empty answer is cached too, so a field that refers to nothing is looked up only once.
        auto label = m_labels.find({number, c});
        if (label == m_labels.end()) {
            const std::string referred = GameLabels::referred(field, RecordRules::value(field, bytes.data()),
                                                              readerOf(m_document), endOf(m_document));
            label = m_labels.emplace(std::make_pair(number, c), QString::fromStdString(referred)).first;
        }
        if (label->second.isEmpty())
            return shown;
        // "012: Candle 1" where the program numbers the record as it is stored; the value
        // first where it does not (the game's enemy 5 is the program's "004: ...").
        bool numbered = false;
        // For a stored 12, the label "012: Candle 1" starts with the same number and is shown
        // alone; for a stored 5, "004: ..." becomes "5 (004: ...)". The numbered flag is needed
        // because a failed conversion also returns 0, which would match a stored 0.
        const int at = label->second.indexOf(QLatin1Char(':'));
        if (at > 0 && label->second.left(at).toLongLong(&numbered) == shown.toLongLong() && numbered &&
            field.kind != RecordField::Kind::Address)
            return label->second;
        return shown + QStringLiteral(" (") + label->second + QLatin1Char(')');
    }
    case Qt::ToolTipRole: {
        QString tip =
            QString::fromStdString(FieldLayout::where(std::string(m_kind->name) + " record", field));
        const std::string note = m_rows->cellNote(number, c);
        if (!note.empty())
            tip = QString::fromStdString(note) + QStringLiteral(".\n") + tip;
        if (!reading)
            tip = QStringLiteral("Not this record's reading of these bytes (its type says which).\n") + tip;
        return QString::fromStdString(field.caption) + QLatin1Char(' ') + tip;
    }
    case Qt::BackgroundRole:
        if (typed != m_typed.end())
            return QBrush(QColor(255, 244, 196));
        return QVariant();
    case Qt::ForegroundRole:
        if (!m_rows->editable(number, c, bytes.data()))
            return QBrush(QColor(110, 110, 110));
        return QVariant();
    case Qt::FontRole:
        if (typed != m_typed.end()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags GameTableModel::flags(const QModelIndex &index) const
{
    const auto [number, c] = cellOf(index);
    if (number < 0 || !m_rows->has(number, c))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Whether a cell takes text can depend on the record's own bytes, so it is asked per cell and
    // not per column.
    if (m_rows->editable(number, c, rowBytes(number).data()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GameTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Cleared on each call, so lastRefusal() speaks only of the latest attempt.
    m_refusal.clear();
    if (role != Qt::EditRole)
        return false;
    const auto [number, c] = cellOf(index);
    if (!(flags(index) & Qt::ItemIsEditable)) {
        if (number >= 0 && value.toString() == data(index, Qt::EditRole).toString())
            return true; // the same text again: nothing to keep
        // The order of the tests matters: column(c) is reached only for a cell that has a field,
        // since it indexes the columns without a check.
        m_refusal = number < 0 || !m_rows->has(number, c)
                        ? QStringLiteral("This cell holds nothing to edit.")
                        : QStringLiteral("%1: %2 is shown, not edited here.")
                              .arg(recordName(number), QString::fromUtf8(column(c).caption).chopped(1));
        return false;
    }
    const RecordField &field = column(c);
    const QString text = value.toString();
    Refusal refusal;
    const std::vector<std::uint8_t> bytes = rowBytes(number);
    const std::pair<int, int> key{number, c};
    // What the cell shows of its stored value, typed back, is no edit, even where the value
    // is one the field would not take typed (a count of slots above 8 in a hostile image).
    if (text.trimmed() == QString::fromStdString(RecordRules::shown(field, bytes.data()))) {
        // Signals go out only if typed text was really removed. The record's kept bytes go with
        // its last typed cell, so m_readWhenTyped has entries just for records that have edits.
        if (m_typed.erase(key) > 0) {
            if (std::none_of(m_typed.begin(), m_typed.end(),
                             [record = number](const auto &entry) { return entry.first.first == record; }))
                m_readWhenTyped.erase(number);
            emit dataChanged(index, index);
            emit editsChanged();
        }
        return true;
    }
    const auto parsed = RecordRules::parse(field, text.toStdString(), refusal);
    // A refusal returns before m_typed is touched, so text accepted earlier for this cell stays.
    if (!parsed) {
        m_refusal = recordName(number) + QStringLiteral(", ") + QString::fromStdString(refusal.message);
        return false;
    }
    // A value that refers to another table's record names one it has, as a window's list
    // does and a file's cell must.
    if (field.list != FieldList::None && field.list != FieldList::Argument) {
        const ListRows rows = FieldLists::rows(field.list, readerOf(m_document));
        if (*parsed < 0 || *parsed >= rows.count) {
            m_refusal =
                recordName(number) + QStringLiteral(", %1 enter a number of the %2 list, 0 to %3")
                                         .arg(QString::fromUtf8(field.caption), QString::fromUtf8(rows.name))
                                         .arg(rows.count - 1);
            return false;
        }
    }
    // An address is shown and typed as its three bytes; a fourth that is not 0 is not shown.
    std::int64_t stored = RecordRules::value(field, bytes.data());
    // A stored 0x01C12345 is compared as 0xC12345; without the mask, typing the shown address in
    // another spelling would count as an edit.
    if (field.kind == RecordField::Kind::Address)
        stored &= 0xFFFFFF;
    if (*parsed == stored)
        m_typed.erase(key); // as stored: no edit
    else {
        // Kept at the record's first edit and not replaced by later ones, so dropStaleEdits()
        // compares with the bytes that the oldest typed text was based on.
        if (m_readWhenTyped.find(number) == m_readWhenTyped.end())
            m_readWhenTyped[number] = bytes;
        m_typed[key] = text.trimmed();
    }
    const int record = number; // a structured binding is not captured
    // The erase above may have taken the record's last typed cell; its kept bytes must then go as
    // well.
    if (std::none_of(m_typed.begin(), m_typed.end(),
                     [record](const auto &entry) { return entry.first.first == record; }))
        m_readWhenTyped.erase(record);
    emit dataChanged(index, index);
    emit editsChanged();
    return true;
}

QVariant GameTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && m_kind->gridWidth == 0 &&
        section < m_rows->columnCount())
        return QString::fromStdString(column(section).note ? column(section).note : "");
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_kind->gridWidth > 0)
        return section; // x across, y down
    if (orientation == Qt::Vertical)
        return m_kind->first + section;
    // The field's caption in words ("Event Script"); its file column is the same in snake case.
    if (section < m_rows->columnCount())
        return QString::fromStdString(FieldLayout::shortCaption(column(section)));
    return QVariant();
}

QString GameTableModel::recordName(int number) const
{
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(m_kind->name)).arg(number);
}

QStringList GameTableModel::editedRecords() const
{
    QStringList names;
    // The map is ordered by record first, so a record's cells are adjacent and comparing with the
    // previous one is enough to name it once. No key holds -1, because setData() refuses cells
    // without a record.
    int last = -1;
    for (const auto &entry : m_typed) {
        if (entry.first.first != last)
            names << recordName(entry.first.first);
        last = entry.first.first;
    }
    return names;
}

void GameTableModel::dropEdits()
{
    if (m_typed.empty())
        return;
    beginResetModel();
    m_typed.clear();
    m_readWhenTyped.clear();
    endResetModel();
    emit editsChanged();
}

void GameTableModel::editsWritten()
{
    // An Apply changes no list's length, end or pointer, so the rows keep their places: only
    // the records written are read again (and what they refer to named again).
    std::set<int> written;
    // The numbers are gathered before m_typed is cleared, as nothing else tells which records were
    // written.
    for (const auto &entry : m_typed)
        written.insert(entry.first.first);
    m_typed.clear();
    m_readWhenTyped.clear();
    for (const int number : written) {
        m_cache.erase(number);
        // Labels are ordered by record and then column, so this starts at the record's first label
        // and stops at the next record's.
        for (auto it = m_labels.lower_bound({number, 0}); it != m_labels.end() && it->first.first == number;)
            it = m_labels.erase(it);
        const QModelIndex first = indexOf(number, 0);
        // In a grid a record is a single cell, so first and last are the same.
        const QModelIndex last = m_kind->gridWidth > 0 ? first : indexOf(number, columnCount() - 1);
        emit dataChanged(first, last);
    }
    emit editsChanged();
}

QStringList GameTableModel::dropStaleEdits()
{
    QStringList dropped;
    for (auto it = m_readWhenTyped.begin(); it != m_readWhenTyped.end();) {
        const int number = it->first;
        // Asks the rows and not rowBytes(), whose cache could still hold the earlier bytes. The
        // whole record is compared: a change to a field nobody typed in also drops all of the
        // record's text.
        if (m_rows->bytes(number) == it->second) {
            ++it;
            continue;
        }
        dropped << recordName(number);
        for (auto t = m_typed.begin(); t != m_typed.end();)
            t = t->first.first == number ? m_typed.erase(t) : std::next(t);
        it = m_readWhenTyped.erase(it);
    }
    if (!dropped.isEmpty()) {
        beginResetModel();
        endResetModel();
        emit editsChanged();
    }
    return dropped;
}

std::optional<Patch> GameTableModel::editsPatch(QString &refusal) const
{
    Patch patch;
    auto it = m_typed.begin();
    // Each pass handles one record: the inner loop moves the iterator over all its cells, which
    // are adjacent in the map, and leaves it at the next record's first.
    while (it != m_typed.end()) {
        const int number = it->first.first;
        const TableRows::Row &row = m_rows->row(number);
        const std::vector<std::uint8_t> read = m_rows->bytes(number);
        std::vector<RecordRules::Entry> entries;
        for (; it != m_typed.end() && it->first.first == number; ++it)
            entries.push_back({&column(it->first.second), FieldInput::typed(it->second.toStdString())});
        // The entries go into a copy, because the bytes as read are still needed for the check and
        // for finding what changed.
        std::vector<std::uint8_t> now = read;
        if (const auto refused = RecordRules::put(entries, now.data())) {
            refusal = recordName(number) + QStringLiteral(", ") + QString::fromStdString(refused->message);
            return std::nullopt;
        }
        // The record is checked as a whole with all its entries in place, since cells that were
        // each accepted when typed may not fit together. One refusal gives up the entire patch,
        // other records included.
        if (const auto refused = m_rows->check(number, read, now)) {
            refusal = recordName(number) + QStringLiteral(", ") + QString::fromStdString(refused->message);
            return std::nullopt;
        }
        // Only the bytes that change: a field typed as it is stored writes nothing.
        for (std::size_t k = 0; k < now.size();) {
            if (now[k] == read[k]) {
                ++k;
                continue;
            }
            // Neighbouring changed bytes go out as one piece: 01 02 03 04 becoming 01 09 08 04
            // gives k = 1 and end = 3, so two bytes are added at the row's offset + 1.
            std::size_t end = k;
            while (end < now.size() && now[end] != read[end])
                ++end;
            patch.add(static_cast<std::uint32_t>(row.offset + static_cast<long>(k)), now.data() + k, end - k);
            k = end;
        }
    }
    return patch;
}

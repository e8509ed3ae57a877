#pragma once

#include "document/RomDocument.h"
#include "records/kinds/RecordKind.h"
#include "records/kinds/Refusal.h"
#include "records/kinds/game/TableRows.h"
#include "rom/Patch.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One of the game's tables as a grid over the document's bytes: a row per record, numbered
// as the game numbers them, a column per field (a list's entries as numbered columns), or
// for a table laid out as a grid (the map's cells) its records in rows of gridWidth. Text
// typed into a cell is checked as the record windows check it and kept, not written, until
// applyPatch() is asked for: the cells' values are the file's until then.
class GameTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    GameTableModel(const RecordKind &kind, RomDocument *document, QObject *parent = nullptr);

    const RecordKind &kind() const { return *m_kind; }
    const TableRows &rows() const { return *m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Typed text for a cell: refused text is not kept, and lastRefusal() says why.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The record and column (of TableRows) of a cell; number -1 for none.
    std::pair<int, int> cellOf(const QModelIndex &index) const;
    QModelIndex indexOf(int number, int column) const;
    const QString &lastRefusal() const { return m_refusal; }

    bool hasEdits() const { return !m_typed.empty(); }
    // The records holding typed text, as messages name them ("NPC 12").
    QStringList editedRecords() const;
    QString recordName(int number) const;
    void dropEdits();
    // After an Apply wrote them: the typed cells are what the file holds, and the records
    // written are read again, the view kept where it is.
    void editsWritten();
    // Drops the typed text of records the file no longer holds as they were when it was
    // typed; their names.
    QStringList dropStaleEdits();

    // The patch of every typed cell over the records as the file holds them, only their
    // fields' bytes; nothing and the refusal (record, field) when a record refuses.
    std::optional<Patch> editsPatch(QString &refusal) const;

    // Reads the table again (the image changed); typed text stays.
    void reload();

signals:
    void editsChanged();

private:
    std::vector<std::uint8_t> rowBytes(int number) const;
    const RecordField &column(int c) const { return m_rows->columns()[static_cast<std::size_t>(c)]; }

    const RecordKind *m_kind;
    QPointer<RomDocument> m_document;
    std::unique_ptr<TableRows> m_rows;
    std::map<std::pair<int, int>, QString> m_typed;           // (record, column): text
    std::map<int, std::vector<std::uint8_t>> m_readWhenTyped; // record: its bytes then
    mutable std::map<int, std::vector<std::uint8_t>> m_cache; // record: its bytes now
    mutable std::map<std::pair<int, int>, QString> m_labels;  // (record, column): what it refers to
    QString m_refusal;
};

#pragma once

#include "records/kinds/RecordKind.h"
#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The records of one of the game's tables as an image holds them, each a stretch of bytes
// and the columns it has: a fixed table's record at its place, or for a table of lists the
// list its pointer reaches, read as far as the game reads it. A pointer that leads outside
// the image or its banks, or a list that runs past the image's end, is reported with the
// record's number and never followed.
class TableRows
{
public:
    struct Row {
        long offset = -1; // the file offset of the row's first byte; -1 when it is not read
        int size = 0;     // its bytes
        int entries = 0;  // a list's entries
        int altFrom = -1; // a list of two sub-lists: its second's first entry (-1: none)
        // Why the row is not read ("its pointer C0FFFF leads outside the image"); empty
        // when it is.
        std::string problem;
        // For each entry, where its bytes belong to other records as the game reads them
        // ("the bytes of door areas 50-51"); empty for an entry of the record's own.
        std::vector<std::string> borrowed;
    };

    TableRows(const RecordKind &kind, const ByteReader &image, long imageEnd);

    const RecordKind &kind() const { return *m_kind; }
    int count() const { return m_kind->count(); }
    const Row &row(int number) const { return m_rows[static_cast<std::size_t>(number - m_kind->first)]; }

    // Every column the kind can have: its fields, then for a table of lists each entry's
    // fields numbered from 1 ("count_1", "enemy_1", "count_2", ...) up to the most entries
    // a list is read with. Offsets are from the row's first byte.
    static const std::vector<RecordField> &columnsOf(const RecordKind &kind);
    const std::vector<RecordField> &columns() const { return *m_columns; }
    // The columns shown: all of a fixed table's, a table of lists' up to its longest list.
    int columnCount() const { return m_columnCount; }
    // The entry a column belongs to, or -1 for a field of the record's own.
    int entryOf(int column) const;

    // Whether the record has the cell: it is read, and a list is long enough for it.
    bool has(int number, int column) const;
    // Whether the cell may be edited: it is the record's, its field is not shown only, its
    // bytes are the record's own, and for the bytes two readings share it is the reading
    // the record's bytes choose.
    bool editable(int number, int column, const std::uint8_t *bytes) const;
    // What a cell's tooltip adds to its field's: whose bytes it shows, which sub-list it is.
    std::string cellNote(int number, int column) const;
    // The column whose bytes hold the row's byte `within`, or -1 (a list's length or end
    // marker).
    int columnAt(int number, int within) const;

    // The rules a table of lists keeps that no one field can: an enemy placement group's
    // slots still add up to 8 in each sub-list and its chances do not go to or from 0. read
    // is the row as the image holds it, now as it would be written.
    std::optional<Refusal> check(int number, const std::vector<std::uint8_t> &read,
                                 const std::vector<std::uint8_t> &now) const;

    // The row's bytes as the image holds them (empty for a row not read).
    std::vector<std::uint8_t> bytes(int number) const;

private:
    void readLists();
    void markBorrowed();

    const RecordKind *m_kind;
    ByteReader m_image;
    long m_end;
    const std::vector<RecordField> *m_columns;
    int m_columnCount = 0;
    std::vector<Row> m_rows;
};

#pragma once

#include "records/kinds/RecordKind.h"
#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TableRows;

// A column of an exported table after the record number.
struct TableColumn {
    enum class Kind {
        Number, // a whole number (a check box too); a JSON number
        Text,   // a name or an address; a JSON string
        Label,  // text for reading: a list row's, a text address's script, the record's name
    };
    std::string name;
    Kind kind;
    // The field the column gives, or the field a label column labels; nullptr for the label
    // that names the record itself (a store's name, which is none of its fields).
    const RecordField *field = nullptr;
};

// Any record kind as a table file, made from its field rows alone: the record number, then
// a column for each field named by its id, in the rows' order, and after a field chosen from
// a list or a text address a column FIELD_label with the row's text or the script's for
// reading. A kind whose records are named by the program rather than by a field of their own
// has that name first, as NUMBER_label.
//
// A cell is read as a spreadsheet hands it back (TableCells: "555.0", TRUE/FALSE,
// "$C5000A"), then checked and put by the record rules the windows use, so a field refuses
// the same values as in the window, in the window's words ("Cost: enter a whole number from
// 0 to 65535"). A cell that reads as the export wrote it keeps the field's stored bytes
// exactly, whatever reading it back would make of them, so a file just exported changes no
// byte.
//
// A table of lists that pointers reach has a column for each field of the list's header,
// then each entry's fields numbered as TableRows numbers them ("count_1", "enemy_1",
// "count_2", ...) up to the most entries a list is read with; its rows are the lists an
// image holds (TableRows, given to each call), a cell past a list's end is empty and stays
// so, the cells of bytes that are another record's as the game reads them are not taken,
// and the rules a list keeps beyond its fields (TableRows::check) hold.
class RecordTable
{
public:
    explicit RecordTable(const RecordKind &kind);

    // A label cell holds at most this many characters (a stand-in counts as one), then the
    // mark that it was cut: a script text runs to thousands of dictionary words.
    static constexpr std::size_t kLongestLabel = 300;
    static constexpr const char *kCutMark = "\xE2\x80\xA6"; // "…"

    const RecordKind &kind() const { return *m_kind; }
    const char *numberColumn() const { return m_kind->numberColumn; }
    int first() const { return m_kind->first; }
    int last() const { return m_kind->last; }
    // The columns after the number, in the order they are written.
    const std::vector<TableColumn> &columns() const { return m_columns; }
    // The column of a header cell: its index among columns(), -1 for the record number, -2
    // for none.
    int columnNamed(std::string_view name) const;

    // One cell per column, into cells (made as long as the columns); imageEnd is the file
    // offset just past the image, for what reads the script. The strings in cells are
    // written over, so an export that passes the same vector for every record keeps their
    // room. For a spreadsheet (CSV), a name or label that a spreadsheet would run as a
    // formula ('=', '-', '@', '+' first) does not begin so: see safeForSpreadsheet. rows:
    // the image's lists, for a table of lists (without them its cells are all empty).
    void exportRow(int number, const ByteReader &rom, long imageEnd, bool spreadsheet,
                   std::vector<std::string> &cells, const TableRows *rows = nullptr) const;
    // Whether a column is written for an image whose lists are rows: a table of lists' entry
    // columns up to its longest list; every column of any other table.
    bool shownIn(std::size_t column, const TableRows *rows) const;

    // The label columns whose cell differs from what an export of the record writes: a label
    // is for reading and is never imported, and a caller says so rather than that the file
    // changes nothing.
    struct LabelCheck {
        const std::vector<const std::string *> *cells = nullptr; // one per column, nullptr for none
        long imageEnd = 0;                                       // for the labels that read the script
        std::vector<bool> changed;                               // set: one flag per column
    };

    // The record with the cells a file gives: one per column, nullptr where the file has
    // none (a label column's is never read). patch gets only the bytes that change. A
    // refusal names the column in field; its message is the record rules' ("Cost: enter a
    // whole number from 0 to 65535"). labels, where given, is filled in from the same
    // reading of the record. rows: the image's lists, for a table of lists.
    std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                     const ByteReader &rom, bool spreadsheet, Patch &patch,
                                     LabelCheck *labels = nullptr, const TableRows *rows = nullptr) const;

    // Why a file with these columns is refused as a whole, or nothing: a column that once
    // held another field cannot be taken as it is today.
    std::optional<std::string> refuseColumns(const std::vector<std::string> &names) const;

    // A name or label as a spreadsheet's cell: a first character that would start a formula
    // is written as the game text's stand-in for it ('=' as \x6D, '-' as \x5D, '@' as \x70),
    // which an import reads back to the same byte; a '+', which the game text has not (only
    // fixed labels hold one), gets an apostrophe before it, as a spreadsheet marks text.
    static void safeForSpreadsheet(std::string &cell);
    // A label cut to kLongestLabel characters, the mark after it.
    static void bound(std::string &label);

private:
    // What a column reads and writes.
    struct Column {
        enum class Role { Field, Label, RecordName };
        Role role = Role::Field;
        const RecordField *field = nullptr;
        // An argument's: the action field beside it, whose list it chooses from.
        const RecordField *partner = nullptr;
        // A label of fixed rows (no names read from the image), found once: row k is label
        // k + shift of fixed, count of them.
        const std::vector<std::string> *fixed = nullptr;
        std::int64_t shift = 0;
        std::int64_t count = 0;
        // A table of lists': the column of TableRows the field is (a label: the field it
        // labels); -1 for a table of fixed records.
        int source = -1;
    };
    const RecordKind *m_kind;
    std::vector<TableColumn> m_columns;
    std::vector<Column> m_cells; // what each column reads and writes, beside m_columns

    // The record's bytes, recordSize of them (zero where the record lies nowhere); false
    // where it lies nowhere in the image.
    // A table of lists' record is its list as rows read it (its bytes as long as the list).
    bool read(int number, const ByteReader &rom, const TableRows *rows, std::vector<std::uint8_t> &bytes,
              long &at) const;
    // Whether the record has the column's cell: every column of a fixed record, a list's
    // fields up to its length.
    bool present(const Column &column, int number, const TableRows *rows) const;
    void fieldCell(const Column &column, const std::uint8_t *record, std::string &cell) const;
    // Why a changed cell of a field is refused whatever it holds: the field is shown only, or
    // is not the reading of its bytes this record uses.
    std::optional<Refusal> shownOnly(const RecordField &field, const std::uint8_t *record) const;
    void labelCell(const Column &column, int number, const std::uint8_t *record, long at,
                   const ByteReader &rom, long imageEnd, std::string &cell) const;
};

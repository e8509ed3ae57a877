#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A column of an exported table after the record number.
struct TableColumn {
    enum class Kind {
        Number, // a whole number (flags too); a JSON number
        Text,   // a name or an address; a JSON string
        Label,  // the text of the list row a number stands for; read by people, ignored on import
    };
    std::string name;
    Kind kind;
};

// One table as its exported file sees it: the record number, the columns, one row of cells
// per record, and the record again from the cells a file gives. What a record accepts is
// the record's own business; this only turns cells into its fields and back.
class TableShape
{
public:
    virtual ~TableShape() = default;

    // The first column, the record number as the windows count it, and its range.
    virtual const char *numberColumn() const = 0;
    virtual int first() const = 0;
    virtual int last() const = 0;
    // The columns after the number, in the order they are written.
    virtual const std::vector<TableColumn> &columns() const = 0;

    // One cell per column, into cells (made as long as the columns); imageEnd is the file
    // offset just past the image, for what reads the script. The strings in cells are
    // written over, so an export that passes the same vector for every record keeps their
    // room instead of making each cell anew.
    virtual void exportRow(int number, const ByteReader &rom, long imageEnd,
                           std::vector<std::string> &cells) const = 0;
    // The record with the cells a file gives: one per column, nullptr where the file has
    // none (always for a label column). A missing cell keeps the field as it is stored, and
    // so does a cell that reads as the export wrote it, so that a file just exported changes
    // no byte, whatever the record holds. patch gets the record, whole or only the bytes it
    // changes (the caller keeps the bytes that differ). A refusal names the column in field;
    // its message says what the column accepts.
    virtual std::optional<Refusal> importRow(int number, const std::vector<const std::string *> &cells,
                                             const ByteReader &rom, Patch &patch) const = 0;

    // Why a file with these columns (the record number's among them) is refused as a whole,
    // or nothing: a column that once held another field cannot be taken as it is today.
    virtual std::optional<std::string> refuseColumns(const std::vector<std::string> &names) const
    {
        (void)names;
        return std::nullopt;
    }

protected:
    // The cell checks the tables share; each refusal's message says what the column accepts.
    static std::optional<Refusal> whole(const std::string &cell, const char *column, std::int64_t min,
                                        std::int64_t max, std::int64_t &value);
    // A field of `bytes` bytes takes 0 to the largest number they hold.
    static std::int64_t largest(int bytes) { return (std::int64_t{1} << (8 * bytes)) - 1; }
    static std::optional<Refusal> flag(const std::string &cell, const char *column, bool &value);
    static std::optional<Refusal> address(const std::string &cell, const char *column, std::uint32_t &value);
    // A number chosen from a list: 0 to last, which `rows` describes for the message ("a row
    // of the effect list, 0 to 318"), or the value stored now when the list has no row for
    // that (it is written back unchanged, as the windows do). The description is made only
    // for a refusal: an import checks every cell of every record.
    static std::optional<Refusal> listed(const std::string &cell, const char *column,
                                         const std::function<std::string()> &rows, std::int64_t last,
                                         std::int64_t stored, std::int64_t &value);
    // "a row of the effect list, 0 to 318"
    static std::string rowsOf(const char *list, std::int64_t count);
    // A name field of `length` characters of game text: too long a name, or one with a
    // character the game text has not, is refused naming the first such character.
    static std::optional<Refusal> gameName(const std::string &cell, const char *column, int length);
    // The field each column names, nullptr for a column that names none: a column that
    // names a field of the table is that field. Made once per table.
    static std::vector<const RecordField *> fieldsOfColumns(const FieldTable &fields,
                                                            const std::vector<TableColumn> &columns);
    // Untouched is unchanged, field by field: a field whose cell the file leaves out, or
    // gives as the export wrote it, keeps its stored bytes exactly, whatever reading the
    // cell back would make of them. columnFields is fieldsOfColumns() of the table.
    static void keepUntouched(const std::vector<const RecordField *> &columnFields,
                              const std::vector<const std::string *> &cells,
                              const std::vector<std::string> &exported, const std::uint8_t *stored,
                              std::uint8_t *record);
    // The label of a list's row, or "(value N)" for a stored value the list has no row for,
    // into cell.
    static void labelOf(std::string &cell, const std::vector<std::string> &list, std::int64_t value);
};

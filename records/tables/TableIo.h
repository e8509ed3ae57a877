#pragma once

#include "records/kinds/RecordKind.h"
#include "records/tables/CsvTable.h"
#include "records/tables/FormatError.h"
#include "records/tables/JsonValue.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The editable tables as files a spreadsheet or a script can work on: CSV with a header
// row, or JSON as an array of objects, one row or object per record. The first column is
// the record's number as the windows count it; then one column per field, named by its id;
// a field chosen from a list has its number, then a column NAME_label with the row's text
// for reading (RecordTable makes the columns and cells of every kind from its field rows).
//
// Export writes every record. Import takes any of the records in any order and any of the
// columns besides the number (a missing column keeps the field as it is stored), checks
// every cell as the windows check what is typed, and gives one patch for all of them, or
// nothing and why: the line, the column, the record and field, and the window's words for
// what the field accepts ("line 40, column 15 (item 12, cost): Cost: enter a whole number
// from 0 to 65535"). A cell that
// reads as the export wrote it changes nothing, so importing a file just exported gives an
// empty patch, whatever the records hold.
//
// A table of lists that pointers reach (the battle groups, the enemy placement groups, the
// door areas) is a row per list, its entries' fields numbered ("count_1", "enemy_1",
// "count_2", ...): the cells past a list's end are empty and stay so, for the list's length,
// its end marker and the pointers are not changed; reading where each list lies needs the
// image's end (the importText that takes imageEnd).
namespace TableIo
{

// A table for each record kind, numbered as RecordKinds::all() lists them.
enum class Table { Enemies, Items, Stores, Psi };
enum class Format { Csv, Json };

// The largest table file that is read. The largest export (the enemies as JSON) is about
// 320 kB; a spreadsheet's own columns, text labels and wider formatting leave it far below
// this, and an import never holds more than a small multiple of it in memory.
constexpr std::uint64_t kLargestFile = 4u << 20;

// The tables that can be exported and imported, in menu order.
const std::vector<Table> &tables();
// "items", as the command line names it, and "Items" for a menu.
std::string name(Table table);
const RecordKind &kindOf(Table table);
std::string title(Table table);
std::optional<Table> tableNamed(std::string_view name);
// How many records an export holds, as a message counts them: "230 enemies", "17 PSI names".
std::string recordCount(Table table);
// By the file name's extension, either case: .csv or .json.
std::optional<Format> formatOf(std::string_view path);

// The name of an import's document step, the same from the windows and the tool: "Import "
// and the file's name without its folder ("Import items.csv").
std::string importLabel(std::string_view path);

// The header: the number column, then every field and label column (a table of lists' entry
// columns up to the most entries a list is read with; its export writes them up to the
// image's longest list).
std::vector<std::string> columns(Table table);

// A table of lists' records whose lists are not read, as the export leaves their cells
// empty: "Battle group 40: its pointer C0FFFF leads outside the image". Empty for a table of
// fixed records.
std::vector<std::string> problems(Table table, const ByteReader &rom, long imageEnd);

// The file's bytes: CSV as CsvTable writes it, JSON pretty-printed as JsonValue writes it.
// imageEnd: the file offset just past the image's last byte, for the text columns.
std::string exportText(Table table, Format format, const ByteReader &rom, long imageEnd);
// The same export as its format's reader reads it back, for a caller that wants the cells
// or the values rather than the bytes.
CsvTable exportCsv(Table table, const ByteReader &rom, long imageEnd);
JsonValue exportJson(Table table, const ByteReader &rom, long imageEnd);

// Only the bytes that differ from what rom holds now are in the patch. On a refusal,
// error's message starts with the place ("line 4, column 3 (item 12, cost): ..."), for the
// caller to put the file's name before.
std::optional<Patch> importCsv(Table table, const CsvTable &file, const ByteReader &rom, FormatError &error);
std::optional<Patch> importJson(Table table, const JsonValue &file, const ByteReader &rom,
                                FormatError &error);
// A whole file's bytes, read by the format's codec first.
std::optional<Patch> importText(Table table, Format format, std::string_view bytes, const ByteReader &rom,
                                FormatError &error);

// What an import found besides its patch: the label columns in which a cell differs from
// what an export of the image writes there, in the table's order. A label is for reading and
// is never imported, and a user who changed one is told so rather than that the file
// changes nothing.
struct ImportNotes {
    std::vector<std::string> changedLabels;
    // "item_label, type_label: label columns are for reading and are not imported", or
    // nothing.
    std::string text() const;
};
// The same, with notes (when given) filled in; imageEnd is the file offset just past the
// image, for the labels that read the script.
std::optional<Patch> importText(Table table, Format format, std::string_view bytes, const ByteReader &rom,
                                long imageEnd, FormatError &error, ImportNotes *notes);

} // namespace TableIo

#include "records/tables/TableIo.h"

#include "records/tables/EnemyTable.h"
#include "records/tables/ItemTable.h"
#include "records/tables/PsiTable.h"
#include "records/tables/StoreTable.h"
#include "records/tables/TableCells.h"

#include <map>

namespace TableIo
{

namespace
{

const TableShape *shapeOf(Table table)
{
    static const EnemyTable enemies;
    static const ItemTable items;
    static const StoreTable stores;
    static const PsiTable psi;
    switch (table) {
    case Table::Enemies:
        return &enemies;
    case Table::Items:
        return &items;
    case Table::Stores:
        return &stores;
    case Table::Psi:
        return &psi;
    }
    return nullptr;
}

// A cell of a file as the importer reads it: its text, how a message shows it, and where
// it is.
struct Cell {
    std::string text;
    std::string shown;
    int line = 0;
    int column = 0;
};

// A record's row: its number cell and a cell (or none) for each of the shape's columns.
struct Row {
    int line = 0;
    int column = 0;
    std::optional<Cell> number;
    std::vector<std::optional<Cell>> cells;
    // A refusal names the record beside the field ("store 12, slot_1"): in JSON, where a
    // member's line does not say which record it belongs to, as a CSV row's does.
    bool namesRecord = false;
};

// "store 12" when text is a record number of the shape, else nothing.
std::string recordNamed(const TableShape &shape, const std::string &text)
{
    std::string why;
    const auto number = TableCells::parseWhole(text, shape.first(), shape.last(), why);
    return number ? std::string(shape.numberColumn()) + " " + std::to_string(*number) : std::string();
}

// The field a refusal is about, after the record's name when there is one.
std::string fieldOf(const std::string &record, const std::string &field)
{
    return record.empty() ? field : record + ", " + field;
}

std::string place(int line, int column, const std::string &name)
{
    std::string text = "line " + std::to_string(line);
    if (column > 0)
        text += ", column " + std::to_string(column);
    if (!name.empty())
        text += " (" + name + ")";
    return text;
}

bool refuse(FormatError &error, int line, int column, const std::string &name, const std::string &why)
{
    error.line = line;
    error.column = column;
    error.message = place(line, column, name) + ": " + why;
    return false;
}

std::string columnList(Table table)
{
    std::string text;
    for (const std::string &column : columns(table))
        text += (text.empty() ? "" : ", ") + column;
    return text;
}

std::string unknownColumn(Table table, const std::string &name)
{
    return "unknown column " + JsonValue::writeString(name) + "; the " + TableIo::name(table) +
           " table has the columns " + columnList(table);
}

// The column of the shape a header cell names: -1 for the record number, -2 for none.
int columnNamed(const TableShape &shape, const std::string &name)
{
    if (name == shape.numberColumn())
        return -1;
    const std::vector<TableColumn> &columns = shape.columns();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].name == name)
            return static_cast<int>(k);
    }
    return -2;
}

// The bytes of whole that differ from what rom holds, as runs of their own.
void addChanged(Patch &into, const Patch &whole, const ByteReader &rom)
{
    for (const PatchRun &run : whole.runs()) {
        std::size_t k = 0;
        while (k < run.bytes.size()) {
            if (run.bytes[k] == rom(static_cast<long>(run.offset + k))) {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < run.bytes.size() && run.bytes[end] != rom(static_cast<long>(run.offset + end)))
                ++end;
            into.add(run.offset + static_cast<std::uint32_t>(k), run.bytes.data() + k, end - k);
            k = end;
        }
    }
}

std::optional<Patch> importRows(Table table, const std::vector<Row> &rows, const ByteReader &rom,
                                FormatError &error)
{
    const TableShape &shape = *shapeOf(table);
    const std::vector<TableColumn> &columns = shape.columns();
    std::map<int, int> lineOf; // record number -> the line that gave it
    std::map<int, Patch> patches;
    for (const Row &row : rows) {
        if (!row.number) {
            refuse(error, row.line, row.column, std::string(),
                   "the record has no " + JsonValue::writeString(shape.numberColumn()) +
                       " member, which says which record it is");
            return std::nullopt;
        }
        const Cell &numberCell = *row.number;
        std::string why;
        const auto number = TableCells::parseWhole(numberCell.text, shape.first(), shape.last(), why);
        if (!number) {
            refuse(error, numberCell.line, numberCell.column, shape.numberColumn(),
                   numberCell.shown + ": " + why);
            return std::nullopt;
        }
        const int n = static_cast<int>(*number);
        if (const auto earlier = lineOf.find(n); earlier != lineOf.end()) {
            refuse(error, numberCell.line, numberCell.column, shape.numberColumn(),
                   std::string(shape.numberColumn()) + " " + std::to_string(n) +
                       " is given twice (first on line " + std::to_string(earlier->second) + ")");
            return std::nullopt;
        }
        lineOf[n] = numberCell.line;

        std::vector<const std::string *> cells(columns.size(), nullptr);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (row.cells[k] && columns[k].kind != TableColumn::Kind::Label)
                cells[k] = &row.cells[k]->text;
        }
        Patch whole;
        if (const auto refusal = shape.importRow(n, cells, rom, whole)) {
            const int k = columnNamed(shape, refusal->field);
            if (k >= 0 && row.cells[static_cast<std::size_t>(k)]) {
                const Cell &cell = *row.cells[static_cast<std::size_t>(k)];
                const std::string record =
                    row.namesRecord ? recordNamed(shape, numberCell.text) : std::string();
                refuse(error, cell.line, cell.column, fieldOf(record, refusal->field),
                       cell.shown + ": " + refusal->message);
            } else {
                refuse(error, row.line, 0, refusal->field,
                       std::string(shape.numberColumn()) + " " + std::to_string(n) + ": " + refusal->message);
            }
            return std::nullopt;
        }
        addChanged(patches[n], whole, rom);
    }
    Patch patch;
    for (const auto &[n, changes] : patches)
        patch.add(changes);
    return patch;
}

bool blank(const std::vector<std::string> &cells)
{
    for (const std::string &cell : cells) {
        if (cell.find_first_not_of(" \t") != std::string::npos)
            return false;
    }
    return true;
}

} // namespace

const std::vector<Table> &tables()
{
    static const std::vector<Table> all = {Table::Enemies, Table::Items, Table::Stores, Table::Psi};
    return all;
}

std::string name(Table table)
{
    switch (table) {
    case Table::Enemies:
        return "enemies";
    case Table::Items:
        return "items";
    case Table::Stores:
        return "stores";
    case Table::Psi:
        return "psi";
    }
    return std::string();
}

std::string title(Table table)
{
    switch (table) {
    case Table::Enemies:
        return "Enemies";
    case Table::Items:
        return "Items";
    case Table::Stores:
        return "Stores";
    case Table::Psi:
        return "PSI names";
    }
    return std::string();
}

std::optional<Table> tableNamed(std::string_view text)
{
    for (const Table table : tables()) {
        if (name(table) == text)
            return table;
    }
    return std::nullopt;
}

std::optional<Format> formatOf(std::string_view path)
{
    const auto dot = path.find_last_of('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string extension;
    for (const char c : path.substr(dot + 1))
        extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "csv")
        return Format::Csv;
    if (extension == "json")
        return Format::Json;
    return std::nullopt;
}

std::string importLabel(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return "Import " + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> columns(Table table)
{
    const TableShape &shape = *shapeOf(table);
    std::vector<std::string> header = {shape.numberColumn()};
    for (const TableColumn &column : shape.columns())
        header.push_back(column.name);
    return header;
}

CsvTable exportCsv(Table table, const ByteReader &rom)
{
    const TableShape &shape = *shapeOf(table);
    CsvTable file(columns(table));
    for (int n = shape.first(); n <= shape.last(); ++n) {
        std::vector<std::string> cells = {std::to_string(n)};
        for (std::string &cell : shape.exportRow(n, rom))
            cells.push_back(std::move(cell));
        file.addRow(std::move(cells));
    }
    return file;
}

JsonValue exportJson(Table table, const ByteReader &rom)
{
    const TableShape &shape = *shapeOf(table);
    const std::vector<TableColumn> &columns = shape.columns();
    JsonValue file = JsonValue::array();
    for (int n = shape.first(); n <= shape.last(); ++n) {
        JsonValue record = JsonValue::object();
        record.set(shape.numberColumn(), n);
        const std::vector<std::string> cells = shape.exportRow(n, rom);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const auto number = columns[k].kind == TableColumn::Kind::Number
                                    ? JsonValue::fromNumberText(cells[k])
                                    : std::nullopt;
            record.set(columns[k].name, number ? *number : JsonValue(cells[k]));
        }
        file.append(std::move(record));
    }
    return file;
}

std::string exportText(Table table, Format format, const ByteReader &rom)
{
    return format == Format::Csv ? exportCsv(table, rom).write() : exportJson(table, rom).write();
}

std::optional<Patch> importCsv(Table table, const CsvTable &file, const ByteReader &rom, FormatError &error)
{
    const TableShape &shape = *shapeOf(table);
    const std::vector<std::string> &header = file.header();
    std::vector<int> columnOf(header.size(), -2);
    int numberAt = -1;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        if (const auto earlier = seen.find(header[i]); earlier != seen.end()) {
            refuse(error, 1, column, std::string(),
                   "the column " + JsonValue::writeString(header[i]) + " is there twice (also column " +
                       std::to_string(earlier->second + 1) + ")");
            return std::nullopt;
        }
        seen[header[i]] = i;
        columnOf[i] = columnNamed(shape, header[i]);
        if (columnOf[i] == -2) {
            refuse(error, 1, column, std::string(), unknownColumn(table, header[i]));
            return std::nullopt;
        }
        if (columnOf[i] == -1)
            numberAt = static_cast<int>(i);
    }
    if (const auto why = shape.refuseColumns(header)) {
        refuse(error, 1, 0, std::string(), *why);
        return std::nullopt;
    }
    if (numberAt < 0) {
        refuse(error, 1, 0, std::string(),
               "there is no column " + JsonValue::writeString(shape.numberColumn()) +
                   ", which says which record each row is");
        return std::nullopt;
    }

    std::vector<Row> rows;
    rows.reserve(file.rows().size());
    for (const CsvTable::Row &csvRow : file.rows()) {
        // A spreadsheet may save rows it once had as empty cells.
        if (blank(csvRow.cells))
            continue;
        Row row;
        row.line = csvRow.line;
        row.cells.resize(shape.columns().size());
        for (std::size_t i = 0; i < csvRow.cells.size(); ++i) {
            Cell cell{csvRow.cells[i], JsonValue::writeString(csvRow.cells[i]), csvRow.line,
                      static_cast<int>(i) + 1};
            if (columnOf[i] == -1)
                row.number = std::move(cell);
            else
                row.cells[static_cast<std::size_t>(columnOf[i])] = std::move(cell);
        }
        rows.push_back(std::move(row));
    }
    return importRows(table, rows, rom, error);
}

std::optional<Patch> importJson(Table table, const JsonValue &file, const ByteReader &rom, FormatError &error)
{
    const TableShape &shape = *shapeOf(table);
    if (!file.isArray()) {
        refuse(error, file.line(), file.column(), std::string(),
               "the file holds " + std::string(JsonValue::typeName(file.type())) +
                   "; a table is an array of objects, one for each record");
        return std::nullopt;
    }
    std::vector<Row> rows;
    rows.reserve(file.items().size());
    for (const JsonValue &record : file.items()) {
        if (!record.isObject()) {
            refuse(error, record.line(), record.column(), std::string(),
                   "an element of the array is " + std::string(JsonValue::typeName(record.type())) +
                       "; each record is an object");
            return std::nullopt;
        }
        Row row;
        row.line = record.line();
        row.column = record.column();
        row.cells.resize(shape.columns().size());
        row.namesRecord = true;
        // Which record it is, for a refusal of a member before the number's own.
        std::string named;
        for (const JsonValue::Member &member : record.members()) {
            if (member.key == shape.numberColumn() && (member.value.isNumber() || member.value.isString()))
                named = recordNamed(shape, member.value.isNumber() ? member.value.numberText()
                                                                   : member.value.string());
        }
        std::vector<std::string> keys;
        for (const JsonValue::Member &member : record.members())
            keys.push_back(member.key);
        if (const auto why = shape.refuseColumns(keys)) {
            refuse(error, record.line(), record.column(), std::string(), *why);
            return std::nullopt;
        }
        for (const JsonValue::Member &member : record.members()) {
            const JsonValue &value = member.value;
            const int k = columnNamed(shape, member.key);
            if (k == -2) {
                refuse(error, value.line(), value.column(), std::string(), unknownColumn(table, member.key));
                return std::nullopt;
            }
            if (k >= 0 && shape.columns()[static_cast<std::size_t>(k)].kind == TableColumn::Kind::Label)
                continue;
            Cell cell;
            cell.line = value.line();
            cell.column = value.column();
            if (value.isNumber()) {
                cell.text = value.numberText();
                cell.shown = cell.text;
            } else if (value.isString()) {
                cell.text = value.string();
                cell.shown = JsonValue::writeString(cell.text);
            } else if (value.isBool()) {
                cell.text = value.boolean() ? "TRUE" : "FALSE";
                cell.shown = value.boolean() ? "true" : "false";
            } else {
                refuse(error, value.line(), value.column(), k == -1 ? member.key : fieldOf(named, member.key),
                       std::string(JsonValue::typeName(value.type())) +
                           " where a number or a string belongs");
                return std::nullopt;
            }
            if (k == -1)
                row.number = std::move(cell);
            else
                row.cells[static_cast<std::size_t>(k)] = std::move(cell);
        }
        rows.push_back(std::move(row));
    }
    return importRows(table, rows, rom, error);
}

std::optional<Patch> importText(Table table, Format format, std::string_view bytes, const ByteReader &rom,
                                FormatError &error)
{
    if (format == Format::Csv) {
        const auto file = CsvTable::read(bytes, error);
        if (!file)
            return std::nullopt;
        return importCsv(table, *file, rom, error);
    }
    const auto file = JsonValue::parse(bytes, error);
    if (!file)
        return std::nullopt;
    return importJson(table, *file, rom, error);
}

} // namespace TableIo

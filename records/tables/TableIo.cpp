#include "records/tables/TableIo.h"

#include "records/kinds/RecordKinds.h"
#include "records/kinds/game/TableRows.h"
#include "records/tables/JsonWriter.h"
#include "records/tables/RecordTable.h"
#include "records/tables/TableCells.h"

#include <map>
#include <memory>

namespace TableIo
{

namespace
{

// A table for each record kind, made once from its rows.
const RecordTable &tableOf(Table table)
{
    static const std::vector<RecordTable> all = [] {
        std::vector<RecordTable> tables;
        for (const RecordKind *kind : RecordKinds::all())
            tables.emplace_back(*kind);
        return tables;
    }();
    return all[static_cast<std::size_t>(table)];
}

// A cell of a file as the importer reads it: its text (in the row or the element being
// read), where it is, and the JSON value it came from, if any (how a message shows it).
// Nothing is copied: a row of a file costs a few words per cell.
struct Cell {
    const std::string *text = nullptr;
    int line = 0;
    int column = 0;
    const JsonValue *json = nullptr;

    // The cell as a refusal quotes it: at most a few dozen characters.
    std::string shown() const
    {
        if (json && json->isNumber()) {
            const std::string &digits = json->numberText();
            if (digits.size() <= JsonValue::kShownCharacters)
                return digits;
            return digits.substr(0, JsonValue::kShownCharacters) + "\xE2\x80\xA6 (" +
                   std::to_string(digits.size()) + " characters)";
        }
        if (json && json->isBool())
            return json->boolean() ? "true" : "false";
        return JsonValue::writeShort(*text);
    }
};

// A record's row: its number cell and a cell (or none) for each of the shape's columns.
struct Row {
    int line = 0;
    int column = 0;
    std::optional<Cell> number;
    std::vector<std::optional<Cell>> cells;

    void clear(std::size_t columns)
    {
        number.reset();
        cells.assign(columns, std::nullopt);
    }
};

// "store 12" when text is a record number of the shape, else nothing.
std::string recordNamed(const RecordTable &shape, const std::string &text)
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
    return "unknown column " + JsonValue::writeShort(name) + "; the " + TableIo::name(table) +
           " table has the columns " + columnList(table);
}

// A file whose columns are all another table's, that table's number among them: it is that
// table, not the one it was imported as ("this is an items table, not an enemies table").
std::optional<std::string> otherTable(Table table, const std::vector<std::string_view> &names)
{
    for (const Table other : tables()) {
        if (other == table)
            continue;
        const RecordTable &shape = tableOf(other);
        bool numbered = false;
        bool all = true;
        for (const std::string_view name : names) {
            const int k = shape.columnNamed(name);
            numbered = numbered || k == -1;
            all = all && k != -2;
        }
        if (numbered && all) {
            const auto article = [](const std::string &word) {
                return std::string(word.find_first_of("aeiou") == 0 ? "an " : "a ") + word;
            };
            return "this is " + article(name(other)) + " table, not " + article(name(table)) +
                   " table: import it as " + name(other);
        }
    }
    return std::nullopt;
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

// Takes a file's records one at a time, each checked as it comes and only the bytes it
// changes kept, so that what an import holds is the patch, never the file's cells.
class Importer
{
public:
    // notes, where given, gets the label columns whose cells differ from the export's
    // (imageEnd for the labels that read the script).
    Importer(Table table, const ByteReader &rom, bool spreadsheet, FormatError &error,
             ImportNotes *notes = nullptr, long imageEnd = 0)
        : m_shape(tableOf(table)), m_rom(rom), m_spreadsheet(spreadsheet), m_error(error), m_notes(notes),
          m_imageEnd(imageEnd), m_labelChanged(m_shape.columns().size(), false)
    {
        // A table of lists: where each lies and how long it is, read once for the file.
        if (m_shape.kind().reached)
            m_rows = std::make_unique<TableRows>(m_shape.kind(), rom, imageEnd);
    }

    const RecordTable &shape() const { return m_shape; }

    // False, with the refusal in the error, when the record is refused.
    bool take(const Row &row)
    {
        const std::vector<TableColumn> &columns = m_shape.columns();
        if (!row.number)
            return refuse(m_error, row.line, row.column, std::string(),
                          "the record has no " + JsonValue::writeString(m_shape.numberColumn()) +
                              " member, which says which record it is");
        const Cell &numberCell = *row.number;
        std::string why;
        const auto number = TableCells::parseWhole(*numberCell.text, m_shape.first(), m_shape.last(), why);
        if (!number)
            return refuse(m_error, numberCell.line, numberCell.column, m_shape.numberColumn(),
                          numberCell.shown() + ": " + why);
        const int n = static_cast<int>(*number);
        if (const auto earlier = m_lineOf.find(n); earlier != m_lineOf.end())
            return refuse(m_error, numberCell.line, numberCell.column, m_shape.numberColumn(),
                          std::string(m_shape.numberColumn()) + " " + std::to_string(n) +
                              " is given twice (first on line " + std::to_string(earlier->second) + ")");
        m_lineOf[n] = numberCell.line;

        // Kept from record to record: a file holds hundreds.
        std::vector<const std::string *> &cells = m_cells;
        std::vector<const std::string *> &labels = m_labels;
        cells.assign(columns.size(), nullptr);
        labels.assign(columns.size(), nullptr);
        bool labelled = false;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (!row.cells[k])
                continue;
            const bool label = columns[k].kind == TableColumn::Kind::Label;
            (label ? labels : cells)[k] = row.cells[k]->text;
            labelled = labelled || label;
        }
        Patch whole;
        RecordTable::LabelCheck &check = m_check;
        check.cells = &labels;
        check.imageEnd = m_imageEnd;
        RecordTable::LabelCheck *const checked = m_notes && labelled ? &check : nullptr;
        if (const auto refusal =
                m_shape.importRow(n, cells, m_rom, m_spreadsheet, whole, checked, m_rows.get())) {
            const int k = m_shape.columnNamed(refusal->field);
            const std::string record = std::string(m_shape.numberColumn()) + " " + std::to_string(n);
            if (k >= 0 && row.cells[static_cast<std::size_t>(k)]) {
                const Cell &cell = *row.cells[static_cast<std::size_t>(k)];
                return refuse(m_error, cell.line, cell.column, fieldOf(record, refusal->field),
                              refusal->message);
            }
            return refuse(m_error, row.line, 0, record, refusal->message);
        }
        addChanged(m_patches[n], whole, m_rom);
        if (checked) {
            for (std::size_t k = 0; k < check.changed.size(); ++k)
                m_labelChanged[k] = m_labelChanged[k] || check.changed[k];
        }
        return true;
    }

    Patch patch() const
    {
        if (m_notes) {
            m_notes->changedLabels.clear();
            for (std::size_t k = 0; k < m_labelChanged.size(); ++k) {
                if (m_labelChanged[k])
                    m_notes->changedLabels.push_back(m_shape.columns()[k].name);
            }
        }
        Patch patch;
        for (const auto &[n, changes] : m_patches)
            patch.add(changes);
        return patch;
    }

private:
    const RecordTable &m_shape;
    const ByteReader &m_rom;
    bool m_spreadsheet;
    FormatError &m_error;
    ImportNotes *m_notes;
    long m_imageEnd;
    std::map<int, int> m_lineOf; // record number -> the line that gave it
    std::map<int, Patch> m_patches;
    std::vector<const std::string *> m_cells;  // the field cells of the record being taken
    std::vector<const std::string *> m_labels; // its label cells
    RecordTable::LabelCheck m_check;           // which of its label cells differ from the export's
    std::vector<bool> m_labelChanged;          // the label columns a cell of any record changed
    std::unique_ptr<TableRows> m_rows;         // a table of lists': the image's lists
};

// The columns of a CSV header: the shape's column of each cell (-1 the record number);
// false with the refusal when a cell names none or one twice, or the number is missing.
bool readHeader(Table table, const std::vector<std::string> &header, std::vector<int> &columnOf,
                FormatError &error)
{
    const RecordTable &shape = tableOf(table);
    columnOf.assign(header.size(), -2);
    bool numbered = false;
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        if (const auto earlier = seen.find(header[i]); earlier != seen.end())
            return refuse(error, 1, column, std::string(),
                          "the column " + JsonValue::writeShort(header[i]) + " is there twice (also column " +
                              std::to_string(earlier->second + 1) + ")");
        seen[header[i]] = i;
        columnOf[i] = shape.columnNamed(header[i]);
        if (columnOf[i] == -2) {
            if (const auto other =
                    otherTable(table, std::vector<std::string_view>(header.begin(), header.end())))
                return refuse(error, 1, 0, std::string(), *other);
            return refuse(error, 1, column, std::string(), unknownColumn(table, header[i]));
        }
        numbered = numbered || columnOf[i] == -1;
    }
    if (const auto why = shape.refuseColumns(header))
        return refuse(error, 1, 0, std::string(), *why);
    if (!numbered) {
        if (const auto other = otherTable(table, std::vector<std::string_view>(header.begin(), header.end())))
            return refuse(error, 1, 0, std::string(), *other);
        return refuse(error, 1, 0, std::string(),
                      "there is no column " + JsonValue::writeString(shape.numberColumn()) +
                          ", which says which record each row is");
    }
    return true;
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
    // A table for each record kind, in the kinds' order.
    static const std::vector<Table> all = [] {
        std::vector<Table> tables;
        for (std::size_t k = 0; k < RecordKinds::all().size(); ++k)
            tables.push_back(static_cast<Table>(k));
        return tables;
    }();
    return all;
}

const RecordKind &kindOf(Table table)
{
    return *RecordKinds::all()[static_cast<std::size_t>(table)];
}

std::string name(Table table)
{
    return kindOf(table).tableName;
}

std::string title(Table table)
{
    return kindOf(table).title;
}

std::string recordCount(Table table)
{
    const RecordKind &kind = kindOf(table);
    return std::to_string(kind.count()) + ' ' + (kind.plural ? kind.plural : kind.tableName);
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
    const RecordTable &shape = tableOf(table);
    std::vector<std::string> header = {shape.numberColumn()};
    for (const TableColumn &column : shape.columns())
        header.push_back(column.name);
    return header;
}

std::vector<std::string> problems(Table table, const ByteReader &rom, long imageEnd)
{
    const RecordKind &kind = kindOf(table);
    std::vector<std::string> found;
    if (!kind.reached)
        return found;
    const TableRows rows(kind, rom, imageEnd);
    for (int n = kind.first; n <= kind.last; ++n) {
        if (!rows.row(n).problem.empty())
            found.push_back(std::string(kind.name) + " " + std::to_string(n) + ": " + rows.row(n).problem);
    }
    return found;
}

std::string exportText(Table table, Format format, const ByteReader &rom, long imageEnd)
{
    // Each record's cells go straight into the text as they come: the export holds the
    // text and one row, never the table as cells or values first.
    const RecordTable &shape = tableOf(table);
    const std::vector<TableColumn> &columns = shape.columns();
    // A table of lists: its lists as the image holds them, its entry columns up to the
    // longest.
    std::unique_ptr<TableRows> rows;
    if (shape.kind().reached)
        rows = std::make_unique<TableRows>(shape.kind(), rom, imageEnd);
    std::vector<std::size_t> written;
    std::vector<std::string> header = {shape.numberColumn()};
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (shape.shownIn(k, rows.get())) {
            written.push_back(k);
            header.push_back(columns[k].name);
        }
    }
    const auto records = static_cast<std::size_t>(shape.last() - shape.first() + 1);
    std::string text;
    // Room for the whole text once the first record is written, for as many records as long
    // as it and an eighth more: the text then grows in place, not copied to ever larger
    // buffers.
    const auto reserve = [&text, records](std::size_t before) {
        text.reserve(before + (text.size() - before) * records * 9 / 8 + 64);
    };
    if (format == Format::Csv) {
        CsvTable::appendRow(text, header);
        std::vector<std::string> cells;
        for (int n = shape.first(); n <= shape.last(); ++n) {
            const std::size_t before = text.size();
            shape.exportRow(n, rom, imageEnd, true, cells, rows.get());
            // The number, then the record's cells, as appendRow writes a row (a row of two
            // cells or more).
            CsvTable::appendCell(text, std::to_string(n));
            for (const std::size_t k : written) {
                text += ',';
                CsvTable::appendCell(text, cells[k]);
            }
            text += "\r\n";
            if (n == shape.first())
                reserve(before);
        }
        return text;
    }
    std::vector<std::string> keys;
    for (const std::string &column : header)
        keys.push_back(JsonWriter::nameText(column));
    JsonWriter json(text);
    json.beginArray();
    std::vector<std::string> cells;
    std::vector<std::string> lines;
    for (int n = shape.first(); n <= shape.last(); ++n) {
        const std::size_t before = text.size();
        shape.exportRow(n, rom, imageEnd, false, cells, rows.get());
        json.beginObject();
        if (lines.empty())
            lines = json.memberLines(keys);
        json.member(lines[0]);
        json.number(std::to_string(n));
        for (std::size_t w = 0; w < written.size(); ++w) {
            const std::size_t k = written[w];
            json.member(lines[w + 1]);
            // A number column's cell that is not a number (a stand-in for a value no list
            // has) is written as the string it is.
            if (columns[k].kind == TableColumn::Kind::Number && JsonValue::isNumberText(cells[k]))
                json.number(cells[k]);
            else
                json.string(cells[k]);
        }
        json.endObject();
        if (n == shape.first())
            reserve(before);
    }
    json.endArray();
    json.finish();
    return text;
}

CsvTable exportCsv(Table table, const ByteReader &rom, long imageEnd)
{
    FormatError error;
    return CsvTable::read(exportText(table, Format::Csv, rom, imageEnd), error).value_or(CsvTable());
}

JsonValue exportJson(Table table, const ByteReader &rom, long imageEnd)
{
    FormatError error;
    return JsonValue::parse(exportText(table, Format::Json, rom, imageEnd), error).value_or(JsonValue());
}

namespace
{

// More cells than a row or a record of any table has, by far (the enemies have about 90
// columns), and few enough that one of them costs next to nothing.
constexpr std::size_t kMostCells = 1000;

bool takeCsvRow(Importer &importer, const std::vector<int> &columnOf, const CsvTable::Row &csvRow, Row &row)
{
    // A spreadsheet may save rows it once had as empty cells.
    if (blank(csvRow.cells))
        return true;
    row.clear(importer.shape().columns().size());
    row.line = csvRow.line;
    for (std::size_t i = 0; i < csvRow.cells.size(); ++i) {
        const Cell cell{&csvRow.cells[i], csvRow.line, static_cast<int>(i) + 1, nullptr};
        if (columnOf[i] == -1)
            row.number = cell;
        else
            row.cells[static_cast<std::size_t>(columnOf[i])] = cell;
    }
    return importer.take(row);
}

bool takeJsonRecord(Table table, Importer &importer, const JsonValue &record, Row &row, FormatError &error)
{
    const RecordTable &shape = importer.shape();
    if (!record.isObject())
        return refuse(error, record.line(), record.column(), std::string(),
                      "an element of the array is " + std::string(JsonValue::typeName(record.type())) +
                          "; each record is an object");
    std::vector<std::string> keys;
    for (const JsonValue::Member &member : record.members())
        keys.push_back(member.key);
    if (const auto why = shape.refuseColumns(keys))
        return refuse(error, record.line(), record.column(), std::string(), *why);
    row.clear(shape.columns().size());
    row.line = record.line();
    row.column = record.column();
    // Which record it is, for a refusal of a member before the number's own.
    std::string named;
    for (const JsonValue::Member &member : record.members()) {
        if (member.key == shape.numberColumn() && (member.value.isNumber() || member.value.isString()))
            named = recordNamed(shape,
                                member.value.isNumber() ? member.value.numberText() : member.value.string());
    }
    for (const JsonValue::Member &member : record.members()) {
        const JsonValue &value = member.value;
        const int k = shape.columnNamed(member.key);
        if (k == -2) {
            if (const auto other = otherTable(table, std::vector<std::string_view>(keys.begin(), keys.end())))
                return refuse(error, record.line(), record.column(), std::string(), *other);
            return refuse(error, value.line(), value.column(), std::string(),
                          unknownColumn(table, member.key));
        }
        const TableColumn::Kind kind =
            k >= 0 ? shape.columns()[static_cast<std::size_t>(k)].kind : TableColumn::Kind::Number;
        Cell cell{nullptr, value.line(), value.column(), &value};
        // A label is for reading: its text is only compared with the export's.
        if (kind == TableColumn::Kind::Label) {
            if (value.isString()) {
                cell.text = &value.string();
                row.cells[static_cast<std::size_t>(k)] = cell;
            }
            continue;
        }
        // A name or an address is text: true, 12 or null in its place is a mistake, not a name.
        if (kind == TableColumn::Kind::Text && !value.isString())
            return refuse(error, value.line(), value.column(), fieldOf(named, member.key),
                          std::string(JsonValue::typeName(value.type())) + " where a string belongs");
        static const std::string yes = "TRUE", no = "FALSE";
        if (value.isNumber())
            cell.text = &value.numberText();
        else if (value.isString())
            cell.text = &value.string();
        else if (value.isBool())
            cell.text = value.boolean() ? &yes : &no;
        else
            return refuse(
                error, value.line(), value.column(), k == -1 ? member.key : fieldOf(named, member.key),
                std::string(JsonValue::typeName(value.type())) + " where a number or a string belongs");
        if (k == -1)
            row.number = cell;
        else
            row.cells[static_cast<std::size_t>(k)] = cell;
    }
    if (!row.number) {
        if (const auto other = otherTable(table, std::vector<std::string_view>(keys.begin(), keys.end())))
            return refuse(error, record.line(), record.column(), std::string(), *other);
    }
    return importer.take(row);
}

std::optional<Patch> refusedFile(const JsonValue &file, FormatError &error)
{
    refuse(error, file.line(), file.column(), std::string(),
           "the file holds " + std::string(JsonValue::typeName(file.type())) +
               "; a table is an array of objects, one for each record");
    return std::nullopt;
}

} // namespace

std::optional<Patch> importCsv(Table table, const CsvTable &file, const ByteReader &rom, FormatError &error)
{
    std::vector<int> columnOf;
    if (!readHeader(table, file.header(), columnOf, error))
        return std::nullopt;
    Importer importer(table, rom, true, error);
    Row row;
    for (const CsvTable::Row &csvRow : file.rows()) {
        if (!takeCsvRow(importer, columnOf, csvRow, row))
            return std::nullopt;
    }
    return importer.patch();
}

std::optional<Patch> importJson(Table table, const JsonValue &file, const ByteReader &rom, FormatError &error)
{
    if (!file.isArray())
        return refusedFile(file, error);
    Importer importer(table, rom, false, error);
    Row row;
    for (const JsonValue &record : file.items()) {
        if (!takeJsonRecord(table, importer, record, row, error))
            return std::nullopt;
    }
    return importer.patch();
}

std::optional<Patch> importText(Table table, Format format, std::string_view bytes, const ByteReader &rom,
                                FormatError &error)
{
    return importText(table, format, bytes, rom, 0, error, nullptr);
}

std::optional<Patch> importText(Table table, Format format, std::string_view bytes, const ByteReader &rom,
                                long imageEnd, FormatError &error, ImportNotes *notes)
{
    // Read a row or a record at a time, each taken as it comes: the import holds the file's
    // bytes, one row and the patch, never the file as cells.
    Importer importer(table, rom, format == Format::Csv, error, notes, imageEnd);
    Row row;
    if (format == Format::Csv) {
        std::vector<int> columnOf;
        const bool read = CsvTable::readEach(
            bytes, error,
            [&](const std::vector<std::string> &header) {
                return readHeader(table, header, columnOf, error);
            },
            [&](const CsvTable::Row &csvRow) { return takeCsvRow(importer, columnOf, csvRow, row); },
            kMostCells);
        return read ? std::optional<Patch>(importer.patch()) : std::nullopt;
    }
    bool isArray = false;
    JsonValue whole;
    if (!JsonValue::parseEach(
            bytes, error,
            [&](const JsonValue &record) { return takeJsonRecord(table, importer, record, row, error); },
            isArray, whole, kMostCells))
        return std::nullopt;
    if (!isArray)
        return refusedFile(whole, error);
    return importer.patch();
}

std::string ImportNotes::text() const
{
    if (changedLabels.empty())
        return std::string();
    std::string names;
    for (const std::string &label : changedLabels)
        names += (names.empty() ? "" : ", ") + label;
    return names + ": label columns are for reading and are not imported";
}

} // namespace TableIo

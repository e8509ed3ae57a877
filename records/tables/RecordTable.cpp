#include "records/tables/RecordTable.h"

#include "records/kinds/FieldLists.h"
#include "records/kinds/RecordRules.h"
#include "records/kinds/game/TableRows.h"
#include "records/tables/TableCells.h"
#include "records/tables/Utf8.h"
#include "records/text/ScriptDecoder.h"
#include "rom/ASCIIControl.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace
{

using Kind = RecordField::Kind;
using Rule = RecordField::Rule;

bool isFlag(const RecordField &field)
{
    return field.kind == Kind::Check || field.rule == Rule::TheFlag;
}

bool hasLabel(const RecordField &field)
{
    return field.list != FieldList::None || field.kind == Kind::Address;
}

// The caption as a refusal begins with it: "Ness" is "Ness:", as "Cost:" is.
std::string captioned(const RecordField &field)
{
    std::string caption = field.caption;
    if (!caption.empty() && caption.back() != ':')
        caption += ':';
    return caption;
}

// An argument byte is its row + 1, 0 for none, so no row past 254 can be stored.
std::int64_t lastArgument(const ListRows &rows)
{
    return std::min<std::int64_t>(rows.count, 255);
}

// ", or 400, the value it holds now, which ...": a value a field holds that its list or box
// has no row for is taken back unchanged.
std::string heldNow(std::int64_t stored, const char *what)
{
    return ", or " + std::to_string(stored) + ", the value it holds now, which " + what;
}

// The record rules' words for a value not in the field's list ("Type: choose Normal, Insect or
// Metal"), then which rows there are: a file's reader has no list to look at.
Refusal rowRefusal(const RecordField &field, std::optional<std::int64_t> value, const std::string &rows,
                   std::int64_t stored, bool storedListed)
{
    const Refusal words = value ? RecordRules::outOfRange(field, *value) : RecordRules::outOfRange(field);
    return {field.id, words.message + " (" + rows +
                          (storedListed ? std::string() : heldNow(stored, "the list has no row for")) + ")"};
}

// A name's characters: one the game text has not is refused, naming it; how many fit is
// the record rules' to say.
std::optional<Refusal> gameCharacters(const RecordField &field, const std::string &cell)
{
    // Unit by unit, without a copy of each: a cell may be megabytes long.
    for (std::size_t at = 0; at < cell.size();) {
        const std::size_t size = GameTextUnitLength(cell, at);
        if (!CharToGameByte(cell.substr(at, size)))
            return Refusal{field.id, captioned(field) + " the game text has no character " +
                                         Utf8::describe(cell, at) +
                                         "; a name takes the characters of the game's text table, and \\xNN "
                                         "(NN two hexadecimal digits) for any other byte"};
        at += size;
    }
    return std::nullopt;
}

void putNumber(std::string &cell, std::int64_t value)
{
    // In place: the cell keeps its room from the record before.
    char digits[24];
    cell.assign(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

RecordTable::RecordTable(const RecordKind &kind) : m_kind(&kind)
{
    const auto add = [this](std::string name, TableColumn::Kind k, Column column) {
        m_columns.push_back({std::move(name), k, column.field});
        m_cells.push_back(column);
    };
    // A record named by the program, not by a field of its own, has its name to read first.
    const bool named = std::any_of(kind.fields.begin(), kind.fields.end(),
                                   [](const RecordField &field) { return field.kind == Kind::Name; });
    if (kind.recordName && !named)
        add(std::string(kind.numberColumn) + "_label", TableColumn::Kind::Label, {Column::Role::RecordName});
    // A table of lists: its header's fields, then each entry's, numbered as its rows number
    // them.
    std::vector<const RecordField *> fields;
    if (kind.reached) {
        for (const RecordField &field : TableRows::columnsOf(kind))
            fields.push_back(&field);
    } else {
        for (const RecordField &field : kind.fields)
            fields.push_back(&field);
    }
    for (std::size_t s = 0; s < fields.size(); ++s) {
        const RecordField &field = *fields[s];
        Column column{Column::Role::Field, &field};
        if (kind.reached)
            column.source = static_cast<int>(s);
        if (field.rule == Rule::ArgumentOf && field.partner)
            column.partner = kind.fields.find(field.partner);
        const bool text = field.kind == Kind::Name || field.kind == Kind::Address;
        add(field.id, text ? TableColumn::Kind::Text : TableColumn::Kind::Number, column);
        // A code address or a pointer to a list, shown only, leads to no text to read.
        if (hasLabel(field) && !(field.readOnly && field.kind == Kind::Address)) {
            column.role = Column::Role::Label;
            // A list of fixed labels reads nothing of the image: its rows are found once here
            // rather than for every record's cell.
            if (field.list != FieldList::None && field.list != FieldList::Argument) {
                static const ByteReader nothing = [](long) { return std::uint8_t{0}; };
                const ListRows rows = FieldLists::rows(field.list, nothing);
                if (rows.fixed && !rows.label) {
                    column.fixed = rows.fixed;
                    column.shift = rows.shift;
                    column.count = rows.count;
                }
            }
            add(std::string(field.id) + "_label", TableColumn::Kind::Label, column);
        }
    }
}

int RecordTable::columnNamed(std::string_view name) const
{
    if (name == m_kind->numberColumn)
        return -1;
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        if (m_columns[k].name == name)
            return static_cast<int>(k);
    }
    return -2;
}

std::optional<Refusal> RecordTable::shownOnly(const RecordField &field, const std::uint8_t *record) const
{
    // A code address or a pointer is shown, never edited; of two readings of the same bytes
    // only the one the record's type chooses is edited.
    if (field.readOnly)
        return Refusal{field.id, captioned(field) + " is shown, not edited: give it as exported"};
    if (!FieldLayout::applies(field, m_kind->fields, record))
        return Refusal{field.id,
                       captioned(field) +
                           " is not this record's reading of its bytes (its type chooses the other): "
                           "give it as exported"};
    return std::nullopt;
}

bool RecordTable::read(int number, const ByteReader &rom, const TableRows *rows,
                       std::vector<std::uint8_t> &bytes, long &at) const
{
    if (m_kind->reached) {
        // As far as the game reads the list, or nothing where it is not read.
        at = rows ? rows->row(number).offset : -1;
        bytes = at >= 0 ? rows->bytes(number) : std::vector<std::uint8_t>();
        return at >= 0;
    }
    bytes.assign(static_cast<std::size_t>(m_kind->recordSize), 0);
    at = m_kind->placeIn(number, rom);
    if (at < 0)
        return false;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = rom(at + static_cast<long>(k));
    return true;
}

bool RecordTable::present(const Column &column, int number, const TableRows *rows) const
{
    return column.source < 0 || (rows && rows->has(number, column.source));
}

bool RecordTable::shownIn(std::size_t column, const TableRows *rows) const
{
    const int source = m_cells[column].source;
    return source < 0 || !rows || source < rows->columnCount();
}

void RecordTable::fieldCell(const Column &column, const std::uint8_t *record, std::string &cell) const
{
    const RecordField &field = *column.field;
    switch (field.kind) {
    case Kind::Name:
        cell = RecordRules::shown(field, record);
        return;
    case Kind::Address:
        cell = TableCells::formatAddress(static_cast<std::uint32_t>(RecordRules::value(field, record)));
        return;
    case Kind::Check:
        // A box over bits that differ (shown partly checked) counts as ticked.
        cell = RecordRules::value(field, record) != 0 ? "1" : "0";
        return;
    case Kind::Number:
    case Kind::Row:
        break;
    }
    putNumber(cell, RecordRules::value(field, record));
}

void RecordTable::labelCell(const Column &column, int number, const std::uint8_t *record, long at,
                            const ByteReader &rom, long imageEnd, std::string &cell) const
{
    if (column.role == Column::Role::RecordName) {
        cell = m_kind->recordName(number, rom);
        return;
    }
    const RecordField &field = *column.field;
    const std::int64_t value = RecordRules::value(field, record);
    if (field.kind == Kind::Address) {
        // The text it leads to, its fourth byte (the one after the field) included.
        const long after = field.offset + field.width;
        const std::uint32_t fourth = after < m_kind->recordSize ? record[after]
                                     : at < 0                   ? 0
                                                                : rom(at + after);
        // Read only as far as the label is cut: a unit of text is four bytes at most.
        cell = ScriptDecoder(rom, imageEnd)
                   .decode(static_cast<std::uint32_t>(value) | fourth << 24, 4 * kLongestLabel)
                   .text();
        return;
    }
    if (field.rule == Rule::ArgumentOf) {
        const ListRows rows =
            FieldLists::argumentRows(column.partner ? RecordRules::value(*column.partner, record) : 0, rom);
        if (value == 0)
            cell = "(none)";
        else if (value <= rows.count)
            cell = rows.at(value - 1);
        else
            cell = "(value " + std::to_string(value) + ")";
        return;
    }
    if (column.fixed) {
        if (value >= 0 && value < column.count)
            cell = (*column.fixed)[static_cast<std::size_t>(value + column.shift)]; // copied in place
        else
            cell = "(value " + std::to_string(value) + ")";
        return;
    }
    cell = FieldLists::rows(field.list, rom).tableLabelOf(value);
}

void RecordTable::exportRow(int number, const ByteReader &rom, long imageEnd, bool spreadsheet,
                            std::vector<std::string> &cells, const TableRows *rows) const
{
    std::vector<std::uint8_t> record;
    long at = 0;
    const bool there = read(number, rom, rows, record, at);
    cells.resize(m_columns.size());
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        const Column &column = m_cells[k];
        std::string &cell = cells[k];
        if ((!there || !present(column, number, rows)) && column.role != Column::Role::RecordName) {
            cell.clear();
            continue;
        }
        if (column.role == Column::Role::Field) {
            fieldCell(column, record.data(), cell);
        } else {
            labelCell(column, number, record.data(), at, rom, imageEnd, cell);
            bound(cell);
        }
        if (spreadsheet && m_columns[k].kind != TableColumn::Kind::Number)
            safeForSpreadsheet(cell);
    }
}

std::optional<Refusal> RecordTable::importRow(int number, const std::vector<const std::string *> &cells,
                                              const ByteReader &rom, bool spreadsheet, Patch &patch,
                                              LabelCheck *labels, const TableRows *rows) const
{
    patch = Patch();
    std::vector<std::uint8_t> stored;
    long at = 0;
    const bool there = read(number, rom, rows, stored, at);
    if (labels) {
        labels->changed.assign(m_columns.size(), false);
        std::string label;
        for (std::size_t k = 0; k < m_columns.size() && k < labels->cells->size(); ++k) {
            const std::string *cell = (*labels->cells)[k];
            const Column &column = m_cells[k];
            if (!cell || column.role == Column::Role::Field)
                continue;
            if ((there && present(column, number, rows)) || column.role == Column::Role::RecordName) {
                labelCell(column, number, stored.data(), at, rom, labels->imageEnd, label);
                bound(label);
            } else {
                label.clear();
            }
            if (*cell == label)
                continue;
            // A file exported before its labels were kept from running as formulas has them
            // as they are.
            if (spreadsheet)
                safeForSpreadsheet(label);
            labels->changed[k] = *cell != label;
        }
    }

    // Each field's cell as the export writes it stands for the stored field, whatever reading
    // it back would make of it; only the other cells are read, and a record none of whose
    // cells differs is left as it is at once.
    std::vector<std::size_t> changed;
    std::string exported;
    for (std::size_t k = 0; k < m_columns.size() && k < cells.size(); ++k) {
        if (!cells[k] || m_cells[k].role != Column::Role::Field)
            continue;
        // Where the record lies nowhere, the export left its cells empty.
        exported.clear();
        if (there && present(m_cells[k], number, rows))
            fieldCell(m_cells[k], stored.data(), exported);
        if (spreadsheet && m_columns[k].kind != TableColumn::Kind::Number)
            safeForSpreadsheet(exported);
        if (*cells[k] == exported)
            continue;
        changed.push_back(k);
    }
    if (changed.empty())
        return std::nullopt;
    if (!there && m_kind->reached)
        return Refusal{m_columns[changed.front()].name,
                       std::string(m_kind->name) + " " + std::to_string(number) + " is not read: " +
                           (rows ? rows->row(number).problem : std::string("its list is not followed"))};
    if (!there)
        return Refusal{m_columns[changed.front()].name, std::string(m_kind->name) + " " +
                                                            std::to_string(number) +
                                                            " lies nowhere in this image"};
    // A list keeps its length: a cell past its end stays empty.
    for (const std::size_t k : changed) {
        if (!present(m_cells[k], number, rows))
            return Refusal{m_columns[k].name,
                           captioned(*m_cells[k].field) + " past the end of the list, which holds " +
                               std::to_string(rows->row(number).entries) +
                               (rows->row(number).entries == 1 ? " entry" : " entries") +
                               "; a list's length is not changed here, so its cells past the end stay "
                               "empty"};
    }

    std::vector<RecordRules::Entry> entries;
    entries.reserve(changed.size());
    // The value each field takes, for the arguments that follow an action.
    const auto valueOf = [&](const RecordField &field) {
        for (const RecordRules::Entry &entry : entries) {
            if (entry.field == &field)
                return entry.input.value;
        }
        return RecordRules::value(field, stored.data());
    };
    // The arguments last: which list they choose from follows the actions, as imported.
    for (const bool arguments : {false, true}) {
        for (const std::size_t k : changed) {
            const Column &column = m_cells[k];
            const RecordField &field = *column.field;
            if ((field.rule == Rule::ArgumentOf) != arguments)
                continue;
            const std::string &cell = *cells[k];
            const std::int64_t was = RecordRules::value(field, stored.data());
            std::string why;
            if (field.kind == Kind::Name) {
                if (auto refusal = gameCharacters(field, cell))
                    return refusal;
                if (auto refusal = shownOnly(field, stored.data()))
                    return refusal;
                entries.push_back({&field, FieldInput::typed(cell)});
                continue;
            }
            std::optional<std::int64_t> value;
            if (field.kind == Kind::Address) {
                if (const auto address = TableCells::parseAddress(cell, why))
                    value = *address;
                Refusal refusal;
                if (!value && !(value = RecordRules::parse(field, cell, refusal)))
                    return refusal;
            } else if (isFlag(field)) {
                if (const auto ticked = TableCells::parseFlag(cell, why))
                    value = *ticked ? 1 : 0;
                else if (const auto held = TableCells::parseWhole(cell, was, was, why))
                    value = *held; // a byte the box cannot show, given as it is
                // A box over bits that differ shows ticked, and ticked it stays as it is.
                const std::int64_t shown = field.kind == Kind::Check ? (was != 0 ? 1 : 0) : was;
                if (value && *value == shown)
                    continue;
                if (!value || *value > 1)
                    return Refusal{field.id, RecordRules::outOfRange(field).message +
                                                 " (0 or 1, FALSE or TRUE" +
                                                 (field.kind != Kind::Check && was > 1
                                                      ? heldNow(was, "the box cannot show")
                                                      : std::string()) +
                                                 ")"};
            } else {
                value = TableCells::parseWhole(cell, RecordRules::smallest(field),
                                               RecordRules::largest(field), why);
                if (!value && field.list == FieldList::None)
                    return RecordRules::outOfRange(field);
            }
            if (value && *value == was)
                continue;
            if (auto refusal = shownOnly(field, stored.data()))
                return refusal;
            if (column.source >= 0) {
                // An entry the game reads on into another record's bytes is that record's to edit.
                const int entry = rows->entryOf(column.source);
                const std::string &borrowed =
                    entry >= 0 ? rows->row(number).borrowed[static_cast<std::size_t>(entry)] : std::string();
                if (!borrowed.empty())
                    return Refusal{field.id, captioned(field) + " these are " + borrowed +
                                                 ", as the game reads on into them: edit them there, "
                                                 "and give this cell as exported"};
            }
            if (field.rule == Rule::ArgumentOf) {
                const ListRows rows =
                    FieldLists::argumentRows(column.partner ? valueOf(*column.partner) : 0, rom);
                const std::int64_t last = lastArgument(rows);
                if (!value || *value > last)
                    return rowRefusal(field, value,
                                      "0 for none, or a row of the " + std::string(rows.name) +
                                          " list plus one, 1 to " + std::to_string(last),
                                      was, was <= last);
            } else if (field.list != FieldList::None) {
                const ListRows rows = FieldLists::rows(field.list, rom);
                if (!value || *value < 0 || *value >= rows.count)
                    return rowRefusal(field, value,
                                      "the " + std::string(rows.name) + " list, 0 to " +
                                          std::to_string(rows.count - 1),
                                      was, was >= 0 && was < rows.count);
            }
            entries.push_back({&field, FieldInput::chosen(*value)});
        }
    }

    std::vector<std::uint8_t> record = stored;
    if (auto refusal = RecordRules::put(entries, record.data()))
        return refusal;
    // What a list keeps beyond its fields: an enemy placement group's slots and chances.
    if (rows && m_kind->reached) {
        if (auto refusal = rows->check(number, stored, record))
            return refusal;
    }
    // Only the bytes that differ from the stored record: the caller would compare each byte
    // of a whole record with the image again.
    for (std::size_t k = 0; k < record.size(); ++k) {
        if (record[k] != stored[k])
            patch.add(static_cast<std::uint32_t>(at + static_cast<long>(k)), &record[k], 1);
    }
    return std::nullopt;
}

std::optional<std::string> RecordTable::refuseColumns(const std::vector<std::string> &names) const
{
    const RecordKind::FormerColumn *former = m_kind->formerColumn;
    if (!former)
        return std::nullopt;
    const auto has = [&names](const char *name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (!has(former->name) || has(former->nowNamed))
        return std::nullopt;
    return std::string(former->why);
}

void RecordTable::safeForSpreadsheet(std::string &cell)
{
    if (cell.empty())
        return;
    switch (cell.front()) {
    case '=':
    case '-':
    case '@': {
        // The game text's stand-in for the character: its byte, in hexadecimal.
        const std::uint8_t byte = *CharToGameByte(cell.substr(0, 1));
        static const char kDigits[] = "0123456789ABCDEF";
        cell.replace(0, 1, {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]});
        return;
    }
    case '+':
        cell.insert(cell.begin(), '\'');
        return;
    default:
        return;
    }
}

void RecordTable::bound(std::string &label)
{
    if (label.size() <= kLongestLabel)
        return; // no more bytes than characters allowed, so no more characters either
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < label.size() && units < kLongestLabel) {
        at += GameTextUnitLength(label, at);
        ++units;
    }
    if (at >= label.size())
        return;
    label.resize(at);
    label += kCutMark;
}

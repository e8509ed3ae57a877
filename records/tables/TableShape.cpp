/*
 * Checks and converts single cells for the table classes, and puts stored bytes back where a file
 * changed nothing. The cell checks return nothing when the cell is accepted, or a refusal carrying
 * the column and the message. Those with an output argument write it only on acceptance, so a
 * refused cell leaves the caller's value as it was. The step that restores stored bytes writes
 * over the record, so it has to run after the parsed cells have been put there.
 */
#include "records/tables/TableShape.h"

#include "records/tables/TableCells.h"
#include "records/tables/Utf8.h"
#include "rom/ASCIIControl.h"

#include <algorithm>

std::optional<Refusal> TableShape::whole(const std::string &cell, const char *column, std::int64_t min,
                                         std::int64_t max, std::int64_t &value)
{
    std::string error;
    const auto parsed = TableCells::parseWhole(cell, min, max, error);
    if (!parsed)
        return Refusal{column, error};
    value = *parsed;
    return std::nullopt;
}

std::optional<Refusal> TableShape::flag(const std::string &cell, const char *column, bool &value)
{
    std::string error;
    const auto parsed = TableCells::parseFlag(cell, error);
    if (!parsed)
        return Refusal{column, error};
    value = *parsed;
    return std::nullopt;
}

std::optional<Refusal> TableShape::address(const std::string &cell, const char *column, std::uint32_t &value)
{
    std::string error;
    const auto parsed = TableCells::parseAddress(cell, error);
    if (!parsed)
        return Refusal{column, error};
    value = *parsed;
    return std::nullopt;
}

std::optional<Refusal> TableShape::listed(const std::string &cell, const char *column,
                                          const std::function<std::string()> &rows, std::int64_t last,
                                          std::int64_t stored, std::int64_t &value)
{
    std::string error;
    // The upper bound is widened to the stored value so that one beyond the list still parses. The
    // next test then closes the gap: with last 318 and stored 400, 400 is taken and 350 refused.
    // The parser's own message is dropped, since it would name the widened range.
    const auto number = TableCells::parseWhole(cell, 0, std::max(stored, last), error);
    if (number && (*number <= last || *number == stored)) {
        value = *number;
        return std::nullopt;
    }
    return Refusal{column, stored >= 0 && stored <= last
                               ? "accepts " + rows()
                               : "accepts " + rows() + ", or " + std::to_string(stored) +
                                     ", the value it holds now, which the list has no row for"};
}

std::string TableShape::rowsOf(const char *list, std::int64_t count)
{
    // The count is one more than the last row: 319 gives "0 to 318".
    return "a row of the " + std::string(list) + " list, 0 to " + std::to_string(count - 1);
}

std::optional<Refusal> TableShape::gameName(const std::string &cell, const char *column, int length)
{
    // Unit by unit, without a copy of each: a cell may be megabytes long.
    std::size_t count = 0;
    for (std::size_t at = 0; at < cell.size();) {
        const std::size_t size = GameTextUnitLength(cell, at);
        if (!CharToGameByte(cell.substr(at, size)))
            return Refusal{column, "the game text has no character " + Utf8::describe(cell, at) +
                                       "; a name takes the characters of the game's text table, and \\xNN "
                                       "(NN two hexadecimal digits) for any other byte"};
        ++count;
        at += size;
    }
    // Tested after the loop, so a character the game text lacks is reported before excess length.
    // The count is of units, not bytes.
    if (count > static_cast<std::size_t>(length))
        return Refusal{column, "holds at most " + std::to_string(length) + " characters, not " +
                                   std::to_string(count) + " (a stand-in \\xNN is one)"};
    return std::nullopt;
}

void TableShape::labelOf(std::string &cell, const std::vector<std::string> &list, std::int64_t value)
{
    // The size is cast to signed so that the comparison stays signed. With three rows, 2 gives the
    // last row and 3 gives "(value 3)".
    if (value >= 0 && value < static_cast<std::int64_t>(list.size()))
        cell = list[static_cast<std::size_t>(value)];
    else
        cell = "(value " + std::to_string(value) + ")";
}

std::vector<const RecordField *> TableShape::fieldsOfColumns(const FieldTable &fields,
                                                             const std::vector<TableColumn> &columns)
{
    std::vector<const RecordField *> named;
    named.reserve(columns.size());
    // A column without a field still adds its nullptr, which keeps the result's indexes in step
    // with the columns and their cells.
    for (const TableColumn &column : columns)
        named.push_back(fields.find(column.name));
    return named;
}

void TableShape::keepUntouched(const std::vector<const RecordField *> &columnFields,
                               const std::vector<const std::string *> &cells,
                               const std::vector<std::string> &exported, const std::uint8_t *stored,
                               std::uint8_t *record)
{
    for (std::size_t c = 0; c < columnFields.size() && c < cells.size() && c < exported.size(); ++c) {
        const RecordField *field = columnFields[c];
        // The comparison is of exact text: where the export wrote "5", a cell "05" counts as
        // touched and the record keeps what the caller put there.
        if (field && (!cells[c] || *cells[c] == exported[c]))
            FieldLayout::copy(*field, stored, record);
    }
}

#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a control or a table cell holds for one field when a record is put together: the
// text typed for it, a value chosen (a list's row as the value it stores, a check box as 0
// or 1), or the value stored kept as it is (a list with no row for it, a box partly
// checked, a cell a file leaves out).
struct FieldInput {
    enum class Kind { Text, Value, Keep };
    Kind kind = Kind::Keep;
    std::string text;
    std::int64_t value = 0;

    static FieldInput typed(std::string text) { return {Kind::Text, std::move(text), 0}; }
    static FieldInput chosen(std::int64_t value) { return {Kind::Value, {}, value}; }
    static FieldInput kept() { return {}; }
};

// The rules every field follows, from its row alone: the range it takes, what it refuses
// and in which words, how it shows. The windows and the table imports both go through
// them, so a field refuses the same text in both, with the same message.
namespace RecordRules
{

// The smallest and largest value the field takes: its row's range, or all its width holds
// (signed where the row says so; a check box 0 or 1).
std::int64_t smallest(const RecordField &field);
std::int64_t largest(const RecordField &field);

// The field's value in a record's bytes, signed where the field is; a check box 0 or 1, or 2
// when its bits are neither all set nor all clear.
std::int64_t value(const RecordField &field, const std::uint8_t *record);

// The text a window or a table shows for the field's value: a number in decimal, an
// address as six hexadecimal digits, highest first, a name as game text.
std::string shown(const RecordField &field, const std::uint8_t *record);

// What typed text stores: the value, or a refusal worded as the window words it ("Cost:
// enter a whole number from 0 to 65535"). A name field has no value: see putName.
std::optional<std::int64_t> parse(const RecordField &field, const std::string &text, Refusal &refusal);

// The refusal of a chosen value outside the field's range or list ("Item: choose one of
// the rows of the list").
Refusal outOfRange(const RecordField &field);
// The same for a value chosen: an argument's row past what its byte holds is named.
Refusal outOfRange(const RecordField &field, std::int64_t value);

// One field and what its control or cell holds.
struct Entry {
    const RecordField *field;
    FieldInput input;
};

// Checks every entry, in order, and only when all are acceptable puts them into the
// record's bytes (record points at the record's first byte): the first refused entry is
// reported and the bytes are left exactly as they were. A kept entry leaves its bytes; a
// check box's entry only its own bits; a name is its text in game text, padded with zeros,
// and a name longer than its field is refused rather than cut.
std::optional<Refusal> put(const std::vector<Entry> &entries, std::uint8_t *record);

} // namespace RecordRules

/*
 * Turns what a window or table cell holds for a record's fields into record bytes and back,
 * working from each field's row alone. smallest and largest give the range that parse, the refusal
 * texts and put share. put does the writing: typed text goes through parse or, for a name,
 * nameBytes, while a chosen value is compared with the range directly. Nothing is kept between
 * calls; the caller owns the record bytes, which must reach as far as the fields used.
 */
#include "records/kinds/RecordRules.h"

#include "records/kinds/FieldText.h"
#include "rom/ASCIIControl.h"

namespace
{

using Kind = RecordField::Kind;
using Rule = RecordField::Rule;

// Strips spaces and tabs only, so a line break stays and makes wholeNumber refuse the text. Text
// of blanks alone comes back empty, which wholeNumber also refuses.
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number, a minus sign only where the range reaches below zero; nothing but
// the digits and blanks around them.
std::optional<std::int64_t> wholeNumber(const std::string &text, std::int64_t min, std::int64_t max)
{
    const std::string t = trimmed(text);
    std::size_t at = 0;
    // Where min is 0 or more the minus sign is left in place, and the digit loop refuses it.
    const bool negative = min < 0 && !t.empty() && t[0] == '-';
    if (negative)
        ++at;
    // Refuses empty text and a lone minus sign. Ten digits are enough for 4294967295, the largest
    // 32-bit value, and keep the sum far inside 64 bits; leading zeros count toward the ten.
    if (at >= t.size() || t.size() - at > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (; at < t.size(); ++at) {
        if (t[at] < '0' || t[at] > '9')
            return std::nullopt;
        value = value * 10 + (t[at] - '0');
    }
    if (negative)
        value = -value;
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// The caption as a refusal opens with it: a caption without a colon (a check box's) gets one.
std::string opening(const RecordField &field)
{
    std::string text = field.caption;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty() || text.back() != ':')
        text += ':';
    return text;
}

std::string numberMessage(const RecordField &field)
{
    if (field.accepts)
        return opening(field) + " " + field.accepts;
    return opening(field) + " enter a whole number from " + std::to_string(RecordRules::smallest(field)) +
           " to " + std::to_string(RecordRules::largest(field));
}

// The name's bytes, or a refusal when the text holds more units than the field has bytes.
std::optional<std::vector<std::uint8_t>> nameBytes(const RecordField &field, const std::string &text,
                                                   Refusal &refusal)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size(); at += GameTextUnitLength(text, at)) {
        if (CharToGameByte(text.substr(at, GameTextUnitLength(text, at))))
            ++units;
    }
    if (units > static_cast<std::size_t>(field.width)) {
        refusal = {field.id,
                   opening(field) + " enter at most " + std::to_string(field.width) +
                       " characters of game text (a stand-in such as \\x04 is one); this name has " +
                       std::to_string(units)};
        return std::nullopt;
    }
    return EncodeROMString(static_cast<std::int16_t>(field.width - 1), text);
}

} // namespace

namespace RecordRules
{

// A max of 0 or more marks a row with its own range; a negative max leaves it to the width. A
// signed one-byte field then starts at -128.
std::int64_t smallest(const RecordField &field)
{
    if (field.max >= 0)
        return field.min;
    if (field.isSigned)
        return -(std::int64_t{1} << (8 * field.width - 1));
    return 0;
}

std::int64_t largest(const RecordField &field)
{
    if (field.max >= 0)
        return field.max;
    if (field.kind == Kind::Check || field.rule == Rule::TheFlag)
        return 1;
    // Widths past four bytes count as four, which keeps the shifts below within 64 bits: two bytes
    // give 65535, or 32767 when signed.
    const int bits = 8 * (field.width > 4 ? 4 : field.width);
    if (field.isSigned)
        return (std::int64_t{1} << (bits - 1)) - 1;
    return (std::int64_t{1} << bits) - 1;
}

std::int64_t value(const RecordField &field, const std::uint8_t *record)
{
    const std::uint32_t raw = FieldLayout::value(field, record);
    if (field.isSigned && field.width < 4 && field.kind == Kind::Number) {
        // Two's complement by hand: in one byte, raw 0xFE has the sign bit 0x80 set, so 254 - 256
        // gives -2.
        const std::uint32_t sign = std::uint32_t{1} << (8 * field.width - 1);
        return (raw & sign) ? static_cast<std::int64_t>(raw) - (std::int64_t{sign} << 1) : raw;
    }
    if (field.isSigned && field.width == 4)
        return static_cast<std::int32_t>(raw);
    return raw;
}

std::string shown(const RecordField &field, const std::uint8_t *record)
{
    switch (field.kind) {
    case Kind::Name:
        return DecodeGameText(record + field.offset, static_cast<std::size_t>(field.width));
    case Kind::Address:
        // Three bytes are shown, even where an address field is four bytes wide.
        return FieldText::formatAddress(record[field.offset], record[field.offset + 1],
                                        record[field.offset + 2]);
    case Kind::Number:
    case Kind::Row:
    case Kind::Check:
        break;
    }
    return std::to_string(value(field, record));
}

std::optional<std::int64_t> parse(const RecordField &field, const std::string &text, Refusal &refusal)
{
    // Set before the outcome is known, so refusal.field is filled even on success; callers go by
    // the returned value.
    refusal.field = field.id;
    if (field.kind == Kind::Address) {
        if (const auto address = FieldText::parseAddress(text))
            return *address;
        refusal.message =
            opening(field) + " " +
            (field.accepts
                 ? field.accepts
                 : "enter six hexadecimal digits (0-9, A-F), most significant byte first, such as C5000A");
        return std::nullopt;
    }
    if (field.rule == Rule::FirstThree) {
        // Only the first three characters are read, so "1234" stores 123.
        const std::vector<std::string> characters = SplitCharacters(text);
        // The cut comes before the trimming, so blanks use up characters: " 1234" is read as " 12"
        // and stores 12.
        std::string head;
        for (std::size_t k = 0; k < characters.size() && k < 3; ++k)
            head += characters[k];
        if (const auto number = wholeNumber(head, smallest(field), largest(field)))
            return *number;
        refusal.message = numberMessage(field) + " (only its first three characters are read)";
        return std::nullopt;
    }
    if (const auto number = wholeNumber(text, smallest(field), largest(field)))
        return *number;
    refusal.message = field.kind == Kind::Row ? outOfRange(field).message : numberMessage(field);
    return std::nullopt;
}

Refusal outOfRange(const RecordField &field)
{
    if (field.kind == Kind::Row && !field.accepts)
        return {field.id, opening(field) + " choose one of the rows of the list"};
    return {field.id, numberMessage(field)};
}

// A row past the byte's limit gets its own wording: with a largest of 255, row 256 is named in the
// message. A value below the range falls through to the general refusal.
Refusal outOfRange(const RecordField &field, std::int64_t value)
{
    // An argument byte holds its row + 1: the rows past what a byte holds cannot be kept.
    if (field.rule == Rule::ArgumentOf && value > largest(field))
        return {field.id, opening(field) + " choose one of the first " + std::to_string(largest(field)) +
                              " rows; the argument is one byte and cannot hold row " + std::to_string(value)};
    return outOfRange(field);
}

std::optional<Refusal> put(const std::vector<Entry> &entries, std::uint8_t *record)
{
    // Every entry checked first, its value or its name's bytes kept for the second pass.
    std::vector<std::int64_t> values(entries.size());
    std::vector<std::vector<std::uint8_t>> names(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RecordField &field = *entries[k].field;
        const FieldInput &input = entries[k].input;
        Refusal refusal;
        switch (input.kind) {
        case FieldInput::Kind::Keep:
            continue;
        case FieldInput::Kind::Text:
            if (field.kind == Kind::Name) {
                const auto bytes = nameBytes(field, input.text, refusal);
                if (!bytes)
                    return refusal;
                names[k] = *bytes;
                continue;
            }
            if (const auto parsed = parse(field, input.text, refusal))
                values[k] = *parsed;
            else
                return refusal;
            continue;
        case FieldInput::Kind::Value:
            if (input.value < smallest(field) || input.value > largest(field))
                return outOfRange(field, input.value);
            values[k] = input.value;
            continue;
        }
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const RecordField &field = *entries[k].field;
        // The skip matters: values[k] is still 0 for a kept entry and would overwrite what the
        // record stores.
        if (entries[k].input.kind == FieldInput::Kind::Keep)
            continue;
        if (field.kind == Kind::Name && entries[k].input.kind == FieldInput::Kind::Text) {
            std::copy(names[k].begin(), names[k].end(), record + field.offset);
            continue;
        }
        // A negative value wraps to 32 bits, -2 to 0xFFFFFFFE, whose low byte 0xFE is what value
        // reads back as -2 in a signed one-byte field.
        FieldLayout::put(field, record, static_cast<std::uint32_t>(values[k]));
    }
    return std::nullopt;
}

} // namespace RecordRules

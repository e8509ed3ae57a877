/*
 * Interprets a record's raw bytes through a RecordField, which supplies the place, width and kind,
 * so the same functions serve different record layouts. Numbers go through value() and put() as
 * little-endian bytes, while a check box touches just the mask bits of one byte. applies() reads a
 * partner field with value() to settle which reading of shared bytes holds. Record pointers come
 * without a length, so the caller's buffer must reach offset + width.
 */
#include "records/kinds/FieldLayout.h"

namespace FieldLayout
{

std::string shortCaption(const RecordField &field)
{
    std::string text = field.caption;
    while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '$'))
        text.pop_back();
    return text;
}

std::string where(const std::string &record, const RecordField &field)
{
    std::string text = record + " byte";
    if (field.width == 1)
        text += " " + std::to_string(field.offset);
    else
        text += "s " + std::to_string(field.offset) + "-" + std::to_string(field.offset + field.width - 1);
    if (field.width > 1 && field.kind != RecordField::Kind::Name)
        text += ", little-endian";
    if (field.kind == RecordField::Kind::Check) {
        std::string bits;
        int count = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(field.mask & (1 << bit)))
                continue;
            bits += (count++ ? " and " : "") + std::to_string(bit);
        }
        text += (count > 1 ? ", bits " : ", bit ") + bits;
        if (field.inverted)
            text += ", set while the box is clear";
    }
    if (field.note)
        text += "; " + std::string(field.note);
    return text;
}

// Where two fields share bytes, the one listed first in the table is returned.
const RecordField *fieldAt(const FieldTable &fields, int offset)
{
    for (const RecordField &field : fields) {
        if (offset >= field.offset && offset < field.offset + field.width)
            return &field;
    }
    return nullptr;
}

std::uint32_t largest(const RecordField &field)
{
    if (field.kind == RecordField::Kind::Check)
        return 1;
    // A 32-bit one cannot be shifted by 32, so four bytes are handled apart; two bytes give 65536
    // - 1 = 65535.
    return field.width >= 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * field.width)) - 1;
}

std::uint32_t value(const RecordField &field, const std::uint8_t *record)
{
    if (field.kind == RecordField::Kind::Check) {
        const std::uint8_t bits = record[field.offset] & field.mask;
        if (bits != 0 && bits != field.mask)
            return 2;
        // The inequality flips the answer for an inverted box: its clear bits give false != true,
        // so 1.
        return (bits == field.mask) != field.inverted ? 1 : 0;
    }
    std::uint32_t result = 0;
    // Starts at the highest byte, so bytes 2C 01 build up as 1, then 1 * 256 + 44 = 300.
    for (int i = field.width - 1; i >= 0 && i < 4; --i)
        result = result << 8 | record[field.offset + i];
    return result;
}

void put(const RecordField &field, std::uint8_t *record, std::uint32_t value)
{
    if (field.kind == RecordField::Kind::Check) {
        // Any nonzero value means ticked, so writing back the 2 that value() gives for mixed bits
        // would make them all alike; copy() preserves such a mix.
        const bool set = (value != 0) != field.inverted;
        std::uint8_t &byte = record[field.offset];
        byte = static_cast<std::uint8_t>(set ? byte | field.mask : byte & ~field.mask);
        return;
    }
    for (int i = 0; i < field.width && i < 4; ++i)
        record[field.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool differs(const RecordField &field, const std::uint8_t *a, const std::uint8_t *b)
{
    if (field.kind == RecordField::Kind::Check)
        return ((a[field.offset] ^ b[field.offset]) & field.mask) != 0;
    for (int i = field.offset; i < field.offset + field.width; ++i) {
        if (a[i] != b[i])
            return true;
    }
    return false;
}

void copy(const RecordField &field, const std::uint8_t *from, std::uint8_t *to)
{
    if (field.kind == RecordField::Kind::Check) {
        // With mask 0x01, a destination of 0xF0 receiving 0x03 becomes 0xF1: the other seven bits
        // stay the destination's.
        to[field.offset] =
            static_cast<std::uint8_t>((to[field.offset] & ~field.mask) | (from[field.offset] & field.mask));
        return;
    }
    for (int i = field.offset; i < field.offset + field.width; ++i)
        to[i] = from[i];
}

bool applies(const RecordField &field, const FieldTable &fields, const std::uint8_t *record)
{
    if (field.rule != RecordField::Rule::WhilePartnerIs && field.rule != RecordField::Rule::UnlessPartnerIs)
        return true;
    const RecordField *partner = field.partner ? fields.find(field.partner) : nullptr;
    // Without a partner to consult, the field counts as applying.
    if (!partner)
        return true;
    const bool is = static_cast<std::int64_t>(value(*partner, record)) == field.partnerValue;
    return field.rule == RecordField::Rule::WhilePartnerIs ? is : !is;
}

} // namespace FieldLayout

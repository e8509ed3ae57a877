/*
 * Reads enemy records from the image into plain byte buffers, turns buffers back into patches, and
 * renders names, lists and values from them as text. A record's path runs from read() to a Bytes
 * buffer, which the tab and value functions inspect, and from there to patch(), which places it at
 * the offset it was read from. Which bytes belong to which tab comes from kFields alone. Nothing
 * is kept between calls except two label lists, built at first use.
 */
#include "records/kinds/EnemyRecord.h"

#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"

#include <cctype>

namespace EnemyRecord
{

namespace
{

std::string lower(std::string text)
{
    // std::tolower needs a value that fits an unsigned char (or EOF), so a char that may be
    // negative is converted first.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string decodeName(const std::uint8_t *field)
{
    return DecodeGameText(field, kNameLastIndex + 1);
}

} // namespace

Bytes read(int record, const ByteReader &rom)
{
    Bytes bytes{};
    if (!isRecord(record))
        return bytes;
    const long r = offsetOf(record);
    for (int i = 0; i < kSize; ++i)
        bytes[static_cast<std::size_t>(i)] = rom(r + i);
    return bytes;
}

std::string name(const Bytes &record)
{
    return decodeName(record.data() + Offset::Name);
}

std::string readName(int record, const ByteReader &rom)
{
    // Fetches just the 25 name bytes, so listing all the records does not read 94 bytes for each.
    // The number goes into the offset unchecked, so callers keep it within 0-229.
    std::uint8_t field[kNameLastIndex + 1];
    const long at = offsetOf(record) + Offset::Name;
    for (int i = 0; i <= kNameLastIndex; ++i)
        field[i] = rom(at + i);
    return decodeName(field);
}

std::string selectorRow(int record, const std::string &name)
{
    return PadZeros(std::to_string(record), 3) + ": " + name;
}

std::vector<std::string> readSelectorRows(const ByteReader &rom)
{
    std::vector<std::string> rows;
    rows.reserve(kCount);
    for (int k = 0; k < kCount; ++k)
        rows.push_back(selectorRow(k, readName(k, rom)));
    return rows;
}

std::vector<std::string> readItemNames(const ByteReader &rom)
{
    // Items 1-253, as the item editor reads them; item 0 is "nothing".
    std::vector<std::string> names;
    names.reserve(ItemRecord::kLastItem);
    // Item i lands at index i - kFirstItem, because the list has no row for item 0.
    for (int i = ItemRecord::kFirstItem; i <= ItemRecord::kLastItem; ++i)
        names.push_back(ItemRecord::readName(i, rom));
    return names;
}

Patch patch(int record, const Bytes &bytes)
{
    Patch out;
    if (isRecord(record))
        out.add(static_cast<std::uint32_t>(offsetOf(record)), bytes.data(), bytes.size());
    return out;
}

const RecordField *fieldOf(const std::string &id)
{
    return kFields.find(id);
}

std::vector<const RecordField *> fieldsOf(Tab tab)
{
    std::vector<const RecordField *> fields;
    for (const RecordField &field : kFields) {
        if (field.group == static_cast<int>(tab))
            fields.push_back(&field);
    }
    return fields;
}

// Bytes that no field of the tab covers do not count, so records differing only in byte 48 compare
// equal on each tab.
bool differsOn(Tab tab, const Bytes &a, const Bytes &b)
{
    for (const RecordField *field : fieldsOf(tab)) {
        if (FieldLayout::differs(*field, a.data(), b.data()))
            return true;
    }
    return false;
}

std::string dump(const Bytes &record)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kSize * 3);
    for (const std::uint8_t b : record) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
        text += ' ';
    }
    return text;
}

const std::vector<std::string> &typeLabels()
{
    static const std::vector<std::string> labels{"Normal", "Insect", "Metal"};
    return labels;
}

const std::vector<std::string> &frequencyLabels()
{
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> rows;
        // Row i stands for 2^i in 128: row 3 reads 8/128.
        for (int i = 0; i < 8; ++i)
            rows.push_back(std::to_string(1 << i) + "/128");
        return rows;
    }();
    return labels;
}

std::optional<int> typeRow(const std::string &text)
{
    // Both sides are lowered before comparing, so " METAL " gives 2, while blank text matches no
    // label and gives nullopt.
    const std::string wanted = lower(trimmed(text));
    const auto &labels = typeLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (lower(labels[i]) == wanted)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::uint16_t word(const Bytes &record, int offset)
{
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

std::uint32_t dword(const Bytes &record, int offset)
{
    const auto at = static_cast<std::size_t>(offset);
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    return static_cast<std::uint32_t>(record[at]) | (static_cast<std::uint32_t>(record[at + 1]) << 8) |
           (static_cast<std::uint32_t>(record[at + 2]) << 16) |
           (static_cast<std::uint32_t>(record[at + 3]) << 24);
}

std::string address(const Bytes &record, int offset)
{
    const auto at = static_cast<std::size_t>(offset);
    return FieldText::formatAddress(record[at], record[at + 1], record[at + 2]);
}

} // namespace EnemyRecord

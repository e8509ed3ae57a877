/*
 * Reads, edits and writes back records of the item table. Reading copies a record's edited bytes
 * out of the image, the setters change only that copy, and a patch carries the copy to the offset
 * of the item it is asked for. The flags byte is converted to and from a struct of check boxes
 * through one shared table.
 */
#include "records/kinds/ItemRecord.h"

#include "records/kinds/FieldText.h"
#include "rom/ASCIIControl.h"

#include <vector>

namespace
{

// The check boxes of the flags byte, each with its member of Flags.
struct FlagField {
    const RecordField &field;
    bool ItemRecord::Flags::*member;
};
// Splitting and joining both walk this table, so a check box without an entry here would be missed
// in both directions.
constexpr FlagField kFlagFields[] = {
    {ItemFields::kAll["infinite_use"], &ItemRecord::Flags::infiniteUse},
    {ItemFields::kAll["permanent"], &ItemRecord::Flags::permanent},
    {ItemFields::kAll["chicken"], &ItemRecord::Flags::chicken},
    {ItemFields::kAll["poo"], &ItemRecord::Flags::poo},
    {ItemFields::kAll["jeff"], &ItemRecord::Flags::jeff},
    {ItemFields::kAll["paula"], &ItemRecord::Flags::paula},
    {ItemFields::kAll["ness"], &ItemRecord::Flags::ness},
};

} // namespace

std::string ItemRecord::readName(int item, const ByteReader &rom)
{
    // The whole field decoded, as the item lists show it.
    std::uint8_t field[kNameLength];
    // The number is not checked here, so it must be 1-253. Item 12 starts at 0x155200 + 39 * 12 =
    // 0x1553D4, and the name is its first field.
    const long r = offset(item);
    for (int k = 0; k < kNameLength; ++k)
        field[k] = rom(r + k);
    return DecodeGameText(field, kNameLength);
}

std::string ItemRecord::listRow(int item, const std::string &name)
{
    std::string number = std::to_string(item);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    return number + ": " + name;
}

ItemRecord ItemRecord::read(int item, const ByteReader &rom)
{
    Bytes bytes{};
    if (!isEditable(item))
        return ItemRecord(bytes);
    const long r = offset(item);
    for (int k = 0; k < kEditedSize; ++k)
        bytes[static_cast<std::size_t>(k)] = rom(r + k);
    return ItemRecord(bytes);
}

std::string ItemRecord::name() const
{
    return DecodeGameText(m_bytes.data(), kNameLength);
}

std::string ItemRecord::helpAddress() const
{
    // The address is stored low byte first: bytes 0A 00 C5 give "C5000A".
    const auto at = static_cast<std::size_t>(ItemFields::kAll["help_text_address"].offset);
    return FieldText::formatAddress(m_bytes[at], m_bytes[at + 1], m_bytes[at + 2]);
}

void ItemRecord::setName(const std::string &name)
{
    // The loop below copies entries 0-24, so the encoded vector must hold at least 25 bytes.
    const std::vector<std::uint8_t> field = EncodeROMString(kNameLength - 1, name);
    for (int k = 0; k < kNameLength; ++k)
        m_bytes[static_cast<std::size_t>(k)] = field[static_cast<std::size_t>(k)];
}

ItemRecord::Flags ItemRecord::splitFlags(std::uint8_t byte)
{
    // A box over two bits that differ (Permanent) counts as ticked here.
    ItemRecord record;
    record.setFlags(byte);
    Flags flags;
    for (const FlagField &f : kFlagFields)
        flags.*f.member = record.value(f.field) != 0;
    return flags;
}

std::uint8_t ItemRecord::joinFlags(const Flags &flags)
{
    // The seven fields cover all eight bits, so the zero start leaves none undecided. The round
    // trip can change a byte: 0x21 splits into Ness, Permanent and Infinite Use, and joins as
    // 0x61, because Permanent writes both of its bits.
    ItemRecord record;
    for (const FlagField &f : kFlagFields)
        record.setValue(f.field, flags.*f.member ? 1 : 0);
    return record.flags();
}

Patch ItemRecord::patch(int item) const
{
    Patch patch;
    // All the edited bytes go in, changed or not.
    if (isEditable(item))
        patch.add(static_cast<std::uint32_t>(offset(item)), m_bytes.data(), m_bytes.size());
    return patch;
}

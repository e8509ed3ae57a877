#include "records/kinds/ItemRecord.h"

#include "records/kinds/FieldText.h"
#include "rom/ASCIIControl.h"

#include <vector>

namespace
{

using Field = ItemRecord::Field;

// The check boxes of the flags byte, each with its member of Flags.
struct FlagField {
    const RecordField &field;
    bool ItemRecord::Flags::*member;
};
constexpr FlagField kFlagFields[] = {
    {ItemFields::kAll["infinite_use"], &ItemRecord::Flags::infiniteUse},
    {ItemFields::kAll["permanent"], &ItemRecord::Flags::permanent},
    {ItemFields::kAll["chicken"], &ItemRecord::Flags::chicken},
    {ItemFields::kAll["poo"], &ItemRecord::Flags::poo},
    {ItemFields::kAll["jeff"], &ItemRecord::Flags::jeff},
    {ItemFields::kAll["paula"], &ItemRecord::Flags::paula},
    {ItemFields::kAll["ness"], &ItemRecord::Flags::ness},
};

std::optional<std::uint8_t> parseByte(const std::string &text)
{
    const auto value = FieldText::parseNumber(text, 0, 255);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// The type box is read by its first three characters only, so "1234" stores 123.
std::optional<std::uint8_t> parseType(const std::string &text)
{
    const std::vector<std::string> characters = SplitCharacters(text);
    std::string head;
    for (std::size_t k = 0; k < characters.size() && k < 3; ++k)
        head += characters[k];
    return parseByte(head);
}

Refusal refusal(Field field, const std::string &message)
{
    return Refusal{ItemRecord::id(field), message};
}

Refusal byteRefusal(Field field)
{
    return refusal(field, FieldText::numberMessage(ItemRecord::label(field), 0, 255));
}

} // namespace

std::string ItemRecord::readName(int item, const ByteReader &rom)
{
    // The whole field decoded, as the item lists show it.
    std::uint8_t field[kNameLength];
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
    const auto at = static_cast<std::size_t>(ItemFields::kAll["help_text_address"].offset);
    return FieldText::formatAddress(m_bytes[at], m_bytes[at + 1], m_bytes[at + 2]);
}

void ItemRecord::setName(const std::string &name)
{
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
    ItemRecord record;
    for (const FlagField &f : kFlagFields)
        record.setValue(f.field, flags.*f.member ? 1 : 0);
    return record.flags();
}

std::string ItemRecord::label(Field field)
{
    return ItemFields::kAll.find(id(field))->caption;
}

std::string ItemRecord::id(Field field)
{
    switch (field) {
    case Field::Cost:
        return "cost";
    case Field::Type:
        return "type";
    case Field::Strength:
        return "strength";
    case Field::ExtraPower:
        return "extra_power";
    case Field::EPIncrease:
        return "ep_increase";
    case Field::Special:
        return "special";
    case Field::Help:
        return "help_text_address";
    }
    return std::string();
}

std::optional<ItemRecord::Field> ItemRecord::fieldOfId(const std::string &text)
{
    for (const Field field : {Field::Cost, Field::Type, Field::Strength, Field::ExtraPower, Field::EPIncrease,
                              Field::Special, Field::Help}) {
        if (id(field) == text)
            return field;
    }
    return std::nullopt;
}

std::optional<Refusal> ItemRecord::setTyped(const Typed &typed)
{
    const auto cost = FieldText::parseNumber(typed.cost, 0, 65535);
    if (!cost)
        return refusal(Field::Cost, FieldText::numberMessage(label(Field::Cost), 0, 65535));
    const auto type = parseType(typed.type);
    if (!type)
        return refusal(Field::Type, FieldText::numberMessage(label(Field::Type), 0, 255) +
                                        " (only its first three characters are read)");
    const auto strength = parseByte(typed.strength);
    if (!strength)
        return byteRefusal(Field::Strength);
    const auto extraPower = parseByte(typed.extraPower);
    if (!extraPower)
        return byteRefusal(Field::ExtraPower);
    const auto epIncrease = parseByte(typed.epIncrease);
    if (!epIncrease)
        return byteRefusal(Field::EPIncrease);
    const auto special = parseByte(typed.special);
    if (!special)
        return byteRefusal(Field::Special);
    const auto help = FieldText::parseAddress(typed.help);
    if (!help)
        return refusal(Field::Help, label(Field::Help) +
                                        " enter six hexadecimal digits (0-9, A-F), most significant byte "
                                        "first, such as C5000A");

    setName(typed.name);
    setType(*type);
    setPrice(static_cast<std::uint16_t>(*cost));
    setStrength(*strength);
    setExtraPower(*extraPower);
    setEpIncrease(*epIncrease);
    setSpecial(*special);
    setHelpAddress(*help);
    return std::nullopt;
}

Patch ItemRecord::patch(int item) const
{
    Patch patch;
    if (isEditable(item))
        patch.add(static_cast<std::uint32_t>(offset(item)), m_bytes.data(), m_bytes.size());
    return patch;
}

#include "records/kinds/ItemRecord.h"

#include "records/kinds/FieldText.h"
#include "rom/ASCIIControl.h"

#include <vector>

namespace
{

constexpr std::uint8_t kUsedUp = 0x80;    // bit 7: set when the item is used up
constexpr std::uint8_t kPermanent = 0x60; // bits 6 and 5, always written together
constexpr std::uint8_t kChicken = 0x10;
constexpr std::uint8_t kPoo = 0x08;
constexpr std::uint8_t kJeff = 0x04;
constexpr std::uint8_t kPaula = 0x02;
constexpr std::uint8_t kNess = 0x01;

using Field = ItemRecord::Field;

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
    return FieldText::formatAddress(m_bytes[35], m_bytes[36], m_bytes[37]);
}

void ItemRecord::setName(const std::string &name)
{
    const std::vector<std::uint8_t> field = EncodeROMString(kNameLength - 1, name);
    for (int k = 0; k < kNameLength; ++k)
        m_bytes[static_cast<std::size_t>(k)] = field[static_cast<std::size_t>(k)];
}

void ItemRecord::setHelpAddress(std::uint32_t address)
{
    m_bytes[35] = static_cast<std::uint8_t>(address & 0xFF);
    m_bytes[36] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
    m_bytes[37] = static_cast<std::uint8_t>((address >> 16) & 0xFF);
}

void ItemRecord::setWord(int at, std::uint16_t value)
{
    m_bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 0xFF);
    m_bytes[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>(value >> 8);
}

ItemRecord::Flags ItemRecord::splitFlags(std::uint8_t byte)
{
    Flags flags;
    flags.infiniteUse = (byte & kUsedUp) == 0;
    flags.permanent = (byte & kPermanent) != 0;
    flags.chicken = (byte & kChicken) != 0;
    flags.poo = (byte & kPoo) != 0;
    flags.jeff = (byte & kJeff) != 0;
    flags.paula = (byte & kPaula) != 0;
    flags.ness = (byte & kNess) != 0;
    return flags;
}

std::uint8_t ItemRecord::joinFlags(const Flags &flags)
{
    std::uint8_t byte = 0;
    if (!flags.infiniteUse)
        byte |= kUsedUp;
    if (flags.permanent)
        byte |= kPermanent;
    if (flags.chicken)
        byte |= kChicken;
    if (flags.poo)
        byte |= kPoo;
    if (flags.jeff)
        byte |= kJeff;
    if (flags.paula)
        byte |= kPaula;
    if (flags.ness)
        byte |= kNess;
    return byte;
}

std::string ItemRecord::label(Field field)
{
    switch (field) {
    case Field::Cost:
        return "Cost:";
    case Field::Type:
        return "Type:";
    case Field::Strength:
        return "Strength:";
    case Field::ExtraPower:
        return "Extra Power:";
    case Field::EPIncrease:
        return "E.P. Increase:";
    case Field::Special:
        return "Special:";
    case Field::Help:
        return "Help Text Address $:";
    }
    return std::string();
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

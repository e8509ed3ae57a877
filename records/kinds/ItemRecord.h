#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The fields of an item record: the one place their bytes are written down. Their order is
// the order of a table's columns (the name and the effect, the numbers, then the check
// boxes), so that a table exported before keeps its columns. The flags byte (28) is one
// field per check box, each its bits of the byte.
namespace ItemFields
{
using Kind = RecordField::Kind;
enum Group { Stats, Who, Misc };
inline constexpr RecordField kList[] = {
    {"name", "Name:", 0, 25, Kind::Name},
    RecordField{"effect", "Effect:", 29, 2, Kind::Row}.from(FieldList::Effect),
    {"cost", "Cost:", 26, 2},
    RecordField{
        "type", "Type:", 25, 1, Kind::Number, Stats,
        "the kinds the game knows: 4 teddy bear, 8 broken, 16 bashing weapon, 17 shooting weapon, 20 "
        "body armour, 24 arm armour, 28 other armour, 32 food, 36 drink, 40 condiment, 44 party food, "
        "48 healing item, 52 battle item (offensive), 53 battle item (defensive), 56 key item, 58 key "
        "item of one place, 59 key item for someone"}
        .following(RecordField::Rule::FirstThree),
    {"strength", "Strength:", 31, 1},
    {"extra_power", "Extra Power:", 33, 1},
    {"ep_increase", "E.P. Increase:", 32, 1},
    {"special", "Special:", 34, 1},
    {"help_text_address", "Help Text Address $:", 35, 3, Kind::Address},
    {"ness", "Ness", 28, 1, Kind::Check, Who, nullptr, 0x01},
    {"paula", "Paula", 28, 1, Kind::Check, Who, nullptr, 0x02},
    {"jeff", "Jeff", 28, 1, Kind::Check, Who, nullptr, 0x04},
    {"poo", "Poo", 28, 1, Kind::Check, Who, nullptr, 0x08},
    {"permanent", "Permanent", 28, 1, Kind::Check, Misc,
     "the game reads bit 5 as \"cannot be given away\"; bit 6 is unknown. The box is partly checked "
     "while the two differ, and they stay as they are until it is clicked",
     0x60},
    {"chicken", "Chicken", 28, 1, Kind::Check, Misc,
     "the game's transform flag, set on Fresh Egg, Chick and Chicken", 0x10},
    {"infinite_use", "Infinite Use", 28, 1, Kind::Check, Misc, "the bit is set when the item is used up",
     0x80, true},
};
inline constexpr FieldTable kAll{kList};
} // namespace ItemFields

// One record of the item table: 39 bytes at 0x155200 + 39 x item number. The program edits
// items 1-253, and only the bytes its fields hold (0-37): byte 38 is neither read nor
// written, and the record of item 0 is never touched.
class ItemRecord
{
public:
    static constexpr long kTableOffset = 0x155200;
    static constexpr int kRecordSize = 39;
    static constexpr int kEditedSize = ItemFields::kAll.extent();
    static constexpr int kFirstItem = 1;
    static constexpr int kLastItem = 253;
    static constexpr int kNameLength = ItemFields::kAll["name"].width;

    using Bytes = std::array<std::uint8_t, kEditedSize>;

    static bool isEditable(int item) { return item >= kFirstItem && item <= kLastItem; }
    // The file offset of an item's record; only meaningful for editable items.
    static long offset(int item) { return kTableOffset + static_cast<long>(kRecordSize) * item; }
    // The name as the item lists show it: the whole 25-byte field decoded.
    static std::string readName(int item, const ByteReader &rom);
    // A row of a list of items, numbered as the item window numbers them ("012: Candle 1").
    static std::string listRow(int item, const std::string &name);
    static std::string readListRow(int item, const ByteReader &rom)
    {
        return listRow(item, readName(item, rom));
    }
    // Bytes 0-37 of an editable item (all zero for any other number: item 0 is never read).
    static ItemRecord read(int item, const ByteReader &rom);

    ItemRecord() = default;
    explicit ItemRecord(const Bytes &bytes) : m_bytes(bytes) {}
    const Bytes &bytes() const { return m_bytes; }

    std::string name() const;
    std::uint8_t type() const { return static_cast<std::uint8_t>(value(ItemFields::kAll["type"])); }
    std::uint16_t price() const { return static_cast<std::uint16_t>(value(ItemFields::kAll["cost"])); }
    std::uint8_t flags() const { return m_bytes[ItemFields::kAll["ness"].offset]; }
    std::uint16_t effect() const { return static_cast<std::uint16_t>(value(ItemFields::kAll["effect"])); }
    std::uint8_t strength() const { return static_cast<std::uint8_t>(value(ItemFields::kAll["strength"])); }
    std::uint8_t epIncrease() const
    {
        return static_cast<std::uint8_t>(value(ItemFields::kAll["ep_increase"]));
    }
    std::uint8_t extraPower() const
    {
        return static_cast<std::uint8_t>(value(ItemFields::kAll["extra_power"]));
    }
    std::uint8_t special() const { return static_cast<std::uint8_t>(value(ItemFields::kAll["special"])); }
    // Six uppercase hexadecimal digits, most significant byte first ("C5000A").
    std::string helpAddress() const;

    // A field's value as FieldLayout reads it.
    std::uint32_t value(const RecordField &field) const { return FieldLayout::value(field, m_bytes.data()); }
    void setValue(const RecordField &field, std::uint32_t v) { FieldLayout::put(field, m_bytes.data(), v); }

    // Any text: characters the game text cannot hold become zero bytes, and only the first
    // 25 characters fit.
    void setName(const std::string &name);
    void setType(std::uint8_t type) { setValue(ItemFields::kAll["type"], type); }
    void setPrice(std::uint16_t price) { setValue(ItemFields::kAll["cost"], price); }
    void setFlags(std::uint8_t flags) { m_bytes[ItemFields::kAll["ness"].offset] = flags; }
    void setEffect(std::uint16_t effect) { setValue(ItemFields::kAll["effect"], effect); }
    void setStrength(std::uint8_t v) { setValue(ItemFields::kAll["strength"], v); }
    void setEpIncrease(std::uint8_t v) { setValue(ItemFields::kAll["ep_increase"], v); }
    void setExtraPower(std::uint8_t v) { setValue(ItemFields::kAll["extra_power"], v); }
    void setSpecial(std::uint8_t v) { setValue(ItemFields::kAll["special"], v); }
    void setHelpAddress(std::uint32_t address) { setValue(ItemFields::kAll["help_text_address"], address); }

    // The flags byte as the window's check boxes see it. Bit 7 is set when the item is used
    // up ("Infinite Use" unchecked); bits 6 and 5 are one option, and both are written with
    // it; bits 4-0 are Chicken, Poo, Jeff, Paula and Ness.
    struct Flags {
        bool infiniteUse = false;
        bool permanent = false;
        bool chicken = false;
        bool poo = false;
        bool jeff = false;
        bool paula = false;
        bool ness = false;
    };
    static Flags splitFlags(std::uint8_t byte);
    static std::uint8_t joinFlags(const Flags &flags);

    // Bytes 0-37 as a patch at an editable item's record; empty for any other number.
    Patch patch(int item) const;

private:
    Bytes m_bytes{};
};

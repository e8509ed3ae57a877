#pragma once

#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// One record of the item table: 39 bytes at 0x155200 + 39 x item number. The program edits
// items 1-253, and only bytes 0-37 of them: byte 38 is neither read nor written, and the
// record of item 0 is never touched.
//
//   0-24  name, game text padded with zeros     29-30 effect, little-endian
//   25    type                                  31    strength
//   26-27 price, little-endian                  32    E.P. increase
//   28    flags (see Flags)                     33    extra power
//                                               34    special
//                                               35-37 help text address, low byte first
class ItemRecord
{
public:
    static constexpr long kTableOffset = 0x155200;
    static constexpr int kRecordSize = 39;
    static constexpr int kEditedSize = 38;
    static constexpr int kFirstItem = 1;
    static constexpr int kLastItem = 253;
    static constexpr int kNameLength = 25;

    using Bytes = std::array<std::uint8_t, kEditedSize>;

    static bool isEditable(int item) { return item >= kFirstItem && item <= kLastItem; }
    // The file offset of an item's record; only meaningful for editable items.
    static long offset(int item) { return kTableOffset + static_cast<long>(kRecordSize) * item; }
    // The name as the item lists show it: the whole 25-byte field decoded.
    static std::string readName(int item, const ByteReader &rom);
    // Bytes 0-37 of an editable item (all zero for any other number: item 0 is never read).
    static ItemRecord read(int item, const ByteReader &rom);

    ItemRecord() = default;
    explicit ItemRecord(const Bytes &bytes) : m_bytes(bytes) {}
    const Bytes &bytes() const { return m_bytes; }

    std::string name() const;
    std::uint8_t type() const { return m_bytes[25]; }
    std::uint16_t price() const { return word(26); }
    std::uint8_t flags() const { return m_bytes[28]; }
    std::uint16_t effect() const { return word(29); }
    std::uint8_t strength() const { return m_bytes[31]; }
    std::uint8_t epIncrease() const { return m_bytes[32]; }
    std::uint8_t extraPower() const { return m_bytes[33]; }
    std::uint8_t special() const { return m_bytes[34]; }
    // Six uppercase hexadecimal digits, most significant byte first ("C5000A").
    std::string helpAddress() const;

    // Any text: characters the game text cannot hold become zero bytes, and only the first
    // 25 characters fit.
    void setName(const std::string &name);
    void setType(std::uint8_t type) { m_bytes[25] = type; }
    void setPrice(std::uint16_t price) { setWord(26, price); }
    void setFlags(std::uint8_t flags) { m_bytes[28] = flags; }
    void setEffect(std::uint16_t effect) { setWord(29, effect); }
    void setStrength(std::uint8_t value) { m_bytes[31] = value; }
    void setEpIncrease(std::uint8_t value) { m_bytes[32] = value; }
    void setExtraPower(std::uint8_t value) { m_bytes[33] = value; }
    void setSpecial(std::uint8_t value) { m_bytes[34] = value; }
    void setHelpAddress(std::uint32_t address);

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

    // The fields a user types, in the window's order from the top.
    enum class Field { Cost, Type, Strength, ExtraPower, EPIncrease, Special, Help };
    struct Typed {
        std::string name;
        std::string cost;
        std::string type;
        std::string strength;
        std::string extraPower;
        std::string epIncrease;
        std::string special;
        std::string help;
    };
    // The field's label in the window ("Cost:"), and its id in refusals and tables ("cost").
    static std::string label(Field field);
    static std::string id(Field field);
    static std::optional<Field> fieldOfId(const std::string &id);
    // Checks every typed field and, when all are acceptable, puts them into the record. The
    // first refused field in window order is reported, and then the record is unchanged.
    std::optional<Refusal> setTyped(const Typed &typed);

    // Bytes 0-37 as a patch at an editable item's record; empty for any other number.
    Patch patch(int item) const;

private:
    std::uint16_t word(int at) const
    {
        return static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    void setWord(int at, std::uint16_t value);

    Bytes m_bytes{};
};

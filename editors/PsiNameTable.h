#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The seventeen PSI power names: 25-byte slots of game text, one after another from
// 0x158F7A to 0x159122. A slot holds its name followed by zeros to its end.
class PsiNameTable
{
public:
    static constexpr long kTableOffset = 0x158F7A;
    static constexpr int kSlotCount = 17;
    static constexpr int kSlotSize = 25;

    static long slotOffset(int slot) { return kTableOffset + static_cast<long>(kSlotSize) * slot; }

    // Every slot decoded whole; bytes without a character add nothing.
    static PsiNameTable read();
    // A slot's name from its bytes.
    static std::string nameFromBytes(const std::vector<std::uint8_t> &slotBytes);
    // What a slot holds once a name is written: its first 25 characters in game text (a
    // character the game cannot show becomes a zero byte), then zeros.
    static std::vector<std::uint8_t> slotBytes(const std::string &name);

    // The 425 bytes of the table as write() stores them.
    std::vector<std::uint8_t> bytes() const;
    // Writes every slot whole, changed or not, in slot order; false at the first write the
    // ROM refused (the caller's ROMEdit puts the rest back).
    bool write() const;

    std::array<std::string, kSlotCount> names;
};

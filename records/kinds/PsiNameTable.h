#pragma once

#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The seventeen PSI power names: 25-byte slots of game text, one after another from
// 0x158F7A to 0x159122. A slot holds its name followed by zeros to its end.
//
// A table of the names has a row per slot: its number in the column "psi" (0-16) and its
// one field, the name, in the column "name".
class PsiNameTable
{
public:
    static constexpr long kTableOffset = 0x158F7A;
    static constexpr int kSlotCount = 17;
    static constexpr int kSlotSize = 25;
    static constexpr int kTableSize = kSlotCount * kSlotSize;
    static constexpr const char *kNumberId = "psi";
    static constexpr const char *kNameId = "name";

    static long slotOffset(int slot) { return kTableOffset + static_cast<long>(kSlotSize) * slot; }

    // Every slot decoded whole; bytes without a character add nothing.
    static PsiNameTable read(const ByteReader &rom);
    // A slot's name from its bytes.
    static std::string nameFromBytes(const std::vector<std::uint8_t> &slotBytes);
    // What a slot holds once a name is written: its first 25 characters in game text (a
    // character the game cannot show becomes a zero byte), then zeros.
    static std::vector<std::uint8_t> slotBytes(const std::string &name);

    // The 425 bytes of the table, every slot as slotBytes() makes it.
    std::vector<std::uint8_t> bytes() const;
    // Every slot whole, changed or not, as one run over the whole table.
    Patch patch() const;

    std::array<std::string, kSlotCount> names;
};

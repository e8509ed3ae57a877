#pragma once

#include "records/kinds/FieldLayout.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A PSI name record: one slot of the table, its name.
inline constexpr RecordField kPsiNameFieldList[] = {
    {"name", "Name:", 0, 25, RecordField::Kind::Name},
};
inline constexpr FieldTable kPsiNameFields{kPsiNameFieldList};

// The fields of the PSI name table as one window shows it, one name per 25-byte slot, slot 0
// first.
inline constexpr RecordField kPsiSlotList[] = {
    {"slot_0", "PSI name 0", 0, 25, RecordField::Kind::Name},
    {"slot_1", "PSI name 1", 25, 25, RecordField::Kind::Name},
    {"slot_2", "PSI name 2", 50, 25, RecordField::Kind::Name},
    {"slot_3", "PSI name 3", 75, 25, RecordField::Kind::Name},
    {"slot_4", "PSI name 4", 100, 25, RecordField::Kind::Name},
    {"slot_5", "PSI name 5", 125, 25, RecordField::Kind::Name},
    {"slot_6", "PSI name 6", 150, 25, RecordField::Kind::Name},
    {"slot_7", "PSI name 7", 175, 25, RecordField::Kind::Name},
    {"slot_8", "PSI name 8", 200, 25, RecordField::Kind::Name},
    {"slot_9", "PSI name 9", 225, 25, RecordField::Kind::Name},
    {"slot_10", "PSI name 10", 250, 25, RecordField::Kind::Name},
    {"slot_11", "PSI name 11", 275, 25, RecordField::Kind::Name},
    {"slot_12", "PSI name 12", 300, 25, RecordField::Kind::Name},
    {"slot_13", "PSI name 13", 325, 25, RecordField::Kind::Name},
    {"slot_14", "PSI name 14", 350, 25, RecordField::Kind::Name},
    {"slot_15", "PSI name 15", 375, 25, RecordField::Kind::Name},
    {"slot_16", "PSI name 16", 400, 25, RecordField::Kind::Name},
};
inline constexpr FieldTable kPsiSlots{kPsiSlotList};

// The seventeen PSI power names: 25-byte slots of game text, one after another from
// 0x158F7A to 0x159122. A slot holds its name followed by zeros to its end.
//
// A table of the names has a row per slot: its number in the column "psi" (0-16) and its
// one field, the name, in the column "name".
class PsiNameTable
{
public:
    static constexpr long kTableOffset = 0x158F7A;
    static constexpr int kSlotCount = static_cast<int>(kPsiSlots.size());
    static constexpr int kSlotSize = kPsiSlotList[0].width;
    static constexpr int kTableSize = kPsiSlots.extent();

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

/*
 * Reads and writes a fixed table of names, one slot after another, converting between game text
 * and strings. bytes() and write() go through the slots in the same order, from the same names
 * array.
 */
#include "editors/PsiNameTable.h"

#include "rom/ASCIIControl.h"
#include "rom/RomAccess.h"

// The last slot, 16, starts at 0x158F7A + 16 * 25 = 0x15910A.
PsiNameTable PsiNameTable::read()
{
    PsiNameTable table;
    for (int p = 0; p < kSlotCount; ++p)
        table.names[static_cast<std::size_t>(p)] = ReadROMString(slotOffset(p), kSlotSize - 1);
    return table;
}

std::string PsiNameTable::nameFromBytes(const std::vector<std::uint8_t> &slotBytes)
{
    std::string name;
    for (const std::uint8_t b : slotBytes)
        name += GameByteToChar(b);
    return name;
}

std::vector<std::uint8_t> PsiNameTable::slotBytes(const std::string &name)
{
    return EncodeROMString(kSlotSize - 1, name);
}

// Slots are joined without gaps, so name p starts at byte p * 25 as long as each encoded slot is
// full length.
std::vector<std::uint8_t> PsiNameTable::bytes() const
{
    std::vector<std::uint8_t> all;
    all.reserve(static_cast<std::size_t>(kSlotCount) * kSlotSize);
    for (const std::string &name : names) {
        const std::vector<std::uint8_t> slot = slotBytes(name);
        all.insert(all.end(), slot.begin(), slot.end());
    }
    return all;
}

bool PsiNameTable::write() const
{
    for (int p = 0; p < kSlotCount; ++p) {
        if (!WriteROMString(slotOffset(p), kSlotSize - 1, names[static_cast<std::size_t>(p)]))
            return false;
    }
    return true;
}

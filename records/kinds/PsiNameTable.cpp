/*
 * Converts the whole block of PSI names between ROM bytes and text. read() decodes the slots into
 * names, and patch() encodes them again through bytes(), in the same order, so a name's index
 * alone decides where it is stored.
 */
#include "records/kinds/PsiNameTable.h"

#include "rom/ASCIIControl.h"

PsiNameTable PsiNameTable::read(const ByteReader &rom)
{
    PsiNameTable table;
    std::vector<std::uint8_t> slot(kSlotSize);
    for (int p = 0; p < kSlotCount; ++p) {
        for (int k = 0; k < kSlotSize; ++k)
            slot[static_cast<std::size_t>(k)] = rom(slotOffset(p) + k);
        table.names[static_cast<std::size_t>(p)] = nameFromBytes(slot);
    }
    return table;
}

std::string PsiNameTable::nameFromBytes(const std::vector<std::uint8_t> &slotBytes)
{
    return DecodeGameText(slotBytes);
}

std::vector<std::uint8_t> PsiNameTable::slotBytes(const std::string &name)
{
    // The encoder takes the last index, 24, for a slot of 25 bytes.
    return EncodeROMString(kSlotSize - 1, name);
}

std::vector<std::uint8_t> PsiNameTable::bytes() const
{
    std::vector<std::uint8_t> all;
    all.reserve(static_cast<std::size_t>(kTableSize));
    for (const std::string &name : names) {
        const std::vector<std::uint8_t> slot = slotBytes(name);
        all.insert(all.end(), slot.begin(), slot.end());
    }
    return all;
}

Patch PsiNameTable::patch() const
{
    Patch patch;
    patch.add(static_cast<std::uint32_t>(kTableOffset), bytes());
    return patch;
}

/*
 * Turns each fixed-size name slot into a one-column text row and back. Export decodes the slot's
 * bytes into a name; import decodes them again to see whether the cell really changes anything,
 * and encodes the cell only if it does. Either way an accepted row puts its slot into the patch,
 * and a refused one adds nothing.
 */
#include "records/tables/PsiTable.h"

#include "records/kinds/PsiNameTable.h"

namespace
{

std::vector<std::uint8_t> slotOf(int slot, const ByteReader &rom)
{
    std::vector<std::uint8_t> bytes(PsiNameTable::kSlotSize);
    for (int k = 0; k < PsiNameTable::kSlotSize; ++k)
        bytes[static_cast<std::size_t>(k)] = rom(PsiNameTable::slotOffset(slot) + k);
    return bytes;
}

} // namespace

const char *PsiTable::numberColumn() const
{
    return PsiNameTable::kNumberId;
}

int PsiTable::first() const
{
    return 0;
}

int PsiTable::last() const
{
    return PsiNameTable::kSlotCount - 1;
}

const std::vector<TableColumn> &PsiTable::columns() const
{
    static const std::vector<TableColumn> all = {{PsiNameTable::kNameId, TableColumn::Kind::Text}};
    return all;
}

void PsiTable::exportRow(int number, const ByteReader &rom, long /*imageEnd*/,
                         std::vector<std::string> &cells) const
{
    cells.resize(1);
    cells[0] = PsiNameTable::nameFromBytes(slotOf(number, rom));
}

std::optional<Refusal> PsiTable::importRow(int number, const std::vector<const std::string *> &cells,
                                           const ByteReader &rom, Patch &patch) const
{
    const std::vector<std::uint8_t> stored = slotOf(number, rom);
    // The name shown may leave out bytes that have no character; as long as it reads the
    // same, the stored bytes stay.
    const std::string *name = cells[0];
    // A null cell counts as unchanged and must be tested before it is dereferenced. The stored
    // bytes are still added, so the patch covers the slot even when nothing was edited.
    if (!name || *name == PsiNameTable::nameFromBytes(stored)) {
        patch.add(static_cast<std::uint32_t>(PsiNameTable::slotOffset(number)), stored);
        return std::nullopt;
    }
    // The name is checked against the slot size before slotBytes() encodes it.
    if (auto refusal = gameName(*name, PsiNameTable::kNameId, PsiNameTable::kSlotSize))
        return refusal;
    patch.add(static_cast<std::uint32_t>(PsiNameTable::slotOffset(number)), PsiNameTable::slotBytes(*name));
    return std::nullopt;
}

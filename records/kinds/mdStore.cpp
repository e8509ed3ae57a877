/*
 * Works on a store's goods as a plain array: readStore copies them out of the image, setSlot
 * changes that copy, and patch turns it into a run of bytes to write, leaving the image itself
 * alone. Slots count from 1 in the ids and in setSlot, but from 0 in the array.
 */
#include "records/kinds/mdStore.h"

#include "records/kinds/ItemRecord.h"

#include "lists/StoreLists.h"

namespace mdStore
{

Goods readStore(int store, const ByteReader &rom)
{
    Goods goods{};
    if (!isStore(store))
        return goods;
    // Stores lie end to end, so store 2 begins 14 bytes into the table, at 0x1578C7.
    for (int j = 0; j < kSlotCount; ++j)
        goods[static_cast<std::size_t>(j)] = rom(storeOffset(store) + j);
    return goods;
}

Patch patch(int store, const Goods &goods)
{
    Patch patch;
    if (isStore(store))
        patch.add(static_cast<std::uint32_t>(storeOffset(store)), goods.data(), goods.size());
    return patch;
}

std::string slotId(int slot)
{
    if (slot < 1 || slot > kSlotCount)
        return std::string();
    return kSlotList[slot - 1].id;
}

std::optional<int> slotOfId(const std::string &id)
{
    const RecordField *field = kSlots.find(id);
    return field ? std::optional<int>(field->offset + 1) : std::nullopt;
}

std::optional<Refusal> setSlot(Goods &goods, int slot, int item)
{
    if (slot < 1 || slot > kSlotCount)
        return Refusal{std::string(), "Store: there is no slot " + std::to_string(slot)};
    // A slot is one byte, so 256 would be stored as 0 if it got past this check.
    if (item < 0 || item > 255)
        return Refusal{slotId(slot), "Slot " + std::to_string(slot) + ": choose an item from the list"};
    goods[static_cast<std::size_t>(slot - 1)] = static_cast<std::uint8_t>(item);
    return std::nullopt;
}

const std::vector<std::string> &storeList()
{
    return storeNames();
}

const std::vector<std::string> &itemList()
{
    return storeItemNames();
}

std::string goodsRow(int item, const ByteReader &rom)
{
    if (ItemRecord::isEditable(item))
        return ItemRecord::readListRow(item, rom);
    // A number outside the fixed list gets an empty name.
    std::string name = item >= 0 && item < static_cast<int>(itemList().size())
                           ? itemList()[static_cast<std::size_t>(item)]
                           : std::string();
    if (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    return ItemRecord::listRow(item, name);
}

} // namespace mdStore

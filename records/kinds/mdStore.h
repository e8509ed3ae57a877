#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The store table: 65 stores of seven one-byte item numbers each, from 0x1578B9 to 0x157A7F.
// The store names are fixed in the program; the goods are named as the image's item table
// names them, numbered as the item window numbers them, and a fixed name stands only for an
// item number the item table has no editable record for (0, 254 and 255).
//
// A store's fields are its slots 1-7; their ids, the columns a table of stores uses after
// its "store" number, are "slot_1" to "slot_7".
namespace mdStore
{

constexpr long kTableOffset = 0x1578B9;
constexpr int kStoreCount = 65;

// The fields of a store record, one byte per slot, each an item number.
inline constexpr RecordField kSlotList[] = {
    RecordField{"slot_1", "Slot 1", 0, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
    RecordField{"slot_2", "Slot 2", 1, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
    RecordField{"slot_3", "Slot 3", 2, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
    RecordField{"slot_4", "Slot 4", 3, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
    RecordField{"slot_5", "Slot 5", 4, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
    RecordField{"slot_6", "Slot 6", 5, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
    RecordField{"slot_7", "Slot 7", 6, 1, RecordField::Kind::Row}.from(FieldList::StoreGoods),
};
inline constexpr FieldTable kSlots{kSlotList};
constexpr int kSlotCount = kSlots.extent();

// Slot 1 first.
using Goods = std::array<std::uint8_t, kSlotCount>;

inline bool isStore(int store)
{
    return store >= 0 && store < kStoreCount;
}
inline long storeOffset(int store)
{
    return kTableOffset + static_cast<long>(kSlotCount) * store;
}

// The seven item numbers of a store (all zero for a number that is no store).
Goods readStore(int store, const ByteReader &rom);
// All seven slots, changed or not, as one run at the store's record; empty for a number
// that is no store.
Patch patch(int store, const Goods &goods);

// "slot_1" for slot 1, its field's id, and back; nothing for a number or an id that is no
// slot.
std::string slotId(int slot);
std::optional<int> slotOfId(const std::string &id);
// Puts item number item (0-255) into slot 1-7. Any other number is refused, naming the
// slot, and the goods stay as they were.
std::optional<Refusal> setSlot(Goods &goods, int slot, int item);

// The 65 store names, row = store number, and the 256 fixed item names, row = item number.
const std::vector<std::string> &storeList();
const std::vector<std::string> &itemList();
// The row of the goods lists for an item number 0-255: an editable item as the item window
// lists it, read from the image ("012: Candle 1"); any other number by its fixed name,
// numbered the same way.
std::string goodsRow(int item, const ByteReader &rom);

} // namespace mdStore

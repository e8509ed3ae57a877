#pragma once

#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The store table: 65 stores of seven one-byte item numbers each, from 0x1578B9 to 0x157A7F.
// The names shown for stores and their goods are fixed in the program and not read from
// the ROM, so an item renamed in the item editor keeps its old name here.
//
// A store's fields are its slots 1-7; their ids, the columns a table of stores uses after
// its "store" number, are "slot_1" to "slot_7".
namespace mdStore
{

constexpr long kTableOffset = 0x1578B9;
constexpr int kStoreCount = 65;
constexpr int kSlotCount = 7;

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

// "slot_1" for slot 1, and back; nothing for an id or a number that is no slot.
std::string slotId(int slot);
std::optional<int> slotOfId(const std::string &id);
// Puts item number item (0-255) into slot 1-7. Any other number is refused, naming the
// slot, and the goods stay as they were.
std::optional<Refusal> setSlot(Goods &goods, int slot, int item);

// The 65 store names, row = store number, and the 256 item names, row = item number.
const std::vector<std::string> &storeList();
const std::vector<std::string> &itemList();

} // namespace mdStore

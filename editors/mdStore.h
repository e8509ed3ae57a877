#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The store table: 65 stores of seven one-byte item numbers each, from 0x1578B9 to 0x157A7F.
// The names shown for stores and their goods are fixed in the program and not read from
// the ROM, so an item renamed in the item editor keeps its old name here.
namespace mdStore
{

constexpr long kTableOffset = 0x1578B9;
constexpr int kStoreCount = 65;
constexpr int kSlotCount = 7;

using Goods = std::array<std::uint8_t, kSlotCount>;

inline bool isStore(int store)
{
    return store >= 0 && store < kStoreCount;
}
inline long storeOffset(int store)
{
    return kTableOffset + static_cast<long>(kSlotCount) * store;
}

// The seven item numbers of a store, slot 1 first (all zero for a number that is no store).
Goods readStore(int store);
// Writes all seven slots, changed or not, in slot order; false at the first write the ROM
// refused (the caller's ROMEdit puts the rest back), and false without writing for a number
// that is no store.
bool writeStore(int store, const Goods &goods);

// The 65 store names, row = store number, and the 256 item names, row = item number.
const std::vector<std::string> &storeList();
const std::vector<std::string> &itemList();

} // namespace mdStore

/*
 * Reads and writes a store's seven item numbers byte by byte through the ROM access functions, and
 * passes on the name lists kept in the program.
 */
#include "editors/mdStore.h"

#include "lists/StoreLists.h"
#include "rom/RomAccess.h"

namespace mdStore
{

Goods readStore(int store)
{
    Goods goods{};
    if (!isStore(store))
        return goods;
    // For the last store, 64, the bytes run from 0x157A79 to 0x157A7F.
    for (int j = 0; j < kSlotCount; ++j)
        goods[static_cast<std::size_t>(j)] = ReadROMByte(storeOffset(store) + j);
    return goods;
}

bool writeStore(int store, const Goods &goods)
{
    if (!isStore(store))
        return false;
    for (int j = 0; j < kSlotCount; ++j) {
        if (!WriteROMByte(storeOffset(store) + j, goods[static_cast<std::size_t>(j)]))
            return false;
    }
    return true;
}

const std::vector<std::string> &storeList()
{
    return storeNames();
}

const std::vector<std::string> &itemList()
{
    return storeItemNames();
}

} // namespace mdStore

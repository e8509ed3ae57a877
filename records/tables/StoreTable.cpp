/*
 * Lays each store out as a row: its name, then an item number and a readable label for every slot.
 * Import reads back only the item numbers, starting from the goods already stored, so that slots
 * without a cell keep their item. The patch is set once every slot has been accepted; a refusal
 * returns before that.
 */
#include "records/tables/StoreTable.h"

#include "records/kinds/mdStore.h"

namespace
{

// A slot's label: the item's name as the store window shows it, read from the image, without
// the window's number (the slot's cell has it).
std::string itemName(std::uint8_t item, const ByteReader &rom)
{
    const std::string row = mdStore::goodsRow(item, rom);
    // Cuts at the first ": " only, so "12: A: B" gives "A: B"; a row without one is used whole.
    const auto colon = row.find(": ");
    return colon == std::string::npos ? row : row.substr(colon + 2);
}

} // namespace

int StoreTable::first() const
{
    return 0;
}

int StoreTable::last() const
{
    return mdStore::kStoreCount - 1;
}

const std::vector<TableColumn> &StoreTable::columns() const
{
    static const std::vector<TableColumn> all = [] {
        std::vector<TableColumn> columns = {{"store_label", TableColumn::Kind::Label}};
        for (int slot = 1; slot <= mdStore::kSlotCount; ++slot) {
            columns.push_back({mdStore::slotId(slot), TableColumn::Kind::Number});
            columns.push_back({mdStore::slotId(slot) + "_label", TableColumn::Kind::Label});
        }
        return columns;
    }();
    return all;
}

void StoreTable::exportRow(int number, const ByteReader &rom, long /*imageEnd*/,
                           std::vector<std::string> &cells) const
{
    const mdStore::Goods goods = mdStore::readStore(number, rom);
    // One cell for the store and two per slot: seven slots make 15 cells, in the order columns()
    // lists them.
    cells.resize(1 + 2 * goods.size());
    cells[0] = mdStore::storeList()[static_cast<std::size_t>(number)];
    for (std::size_t slot = 0; slot < goods.size(); ++slot) {
        cells[1 + 2 * slot] = std::to_string(goods[slot]);
        cells[2 + 2 * slot] = itemName(goods[slot], rom);
    }
}

std::optional<Refusal> StoreTable::importRow(int number, const std::vector<const std::string *> &cells,
                                             const ByteReader &rom, Patch &patch) const
{
    const mdStore::Goods stored = mdStore::readStore(number, rom);
    mdStore::Goods goods = stored;
    const auto rows = static_cast<std::int64_t>(mdStore::itemList().size());
    for (int slot = 1; slot <= mdStore::kSlotCount; ++slot) {
        // Slots count from 1 and their labels are skipped: slot 1 reads cell 1, slot 3 reads cell
        // 5.
        const std::string *cell = cells[static_cast<std::size_t>(2 * slot - 1)];
        if (!cell)
            continue;
        const std::string id = mdStore::slotId(slot);
        std::int64_t item = 0;
        if (auto refusal = listed(
                *cell, id.c_str(), [rows] { return rowsOf("item", rows); }, rows - 1,
                stored[static_cast<std::size_t>(slot - 1)], item))
            return refusal;
        // Changes go into the copy, while stored keeps supplying the original item to listed().
        if (auto refusal = mdStore::setSlot(goods, slot, static_cast<int>(item)))
            return refusal;
    }
    patch = mdStore::patch(number, goods);
    return std::nullopt;
}

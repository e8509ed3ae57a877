#include "records/kinds/RecordKinds.h"

#include "lists/StoreLists.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/game/GameKinds.h"
#include "records/kinds/mdStore.h"

#include <algorithm>
#include <iterator>

namespace
{

std::string enemyName(int number, const ByteReader &image)
{
    return EnemyRecord::readName(number, image);
}

std::string itemName(int number, const ByteReader &image)
{
    return ItemRecord::readName(number, image);
}

std::string storeName(int number, const ByteReader &)
{
    return storeNames()[static_cast<std::size_t>(number)];
}

// The enemy window's tabs, one for each group of the enemy's fields.
constexpr const char *kEnemyTabs[] = {"Stats", "Actions", "Gfx / Sound", "Data"};

// Byte 62, which the Stats tab captions "IQ:", was the column "iq" of the tables exported
// before the game's own IQ (byte 85) got that name.
constexpr RecordKind::FormerColumn kEnemyLuckWasIq{
    "iq", "luck",
    "the column \"iq\" is the enemy's IQ (record byte 85), and a file with it also has the column "
    "\"luck\" (byte 62, the box captioned IQ:); a table exported before named byte 62 \"iq\", so this "
    "file looks like one of those: rename its column \"iq\" to \"luck\" to import it, or add a column "
    "\"luck\""};

// The enemy table: 230 records of 94 bytes from 0x1597E7 (the game's enemy 1; its record 0
// is no enemy and is never edited).
constexpr RecordKind kEnemies{"Enemy",
                              "enemies",
                              "Enemies",
                              "enemy",
                              "enemy table",
                              EnemyRecord::kTable,
                              EnemyRecord::kSize,
                              0,
                              EnemyRecord::kCount - 1,
                              EnemyRecord::kFields,
                              enemyName,
                              RecordKind::Listing::Fields,
                              nullptr,
                              true,
                              kEnemyTabs,
                              static_cast<int>(std::size(kEnemyTabs)),
                              nullptr,
                              &kEnemyLuckWasIq};

// The item table: 39-byte records from 0x155200, item k at record k. Items 1-253 are edited;
// byte 38 is no field and is never written.
constexpr RecordKind kItems{"Item",
                            "items",
                            "Items",
                            "item",
                            "item table",
                            ItemRecord::kTableOffset,
                            ItemRecord::kRecordSize,
                            ItemRecord::kFirstItem,
                            ItemRecord::kLastItem,
                            ItemFields::kAll,
                            itemName,
                            RecordKind::Listing::Fields,
                            nullptr,
                            true};

// The store table: 65 stores of seven item numbers from 0x1578B9.
constexpr RecordKind kStores{"Store",
                             "stores",
                             "Stores",
                             "store",
                             "store table",
                             mdStore::kTableOffset,
                             mdStore::kSlotCount,
                             0,
                             mdStore::kStoreCount - 1,
                             mdStore::kSlots,
                             storeName,
                             RecordKind::Listing::Fields,
                             nullptr,
                             true};

// The seventeen PSI names, 25-byte slots from 0x158F7A.
constexpr RecordKind kPsiNames{"PSI name",
                               "psi",
                               "PSI names",
                               "psi",
                               "PSI name table",
                               PsiNameTable::kTableOffset,
                               PsiNameTable::kSlotSize,
                               0,
                               PsiNameTable::kSlotCount - 1,
                               kPsiNameFields,
                               nullptr,
                               RecordKind::Listing::Numbers,
                               "PSI names",
                               true};

} // namespace

namespace RecordKinds
{

const RecordKind &enemies = kEnemies;
const RecordKind &items = kItems;
const RecordKind &stores = kStores;
const RecordKind &psiNames = kPsiNames;

const std::vector<const RecordKind *> &all()
{
    // The four the record windows edit, then the game's other tables, which the grids edit.
    static const std::vector<const RecordKind *> kinds = [] {
        std::vector<const RecordKind *> list = {&kEnemies, &kItems, &kStores, &kPsiNames};
        list.insert(list.end(), GameKinds::all().begin(), GameKinds::all().end());
        return list;
    }();
    return kinds;
}

const RecordKind *named(std::string_view tableName)
{
    for (const RecordKind *kind : all()) {
        if (tableName == kind->tableName)
            return kind;
    }
    return nullptr;
}

const RecordKind *holding(long offset, int &number, int &within)
{
    for (const RecordKind *kind : all()) {
        const int record = kind->recordAt(offset, within);
        if (record >= 0) {
            number = record;
            return kind;
        }
    }
    return nullptr;
}

long requiredEnd()
{
    long end = 0;
    for (const RecordKind *kind : all()) {
        if (kind->requiredAtOpen)
            end = std::max(end, kind->end());
    }
    return end;
}

} // namespace RecordKinds

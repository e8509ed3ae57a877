/*
 * Turns a field's choice of list into the rows that a chooser or a table shows. Lists with fixed
 * labels point at a label vector, while the others hold the image reader by reference and decode a
 * name only when a row is asked for, so the reader must outlive the rows. An action argument has
 * no list of its own in the general lookup: its rows come from a separate one that takes the
 * action beside it.
 */
#include "records/kinds/FieldLists.h"

#include "lists/LabelLists.h"
#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/mdStore.h"

namespace
{

// The lambda and the pointer both refer to labels without copying it, so the vector must outlive
// the returned rows; a temporary would leave both dangling. With fixed set, ListRows::at reads the
// vector directly and does not call the lambda.
ListRows fixedRows(const std::vector<std::string> &labels, const char *name)
{
    return {static_cast<std::int64_t>(labels.size()),
            [&labels](std::int64_t k) { return labels[static_cast<std::size_t>(k)]; }, name, &labels};
}

} // namespace

namespace FieldLists
{

ListRows rows(FieldList list, const ByteReader &image)
{
    switch (list) {
    case FieldList::EnemyType:
        return fixedRows(EnemyRecord::typeLabels(), "type");
    case FieldList::Item:
        // Row 0 is "Nothing", row k item k.
        return {ItemRecord::kLastItem + 1,
                [&image](std::int64_t k) {
                    return k == 0 ? std::string("Nothing") : ItemRecord::readName(static_cast<int>(k), image);
                },
                "item"};
    case FieldList::ItemFrequency:
        return fixedRows(EnemyRecord::frequencyLabels(), "item frequency");
    case FieldList::Action:
        return fixedRows(actionLabels(), "action");
    case FieldList::Effect:
        return fixedRows(effectLabels(), "effect");
    case FieldList::Order:
        return fixedRows(orderLabels(), "order");
    case FieldList::OverworldSprite:
        return fixedRows(overworldSpriteLabels(), "overworld sprite");
    case FieldList::BattleSprite:
        return fixedRows(battleSpriteLabels(), "battle sprite");
    case FieldList::DeathSound:
        return fixedRows(deathSoundLabels(), "death sound");
    case FieldList::Music:
        return fixedRows(musicLabels(), "music");
    case FieldList::StoreGoods: {
        ListRows goods{
            256, [&image](std::int64_t k) { return mdStore::goodsRow(static_cast<int>(k), image); }, "item"};
        // In a row such as "012: Candle 1" the first ": " is at 3, so the label starts at 5 and
        // reads "Candle 1". Only the first separator is cut, and a row without one is used as it
        // is.
        goods.label = [&image](std::int64_t k) {
            const std::string row = mdStore::goodsRow(static_cast<int>(k), image);
            const auto colon = row.find(": ");
            return colon == std::string::npos ? row : row.substr(colon + 2);
        };
        return goods;
    }
    case FieldList::GameEnemy:
        // The game's enemy v is the program's enemy v - 1; 0 is none.
        return {EnemyRecord::kCount + 1,
                [&image](std::int64_t k) {
                    // The extra row for none moves the records up by one: value 1 reads record 0,
                    // and the highest value, kCount, reads record kCount - 1.
                    return k == 0 ? std::string("none")
                                  : EnemyRecord::selectorRow(
                                        static_cast<int>(k - 1),
                                        EnemyRecord::readName(static_cast<int>(k - 1), image));
                },
                "enemy"};
    case FieldList::PsiNameSlot:
        // The game's PSI name v is PSI name slot v - 1; 0 is none.
        return {PsiNameTable::kSlotCount + 1,
                [&image](std::int64_t k) {
                    if (k == 0)
                        return std::string("none");
                    // The slot is gathered a byte at a time, as the reader gives one byte per
                    // offset. Value 17 is slot 16, read from 0x158F7A + 25 * 16 = 0x15910A.
                    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(PsiNameTable::kSlotSize));
                    for (std::size_t b = 0; b < bytes.size(); ++b)
                        bytes[b] =
                            image(PsiNameTable::slotOffset(static_cast<int>(k - 1)) + static_cast<long>(b));
                    return PsiNameTable::nameFromBytes(bytes);
                },
                "PSI name"};
    case FieldList::BattleAction:
        // The battle actions as the enemy window's action lists name them (the grids name
        // them by their description text, read from the image).
        return fixedRows(actionLabels(), "battle action");
    case FieldList::BoxContents:
        // An item below 0x100, else money: the value less 0x100.
        return {0x10000,
                [&image](std::int64_t k) {
                    // Money has to be tested first, since its values are also above kLastItem.
                    // 0x164 gives "$100", while 254 and 255 fall between the two ranges and give
                    // "(no item 254)" and "(no item 255)".
                    if (k >= 0x100)
                        return "$" + std::to_string(k - 0x100);
                    if (k > ItemRecord::kLastItem)
                        return "(no item " + std::to_string(k) + ")";
                    return k == 0 ? std::string("Nothing") : ItemRecord::readName(static_cast<int>(k), image);
                },
                "box contents"};
    case FieldList::None:
    case FieldList::Argument:
        break;
    }
    // These choices get count 0, so labelOf answers "(value N)" for any value. The row function is
    // empty, so at must not be called on the result.
    return {};
}

const std::vector<std::string> *labels(FieldList list)
{
    switch (list) {
    case FieldList::EnemyType:
        return &EnemyRecord::typeLabels();
    case FieldList::ItemFrequency:
        return &EnemyRecord::frequencyLabels();
    case FieldList::Action:
        return &actionLabels();
    case FieldList::Effect:
        return &effectLabels();
    case FieldList::Order:
        return &orderLabels();
    case FieldList::OverworldSprite:
        return &overworldSpriteLabels();
    case FieldList::BattleSprite:
        return &battleSpriteLabels();
    case FieldList::DeathSound:
        return &deathSoundLabels();
    case FieldList::Music:
        return &musicLabels();
    case FieldList::None:
    case FieldList::Item:
    case FieldList::Argument:
    case FieldList::StoreGoods:
    case FieldList::GameEnemy:
    case FieldList::PsiNameSlot:
    // Gives nullptr although rows() builds this list from the action labels, so nullptr here does
    // not prove that a list's rows come from the image.
    case FieldList::BattleAction:
    case FieldList::BoxContents:
        break;
    }
    return nullptr;
}

std::string numberedRow(int number, const std::string &name)
{
    std::string digits = std::to_string(number);
    // 7 becomes "007", and a number of three digits or more stays whole. The test also keeps the
    // unsigned 3 - size from wrapping round for longer numbers.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return digits + ": " + name;
}

ListRows argumentRows(std::int64_t action, const ByteReader &image)
{
    // Built on the first call and kept for the later ones.
    static const ArgumentKinds::Table kinds = ArgumentKinds::BuildArgKinds();
    switch (ArgumentKinds::kindOf(kinds, static_cast<int>(action))) {
    case ArgumentKinds::Actions:
        return fixedRows(actionLabels(), "action");
    case ArgumentKinds::PsiActions:
        // The first ten action labels are left out, so row 0 is label 10 and an argument byte of 1
        // means action 10. ListRows::at uses the shift and not the lambda, so the 10 in the count,
        // the lambda and the shift must stay the same.
        return {static_cast<std::int64_t>(actionLabels().size()) - 10,
                [](std::int64_t k) { return actionLabels()[static_cast<std::size_t>(k + 10)]; }, "PSI action",
                &actionLabels(), 10};
    case ArgumentKinds::Enemies:
        // Unlike GameEnemy, this list has no row for none, because the argument byte's own 0 says
        // that: byte 1 is row 0, which is record 0.
        return {EnemyRecord::kCount,
                [&image](std::int64_t k) {
                    return EnemyRecord::selectorRow(static_cast<int>(k),
                                                    EnemyRecord::readName(static_cast<int>(k), image));
                },
                "enemy"};
    case ArgumentKinds::Items:
        // Row k is item k + 1: the list has no "Nothing".
        return {ItemRecord::kLastItem,
                [&image](std::int64_t k) { return ItemRecord::readName(static_cast<int>(k) + 1, image); },
                "item"};
    }
    // An action of any other kind gets an empty list with count 0.
    return {};
}

} // namespace FieldLists

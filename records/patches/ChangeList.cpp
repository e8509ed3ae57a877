#include "records/patches/ChangeList.h"

#include "lists/StoreLists.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldLayout.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/mdStore.h"
#include "records/patches/Checksum.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/mdSprite.h"
#include "rom/ASCIIControl.h"
#include "rom/ByteSpan.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{

// The tables as file offsets (copier header counted).
constexpr long kEnemyTable = EnemyRecord::kTable;
constexpr int kEnemySize = EnemyRecord::kSize;
constexpr int kEnemyCount = EnemyRecord::kCount;
constexpr long kStoreTable = mdStore::kTableOffset;
constexpr int kStoreSlots = mdStore::kSlotCount;
constexpr int kStoreCount = mdStore::kStoreCount;
constexpr long kPsiTable = PsiNameTable::kTableOffset;
constexpr int kPsiSlot = PsiNameTable::kSlotSize;
constexpr int kPsiCount = PsiNameTable::kSlotCount;
constexpr long kChecksumBytes = 0x200 + Checksum::kComplementOffset; // complement and checksum

std::string trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    return text;
}

std::string named(const std::string &kind, int number, const std::string &name)
{
    const std::string shown = trimmed(name);
    return kind + " " + std::to_string(number) + (shown.empty() ? "" : " (" + shown + ")");
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The changed fields of one record, in record order (the check boxes of one byte by their
// own bits); bytes no field holds by their number. a and b are the record in either image.
std::string fieldNames(const FieldTable &fields, const std::uint8_t *a, const std::uint8_t *b,
                       const std::set<int> &bytes)
{
    std::vector<const RecordField *> inOrder;
    for (const RecordField &field : fields)
        inOrder.push_back(&field);
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const RecordField *x, const RecordField *y) { return x->offset < y->offset; });
    std::vector<std::string> names;
    for (const RecordField *field : inOrder) {
        if (!FieldLayout::differs(*field, a, b))
            continue;
        // A caption two fields share is told apart by the field's bytes.
        const std::string caption = FieldLayout::shortCaption(*field);
        const bool shared = std::count_if(fields.begin(), fields.end(), [&](const RecordField &other) {
                                return FieldLayout::shortCaption(other) == caption;
                            }) > 1;
        names.push_back(shared ? caption + " (byte " + std::to_string(field->offset) + ")" : caption);
    }
    for (const int k : bytes) {
        if (!FieldLayout::fieldAt(fields, k))
            names.push_back("byte " + std::to_string(k));
    }
    return joined(names);
}

} // namespace

std::string ChangeList::text() const
{
    std::string out;
    if (sizesDiffer)
        return "The two images' game data differ in size.\n";
    for (const std::string &line : lines)
        out += line + "\n";
    if (bytesOutside > 0)
        out += bytes(bytesOutside) + " changed outside the tables this program edits\n";
    return out;
}

std::string ChangeList::bytes(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

ChangeList ChangeList::compare(const ImageBuffer &original, const ImageBuffer &edited)
{
    ChangeList list;
    const ByteSpan a = ByteSpan(original.file()).from(original.headerSize());
    const ByteSpan b = ByteSpan(edited.file()).from(edited.headerSize());
    if (a.size != b.size) {
        list.sizesDiffer = true;
        return list;
    }
    const ByteReader name = edited.reader();
    // The sprite that holds each changed byte of the sprite graphics: the table is in
    // ascending address order, so a binary search finds it.
    if (Sprites[kSpriteCount - 1].address == 0)
        FillSprites();
    auto spriteAt = [](long offset) -> int {
        const auto it = std::upper_bound(Sprites.begin(), Sprites.end(), offset,
                                         [](long o, const SpriteEntry &e) { return o < e.address; });
        if (it == Sprites.begin())
            return -1;
        const SpriteEntry &e = *(it - 1);
        const long end = e.address + 32L * e.width * e.height;
        return offset < end ? static_cast<int>(it - Sprites.begin() - 1) : -1;
    };
    std::set<int> sprites;
    std::map<int, std::set<int>> enemies, items, stores;
    std::set<int> psi;
    std::map<int, std::set<int>> palettes; // palette: colours
    bool checksum = false;
    for (std::size_t pos = firstDifference(a.data, b.data, 0, a.size); pos < a.size;
         pos = firstDifference(a.data, b.data, pos + 1, a.size)) {
        ++list.bytesChanged;
        const long offset = static_cast<long>(pos) + 0x200;
        if (offset >= kEnemyTable && offset < kEnemyTable + kEnemySize * kEnemyCount) {
            const long rel = offset - kEnemyTable;
            enemies[static_cast<int>(rel / kEnemySize)].insert(static_cast<int>(rel % kEnemySize));
            continue;
        }
        if (offset >= ItemRecord::offset(ItemRecord::kFirstItem) &&
            offset < ItemRecord::offset(ItemRecord::kLastItem + 1)) {
            const long rel = offset - ItemRecord::kTableOffset;
            const int within = static_cast<int>(rel % ItemRecord::kRecordSize);
            if (within < ItemRecord::kEditedSize) {
                items[static_cast<int>(rel / ItemRecord::kRecordSize)].insert(within);
                continue;
            }
        }
        if (offset >= kStoreTable && offset < kStoreTable + kStoreSlots * kStoreCount) {
            const long rel = offset - kStoreTable;
            stores[static_cast<int>(rel / kStoreSlots)].insert(static_cast<int>(rel % kStoreSlots));
            continue;
        }
        if (offset >= kPsiTable && offset < kPsiTable + kPsiSlot * kPsiCount) {
            psi.insert(static_cast<int>((offset - kPsiTable) / kPsiSlot));
            continue;
        }
        if (offset >= kFirstSpriteAddress && offset < kSpriteGraphicsEnd) {
            const int sprite = spriteAt(offset);
            if (sprite >= 0) {
                sprites.insert(sprite);
                continue;
            }
        }
        if (SpriteGroupTable::touchesPalettes(offset, 1)) {
            const long colour = (offset - SpriteGroupTable::kPalettes) / 2;
            palettes[static_cast<int>(colour / SpriteGroupTable::kPaletteColours)].insert(
                static_cast<int>(colour % SpriteGroupTable::kPaletteColours));
            continue;
        }
        // In the first bank, or where the console reads it in an expanded (ExHiROM) image.
        constexpr long kExpandedChecksumBytes =
            0x200 + Checksum::kExHiRomHeader + (kChecksumBytes - 0x200 - Checksum::kHeader);
        if ((offset >= kChecksumBytes && offset < kChecksumBytes + 4) ||
            (offset >= kExpandedChecksumBytes && offset < kExpandedChecksumBytes + 4)) {
            checksum = true;
            continue;
        }
        ++list.bytesOutside;
    }

    // Game data has no copier header.
    const auto at = [](long offset) { return static_cast<std::size_t>(offset - 0x200); };
    for (const auto &[k, bytes] : enemies) {
        const std::size_t r = at(EnemyRecord::offsetOf(k));
        list.lines.push_back(named("Enemy", k, EnemyRecord::readName(k, name)) + ": " +
                             fieldNames(EnemyRecord::kFields, a.data + r, b.data + r, bytes));
    }
    for (const auto &[item, bytes] : items) {
        const std::size_t r = at(ItemRecord::offset(item));
        list.lines.push_back(named("Item", item, ItemRecord::readName(item, name)) + ": " +
                             fieldNames(ItemFields::kAll, a.data + r, b.data + r, bytes));
    }
    for (const auto &[store, slots] : stores) {
        std::vector<std::string> names;
        for (const int slot : slots)
            names.push_back("Slot " + std::to_string(slot + 1));
        list.lines.push_back(named("Store", store, storeNames()[static_cast<std::size_t>(store)]) + ": " +
                             joined(names));
    }
    if (!psi.empty()) {
        std::vector<std::string> numbers;
        for (const int p : psi)
            numbers.push_back(std::to_string(p));
        list.lines.push_back((psi.size() == 1 ? "PSI name " : "PSI names ") + joined(numbers));
    }
    if (!sprites.empty()) {
        std::vector<std::string> numbers;
        for (const int n : sprites)
            numbers.push_back(std::to_string(n));
        list.lines.push_back((sprites.size() == 1 ? "Sprite " : "Sprites ") + joined(numbers));
    }
    for (const auto &[palette, colours] : palettes) {
        std::vector<std::string> numbers;
        for (const int c : colours)
            numbers.push_back(std::to_string(c));
        list.lines.push_back("Sprite palette " + std::to_string(palette) + ": " +
                             (colours.size() == 1 ? "colour " : "colours ") + joined(numbers));
    }
    if (checksum)
        list.lines.push_back("Internal checksum");
    return list;
}

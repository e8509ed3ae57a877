/*
 * Turns the number held in a table field into a label a person can read. referred chooses the
 * reading by the field's kind, then by its list: addresses go to textLine and the script decoder,
 * other values to a record, a name slot or a list of labels. Where a record or slot must be read,
 * its place is checked against the image's end first, and a value that leads nowhere gives a
 * bracketed note holding the value itself.
 */
#include "records/kinds/game/GameLabels.h"

#include "lists/LabelLists.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/game/GameKinds.h"
#include "records/text/ScriptDecoder.h"

namespace
{

std::string numbered(std::int64_t number, const std::string &name)
{
    std::string digits = std::to_string(number);
    // 7 becomes "007" and 1234 stays whole. The test is needed because 3 - digits.size() is
    // unsigned and would wrap for a longer number.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return digits + ": " + name;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool inside(long offset, long count, long imageEnd)
{
    // imageEnd is one past the last byte, so 10 bytes at offset 90 still fit an image that ends at
    // 100.
    return offset >= 0 && offset + count <= imageEnd;
}

std::string itemLabel(std::int64_t value, const ByteReader &image, long imageEnd)
{
    // Answered before the record check, so 0 is a label of its own and not a look at record 0.
    if (value == 0)
        return numbered(0, "Nothing");
    if (!ItemRecord::isEditable(static_cast<int>(value)) ||
        !inside(ItemRecord::offset(static_cast<int>(value)), ItemRecord::kNameLength, imageEnd))
        return "(no item " + std::to_string(value) + ")";
    return ItemRecord::readListRow(static_cast<int>(value), image);
}

} // namespace

namespace GameLabels
{

std::string textLine(std::uint32_t address, const ByteReader &image, long imageEnd)
{
    if (address == 0)
        return "none";
    const ScriptDecoder decoder(image, imageEnd);
    std::string text = decoder.decode(address).text();
    const auto end = text.find('\n');
    if (end != std::string::npos)
        text.erase(end);
    constexpr std::size_t kShown = 60;
    if (text.size() > kShown) {
        // A byte of the form 10xxxxxx continues a UTF-8 character. If a three-byte character fills
        // bytes 59-61, the cut moves from 60 back to 59 and the whole character is dropped.
        std::size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // never within a character
        text = text.substr(0, cut) + "...";
    }
    return text;
}

std::string referred(const RecordField &field, std::int64_t value, const ByteReader &image, long imageEnd)
{
    // A code address or a pointer to a list, shown only, leads to no text.
    if (field.kind == RecordField::Kind::Address)
        return field.readOnly ? std::string() : textLine(static_cast<std::uint32_t>(value), image, imageEnd);
    switch (field.list) {
    case FieldList::Item:
        return itemLabel(value, image, imageEnd);
    case FieldList::BoxContents:
        if (value < 0x100)
            return itemLabel(value, image, imageEnd);
        // 256 gives "$0" and 300 gives "$44".
        return "$" + std::to_string(value - 0x100);
    case FieldList::GameEnemy: {
        if (value == 0)
            return "none";
        const int record = static_cast<int>(value - 1);
        if (!EnemyRecord::isRecord(record) ||
            !inside(EnemyRecord::kTable + static_cast<long>(EnemyRecord::kSize) * record, EnemyRecord::kSize,
                    imageEnd))
            return "(no enemy " + std::to_string(value) + ")";
        return EnemyRecord::selectorRow(record, EnemyRecord::readName(record, image));
    }
    case FieldList::PsiNameSlot: {
        if (value == 0)
            return "none";
        const int slot = static_cast<int>(value - 1);
        if (slot >= PsiNameTable::kSlotCount ||
            !inside(PsiNameTable::slotOffset(slot), PsiNameTable::kSlotSize, imageEnd))
            return "(no PSI name " + std::to_string(value) + ")";
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(PsiNameTable::kSlotSize));
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = image(PsiNameTable::slotOffset(slot) + static_cast<long>(k));
        // The number shown is the slot, not the value: value 5 is labelled "004: " and the name in
        // slot 4.
        return numbered(slot, trimmed(PsiNameTable::nameFromBytes(bytes)));
    }
    case FieldList::BattleAction: {
        const RecordKind &actions = GameKinds::battleActions;
        if (!actions.has(static_cast<int>(value)))
            return "(no battle action " + std::to_string(value) + ")";
        const long at = actions.offsetOf(static_cast<int>(value)) + 4; // its description's address
        if (!inside(at, 4, imageEnd))
            return numbered(value, "");
        std::uint32_t address = 0;
        // The lowest byte comes first in the image, so the bytes are taken from the last back: 10
        // 20 C5 00 gives 00C52010.
        for (int k = 3; k >= 0; --k)
            address = address << 8 | image(at + k);
        return numbered(value, textLine(address, image, imageEnd));
    }
    case FieldList::OverworldSprite: {
        const std::vector<std::string> &labels = overworldSpriteLabels();
        if (value < 0 || value >= static_cast<std::int64_t>(labels.size()))
            return "(no sprite grouping " + std::to_string(value) + ")";
        // The label is cut to 25 bytes before trimming, so spaces left at the cut go too.
        return numbered(value, trimmed(labels[static_cast<std::size_t>(value)].substr(0, 25)));
    }
    default:
        return std::string();
    }
}

} // namespace GameLabels

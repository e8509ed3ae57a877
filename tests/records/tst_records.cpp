// The record rules of the item, PSI name and store tables: bytes in, fields and patches
// out, on an image held in memory.
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/RecordRules.h"
#include "records/kinds/mdStore.h"
#include "rom/ASCIIControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// An image large enough for every table, every byte distinct from its neighbours, so that
// a byte read from or written to the wrong place shows.
struct Image {
    // Sized to reach past the last table tested: the PSI names end at 0x159122 and the buffer at
    // 0x15FFFF.
    Bytes bytes;

    Image() : bytes(0x160000)
    {
        // The product alone would repeat every 256 bytes. Adding k >> 8 shifts each page by one,
        // so offset 0 holds 0x00 and offset 0x100 holds 0x01, and a read one page off shows as
        // well.
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<std::uint8_t>(k * 7 + (k >> 8));
    }

    ByteReader reader() const
    {
        // The lambda keeps a pointer to this image, not a copy of its bytes: the image must
        // outlive the reader, and a later poke is seen through it. Offsets outside the image read
        // as 0.
        return [this](long offset) {
            return offset >= 0 && static_cast<std::size_t>(offset) < bytes.size()
                       ? bytes[static_cast<std::size_t>(offset)]
                       : std::uint8_t{0};
        };
    }
    // Overwrites in place and checks no bounds; the caller must keep offset plus the number of
    // values inside the image.
    void poke(long offset, const Bytes &values)
    {
        std::copy(values.begin(), values.end(), bytes.begin() + offset);
    }
    Bytes slice(long offset, std::size_t count) const
    {
        return Bytes(bytes.begin() + offset, bytes.begin() + offset + static_cast<long>(count));
    }
    // The image as it would be once the patch is written.
    Image patched(const Patch &patch) const
    {
        // Works on a copy, so a test can still use the image as it was before the patch to build
        // what it expects.
        Image after = *this;
        for (const PatchRun &run : patch.runs())
            after.poke(run.offset, run.bytes);
        return after;
    }
};

// The game text of plain ASCII letters, digits and blanks: each character's code + 0x30.
Bytes gameText(const std::string &text, std::size_t width)
{
    // The buffer starts as zeros, so a short text is padded to the width and a longer one is cut
    // there. "Ab" with width 4 gives 0x71, 0x92, 0, 0.
    Bytes bytes(width, 0);
    for (std::size_t k = 0; k < text.size() && k < width; ++k)
        bytes[k] = static_cast<std::uint8_t>(text[k] + 0x30);
    return bytes;
}

// A record with every byte distinct, so a field written to the wrong place shows.
ItemRecord markedRecord()
{
    // The marks run from 0xA0 in byte 0 to 0xC5 in byte 37. A byte that a test expects to be left
    // alone can thus be told from one that was cleared or overwritten.
    ItemRecord::Bytes bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(0xA0 + k);
    return ItemRecord(bytes);
}

// What the item window's boxes hand the record rules: a text for each typed field, by id.
using Typed = std::vector<std::pair<std::string, std::string>>;

// A text that passes for each typed field. Tests replace one of them, so whatever is then refused
// or stored comes from that one change. Flags and effect are absent because they are chosen, not
// typed.
Typed acceptableTexts()
{
    return {{"name", "Cookie"},   {"cost", "400"},      {"type", "17"},   {"strength", "1"},
            {"extra_power", "2"}, {"ep_increase", "3"}, {"special", "4"}, {"help_text_address", "C5000A"}};
}

// Gives a reference into the list so that the caller can assign to it. An id not yet listed is
// appended with an empty text, and that growth can invalidate references handed out earlier, so
// use each one at once.
std::string &textOf(Typed &typed, const std::string &id)
{
    for (auto &[field, text] : typed) {
        if (field == id)
            return text;
    }
    typed.emplace_back(id, std::string());
    return typed.back().second;
}

// The typed texts put into the record as the window's Apply puts them.
std::optional<Refusal> putTyped(ItemRecord &record, const Typed &typed)
{
    std::vector<RecordRules::Entry> entries;
    for (const auto &[id, text] : typed)
        entries.push_back({ItemFields::kAll.find(id), FieldInput::typed(text)});
    // The rules write to a copy of the record's bytes, which then goes back into the record even
    // after a refusal. A test comparing the record afterwards therefore sees whether put wrote
    // anything before it refused.
    ItemRecord::Bytes bytes = record.bytes();
    const auto refusal = RecordRules::put(entries, bytes.data());
    record = ItemRecord(bytes);
    return refusal;
}

} // namespace

TEST(ItemRecord, Offsets)
{
    // Records are 39 bytes apart, counted from item 0 at 0x155200: item 1 lies at 0x155200 + 39
    // and item 253 at 0x155200 + 9867 = 0x15788B. Items 1 and 253 are the first and last that may
    // be edited.
    EXPECT_EQ(ItemRecord::offset(1), 0x155227L);
    EXPECT_EQ(ItemRecord::offset(253), 0x15788BL);
    EXPECT_FALSE(ItemRecord::isEditable(0));
    EXPECT_TRUE(ItemRecord::isEditable(1));
    EXPECT_TRUE(ItemRecord::isEditable(253));
    EXPECT_FALSE(ItemRecord::isEditable(254));
}

// Splitting and joining is not an exact round trip. Infinite Use is the inverse of bit 7, and
// Permanent is read from either bit 5 or bit 6 but written as both, so 0x20 comes back as 0x60.
TEST(ItemRecord, FlagsSplitAndJoin)
{
    struct Case {
        int byte;
        const char *checked; // I infinite, P permanent, C chicken, o Poo, J Jeff, a Paula, N Ness
        int rebuilt;
    };
    const Case cases[] = {
        {0x00, "I", 0x00},      // only Infinite Use
        {0x80, "", 0x80},       // nothing
        {0xFF, "PCoJaN", 0xFF}, // all but Infinite Use
        {0x20, "IP", 0x60},     // Permanent through bit 5
        {0x40, "IP", 0x60},     // Permanent through bit 6
        {0x08, "Io", 0x08},     // Poo, not Permanent
        {0x95, "CJN", 0x95},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byte);
        const std::string checked = c.checked;
        const auto has = [&](char box) { return checked.find(box) != std::string::npos; };
        const ItemRecord::Flags flags = ItemRecord::splitFlags(static_cast<std::uint8_t>(c.byte));
        EXPECT_EQ(flags.infiniteUse, has('I'));
        EXPECT_EQ(flags.permanent, has('P'));
        EXPECT_EQ(flags.chicken, has('C'));
        EXPECT_EQ(flags.poo, has('o'));
        EXPECT_EQ(flags.jeff, has('J'));
        EXPECT_EQ(flags.paula, has('a'));
        EXPECT_EQ(flags.ness, has('N'));
        EXPECT_EQ(ItemRecord::joinFlags(flags), c.rebuilt);
    }
}

TEST(ItemRecord, JoinFlagsSetsEachBit)
{
    // Starting from "nothing checked" (0x80), each box alone moves exactly its bits.
    const struct {
        // A pointer to member lets one loop tick a different box for each row.
        bool ItemRecord::Flags::*box;
        int byte;
    } boxes[] = {
        {&ItemRecord::Flags::infiniteUse, 0x00}, {&ItemRecord::Flags::permanent, 0xE0},
        {&ItemRecord::Flags::chicken, 0x90},     {&ItemRecord::Flags::poo, 0x88},
        {&ItemRecord::Flags::jeff, 0x84},        {&ItemRecord::Flags::paula, 0x82},
        {&ItemRecord::Flags::ness, 0x81},
    };
    for (const auto &b : boxes) {
        // A fresh set of flags for each row keeps the boxes ticked earlier from adding their bits.
        // Infinite Use is the one box that clears a bit, taking 0x80 to 0x00; Permanent adds 0x60
        // and gives 0xE0.
        ItemRecord::Flags flags;
        flags.*(b.box) = true;
        EXPECT_EQ(ItemRecord::joinFlags(flags), b.byte);
    }
}

TEST(ItemRecord, FieldsAreLittleEndian)
{
    ItemRecord::Bytes bytes{};
    bytes[25] = 7;
    // The low byte comes first: 0x90 then 0x01 is 0x0190 = 400 for the price, and 0x05 then 0x01
    // is 0x0105 = 261 for the effect.
    bytes[26] = 0x90;
    bytes[27] = 0x01;
    bytes[29] = 0x05;
    bytes[30] = 0x01;
    bytes[31] = 11;
    bytes[32] = 22;
    bytes[33] = 33;
    bytes[34] = 44;
    // The address takes three bytes, lowest first, but is shown as six digits with the highest
    // first: 0A 00 C5 reads "C5000A".
    bytes[35] = 0x0A;
    bytes[36] = 0x00;
    bytes[37] = 0xC5;
    const ItemRecord record(bytes);
    EXPECT_EQ(record.type(), 7);
    EXPECT_EQ(record.price(), 400);
    EXPECT_EQ(record.effect(), 261);
    EXPECT_EQ(record.strength(), 11);
    EXPECT_EQ(record.epIncrease(), 22);
    EXPECT_EQ(record.extraPower(), 33);
    EXPECT_EQ(record.special(), 44);
    EXPECT_EQ(record.helpAddress(), "C5000A");
}

TEST(ItemRecord, TypedFieldsLandInTheirBytes)
{
    ItemRecord record = markedRecord();
    const Typed typed = {{"name", "Ab"},        {"cost", "4660"}, // 0x1234
                         {"type", "9"},         {"strength", "31"}, {"extra_power", "33"},
                         {"ep_increase", "32"}, {"special", "34"},  {"help_text_address", "ef1234"}};
    ASSERT_FALSE(putTyped(record, typed));

    ItemRecord::Bytes expected = markedRecord().bytes();
    // 'A' is 0x41 and 'b' is 0x62; with 0x30 added they are stored as 0x71 and 0x92.
    expected[0] = 0x71;
    expected[1] = 0x92;
    // The rest of the 25-byte name must be zeroed, or the old marks would show as characters after
    // "Ab".
    for (std::size_t k = 2; k < 25; ++k)
        expected[k] = 0;
    expected[25] = 9;
    expected[26] = 0x34;
    expected[27] = 0x12;
    // The four typed values from here on equal the index of the byte they belong in, so two
    // swapped fields would show at once.
    expected[31] = 31;
    expected[32] = 32; // E.P. increase lies before extra power
    expected[33] = 33;
    expected[34] = 34;
    // Lower-case digits are accepted, and "ef1234" is stored as 34 12 EF.
    expected[35] = 0x34;
    expected[36] = 0x12;
    expected[37] = 0xEF;
    // Flags (28) and effect (29-30) are not typed; they keep their bytes.
    EXPECT_EQ(record.bytes(), expected);
}

TEST(ItemRecord, TypedEdgeValues)
{
    struct Case {
        const char *what;
        const char *type;
        const char *cost;
        int typeByte;
        int price;
    };
    // Only the first three characters of a type are read, so "2559" passes as 255, whereas a cost
    // is judged by its whole text. Blanks around a number are ignored in both.
    const Case cases[] = {
        {"type 1234 stores 123", "1234", "0", 123, 0},
        {"type 2559 stores 255", "2559", "65535", 255, 65535},
        {"type 0, one digit", "0", "1", 0, 1},
        {"blanks around the numbers", " 7 ", " 400 ", 7, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ItemRecord record = markedRecord();
        Typed typed = acceptableTexts();
        textOf(typed, "type") = c.type;
        textOf(typed, "cost") = c.cost;
        ASSERT_FALSE(putTyped(record, typed));
        EXPECT_EQ(record.type(), c.typeByte);
        EXPECT_EQ(record.price(), c.price);
    }
}

TEST(ItemRecord, RefusedTextsNameTheFieldAndChangeNothing)
{
    struct Case {
        const char *field;
        const char *text;
        const char *message; // how the message begins
    };
    const char *const cost = "Cost: enter a whole number from 0 to 65535";
    const char *const type = "Type: enter a whole number from 0 to 255";
    const Case cases[] = {
        {"cost", "65536", cost},
        {"cost", "-1", cost},
        {"cost", "", cost},
        {"cost", "12ab", cost},
        {"cost", "1.5", cost},
        {"type", "256", type},
        {"type", "a12", type},
        {"type", "1x4", "Type:"}, // "1x" is no number
        {"type", "12x", "Type:"},
        {"type", "", "Type:"},
        {"strength", "256", "Strength: enter a whole number from 0 to 255"},
        {"extra_power", "-1", "Extra Power: enter a whole number from 0 to 255"},
        {"ep_increase", "x", "E.P. Increase: enter a whole number from 0 to 255"},
        {"special", "1000", "Special: enter a whole number from 0 to 255"},
        {"special", "", "Special:"},
        {"help_text_address", "", "Help Text Address $: enter six hexadecimal digits"},
        {"help_text_address", "C5000", "Help Text Address $:"},   // five digits
        {"help_text_address", "C5000AB", "Help Text Address $:"}, // seven digits
        {"help_text_address", "C5G00A", "Help Text Address $:"},  // not hexadecimal
        {"help_text_address", "C5 00A", "Help Text Address $:"},  // a blank inside
        {"help_text_address", "$C5000", "Help Text Address $:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // A new record for each case, so that one case's bytes cannot hide or cause a difference
        // in the next.
        ItemRecord record = markedRecord();
        Typed typed = acceptableTexts();
        textOf(typed, c.field) = c.text;
        const auto refusal = putTyped(record, typed);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, c.field);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the message begins with the expected text.
        EXPECT_EQ(refusal->message.rfind(c.message, 0), 0u) << refusal->message;
        // Nothing may be stored, not even the fields listed before the refused one: "Cookie"
        // precedes the cost, yet the name must keep its marks when the cost is "65536".
        EXPECT_EQ(record.bytes(), markedRecord().bytes());
    }
}

// Item names and PSI names are the same 25-byte game text.
TEST(Records, NamesAreCutAndFilteredAlike)
{
    struct Case {
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {"Cookie", "Cookie"},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", "ABCDEFGHIJKLMNOPQRSTUVWXY"}, // 30 characters cut to 25
        {"Bob's #1!", "Bob's #1!"},                                      // punctuation of the game's table
        {"Caf\u00e9 au lait", "Caf au lait"},                            // a character the game cannot show
        {"A\\x5b\\x00", "A\\x5B"},                                       // a trailing zero is padding
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ItemRecord record = markedRecord();
        // Set before the name, the type serves as a guard: byte 25 directly follows the name's
        // bytes 0 to 24, and a name written one byte too far would replace the 17.
        record.setType(17);
        record.setName(c.typed);
        EXPECT_EQ(record.name(), c.stored);
        // The name field ends where the type byte begins, whatever the length typed.
        EXPECT_EQ(record.type(), 17);
        // The cap of 25 keeps the loop within the name: for the 30-letter text it starts at 25 and
        // has nothing to check, while for "Cookie" it checks bytes 6 to 24.
        const std::size_t kept = std::min<std::size_t>(SplitGameText(c.typed).size(), 25);
        for (std::size_t k = kept; k < 25; ++k)
            EXPECT_EQ(record.bytes()[k], 0) << "byte " << k;

        // The same texts go through the PSI slot's own conversion and back. A slot is a full 25
        // bytes even for an empty name.
        const Bytes slot = PsiNameTable::slotBytes(c.typed);
        EXPECT_EQ(slot.size(), 25u);
        EXPECT_EQ(PsiNameTable::nameFromBytes(slot), c.stored);
    }
}

TEST(ItemRecord, ReadAndPatchStayInsideBytes0To37)
{
    Image image;
    // Item 12 lies at 0x155200 + 39 * 12 = 0x1553D4. Of the 39 bytes from there, the record holds
    // the first 38.
    const long r = ItemRecord::offset(12);
    const ItemRecord record = ItemRecord::read(12, image.reader());
    EXPECT_EQ(Bytes(record.bytes().begin(), record.bytes().end()), image.slice(r, 38));

    const ItemRecord changed = markedRecord();
    // The item number is given with the patch, so the same record could be written to another
    // item's place.
    const Patch patch = changed.patch(12);
    Image expected = image;
    expected.poke(r, Bytes(changed.bytes().begin(), changed.bytes().end()));
    // Byte 38 and everything around the record keep their bytes.
    EXPECT_EQ(image.patched(patch).bytes, expected.bytes);
    ASSERT_EQ(patch.runs().size(), 1u);
    EXPECT_EQ(patch.byteCount(), 38u);
}

TEST(ItemRecord, ItemZeroAndOutOfRangeAreNeverTouched)
{
    Image image;
    // Item 0 gets known bytes other than zero, so the empty record expected below cannot have come
    // from reading the image.
    image.poke(ItemRecord::kTableOffset, {0x71, 0x72, 0x73});
    EXPECT_EQ(ItemRecord::read(0, image.reader()).bytes(), ItemRecord::Bytes{});
    EXPECT_EQ(ItemRecord::read(254, image.reader()).bytes(), ItemRecord::Bytes{});
    // An item that may not be edited yields an empty patch, which writes nothing.
    for (const int item : {0, 254, -1})
        EXPECT_TRUE(markedRecord().patch(item).empty()) << item;
}

TEST(PsiNameTable, SlotsAndReading)
{
    EXPECT_EQ(PsiNameTable::slotOffset(0), 0x158F7AL);
    // Slot 16 is the last of 17: 0x158F7A + 16 * 25 + 24 = 0x159122 is the table's final byte.
    EXPECT_EQ(PsiNameTable::slotOffset(16) + PsiNameTable::kSlotSize - 1, 0x159122L);

    Image image;
    for (int p = 0; p < PsiNameTable::kSlotCount; ++p)
        image.poke(PsiNameTable::slotOffset(p), gameText("PSI " + std::to_string(p), 25));
    // Bytes without a character show as stand-ins and reading goes on after them.
    Bytes odd = {0x76, 0x99, 0x00, 0xA2, 0x95, 0xFF, 0x00, 0x71};
    // Padded to a whole slot with 17 more zeros. Those are dropped on reading, while the zeros
    // before the final 0x71 must appear as \x00 because a character follows them.
    odd.resize(25, 0);
    image.poke(PsiNameTable::slotOffset(3), odd);

    const PsiNameTable table = PsiNameTable::read(image.reader());
    EXPECT_EQ(table.names[0], "PSI 0");
    EXPECT_EQ(table.names[3], "Fi\\x00re\\xFF\\x00A");
    EXPECT_EQ(table.names[16], "PSI 16");
}

TEST(PsiNameTable, PatchIsTheWholeTableAsOneRun)
{
    Image image;
    for (int p = 0; p < PsiNameTable::kSlotCount; ++p)
        image.poke(PsiNameTable::slotOffset(p), gameText("Power" + std::to_string(p), 25));
    PsiNameTable table = PsiNameTable::read(image.reader());
    table.names[0] = "Zip";
    // 26 letters for a 25-byte slot. Were the Z written, it would land at 0x159123, just past the
    // table, and the comparison of the whole image would show it.
    table.names[16] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    const Patch patch = table.patch();
    ASSERT_EQ(patch.runs().size(), 1u);
    EXPECT_EQ(patch.runs()[0].offset, 0x158F7Au);
    // 17 slots of 25 bytes. Names nobody changed are written too, so they must turn back into
    // exactly the bytes they were read from.
    EXPECT_EQ(patch.runs()[0].bytes.size(), 425u);
    EXPECT_EQ(patch.runs()[0].bytes, table.bytes());

    // Every slot written whole: the changed ones, and the others as they were read.
    Image expected = image;
    expected.poke(PsiNameTable::slotOffset(0), gameText("Zip", 25));
    expected.poke(PsiNameTable::slotOffset(16), gameText("ABCDEFGHIJKLMNOPQRSTUVWXY", 25));
    const Image after = image.patched(patch);
    EXPECT_EQ(after.bytes, expected.bytes);
    // The slot held "Power0" before. The zero after "Zip" shows that the old name's remaining
    // letters were cleared.
    EXPECT_EQ(after.slice(PsiNameTable::kTableOffset, 4), (Bytes{0x8A, 0x99, 0xA0, 0x00}));
}

TEST(mdStore, OffsetsReadingAndPatches)
{
    // Stores are numbered from 0 and take 7 bytes each, one per slot: store 64 is at 0x1578B9 +
    // 448 = 0x157A79.
    EXPECT_EQ(mdStore::storeOffset(0), 0x1578B9L);
    EXPECT_EQ(mdStore::storeOffset(64), 0x157A79L);
    EXPECT_EQ(mdStore::storeOffset(64) + mdStore::kSlotCount - 1, 0x157A7FL);

    Image image;
    image.poke(0x157A79, {0, 1, 2, 226, 231, 254, 255});
    EXPECT_EQ(mdStore::readStore(64, image.reader()), (mdStore::Goods{0, 1, 2, 226, 231, 254, 255}));
    // A store number outside 0 to 64 reads as seven zeros and, further down, gives an empty patch,
    // so nothing beside the table is touched.
    EXPECT_EQ(mdStore::readStore(65, image.reader()), mdStore::Goods{});
    EXPECT_EQ(mdStore::readStore(-1, image.reader()), mdStore::Goods{});

    const Patch patch = mdStore::patch(64, {9, 8, 7, 6, 5, 4, 3});
    Image expected = image;
    expected.poke(0x157A79, {9, 8, 7, 6, 5, 4, 3});
    EXPECT_EQ(image.patched(patch).bytes, expected.bytes);
    ASSERT_EQ(patch.runs().size(), 1u);
    EXPECT_EQ(patch.byteCount(), 7u);
    EXPECT_TRUE(mdStore::patch(65, {1, 1, 1, 1, 1, 1, 1}).empty());
    EXPECT_TRUE(mdStore::patch(-1, {1, 1, 1, 1, 1, 1, 1}).empty());
}

TEST(mdStore, SlotsByIdAndRefusals)
{
    // Slots count from 1 in ids and messages, while the goods array counts from 0: slot 1 is
    // goods[0] and slot 7 is goods[6].
    for (int slot = 1; slot <= mdStore::kSlotCount; ++slot) {
        EXPECT_EQ(mdStore::slotId(slot), "slot_" + std::to_string(slot));
        EXPECT_EQ(mdStore::slotOfId(mdStore::slotId(slot)), slot);
    }
    // Only the exact spelling is an id: a leading zero, a capital or a number outside 1 to 7 gives
    // no slot.
    for (const char *id : {"slot_0", "slot_8", "slot", "slot_01", "Slot_1", ""})
        EXPECT_FALSE(mdStore::slotOfId(id)) << id;

    mdStore::Goods goods{1, 2, 3, 4, 5, 6, 7};
    // An empty result means the item was accepted. 0 and 255 are the two ends of what one byte can
    // hold.
    EXPECT_FALSE(mdStore::setSlot(goods, 1, 0));
    EXPECT_FALSE(mdStore::setSlot(goods, 7, 255));
    EXPECT_EQ(goods, (mdStore::Goods{0, 2, 3, 4, 5, 6, 255}));

    struct Case {
        int slot;
        int item;
    };
    for (const Case c : {Case{3, -1}, Case{3, 256}, Case{7, 1000}}) {
        const auto refusal = mdStore::setSlot(goods, c.slot, c.item);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, "slot_" + std::to_string(c.slot));
        EXPECT_EQ(refusal->message, "Slot " + std::to_string(c.slot) + ": choose an item from the list");
        EXPECT_EQ(goods, (mdStore::Goods{0, 2, 3, 4, 5, 6, 255}));
    }
    // A slot outside 1 to 7 is refused even with a valid item; otherwise slots 0 and 8 would index
    // before and past the array.
    EXPECT_TRUE(mdStore::setSlot(goods, 0, 1));
    EXPECT_TRUE(mdStore::setSlot(goods, 8, 1));
    EXPECT_EQ(goods, (mdStore::Goods{0, 2, 3, 4, 5, 6, 255}));
}

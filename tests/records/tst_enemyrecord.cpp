// The enemy record's rules without a window or a file: bytes in from an image in memory,
// fields and patches out, typed text refused with the field's id, and the argument-kind
// table.
#include "lists/LabelLists.h"
#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/RecordRules.h"
#include "records/patches/EditRegions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using EnemyRecord::Bytes;
namespace Offset = EnemyRecord::Offset;

namespace
{

// A byte no accepted input below produces, so every byte a patch writes shows as changed.
constexpr std::uint8_t kMarker = 0xEE;

// The table holds 230 records of 94 bytes, numbers 0 to 229. Record 229 starts at 0x1597E7 + 94 *
// 229 = 0x15EBFD and ends at 0x15EC5A. The tests take these numbers as their own yardstick, so a
// changed base in the record code shows up as a mismatch here.
constexpr long kEnemyTable = 0x1597E7; // record k at 0x1597E7 + 94 k
// Item 1 starts at 0x155200 + 39 and item 253 at 0x155200 + 39 * 253 = 0x15788B, well below the
// enemy table, so names put for items never overlap the records.
constexpr long kItemTable = 0x155200;  // item i at 0x155200 + 39 i, its name first

// Starting from the marker rather than from zeros lets a test tell a byte that was written as 0
// from a byte that was not written at all.
Bytes marked()
{
    Bytes bytes;
    bytes.fill(kMarker);
    return bytes;
}

// An image in memory that reads as the file would, and counts nothing else.
struct Image {
    // The size has to reach past 0x15EC5A, the last byte of the enemy table, so that every record
    // can be read from it.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x160000, 0);

    Image()
    {
        // k * 7 alone repeats every 256 bytes; adding k >> 8 moves each page on by one, so a read
        // from the right place in the wrong page differs too. Offset 0 holds 0, and offset 256
        // holds 1.
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<std::uint8_t>(k * 7 + (k >> 8));
    }
    // The function returned keeps a pointer to this image, not a copy of its bytes. The image must
    // outlive it, and bytes changed later are seen by it. An offset outside the image reads as 0.
    ByteReader reader() const
    {
        return [this](long offset) {
            return offset >= 0 && offset < long(bytes.size()) ? bytes[std::size_t(offset)] : std::uint8_t(0);
        };
    }
    // Game text is ASCII moved up by 0x30; a zero byte is no character.
    void putText(long offset, const std::string &text, int length)
    {
        // Exactly length bytes are written: text beyond them is cut and the rest is filled with
        // zeros, which wipes the image's pattern from the field. 'S' is 0x53 and is stored as
        // 0x83. The whole field must lie inside the image, as nothing checks it.
        for (int k = 0; k < length; ++k)
            bytes[std::size_t(offset + k)] =
                k < int(text.size()) ? std::uint8_t(text[std::size_t(k)] + 0x30) : 0;
    }
};

// A copy of count bytes from offset, as a vector so that a failed comparison prints the bytes.
// offset + count must not pass the end of the record.
std::vector<std::uint8_t> slice(const Bytes &record, int offset, int count)
{
    return std::vector<std::uint8_t>(record.begin() + offset, record.begin() + offset + count);
}

// What a tab's controls hand the record rules, field by field: a typed text, a value chosen
// (a list's stored value, a check box's 0 or 1) or the stored value kept.
using Inputs = std::vector<std::pair<std::string, FieldInput>>;

// An accepted value for each field of the Stats tab. The name has 25 characters and fills its
// field to the last byte, and the wider numbers are made of differing bytes, so a swapped or
// missing byte shows. Tests change one entry with with() and keep the rest valid.
Inputs statsInput()
{
    return {
        {"the", FieldInput::chosen(1)},           {"name", FieldInput::typed("Abcdefghijklmnopqrstuvwxy")},
        {"hp", FieldInput::typed("4660")},        // 0x1234
        {"pp", FieldInput::typed("22136")},       // 0x5678
        {"exp", FieldInput::typed("2596069104")}, // 0x9ABCDEF0
        {"money", FieldInput::typed("258")},      // 0x0102
        {"speed", FieldInput::typed("1")},        {"offense", FieldInput::typed("2")},
        {"defense", FieldInput::typed("3")},      {"status", FieldInput::typed("4")},
        {"level", FieldInput::typed("5")},        {"guts", FieldInput::typed("6")},
        {"luck", FieldInput::typed("7")},         {"miss_rate", FieldInput::typed("8")},
        {"item", FieldInput::chosen(5)},          {"item_freq", FieldInput::chosen(3)},
        {"type", FieldInput::chosen(2)}};
}

// An argument is the byte it stores: its row + 1, 0 for none.
Inputs actionsInput()
{
    // The final action is 300, or 0x012C, so both bytes of its word are nonzero, and the two
    // addresses have three differing bytes each. Values here must go on avoiding 0xEE in any
    // stored byte, or the written-bytes test would count that byte as untouched.
    return {{"action_1", FieldInput::chosen(1)},         {"action_2", FieldInput::chosen(2)},
            {"action_3", FieldInput::chosen(3)},         {"action_4", FieldInput::chosen(4)},
            {"final_action", FieldInput::chosen(300)},   {"argument_1", FieldInput::chosen(1)},
            {"argument_2", FieldInput::chosen(2)},       {"argument_3", FieldInput::chosen(3)},
            {"argument_4", FieldInput::chosen(4)},       {"order", FieldInput::chosen(2)},
            {"start_text", FieldInput::typed("123456")}, {"death_text", FieldInput::typed("ABCDEF")},
            {"max_call", FieldInput::typed("9")}};
}

Inputs gfxInput()
{
    // 0x0105 puts different values in the two bytes of the picture's word, while the other fields
    // get small values that differ from each other, so two fields stored in each other's place
    // would show.
    return {{"outside_pic", FieldInput::chosen(0x0105)}, {"battle_sprite", FieldInput::chosen(7)},
            {"movement", FieldInput::typed("8")},        {"palette", FieldInput::typed("9")},
            {"death_sound", FieldInput::chosen(1)},      {"music", FieldInput::chosen(10)}};
}

Inputs dataInput()
{
    // The ids come from the field table, so a field added to the Data tab is filled in without a
    // change here, provided it accepts a typed 1.
    Inputs inputs;
    for (const RecordField *field : EnemyRecord::fieldsOf(EnemyRecord::Tab::Data))
        inputs.emplace_back(field->id, FieldInput::typed("1"));
    return inputs;
}

// One input replaced.
Inputs with(Inputs inputs, const std::string &id, FieldInput input)
{
    // The list comes in by value, so the caller's stays as it was, and the order of the entries is
    // kept. An id that is not in the list changes nothing and gives no sign of it, so a misspelt
    // id tests the unchanged inputs.
    for (auto &[field, value] : inputs) {
        if (field == id)
            value = input;
    }
    return inputs;
}

// Nothing returned means the inputs were accepted and written into the record; a refusal carries
// the field's id and a message. Hence ASSERT_FALSE(put(...)) in the tests reads as "was accepted".
// All entries go over in one call, since a refusal of one must hold back the others too.
std::optional<Refusal> put(Bytes &record, const Inputs &inputs)
{
    std::vector<RecordRules::Entry> entries;
    // The id must be one the table knows: fieldOf gives a null pointer for any other.
    for (const auto &[id, input] : inputs)
        entries.push_back({EnemyRecord::fieldOf(id), input});
    return RecordRules::put(entries, record.data());
}

// Both ends are included: span(45, 47) is the three bytes 45, 46 and 47, and span(27, 27) is one
// byte.
std::set<int> span(int first, int last)
{
    std::set<int> offsets;
    for (int k = first; k <= last; ++k)
        offsets.insert(k);
    return offsets;
}

// The union of two sets of offsets; a byte named twice counts once, so an overlap between two
// spans does not show in the result.
std::set<int> operator+(std::set<int> a, const std::set<int> &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The bytes each tab shows and writes, stated from the record's layout.
std::set<int> ownBytes(EnemyRecord::Tab tab)
{
    // These numbers are written out rather than taken from the field table, so the test can check
    // the table against them. The four sets share no byte and leave out just bytes 48 and 52,
    // which belong to no tab.
    switch (tab) {
    case EnemyRecord::Tab::Stats:
        return span(0, 25) + span(27, 27) + span(33, 42) + span(54, 54) + span(56, 59) + span(60, 62) +
               span(68, 68) + span(87, 89);
    case EnemyRecord::Tab::Actions:
        return span(45, 47) + span(49, 51) + span(69, 83) + span(92, 92);
    case EnemyRecord::Tab::Gfx:
        // The battle sprite and the movement (the game's event script) are 16-bit words.
        return span(28, 29) + span(30, 31) + span(43, 44) + span(53, 53) + span(55, 55) + span(90, 90);
    // Data leaves the switch and gets its set from the return below it, so every path through the
    // function ends in a return.
    case EnemyRecord::Tab::Data:
        break;
    }
    return span(26, 26) + span(32, 32) + span(63, 67) + span(84, 86) + span(91, 91) + span(93, 93);
}

std::optional<Refusal> patchTab(EnemyRecord::Tab tab, Bytes &record)
{
    // Pairs each tab with its full set of accepted inputs, so a caller going through the tabs
    // expects no refusal.
    switch (tab) {
    case EnemyRecord::Tab::Stats:
        return put(record, statsInput());
    case EnemyRecord::Tab::Actions:
        return put(record, actionsInput());
    case EnemyRecord::Tab::Gfx:
        return put(record, gfxInput());
    case EnemyRecord::Tab::Data:
        break;
    }
    return put(record, dataInput());
}

} // namespace

TEST(ArgumentKinds, FollowTheActionList)
{
    using namespace ArgumentKinds;
    struct Range {
        // Both ends belong to the range, so the next range has to start at last + 1.
        int first, last;
        Kind kind;
        const char *firstLabel, *lastLabel;
    };
    // The game's table as its actions are named, the kind-0 ranges included, so that a
    // range that is off by one shows as a label that does not match.
    const Range ranges[] = {
        {0, 9, Actions, "No effect", "*Unknown"},
        {10, 61, PsiActions, "PSI Special 1", "PSI Teleport 2"},
        {62, 63, Enemies, "Call for help", "Sow seeds"},
        {64, 139, Actions, "Explode", "Restores HP"},
        {140, 140, Items, "Hand-Aid", "Hand-Aid"},
        {141, 158, Actions, "Eat", "Luck up 1"},
        {159, 200, Items, "Counter-PSI unit", "Bicycle"},
        {201, 244, Actions, "Emit glorious light", "Poo's special event"},
        {245, 245, Enemies, "Enemy Extender", "Enemy Extender"},
        {246, 246, Actions, "*Weapon", "*Weapon"},
        {247, 247, Items, "Neutralizer", "Neutralizer"},
        {248, 257, Actions, "*Unknown", "Wolf down \\Fly Honey\\"},
        {258, 259, Items, "Sound stone", "Exit mouse"},
        {260, 267, Actions, "Pokey-related text", "Scratch head"},
        {268, 272, Items, "Snake", "Video Relaxant"},
        {273, 280, Actions, "Discharge a stinky gas", "Mirror command"},
        {281, 289, Items, "Suporma", "Letter from kids"},
        {290, 309, Actions, "Give off rainbow of colors", "2 random Giygas quotes"},
        {310, 311, Items, "Bazooka", "Heavy Bazooka"},
        {312, 318, Actions, "<name>", "You can't use the"},
    };
    const Table table = BuildArgKinds();
    const auto &labels = actionLabels();
    // The labels are indexed by action number below, so a list of another length has to stop the
    // test before that.
    ASSERT_EQ(int(labels.size()), kActionCount);
    int next = 0;
    for (const Range &range : ranges) {
        // After {0, 9} the next range must start at 10. A gap or an overlap ends the test here,
        // since the later checks would then be made against misplaced ranges.
        ASSERT_EQ(range.first, next); // the ranges cover every action once
        EXPECT_EQ(labels[std::size_t(range.first)], range.firstLabel);
        EXPECT_EQ(labels[std::size_t(range.last)], range.lastLabel);
        for (int action = range.first; action <= range.last; ++action)
            EXPECT_EQ(table[std::size_t(action)], range.kind) << "action " << action;
        next = range.last + 1;
    }
    // The last range ends at 318, so next is 319 here; this catches actions added to the list
    // behind the last range.
    EXPECT_EQ(next, kActionCount);
}

TEST(ArgumentKinds, AnUnlistedActionTakesTheWholeList)
{
    const auto table = ArgumentKinds::BuildArgKinds();
    // Action 62 lies inside the table and has a kind other than Actions, which shows that the
    // answers below come from the number being out of range and not from kindOf giving Actions to
    // everything.
    EXPECT_EQ(ArgumentKinds::kindOf(table, 62), ArgumentKinds::Enemies);
    // 319 is the first number past the table, and 65535 is the largest a record's two-byte action
    // can hold. A stored record can carry such numbers, so the lookup must not index the table
    // with them.
    EXPECT_EQ(ArgumentKinds::kindOf(table, 319), ArgumentKinds::Actions);
    EXPECT_EQ(ArgumentKinds::kindOf(table, 65535), ArgumentKinds::Actions);
    EXPECT_EQ(ArgumentKinds::kindOf(table, -1), ArgumentKinds::Actions);
}

TEST(EnemyRecord, RecordsAreReadFromTheirOffsets)
{
    const Image image;
    EXPECT_EQ(EnemyRecord::offsetOf(0), kEnemyTable);
    EXPECT_EQ(EnemyRecord::offsetOf(229), 0x15EBFDL);
    EXPECT_EQ(EnemyRecord::offsetOf(229) + EnemyRecord::kSize - 1, 0x15EC5AL);
    // The first record, one near it and the last one: a wrong base would show at 0, and a wrong
    // record size at 3 and 229.
    for (int k : {0, 3, 229}) {
        const Bytes record = EnemyRecord::read(k, image.reader());
        const auto at = image.bytes.begin() + kEnemyTable + 94 * k;
        EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()),
                  std::vector<std::uint8_t>(at, at + 94))
            << "record " << k;
    }
    // Numbers outside the table read nothing.
    for (int k : {-1, 230})
        EXPECT_EQ(EnemyRecord::read(k, image.reader()), Bytes{}) << k;
}

TEST(EnemyRecord, SelectorRowsAndItemNames)
{
    // Names start at byte 1 of a record and are 25 bytes long. "A" is followed by zeros, then a
    // 'B' is set at byte 3, which leaves a single zero between the two letters. That zero is shown
    // as the four characters \x00, while the zeros after the last letter are dropped.
    Image image;
    // A zero byte inside the name shows as its stand-in, and the name goes on after it.
    image.putText(kEnemyTable + 94 * 12 + 1, "A", 25);
    image.bytes[std::size_t(kEnemyTable + 94 * 12 + 3)] = 'B' + 0x30;
    image.putText(kEnemyTable + 1, "Slime", 25);
    // This name fills all 25 bytes with no zero to end it, so reading has to stop by length. A 'q'
    // in byte 26 would appear in the row if it ran on.
    image.putText(kEnemyTable + 94 * 229 + 1, std::string(25, 'z'), 25);
    image.bytes[std::size_t(kEnemyTable + 94 * 229 + 26)] = 'q' + 0x30; // byte 26 is not the name's
    const auto rows = EnemyRecord::readSelectorRows(image.reader());
    ASSERT_EQ(rows.size(), 230u);
    EXPECT_EQ(rows[0], "000: Slime");
    EXPECT_EQ(rows[12], "012: A\\x00B");
    EXPECT_EQ(rows[229], "229: " + std::string(25, 'z'));
    EXPECT_EQ(EnemyRecord::readName(12, image.reader()), "A\\x00B");
    EXPECT_EQ(EnemyRecord::name(EnemyRecord::read(0, image.reader())), "Slime");
    EXPECT_EQ(EnemyRecord::selectorRow(7, "Slug"), "007: Slug");

    // The list starts with item 1, not item 0: the name put at 39 bytes past the table's start
    // comes out first, and item 253 comes out last, so entry i is item i + 1.
    image.putText(kItemTable + 39, "Cracked bat", 25);
    image.putText(kItemTable + 39 * 253, "Last", 25);
    const auto items = EnemyRecord::readItemNames(image.reader());
    ASSERT_EQ(items.size(), 253u);
    EXPECT_EQ(items.front(), "Cracked bat");
    EXPECT_EQ(items.back(), "Last");
}

TEST(EnemyRecord, DumpIsTwoDigitsAndASpacePerByte)
{
    Bytes record{};
    // 37 is odd, so the 94 values are all different before the first three are set; a byte printed
    // in the wrong place is then noticed. The three set by hand cover a leading zero and an
    // upper-case digit.
    for (std::size_t k = 0; k < record.size(); ++k)
        record[k] = static_cast<std::uint8_t>(k * 37 + 11);
    record[0] = 0x00;
    record[1] = 0x71;
    record[2] = 0x5E;
    const std::string dump = EnemyRecord::dump(record);
    // 94 bytes at three characters each make 282, so the last byte is followed by a space as well.
    ASSERT_EQ(dump.size(), 282u);
    EXPECT_EQ(dump.substr(0, 9), "00 71 5E ");
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < record.size(); ++k) {
        // The high four bits give the first digit and the low four the second: 0x5E is "5E".
        const std::string expected{digits[record[k] >> 4], digits[record[k] & 15], ' '};
        EXPECT_EQ(dump.substr(3 * k, 3), expected) << "byte " << k;
    }
}

// Case and surrounding spaces do not matter, but the whole name must be there: a longer word, a
// beginning of one, an empty text and the row's number all find nothing. value_or(-1) turns
// "nothing" into a row the table of cases can state.
TEST(EnemyRecord, TypedTypeNamesARow)
{
    const struct {
        const char *text;
        int row;
    } cases[] = {
        {"Normal", 0}, {" insECT ", 1}, {"Metal", 2}, {"Metallic", -1}, {"Met", -1}, {"", -1}, {"2", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnemyRecord::typeRow(c.text).value_or(-1), c.row) << '"' << c.text << '"';
}

TEST(EnemyRecord, NumbersAreStoredLowByteFirst)
{
    const struct {
        const char *name;
        const char *id;
        const char *text;
        int offset;
        // The number of bytes listed is also the width checked, so the high bytes have to be
        // listed even when they are 0. 10000 is 0x2710 and is stored as 10 27; 70000 is 0x00011170
        // and is stored as 70 11 01 00.
        std::vector<std::uint8_t> stored;
    } cases[] = {
        {"HP 10000", "hp", "10000", 33, {0x10, 0x27}},
        {"HP 65535", "hp", "65535", 33, {0xFF, 0xFF}},
        {"PP 261", "pp", "261", 35, {0x05, 0x01}},
        {"Money 0", "money", "0", 41, {0x00, 0x00}},
        {"Exp 4660", "exp", "4660", 37, {0x34, 0x12, 0x00, 0x00}},
        {"Exp 70000", "exp", "70000", 37, {0x70, 0x11, 0x01, 0x00}},
        // From 2^31 on, a signed path would lose the value.
        {"Exp 2^31", "exp", "2147483648", 37, {0x00, 0x00, 0x00, 0x80}},
        {"Exp max", "exp", "4294967295", 37, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Level 255", "level", "255", 54, {0xFF}},
        // Offense and defense are words: the high byte is written too, so 100 is 100.
        {"Offense 300", "offense", "300", 56, {0x2C, 0x01}},
        {"Offense 65535", "offense", "65535", 56, {0xFF, 0xFF}},
        {"Defense 100", "defense", "100", 58, {0x64, 0x00}},
        {"Defense 274", "defense", "274", 58, {0x12, 0x01}},
    };
    for (const auto &c : cases) {
        Bytes record = marked();
        // Only one field differs from the accepted inputs, so a refusal here can only be about the
        // value under test.
        ASSERT_FALSE(put(record, with(statsInput(), c.id, FieldInput::typed(c.text)))) << c.name;
        EXPECT_EQ(slice(record, c.offset, int(c.stored.size())), c.stored) << c.name;
    }
}

TEST(EnemyRecord, OffenseAndDefenseReadAsWords)
{
    Bytes record = marked();
    // The second byte counts 256s: 0x05 + 1 * 256 = 261 for offense, and 0x2C + 1 * 256 = 300 for
    // defense.
    record[56] = 0x05;
    record[57] = 0x01;
    record[58] = 0x2C;
    record[59] = 0x01;
    EXPECT_EQ(EnemyRecord::word(record, Offset::Offense), 261);
    EXPECT_EQ(EnemyRecord::word(record, Offset::Defense), 300);
    // A defense of 300 applied as shown stays 300; with a high byte of 0 the low byte alone
    // is the value, as before.
    Inputs in =
        with(with(statsInput(), "offense", FieldInput::typed("261")), "defense", FieldInput::typed("300"));
    ASSERT_FALSE(put(record, in));
    EXPECT_EQ(slice(record, 56, 4), (std::vector<std::uint8_t>{0x05, 0x01, 0x2C, 0x01}));
    in = with(in, "defense", FieldInput::typed("44"));
    // The same record is used again on purpose. Its byte 59 still holds the 0x01 of 300, and if
    // only the low byte were written, 44 would read back as 300.
    ASSERT_FALSE(put(record, in));
    EXPECT_EQ(slice(record, 58, 2), (std::vector<std::uint8_t>{0x2C, 0x00}));
}

TEST(EnemyRecord, EachTabWritesOnlyItsOwnBytes)
{
    for (const auto tab : {EnemyRecord::Tab::Stats, EnemyRecord::Tab::Actions, EnemyRecord::Tab::Gfx,
                           EnemyRecord::Tab::Data}) {
        const std::set<int> own = ownBytes(tab);
        Bytes record = marked();
        ASSERT_FALSE(patchTab(tab, record));
        std::set<int> written;
        // The sets are compared as a whole, so a byte of the tab left unwritten fails just as a
        // byte written outside it does.
        for (int k = 0; k < EnemyRecord::kSize; ++k) {
            if (record[std::size_t(k)] != kMarker)
                written.insert(k);
        }
        EXPECT_EQ(written, own) << int(tab);

        // The field table the window refreshes by says the same.
        std::set<int> listed;
        // A field covers offset to offset + width - 1, so defense, at 58 with width 2, adds 58 and
        // 59. A width wrong in the table shows here even where the bytes written are right.
        for (const RecordField *field : EnemyRecord::fieldsOf(tab))
            listed = listed + span(field->offset, field->offset + field->width - 1);
        EXPECT_EQ(listed, own) << int(tab);
    }

    Bytes record = marked();
    ASSERT_FALSE(put(record, actionsInput()));
    // From byte 70 on come four action words, the final action's word (300 as 2C 01) and the four
    // one-byte arguments, 14 bytes in all. The set comparison above would miss two of these stored
    // in each other's place; this does not.
    EXPECT_EQ(slice(record, 70, 14),
              (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0, 4, 0, 0x2C, 1, 1, 2, 3, 4}));
    EXPECT_EQ(record[Offset::Order], 2);
    EXPECT_EQ(record[Offset::MaxCall], 9);
    record = marked();
    ASSERT_FALSE(put(record, gfxInput()));
    EXPECT_EQ(slice(record, 30, 2), (std::vector<std::uint8_t>{0x05, 0x01}));
    EXPECT_EQ(record[Offset::BattleSprite], 7);
    EXPECT_EQ(record[Offset::Movement], 8);
    EXPECT_EQ(record[Offset::Palette], 9);
    EXPECT_EQ(record[Offset::DeathSound], 1);
    EXPECT_EQ(record[Offset::Music], 10);
    record = marked();
    ASSERT_FALSE(put(record, statsInput()));
    // Bytes 57 and 59 are the high bytes of offense and defense; they are listed so that the 0 of
    // a small value is seen to replace the marker.
    const std::vector<std::uint8_t> stats = {record[Offset::Speed],
                                             record[Offset::Offense],
                                             record[57],
                                             record[Offset::Defense],
                                             record[59],
                                             record[Offset::Status],
                                             record[Offset::Level],
                                             record[Offset::Guts],
                                             record[Offset::Luck],
                                             record[Offset::Miss],
                                             record[Offset::Item],
                                             record[Offset::ItemFreq],
                                             record[Offset::Type],
                                             record[Offset::The]};
    EXPECT_EQ(stats, (std::vector<std::uint8_t>{1, 2, 0, 3, 0, 4, 5, 6, 7, 8, 5, 3, 2, 1}));
}

TEST(EnemyRecord, DiffersOnlyOnTheTabThatShowsAByte)
{
    // Several cases are the high byte of a word (29, 31, 44, 57, 59), which a comparison by first
    // bytes alone would miss. Byte 48 belongs to no tab, so a change there is reported by none.
    const struct {
        int offset;
        bool stats, actions, gfx, data;
    } cases[] = {
        {26, false, false, false, true}, {57, true, false, false, false}, {59, true, false, false, false},
        {31, false, false, true, false}, {32, false, false, false, true}, {83, false, true, false, false},
        {1, true, false, false, false},  {92, false, true, false, false}, {29, false, false, true, false},
        {44, false, false, true, false}, {85, false, false, false, true}, {48, false, false, false, false},
    };
    const Bytes a = marked();
    for (const auto &c : cases) {
        Bytes b = a;
        // Flipping the lowest bit always changes the byte, here from 0xEE to 0xEF, and exactly one
        // byte differs between the two records.
        b[std::size_t(c.offset)] ^= 1;
        EXPECT_EQ(EnemyRecord::differsOn(EnemyRecord::Tab::Stats, a, b), c.stats) << c.offset;
        EXPECT_EQ(EnemyRecord::differsOn(EnemyRecord::Tab::Actions, a, b), c.actions) << c.offset;
        EXPECT_EQ(EnemyRecord::differsOn(EnemyRecord::Tab::Gfx, a, b), c.gfx) << c.offset;
        EXPECT_EQ(EnemyRecord::differsOn(EnemyRecord::Tab::Data, a, b), c.data) << c.offset;
    }
}

// Each character is stored as its ASCII code plus 0x30: 'S' 0x53 becomes 0x83. A typed \x and two
// hex digits is stored as that one byte, the same form in which a zero inside a name is shown, so
// a name read and typed back keeps it.
TEST(EnemyRecord, NameFillsTheFieldWithZeros)
{
    const struct {
        std::string name;
        std::vector<std::uint8_t> field; // its first bytes; zeros follow
    } cases[] = {
        {"Slime", {0x83, 0x9C, 0x99, 0x9D, 0x95}},
        {"A!b", {0x71, 0x51, 0x92}},
        {"A\u00e9b", {0x71, 0x92}}, // no game byte for "é": left out
        {"A\\x00b\\xff", {0x71, 0x00, 0x92, 0xFF}},
        {"", {}},
    };
    for (const auto &c : cases) {
        Bytes record = marked();
        ASSERT_FALSE(put(record, with(statsInput(), "name", FieldInput::typed(c.name))));
        std::vector<std::uint8_t> field = c.field;
        // Extends the listed bytes with zeros to the full 25, so leftovers of a longer earlier
        // name would fail the comparison.
        field.resize(25, 0);
        EXPECT_EQ(slice(record, 1, 25), field) << c.name;
        EXPECT_EQ(record[26], kMarker);
    }
    // A name longer than the field is refused, not cut.
    Bytes record = marked();
    const auto refusal = put(record, with(statsInput(), "name", FieldInput::typed(std::string(30, 'z'))));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->field, "name");
    // The other Stats inputs are valid, yet none of them may be written either.
    EXPECT_EQ(record, marked());
}

// A kept value stands for a stored one the controls cannot offer as a choice or that was not
// changed; the rules must pass over its bytes without refusing and without writing a default.
TEST(EnemyRecord, KeptValuesAreLeftAsStored)
{
    Inputs stats = statsInput();
    for (const char *id : {"the", "item", "item_freq", "type"})
        stats = with(stats, id, FieldInput::kept());
    Inputs actions = actionsInput();
    for (const char *id : {"action_1", "action_2", "action_3", "action_4", "argument_1", "argument_2",
                           "argument_3", "argument_4", "final_action", "order"})
        actions = with(actions, id, FieldInput::kept());
    Inputs gfx = gfxInput();
    for (const char *id : {"outside_pic", "battle_sprite", "death_sound", "music"})
        gfx = with(gfx, id, FieldInput::kept());

    Bytes record = marked();
    // The three tabs go into one record in turn. They share no byte, so a later one cannot hide
    // what an earlier one did.
    ASSERT_FALSE(put(record, stats));
    ASSERT_FALSE(put(record, actions));
    ASSERT_FALSE(put(record, gfx));
    for (int k :
         {0, 27, 87, 88, 28, 30, 31, 55, 90, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83})
        EXPECT_EQ(record[std::size_t(k)], kMarker) << "byte " << k;
    // The typed fields beside them were still written.
    EXPECT_EQ(record[Offset::HP], 0x34);
    EXPECT_EQ(record[Offset::MaxCall], 9);
    EXPECT_EQ(record[Offset::Movement], 8);
}

TEST(EnemyRecord, AddressesAreSixHexDigits)
{
    Bytes record = marked();
    // The digits are shown from the last byte to the first: 05 0A C7 reads "C70A05". Typing goes
    // the other way, so "EF1234" is stored as 34 12 EF.
    record[45] = 0x05;
    record[46] = 0x0A;
    record[47] = 0xC7;
    EXPECT_EQ(EnemyRecord::address(record, Offset::StartText), "C70A05");

    const Inputs in = with(with(actionsInput(), "start_text", FieldInput::typed("EF1234")), "death_text",
                           FieldInput::typed("c70a05")); // either case
    ASSERT_FALSE(put(record, in));
    EXPECT_EQ(slice(record, 45, 3), (std::vector<std::uint8_t>{0x34, 0x12, 0xEF}));
    EXPECT_EQ(slice(record, 49, 3), (std::vector<std::uint8_t>{0x05, 0x0A, 0xC7}));
}

// Every field a tab refuses, in the record rules' words: the refusal names the field's id,
// which lies on the tab, and the buffer stays as it was.
TEST(EnemyRecord, RefusalsNameTheFieldAndLeaveTheRecord)
{
    // A message is the field's label, a colon and one of these reasons. The label is not always
    // the id: the field "luck" is labelled "IQ", while the id "iq" is a separate field of the Data
    // tab.
    const std::string to65535 = "enter a whole number from 0 to 65535";
    const std::string to255 = "enter a whole number from 0 to 255";
    const std::string rows = "choose one of the rows of the list";
    const std::string hex = "enter six hexadecimal digits, such as C70A05";
    struct Case {
        const char *id;
        EnemyRecord::Tab tab;
        FieldInput input;
        std::string message;
    };
    using Tab = EnemyRecord::Tab;
    const auto typed = [](const char *text) { return FieldInput::typed(text); };
    const auto chosen = [](std::int64_t value) { return FieldInput::chosen(value); };
    // Most numbers are the first past what the field can hold, such as 256 for one byte, 65536 for
    // two and 4294967296 for four. The others are negative, empty or not a whole number, or an
    // address with five digits or a letter beyond F.
    const Case cases[] = {
        {"hp", Tab::Stats, typed("65536"), "HP: " + to65535},
        {"hp", Tab::Stats, typed(""), "HP: " + to65535},
        {"pp", Tab::Stats, typed("12a"), "PP: " + to65535},
        {"exp", Tab::Stats, typed("4294967296"), "Exp: enter a whole number from 0 to 4294967295"},
        {"money", Tab::Stats, typed("-1"), "Money: " + to65535},
        {"speed", Tab::Stats, typed("256"), "Speed: " + to255},
        {"offense", Tab::Stats, typed("65536"), "Offense: " + to65535},
        {"defense", Tab::Stats, typed("x"), "Defense: " + to65535},
        {"status", Tab::Stats, typed("256"), "Status: " + to255},
        {"level", Tab::Stats, typed("2.5"), "Level: " + to255},
        {"guts", Tab::Stats, typed("-5"), "Guts: " + to255},
        {"luck", Tab::Stats, typed("256"), "IQ: " + to255},
        {"item", Tab::Stats, chosen(256), "Item: " + rows},
        {"item_freq", Tab::Stats, chosen(-1), "Item Freq: " + rows},
        {"miss_rate", Tab::Stats, typed("300"), "Miss Rate: " + to255},
        {"type", Tab::Stats, chosen(-1), "Type: choose Normal, Insect or Metal"},
        {"the", Tab::Stats, chosen(2), "'The' Flag: tick or clear the box"},
        {"action_3", Tab::Actions, chosen(65536), "Action 3: " + rows},
        // The 256th row of a long list: the argument is one byte.
        {"argument_2", Tab::Actions, chosen(256),
         "Argument 2: choose one of the first 255 rows; the argument is one byte and cannot hold row 256"},
        {"order", Tab::Actions, chosen(-1), "Order: " + rows},
        {"final_action", Tab::Actions, chosen(-3), "Final Action: " + rows},
        {"start_text", Tab::Actions, typed("C70A0"), "Start Text: " + hex},
        {"death_text", Tab::Actions, typed("C70A0G"), "Death Text: " + hex},
        {"max_call", Tab::Actions, typed("256"), "Max Call: " + to255},
        {"outside_pic", Tab::Gfx, chosen(65536), "Outside Pic: " + rows},
        {"movement", Tab::Gfx, typed("65536"), "Movement: " + to65535},
        {"battle_sprite", Tab::Gfx, chosen(65536), "Battle Sprite: " + rows},
        {"palette", Tab::Gfx, typed("abc"), "Palette: " + to255},
        {"death_sound", Tab::Gfx, chosen(-1), "Death Sound: " + rows},
        {"music", Tab::Gfx, chosen(300), "Music: " + rows},
    };
    for (const Case &c : cases) {
        Bytes record = marked();
        // The last arm stands for Gfx, as no case is on the Data tab. A Data case would need an
        // arm of its own: with() would not find its id in the Gfx inputs, nothing would be refused
        // and the assertion below would fail.
        const Inputs inputs = c.tab == Tab::Stats     ? statsInput()
                              : c.tab == Tab::Actions ? actionsInput()
                                                      : gfxInput();
        const auto refusal = put(record, with(inputs, c.id, c.input));
        ASSERT_TRUE(refusal) << c.id;
        EXPECT_EQ(refusal->field, c.id);
        EXPECT_EQ(refusal->message, c.message);
        // "music" is last in its inputs and everything before it is valid, so this case fails if
        // fields are written one by one as they are accepted.
        EXPECT_EQ(record, marked()) << c.id;
        const RecordField *field = EnemyRecord::fieldOf(refusal->field);
        ASSERT_NE(field, nullptr) << c.id;
        EXPECT_EQ(field->group, int(c.tab)) << c.id;
    }
}

TEST(EnemyRecord, FieldIdsAreTheTableColumns)
{
    // The comparison takes in the order as well as the names: adding, renaming or moving a field
    // in the table means changing this list too.
    const std::vector<std::string> expected = {
        "the", "name", "hp", "pp", "exp", "money", "speed", "offense", "defense", "status", "level", "guts",
        "luck", "item", "item_freq", "miss_rate", "type", "action_1", "action_2", "action_3", "action_4",
        "argument_1", "argument_2", "argument_3", "argument_4", "final_action", "order", "start_text",
        "death_text", "max_call", "outside_pic", "movement", "battle_sprite", "palette", "death_sound",
        "music",
        // The fields only the Data tab shows, named as the game names them.
        "gender", "run_flag", "fire_vulnerability", "freeze_vulnerability", "flash_vulnerability",
        "paralysis_vulnerability", "hypnosis_brainshock_vulnerability", "final_action_arg", "iq", "boss",
        "row", "mirror_success"};
    std::vector<std::string> ids;
    for (const RecordField &field : EnemyRecord::kFields)
        ids.push_back(field.id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(EnemyRecord::fieldOf("defense")->offset, 58);
    EXPECT_EQ(EnemyRecord::fieldOf("defense")->width, 2);
    // An unknown id gives a null pointer and no error, so code that takes ids from elsewhere has
    // to test the result before using it.
    EXPECT_EQ(EnemyRecord::fieldOf("txtDefense"), nullptr);
}

TEST(EnemyRecord, PatchIsTheWholeRecordInTheEnemyTable)
{
    Bytes record{};
    // The bytes run from 1 to 94, all different and none zero, so a shifted or shortened run
    // cannot match.
    for (std::size_t k = 0; k < record.size(); ++k)
        record[k] = std::uint8_t(k + 1);
    for (int k : {0, 12, 229}) {
        const Patch patch = EnemyRecord::patch(k, record);
        // One run means the record is written as a single block, not as separate changed bytes. It
        // is asserted because the next lines use runs()[0].
        ASSERT_EQ(patch.runs().size(), 1u);
        EXPECT_EQ(patch.runs()[0].offset, std::uint32_t(kEnemyTable + 94 * k));
        EXPECT_EQ(patch.runs()[0].bytes, std::vector<std::uint8_t>(record.begin(), record.end()));
        // A false result means the region check has no objection, so whole records at both ends of
        // the table are within what may be edited.
        EXPECT_FALSE(EditRegions::check(patch)) << k;
    }
    // Numbers just outside 0 to 229 give a patch with nothing in it, in step with read(), which
    // gives zeros for them; without that, an all-zero record could be written beside the table.
    EXPECT_TRUE(EnemyRecord::patch(-1, record).empty());
    EXPECT_TRUE(EnemyRecord::patch(230, record).empty());
}

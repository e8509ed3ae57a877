// The record kinds and the rules every field follows: one table of cases over the rows.

#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/RecordKinds.h"
#include "records/kinds/RecordRules.h"
#include "records/patches/EditRegions.h"
#include "rom/RomFile.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace
{

using Kind = RecordField::Kind;

TEST(RecordKinds, TheListGivesEveryKindItsPlace)
{
    // Where the tables lie, stated here apart from the code: (name, cli name, first byte of
    // the first edited record, one past the last).
    struct Place {
        const char *name;
        const char *table;
        long begin;
        long end;
    };
    const Place places[] = {
        {"Enemy", "enemies", 0x1597E7, 0x1597E7 + 94 * 230},
        {"Item", "items", 0x155200 + 39, 0x155200 + 39 * 254},
        {"Store", "stores", 0x1578B9, 0x1578B9 + 7 * 65},
        {"PSI name", "psi", 0x158F7A, 0x158F7A + 25 * 17},
        // The game's other tables, numbered as the game numbers them, from 0; for a table of
        // lists, the table of the pointers that reach them.
        {"PSI ability", "psi-abilities", 0x158C50, 0x158C50 + 15 * 54},
        {"Battle action", "battle-actions", 0x157D68, 0x157D68 + 12 * 318},
        {"NPC", "npc-config", 0xF8B85, 0xF8B85 + 17 * 1584},
        {"Teleport destination", "teleports", 0x15EDAB, 0x15EDAB + 8 * 234},
        {"Experience", "exp", 0x159149, 0x159149 + 4 * 400},
        {"Initial stats", "initial-stats", 0x15F7F5, 0x15F7F5 + 20 * 4},
        {"Condiment", "condiments", 0x15EC77, 0x15EC77 + 7 * 44},
        {"Battle entry", "battle-entries", 0x10C80D, 0x10C80D + 8 * 484},
        {"Battle group", "battle-groups", 0x10C80D, 0x10C80D + 8 * 484},
        {"Enemy placement group", "enemy-placement-groups", 0x10BA80, 0x10BA80 + 4 * 203},
        {"Map cell", "map-enemy-placement", 0x101A80, 0x101A80 + 2 * 128 * 160},
        {"Door pointer", "door-pointers", 0x100200, 0x100200 + 4 * 1280},
        {"Door area", "door-config", 0x100200, 0x100200 + 4 * 1280},
        {"Consolation items", "consolation-items", 0x23309, 0x23309 + 9 * 2},
        {"Homesickness", "homesickness", 0x45E8A, 0x45E8A + 6},
        {"Item usable flag", "item-usable-flags", 0x45AAB, 0x45AAB + 4},
    };
    ASSERT_EQ(RecordKinds::all().size(), std::size(places));
    for (std::size_t k = 0; k < std::size(places); ++k) {
        const RecordKind &kind = *RecordKinds::all()[k];
        SCOPED_TRACE(kind.name);
        EXPECT_STREQ(kind.name, places[k].name);
        EXPECT_EQ(RecordKinds::named(places[k].table), &kind);
        EXPECT_EQ(kind.begin(), places[k].begin);
        EXPECT_EQ(kind.end(), places[k].end);
        // Fields stay inside their record, and the ids are the table's columns: no two alike.
        std::set<std::string> ids;
        for (const RecordField &field : kind.fields) {
            EXPECT_LE(field.offset + field.width, kind.recordSize) << field.id;
            EXPECT_TRUE(ids.insert(field.id).second) << field.id;
        }
        // A table of lists has no fixed region: its lists' places come from the image.
        if (kind.reached) {
            for (const EditRegions::Region &region : EditRegions::all())
                EXPECT_STRNE(region.name, kind.regionName);
            continue;
        }
        // Each kind's bytes are an edit region, whole.
        const auto *region = EditRegions::containing(static_cast<std::uint32_t>(kind.begin()),
                                                     static_cast<std::uint32_t>(kind.end() - kind.begin()));
        ASSERT_NE(region, nullptr);
        EXPECT_STREQ(region->name, kind.regionName);
    }
    EXPECT_EQ(RecordKinds::named("Items"), nullptr);
    // The image's size check keeps the end the first four kinds give it.
    EXPECT_EQ(RecordKinds::requiredEnd(), long{RomFile::kEditedEnd});
    int number = 0, within = 0;
    EXPECT_EQ(RecordKinds::holding(0x155200 + 39 * 12 + 26, number, within), &RecordKinds::items);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(within, 26);
    // Byte 38 of an item is no field's, and item 0 is never edited.
    EXPECT_EQ(RecordKinds::holding(0x155200 + 39 * 12 + 38, number, within), nullptr);
    EXPECT_EQ(RecordKinds::holding(0x155200 + 5, number, within), nullptr);
}

TEST(RecordRules, TypedTextIsCheckedByTheRow)
{
    // A signed field and a ranged one, beside fields of the real kinds.
    constexpr RecordField kSigned = RecordField{"drift", "Drift:", 0, 2}.signedNumber();
    constexpr RecordField kRanged = RecordField{"count", "Count:", 2, 1}.ranged(0, 254);
    struct Case {
        const RecordField &field;
        const char *text;
        std::int64_t value; // -99999: refused
        const char *message;
    };
    const Case cases[] = {
        {ItemFields::kAll["cost"], " 1500 ", 1500, ""},
        {ItemFields::kAll["cost"], "65536", -99999, "Cost: enter a whole number from 0 to 65535"},
        {ItemFields::kAll["cost"], "-1", -99999, "Cost: enter a whole number from 0 to 65535"},
        {ItemFields::kAll["cost"], "1e3", -99999, "Cost: enter a whole number from 0 to 65535"},
        {ItemFields::kAll["type"], "1234", 123, ""},
        {ItemFields::kAll["type"], "x1", -99999,
         "Type: enter a whole number from 0 to 255 (only its first three characters are read)"},
        {ItemFields::kAll["help_text_address"], "c5000a", 0xC5000A, ""},
        {ItemFields::kAll["help_text_address"], "C5000", -99999,
         "Help Text Address $: enter six hexadecimal digits (0-9, A-F), most significant byte first, such as "
         "C5000A"},
        {EnemyRecord::kFields["exp"], "4294967295", 4294967295, ""},
        {kSigned, "-32768", -32768, ""},
        {kSigned, "32767", 32767, ""},
        {kSigned, "32768", -99999, "Drift: enter a whole number from -32768 to 32767"},
        {kRanged, "255", -99999, "Count: enter a whole number from 0 to 254"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field.id) + " = " + c.text);
        Refusal refusal;
        const auto value = RecordRules::parse(c.field, c.text, refusal);
        if (c.value == -99999) {
            EXPECT_FALSE(value);
            EXPECT_EQ(refusal.field, c.field.id);
            EXPECT_EQ(refusal.message, c.message);
        } else {
            ASSERT_TRUE(value);
            EXPECT_EQ(*value, c.value);
        }
    }
    // A signed value shows and reads back as it was typed.
    std::array<std::uint8_t, 3> bytes{};
    ASSERT_FALSE(RecordRules::put({{&kSigned, FieldInput::typed("-2")}}, bytes.data()));
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(RecordRules::shown(kSigned, bytes.data()), "-2");
}

TEST(RecordRules, ARefusalLeavesTheRecordAsItWas)
{
    // Every field of an item typed or chosen; the last refused: nothing is put.
    ItemRecord::Bytes bytes{};
    bytes.fill(0xA5);
    const ItemRecord::Bytes before = bytes;
    const FieldTable &f = ItemFields::kAll;
    std::vector<RecordRules::Entry> entries = {
        {&f["name"], FieldInput::typed("Cookie")}, {&f["cost"], FieldInput::typed("10")},
        {&f["ness"], FieldInput::chosen(1)},       {&f["effect"], FieldInput::chosen(3)},
        {&f["special"], FieldInput::typed("256")},
    };
    const auto refusal = RecordRules::put(entries, bytes.data());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->field, "special");
    EXPECT_EQ(bytes, before);

    // Accepted, each field takes only its own bytes (the check box its own bit).
    entries.back().input = FieldInput::typed("7");
    ASSERT_FALSE(RecordRules::put(entries, bytes.data()));
    EXPECT_EQ(RecordRules::shown(f["name"], bytes.data()), "Cookie");
    EXPECT_EQ(bytes[25], 0xA5); // type kept
    EXPECT_EQ(bytes[26], 10);
    EXPECT_EQ(bytes[27], 0);
    EXPECT_EQ(bytes[28], 0xA5); // Ness's bit 0 was set already; the other bits kept
    EXPECT_EQ(bytes[29], 3);
    EXPECT_EQ(bytes[34], 7);
    EXPECT_EQ(bytes[37], 0xA5);

    // A chosen value outside the row's list.
    const auto row = RecordRules::put({{&f["effect"], FieldInput::chosen(70000)}}, bytes.data());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->message, "Effect: choose one of the rows of the list");
}

TEST(RecordRules, ANameLongerThanItsFieldIsRefusedNotCut)
{
    // 24 letters then a stand-in: 25 bytes fit. "\x4" is no stand-in (they have two digits):
    // its backslash has no byte and "x4" are two letters, one too many.
    const RecordField &name = ItemFields::kAll["name"];
    const std::string fits = std::string(24, 'X') + "\\x04";
    ItemRecord::Bytes bytes{};
    ASSERT_FALSE(RecordRules::put({{&name, FieldInput::typed(fits)}}, bytes.data()));
    EXPECT_EQ(bytes[24], 0x04);
    for (const std::string &tooLong : {std::string(24, 'X') + "\\x4", std::string(26, 'X')}) {
        ItemRecord::Bytes kept = bytes;
        const auto refusal = RecordRules::put({{&name, FieldInput::typed(tooLong)}}, kept.data());
        ASSERT_TRUE(refusal) << tooLong;
        EXPECT_EQ(refusal->field, "name");
        EXPECT_EQ(refusal->message.rfind("Name: enter at most 25 characters", 0), 0u) << refusal->message;
        EXPECT_EQ(kept, bytes);
    }
}

} // namespace

/*
 * Describes the game's further data tables as compile-time RecordKind values: where a table's
 * bytes lie in the image, how they divide into records and what fields a record has. table builds
 * the plain description; listed adds the variable-length list a record's pointer leads to, and
 * gridOf a row width for a two-dimensional map. all hands the finished kinds to RecordKinds::all,
 * which appends them to its own four. A file offset is the game address less bank C0, plus 0x200,
 * so D5:8A50 becomes 0x158C50.
 */
#include "records/kinds/game/GameKinds.h"

#include "records/kinds/ReachedList.h"

namespace
{

using Kind = RecordField::Kind;
using Rule = RecordField::Rule;
using List = FieldList;

// Records numbered as the game numbers them, from 0; fields named by their columns.
constexpr RecordKind table(const char *name, const char *tableName, const char *title,
                           const char *numberColumn, const char *regionName, long offset, int size, int count,
                           FieldTable fields)
{
    // The last record number is inclusive, so 54 records end at 53. No name function is given, and
    // the closing false leaves these tables out of RecordKinds::requiredEnd, so they do not raise
    // the size an image needs to be opened. The values fill RecordKind by position, so their order
    // has to match its declaration.
    return RecordKind{name,    tableName, title,     numberColumn, regionName, offset,
                      size,    0,         count - 1, fields,       nullptr,    RecordKind::Listing::Columns,
                      nullptr, false};
}

// Takes the kind by value and returns a changed copy, so it can wrap table inside a constant. Only
// the address of the ReachedList is kept, so that object needs static storage. For such a kind,
// offset, size and count describe the table of pointers, while the field rows count from the start
// of what a pointer reaches.
constexpr RecordKind listed(RecordKind kind, const ReachedList *reached)
{
    kind.reached = reached;
    return kind;
}

// The width is in records, not bytes or pixels. With a width of 128, record 300 is column 44 of
// row 2, since 300 = 2 x 128 + 44.
constexpr RecordKind gridOf(RecordKind kind, int width)
{
    kind.gridWidth = width;
    return kind;
}

// PSI abilities: 54 records of 15 bytes at D5:8A50; record 0 is all zero.
constexpr RecordField kPsiAbilityFields[] = {
    RecordField{"name", "Name:", 0, 1, Kind::Number, 0,
                "which PSI power it is: a PSI name, the program's PSI name slot one less; 0 in record 0"}
        .from(List::PsiNameSlot),
    {"level", "Level:", 1, 1, Kind::Number, 0,
     "the Greek letter shown after the name: 1 alpha, 2 beta, 3 gamma, 4 sigma, 5 omega"},
    {"category", "Category:", 2, 1, Kind::Number, 0,
     "the PSI menu page, as bits the menu ANDs with the page chosen: 1 offense, 2 recover, 4 assist, 8 "
     "other"},
    {"usability", "Usability:", 3, 1, Kind::Number, 0,
     "where it can be used, as bits ANDed with the mode: 1 outside battle, 2 in battle, 3 both"},
    RecordField{"battle_action", "Battle Action:", 4, 2, Kind::Number, 0,
                "the battle action performed (its PP cost and target come from that action)"}
        .from(List::BattleAction),
    {"ness_level", "Ness Level:", 6, 1, Kind::Number, 0, "the level at which Ness learns it; 0 = never"},
    {"paula_level", "Paula Level:", 7, 1, Kind::Number, 0, "the level at which Paula learns it; 0 = never"},
    {"poo_level", "Poo Level:", 8, 1, Kind::Number, 0,
     "the level at which Poo learns it; 0 = never (his Starstorm comes from an event, not a level)"},
    {"menu_x", "Menu X:", 9, 1, Kind::Number, 0, "the column of the level letter in the PSI menu"},
    {"menu_y", "Menu Y:", 10, 1, Kind::Number, 0, "the row of the PSI power in the PSI menu"},
    {"text", "Text:", 11, 4, Kind::Address, 0,
     "the text address of the description the PSI menu shows (000000 = none)"},
};

// Battle actions: 318 records of 12 bytes at D5:7B68, numbered as enemies' actions, items'
// effects and PSI abilities refer to them.
constexpr RecordField kBattleActionFields[] = {
    {"direction", "Direction:", 0, 1, Kind::Number, 0,
     "the side it aims at, seen from the one who acts: 0 the opponents, 1 the own side"},
    {"target", "Target:", 1, 1, Kind::Number, 0,
     "how many it aims at: 0 none, 1 one, 2 random, 3 row, 4 all"},
    {"type", "Type:", 2, 1, Kind::Number, 0,
     "the kind of action: 0 nothing, 1 physical, 2 piercing physical, 3 PSI, 4 item, 5 other"},
    {"pp_cost", "PP Cost:", 3, 1, Kind::Number, 0, "the PP the action costs"},
    {"description_text_pointer", "Description Text Pointer:", 4, 4, Kind::Address, 0,
     "the text address of the battle text shown when the action is used (000000 = none)"},
    RecordField{"battle_function_pointer", "Battle Function Pointer:", 8, 4, Kind::Address, 0,
                "the code address of the routine that carries the action out; shown, never edited"}
        .shownOnly(),
};

// Teleport destinations: 234 records of 8 bytes at D5:EBAB, numbered as the script's
// teleport code and the doors refer to them.
constexpr RecordField kTeleportFields[] = {
    {"x_coord", "X Coord:", 0, 2, Kind::Number, 0, "x where the party arrives, in 8-pixel units"},
    {"y_coord", "Y Coord:", 2, 2, Kind::Number, 0, "y where the party arrives, in 8-pixel units"},
    {"direction", "Direction:", 4, 1, Kind::Number, 0,
     "bits 0-6: the way the party faces on arrival, plus one (0 = as it was); bit 7: a flag the arrival also "
     "acts on"},
    {"screen_transition", "Screen Transition:", 5, 1, Kind::Number, 0,
     "the transition effect and its sound, a row of the screen transition table"},
    {"unknown6", "Unknown6:", 6, 2, Kind::Number, 0, "not read by the teleport routines"},
};

// The initial stats: 4 records of 20 bytes at D5:F5F5 (Ness, Paula, Jeff, Poo).
constexpr RecordField kInitialStatsFields[] = {
    {"unknown0", "Unknown0:", 0, 2, Kind::Number, 0,
     "record 0 only: x where a new game starts, in 8-pixel units; 0 in the others"},
    {"unknown2", "Unknown2:", 2, 2, Kind::Number, 0,
     "record 0 only: y where a new game starts, in 8-pixel units"},
    {"money", "Money:", 4, 2, Kind::Number, 0, "the money carried at the start (only record 0's is read)"},
    {"level", "Level:", 6, 2, Kind::Number, 0, "the starting level"},
    {"exp", "Exp:", 8, 2, Kind::Number, 0, "the experience given at the start (0 = none)"},
    RecordField{"items_1", "Items 1:", 10, 1, Kind::Number, 0,
                "starting inventory slot 1, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_2", "Items 2:", 11, 1, Kind::Number, 0,
                "starting inventory slot 2, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_3", "Items 3:", 12, 1, Kind::Number, 0,
                "starting inventory slot 3, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_4", "Items 4:", 13, 1, Kind::Number, 0,
                "starting inventory slot 4, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_5", "Items 5:", 14, 1, Kind::Number, 0,
                "starting inventory slot 5, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_6", "Items 6:", 15, 1, Kind::Number, 0,
                "starting inventory slot 6, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_7", "Items 7:", 16, 1, Kind::Number, 0,
                "starting inventory slot 7, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_8", "Items 8:", 17, 1, Kind::Number, 0,
                "starting inventory slot 8, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_9", "Items 9:", 18, 1, Kind::Number, 0,
                "starting inventory slot 9, an item (0 = none)"}
        .from(List::Item),
    RecordField{"items_10", "Items 10:", 19, 1, Kind::Number, 0,
                "starting inventory slot 10, an item (0 = none)"}
        .from(List::Item),
};

// The condiment table: 44 records of 7 bytes at D5:EA77. The game searches it from the
// start for the food eaten and stops at a record whose item is 0 (the last, all zero).
constexpr RecordField kCondimentFields[] = {
    RecordField{"item", "Item:", 0, 1, Kind::Number, 0,
                "the food; the game's search stops at a record whose item is 0, so the records after "
                "one are never read"}
        .from(List::Item),
    RecordField{"condiment1", "Condiment1:", 1, 1, Kind::Number, 0, "a condiment that improves the food"}
        .from(List::Item),
    RecordField{"condiment2", "Condiment2:", 2, 1, Kind::Number, 0, "another condiment that improves it"}
        .from(List::Item),
    {"strength", "Strength:", 3, 1, Kind::Number, 0,
     "replaces the food's own strength parameter when it is eaten with either condiment"},
    {"epi", "EPI:", 4, 1, Kind::Number, 0, "replaces the food's EPI parameter, as Strength does"},
    {"ep", "EP:", 5, 1, Kind::Number, 0, "replaces the food's EP parameter, as Strength does"},
    {"special", "Special:", 6, 1, Kind::Number, 0, "replaces the food's special parameter, as Strength does"},
};

// The battle entries: 484 records of 8 bytes at D0:C60D, one per enemy group, numbered as the
// script's battle code and the enemy placement groups refer to them.
constexpr RecordField kBattleEntryFields[] = {
    RecordField{"pointer", "Pointer:", 0, 4, Kind::Address, 0,
                "the address of the group's enemies, its battle group of the same number; shown, not "
                "edited here"}
        .shownOnly(),
    {"run_away_flag", "Run Away Flag:", 4, 2, Kind::Number, 0,
     "an event flag (0 = none): while it holds Run Away Flag State, the group's enemy runs from the party"},
    {"run_away_flag_state", "Run Away Flag State:", 6, 1, Kind::Number, 0,
     "the value of Run Away Flag that makes the enemy run away, 0 or 1"},
    {"letterbox_style", "Letterbox Style:", 7, 1, Kind::Number, 0,
     "the black bars of the battle screen: 0 none, 1 large, 2 medium, 3 small"},
};

// The battle groups: for each battle entry, the list its pointer reaches of (count, enemy)
// entries ended by a byte 0xFF.
constexpr RecordField kBattleGroupEntry[] = {
    RecordField{"count", "Count:", 0, 1, Kind::Number, 0,
                "how many of the enemy appear; 255 would end the list, so 0-254"}
        .ranged(0, 254),
    RecordField{"enemy", "Enemy:", 1, 2, Kind::Number, 0, "the enemy, the program's enemy one less"}.from(
        List::GameEnemy),
};
// The 0x10C80D and 8 step through the battle entries, whose first four bytes are the pointer.
// These lists have no header, hence the 0. An entry is 3 bytes, so two entries and the marker take
// 2 x 3 + 1 = 7 bytes. The marker stands where a count would; a 0xFF byte inside an enemy number
// does not end the list.
constexpr ReachedList kBattleGroupsReached{ReachedList::End::Marker, 0x10C80D, 8, 0,
                                           kBattleGroupEntry,        3,        32};

// The enemy placement groups: 203 lists reached through the pointers at D0:B880, each a
// header and entries whose slots add up to 8 in each of its two sub-lists.
constexpr RecordField kPlacementGroupFields[] = {
    {"event_flag", "Event Flag:", 0, 2, Kind::Number, 0,
     "an event flag (0 = none): while it is set, Spawn Chance Alt and the second list are used"},
    {"spawn_chance", "Spawn Chance:", 2, 1, Kind::Number, 0,
     "the percent chance that a spawn makes an enemy of the first list; 0 = there is no first list, so it "
     "does "
     "not go to or from 0 here"},
    {"spawn_chance_alt", "Spawn Chance Alt:", 3, 1, Kind::Number, 0,
     "the chance used while Event Flag is set, for the second list; 0 = there is no second list, so it does "
     "not go to or from 0 here"},
};
// The slots decide where a sub-list ends, since it has neither a count nor a marker: entries of 5
// and 3 close it at 8. Entries that are each within 0-8 can still add up to something else, so the
// total is a rule for the list as a whole.
constexpr RecordField kPlacementEntry[] = {
    RecordField{"slots", "Slots:", 0, 1, Kind::Number, 0,
                "the entry's share of eight: the slots of each list add up to 8"}
        .ranged(0, 8),
    {"group", "Group:", 1, 2, Kind::Number, 0, "the enemy group that spawns, a battle entry"},
};
// The two 4s differ: first the step between pointers, then the length of the header before the
// entries. The closing 2 and 3 are the header offsets of spawn_chance and spawn_chance_alt, where
// 0 means the sub-list is absent. With both present, a first list of 5 and 3 and a second of a
// single 8 take 4 + 3 x 3 = 13 bytes.
constexpr ReachedList kPlacementGroupsReached{
    ReachedList::End::EightSlots, 0x10BA80, 4, 4, kPlacementEntry, 3, 32, 2, 3};

// The door pointers: for each 256 x 256-pixel area of the map, 32 across and 40 down, the
// address of its doors; area y * 32 + x at D0:0000.
constexpr RecordField kDoorPointerFields[] = {
    RecordField{"pointer", "Pointer:", 0, 4, Kind::Address, 0,
                "the address of the area's doors, its door area of the same number; shown, not edited here"}
        .shownOnly(),
};

// The door areas: what each door pointer reaches, a 16-bit count and that many 5-byte doors.
constexpr RecordField kDoorAreaFields[] = {
    RecordField{"count", "Count:", 0, 2, Kind::Number, 0, "how many doors follow; shown, not edited here"}
        .shownOnly(),
};
// An area is 256 pixels on a side and a tile 8, which gives 32 tiles and the range 0-31, tighter
// than the byte allows. The pointer is a Number and not an Address because it is two bytes with
// the bank implied, so it shows in decimal.
constexpr RecordField kDoorEntry[] = {
    RecordField{"y", "Y:", 0, 1, Kind::Number, 0, "the door's row of 8-pixel tiles within the area, 0-31"}
        .ranged(0, 31),
    RecordField{"x", "X:", 1, 1, Kind::Number, 0, "the door's column of 8-pixel tiles within the area, 0-31"}
        .ranged(0, 31),
    {"type", "Type:", 2, 1, Kind::Number, 0,
     "the kind of door (0-7), which chooses the routine its data goes to"},
    RecordField{
        "pointer", "Pointer:", 3, 2, Kind::Number, 0,
        "the address in bank CF of the door's data, for the types that read any; shown, not edited here"}
        .shownOnly(),
};
// After the 2-byte count come entries of 5 bytes, so an area with 3 doors takes 2 + 3 x 5 = 17
// bytes. The count is what ends the list and has to agree with the doors that follow it.
constexpr ReachedList kDoorConfigReached{ReachedList::End::Count, 0x100200, 4, 2, kDoorEntry, 5, 64};

// The consolation items: 2 records of 9 bytes at C2:3109.
constexpr RecordField kConsolationFields[] = {
    RecordField{"enemy", "Enemy:", 0, 1, Kind::Number, 0,
                "the enemy the record is for, the program's enemy one less"}
        .from(List::GameEnemy),
    RecordField{"items_1", "Items 1:", 1, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_2", "Items 2:", 2, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_3", "Items 3:", 3, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_4", "Items 4:", 4, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_5", "Items 5:", 5, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_6", "Items 6:", 6, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_7", "Items 7:", 7, 1, Kind::Number, 0,
                "an item the game may give: one of the first 7 at random"}
        .from(List::Item),
    RecordField{"items_8", "Items 8:", 8, 1, Kind::Number, 0,
                "never chosen: the game picks among the first 7"}
        .from(List::Item),
};

// The homesickness probabilities: 6 bytes at C4:5C8A, record k for Ness's levels 15k+1 to
// 15(k+1).
constexpr RecordField kHomesicknessFields[] = {
    {"probability", "Probability:", 0, 1, Kind::Number, 0,
     "the chance that Ness becomes homesick, 1 in (value + 1) each check (0 = never), for Ness's levels "
     "15 x record + 1 to 15 x (record + 1)"},
};

// The item usable flags: 4 bytes at C4:58AB, record character - 1.
constexpr RecordField kItemUsableFields[] = {
    {"flag", "Flag:", 0, 1, Kind::Number, 0,
     "the bit of an item's flags that says this character (record 0 Ness, 1 Paula, 2 Jeff, 3 Poo) can use "
     "it"},
};

// 54 x 15 = 810 bytes end at 0x158F7A, where the PSI name slots begin, so a larger count or size
// would run into the names.
constexpr RecordKind kPsiAbilities = table("PSI ability", "psi-abilities", "PSI Abilities", "psi_ability",
                                           "PSI ability table", 0x158C50, 15, 54, kPsiAbilityFields);
// 318 x 12 = 3816 bytes end at 0x158C50, the first byte of the PSI abilities.
constexpr RecordKind kBattleActions =
    table("Battle action", "battle-actions", "Battle Actions", "battle_action", "battle action table",
          0x157D68, 12, 318, kBattleActionFields);
constexpr RecordKind kNpcConfig =
    table("NPC", "npc-config", "NPC Configuration", "npc", "NPC configuration table", 0x0F8B85, 17, 1584,
          GameFields::kNpcFields);
constexpr RecordKind kTeleports =
    table("Teleport destination", "teleports", "Teleport Destinations", "teleport",
          "teleport destination table", 0x15EDAB, 8, 234, kTeleportFields);
// 400 x 4 = 1600 bytes end at 0x159789, one 94-byte record before the first editable enemy at
// 0x1597E7.
constexpr RecordKind kExp = table("Experience", "exp", "Experience Table", "exp_record", "experience table",
                                  0x159149, 4, 400, GameFields::kExpFields);
// The ten item slots fill bytes 10-19, so the fields use up the 20-byte record. Record 3 starts at
// 0x15F7F5 + 60 = 0x15F831.
constexpr RecordKind kInitialStats = table("Initial stats", "initial-stats", "Initial Stats", "character",
                                           "initial stats table", 0x15F7F5, 20, 4, kInitialStatsFields);
// 44 x 7 = 308 bytes end at 0x15EDAB, where the teleport destinations begin. The last record, 43,
// stops the game's search; with an item in it and no earlier record at 0, the search would run on
// into that table.
constexpr RecordKind kCondiments = table("Condiment", "condiments", "Condiment Table", "condiment",
                                         "condiment table", 0x15EC77, 7, 44, kCondimentFields);
constexpr RecordKind kBattleEntries =
    table("Battle entry", "battle-entries", "Battle Entries", "battle_entry", "battle entry table", 0x10C80D,
          8, 484, kBattleEntryFields);
// Offset, size and count are those of the battle entries, so group n is the list that entry n
// points to. The empty FieldTable fits a list with no header: all its data is in the entries.
constexpr RecordKind kBattleGroups =
    listed(table("Battle group", "battle-groups", "Battle Groups", "battle_group", "battle groups", 0x10C80D,
                 8, 484, FieldTable()),
           &kBattleGroupsReached);
// The size 4 is the width of a pointer; the header that kPlacementGroupFields describes happens to
// be 4 bytes as well, but lies at the address reached.
constexpr RecordKind kEnemyPlacementGroups =
    listed(table("Enemy placement group", "enemy-placement-groups", "Enemy Placement Groups",
                 "enemy_placement_group", "enemy placement groups", 0x10BA80, 4, 203, kPlacementGroupFields),
           &kPlacementGroupsReached);
// 128 x 160 cells of 2 bytes fill 0xA000 bytes and end at 0x10BA80, where the placement group
// pointers begin. Cell 129 is column 1 of row 1, at 0x101A80 + 258 = 0x101B82.
constexpr RecordKind kMapEnemyPlacement =
    gridOf(table("Map cell", "map-enemy-placement", "Map Enemy Placement", "cell", "map enemy placement",
                 0x101A80, 2, 128 * 160, GameFields::kMapCellFields),
           128);
// The area at x 3, y 2 is record 2 x 32 + 3 = 67, and its pointer lies at 0x100200 + 268 =
// 0x10030C.
constexpr RecordKind kDoorPointers = table("Door pointer", "door-pointers", "Door Pointers", "area",
                                           "door pointer table", 0x100200, 4, 32 * 40, kDoorPointerFields);
// Uses the same pointer table as kDoorPointers, so both kinds number the areas alike; here the
// count field is read from the address reached, not from the pointer's bytes.
constexpr RecordKind kDoorConfig = listed(table("Door area", "door-config", "Door Configuration", "area",
                                                "doors", 0x100200, 4, 32 * 40, kDoorAreaFields),
                                          &kDoorConfigReached);
constexpr RecordKind kConsolationItems =
    table("Consolation items", "consolation-items", "Consolation Items", "consolation",
          "consolation item table", 0x023309, 9, 2, kConsolationFields);
// Level 40 falls in record (40 - 1) / 15 = 2, levels 31 to 45, the byte at 0x045E8C. Six records
// reach level 90.
constexpr RecordKind kHomesickness =
    table("Homesickness", "homesickness", "Homesickness Probabilities", "homesickness",
          "homesickness probabilities", 0x045E8A, 1, 6, kHomesicknessFields);
// The value is a mask tested against an item's flags, so changing it alters which items the
// character can use without touching the item table. Record 3 is the byte at 0x045AAE.
constexpr RecordKind kItemUsableFlags =
    table("Item usable flag", "item-usable-flags", "Item Usable Flags", "character", "item usable flags",
          0x045AAB, 1, 4, kItemUsableFields);

} // namespace

namespace GameKinds
{

// The kinds themselves are local to this source; these references are the names other sources link
// to. Each is bound to a constexpr object, so it is ready before dynamic initialization starts.
const RecordKind &psiAbilities = kPsiAbilities;
const RecordKind &battleActions = kBattleActions;
const RecordKind &npcConfig = kNpcConfig;
const RecordKind &teleports = kTeleports;
const RecordKind &exp = kExp;
const RecordKind &initialStats = kInitialStats;
const RecordKind &condiments = kCondiments;
const RecordKind &battleEntries = kBattleEntries;
const RecordKind &battleGroups = kBattleGroups;
const RecordKind &enemyPlacementGroups = kEnemyPlacementGroups;
const RecordKind &mapEnemyPlacement = kMapEnemyPlacement;
const RecordKind &doorPointers = kDoorPointers;
const RecordKind &doorConfig = kDoorConfig;
const RecordKind &consolationItems = kConsolationItems;
const RecordKind &homesickness = kHomesickness;
const RecordKind &itemUsableFlags = kItemUsableFlags;

// RecordKinds::all keeps this order, so it also decides the order in menus, help texts and the
// change list. A kind left out here cannot be found by RecordKinds::named or holding. holding
// takes the first match, so battle entries are asked before battle groups, and door pointers
// before door areas, which describe the same pointer bytes.
const std::vector<const RecordKind *> &all()
{
    // Built once, on the first call, so RecordKinds::all can use it while building its own list.
    // The pointers stay valid because the kinds have static storage.
    static const std::vector<const RecordKind *> kinds = {
        &kPsiAbilities, &kBattleActions,        &kNpcConfig,         &kTeleports,
        &kExp,          &kInitialStats,         &kCondiments,        &kBattleEntries,
        &kBattleGroups, &kEnemyPlacementGroups, &kMapEnemyPlacement, &kDoorPointers,
        &kDoorConfig,   &kConsolationItems,     &kHomesickness,      &kItemUsableFlags};
    return kinds;
}

} // namespace GameKinds

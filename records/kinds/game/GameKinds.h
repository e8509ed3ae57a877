#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/RecordKind.h"

#include <vector>

// The fields of the tables that code names (the sample image): an id typed wrong fails to
// build.
namespace GameFields
{

// NPC configuration: 1584 records of 17 bytes at CF:8985, numbered as the map's sprite
// placements and the script's codes refer to them. Bytes 13-16 are read by the type: an
// item box holds an item or money in bytes 13-14, a person or object has a second text
// address in bytes 13-16.
inline constexpr RecordField kNpcList[] = {
    {"type", "Type:", 0, 1, RecordField::Kind::Number, 0,
     "what talking to or checking it does: 1 person, 2 item box, 3 object; bytes 13-16 are read by it"},
    RecordField{"sprite", "Sprite:", 1, 2, RecordField::Kind::Number, 0,
                "its overworld sprite, a sprite grouping"}
        .from(FieldList::OverworldSprite),
    {"direction", "Direction:", 3, 1, RecordField::Kind::Number, 0,
     "the way it faces at first: 0 up, 1 up-right, 2 right, 3 down-right, 4 down, 5 down-left, 6 left, 7 "
     "up-left"},
    {"event_script", "Event Script:", 4, 2, RecordField::Kind::Number, 0, "the event script that moves it"},
    {"event_flag", "Event Flag:", 6, 2, RecordField::Kind::Number, 0,
     "the event flag Appearance Style tests (0 = none)"},
    {"appearance_style", "Appearance Style:", 8, 1, RecordField::Kind::Number, 0,
     "when it is on the map: 0 always, 1 while Event Flag is off, 2 while it is on"},
    {"text_pointer", "Text Pointer:", 9, 4, RecordField::Kind::Address, 0,
     "the text address of what it says or what checking it shows (000000 = none)"},
    RecordField{"item", "Item:", 13, 2, RecordField::Kind::Number, 0,
                "an item box's contents (type 2 only): an item below 256, else money, the value less 256; "
                "the same bytes as Text Pointer2 of a person or object"}
        .from(FieldList::BoxContents)
        .reading(RecordField::Rule::WhilePartnerIs, "type", 2),
    RecordField{"text_pointer2", "Text Pointer2:", 13, 4, RecordField::Kind::Address, 0,
                "a person's or object's text when an item is used on it (types 1 and 3; 000000 = none); "
                "the same bytes as an item box's Item"}
        .reading(RecordField::Rule::UnlessPartnerIs, "type", 2),
};
inline constexpr FieldTable kNpcFields{kNpcList};

// The experience table: 400 records of 4 bytes at D5:8F49, character by character (Ness,
// Paula, Jeff, Poo), levels 0-99 each: record (character - 1) * 100 + level.
inline constexpr RecordField kExpList[] = {
    {"exp", "Exp:", 0, 4, RecordField::Kind::Number, 0,
     "the total experience at which the character reaches the level (record (character - 1) * 100 + level; "
     "level 0 is not used)"},
};
inline constexpr FieldTable kExpFields{kExpList};

// The map enemy placement: for each 64 x 64-pixel cell of the map, 128 across and 160 down,
// the enemy placement group that spawns there; cell y * 128 + x at D0:1880.
inline constexpr RecordField kMapCellList[] = {
    {"enemy_placement_group", "Enemy Placement Group:", 0, 2, RecordField::Kind::Number, 0,
     "the enemy placement group whose enemies can spawn in this 64 x 64-pixel cell of the map (0 = none)"},
};
inline constexpr FieldTable kMapCellFields{kMapCellList};

} // namespace GameFields

// The game's tables that no record window of their own edits, each described once: where
// it lies, how the game numbers its records and what fields they hold. Each is shown in a
// grid (Tools > Game Tables); RecordKinds::all() lists them after the four.
namespace GameKinds
{

extern const RecordKind &psiAbilities;
extern const RecordKind &battleActions;
extern const RecordKind &npcConfig;
extern const RecordKind &teleports;
extern const RecordKind &exp;
extern const RecordKind &initialStats;
extern const RecordKind &condiments;
extern const RecordKind &battleEntries;
extern const RecordKind &battleGroups;
extern const RecordKind &enemyPlacementGroups;
extern const RecordKind &mapEnemyPlacement;
extern const RecordKind &doorPointers;
extern const RecordKind &doorConfig;
extern const RecordKind &consolationItems;
extern const RecordKind &homesickness;
extern const RecordKind &itemUsableFlags;

// The sixteen, in the order the Game Tables menu gives them.
const std::vector<const RecordKind *> &all();

} // namespace GameKinds

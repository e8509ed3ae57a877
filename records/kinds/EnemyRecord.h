#pragma once

#include "records/kinds/FieldLayout.h"
#include "records/kinds/Refusal.h"
#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The enemy table: 230 records of 94 bytes from file offset 0x1597E7 (0x1595E7 without the
// copier header) to 0x15EC5A. This unit knows the record's fields, checks what the user
// typed for them, patches a record buffer and turns it into a patch for the document; it
// reads through a byte source and knows no widget, so the enemy window and any other tool
// share the same rules. Values wider than a byte lie low byte first.
namespace EnemyRecord
{

constexpr long kTable = 0x1597E7;
constexpr int kSize = 94;
constexpr int kCount = 230;
using Bytes = std::array<std::uint8_t, kSize>;

// The tab of the window that shows a field.
enum class Tab { Stats, Actions, Gfx, Data };

// Every field of the record the program shows, the one place their bytes are written down:
// the order is the tables' column order, tab by tab as the window shows them, so that a
// table exported before keeps its columns; the captions are those of the window, and on
// the Data tab the game's own names.
using Kind = RecordField::Kind;
inline constexpr int kStats = static_cast<int>(Tab::Stats);
inline constexpr int kActions = static_cast<int>(Tab::Actions);
inline constexpr int kGfx = static_cast<int>(Tab::Gfx);
inline constexpr int kData = static_cast<int>(Tab::Data);
inline constexpr RecordField kFieldList[] = {
    RecordField{"the", "'The' Flag", 0, 1, Kind::Number, kStats}
        .following(RecordField::Rule::TheFlag)
        .refusing("tick or clear the box"),
    {"name", "Name:", 1, 25, Kind::Name, kStats}, // byte 26 is not part of it
    {"hp", "HP:", 33, 2, Kind::Number, kStats},
    {"pp", "PP:", 35, 2, Kind::Number, kStats},
    {"exp", "Exp:", 37, 4, Kind::Number, kStats},
    {"money", "Money:", 41, 2, Kind::Number, kStats},
    {"speed", "Speed:", 60, 1, Kind::Number, kStats},
    {"offense", "Offense:", 56, 2, Kind::Number, kStats,
     "a battle reads only the low byte (0-255) of the enemy's offense"},
    {"defense", "Defense:", 58, 2, Kind::Number, kStats,
     "a battle reads only the low byte (0-255) of the enemy's defense, while the check for an "
     "instant win reads the whole word"},
    {"status", "Status:", 89, 1, Kind::Number, kStats,
     "the status the enemy starts the battle in: 0 none, 1 PSI shield, 2 PSI shield power, 3 shield, 4 "
     "shield power, 5 asleep, 6 cannot concentrate, 7 strange"},
    {"level", "Level:", 54, 1, Kind::Number, kStats},
    {"guts", "Guts:", 61, 1, Kind::Number, kStats},
    {"luck", "IQ:", 62, 1, Kind::Number, kStats,
     "the game reads this byte as the enemy's luck; its IQ is byte 85, on the Data tab"},
    RecordField{"item", "Item:", 88, 1, Kind::Row, kStats}.from(FieldList::Item),
    RecordField{"item_freq", "Item Freq:", 87, 1, Kind::Row, kStats,
                "the chance of the drop is 2^value in 128"}
        .from(FieldList::ItemFrequency),
    {"miss_rate", "Miss Rate:", 68, 1, Kind::Number, kStats},
    RecordField{"type", "Type:", 27, 1, Kind::Row, kStats}
        .from(FieldList::EnemyType)
        .refusing("choose Normal, Insect or Metal"),
    RecordField{"action_1", "Action 1:", 70, 2, Kind::Row, kActions}.from(FieldList::Action),
    RecordField{"action_2", "Action 2:", 72, 2, Kind::Row, kActions}.from(FieldList::Action),
    RecordField{"action_3", "Action 3:", 74, 2, Kind::Row, kActions}.from(FieldList::Action),
    RecordField{"action_4", "Action 4:", 76, 2, Kind::Row, kActions}.from(FieldList::Action),
    RecordField{"argument_1", "Argument 1:", 80, 1, Kind::Row, kActions}
        .from(FieldList::Argument)
        .following(RecordField::Rule::ArgumentOf, "action_1"),
    RecordField{"argument_2", "Argument 2:", 81, 1, Kind::Row, kActions}
        .from(FieldList::Argument)
        .following(RecordField::Rule::ArgumentOf, "action_2"),
    RecordField{"argument_3", "Argument 3:", 82, 1, Kind::Row, kActions}
        .from(FieldList::Argument)
        .following(RecordField::Rule::ArgumentOf, "action_3"),
    RecordField{"argument_4", "Argument 4:", 83, 1, Kind::Row, kActions}
        .from(FieldList::Argument)
        .following(RecordField::Rule::ArgumentOf, "action_4"),
    RecordField{"final_action", "Final Action:", 78, 2, Kind::Row, kActions}.from(FieldList::Action),
    RecordField{"order", "Order:", 69, 1, Kind::Row, kActions}.from(FieldList::Order),
    // The text addresses' fourth bytes (48, 52) are no part of them.
    RecordField{"start_text", "Start Text:", 45, 3, Kind::Address, kActions}.refusing(
        "enter six hexadecimal digits, such as C70A05"),
    RecordField{"death_text", "Death Text:", 49, 3, Kind::Address, kActions}.refusing(
        "enter six hexadecimal digits, such as C70A05"),
    {"max_call", "Max Call:", 92, 1, Kind::Number, kActions},
    RecordField{"outside_pic", "Outside Pic:", 30, 2, Kind::Row, kGfx}.from(FieldList::OverworldSprite),
    {"movement", "Movement:", 43, 2, Kind::Number, kGfx, "the game runs this event script"},
    RecordField{"battle_sprite", "Battle Sprite:", 28, 2, Kind::Row, kGfx}.from(FieldList::BattleSprite),
    {"palette", "Palette:", 53, 1, Kind::Number, kGfx},
    RecordField{"death_sound", "Death Sound:", 90, 1, Kind::Row, kGfx,
                "a value other than 0 also switches the enemies still standing to their alternate sprite"}
        .from(FieldList::DeathSound),
    RecordField{"music", "Music:", 55, 1, Kind::Row, kGfx}.from(FieldList::Music),
    {"gender", "Gender:", 26, 1, Kind::Number, kData, "1 male, 2 female, 3 neutral"},
    {"run_flag", "Run Flag:", 32, 1, Kind::Number, kData},
    {"fire_vulnerability", "Fire Vulnerability:", 63, 1, Kind::Number, kData},
    {"freeze_vulnerability", "Freeze Vulnerability:", 64, 1, Kind::Number, kData},
    {"flash_vulnerability", "Flash Vulnerability:", 65, 1, Kind::Number, kData},
    {"paralysis_vulnerability", "Paralysis Vulnerability:", 66, 1, Kind::Number, kData},
    {"hypnosis_brainshock_vulnerability", "Hypnosis/Brainshock Vulnerability:", 67, 1, Kind::Number, kData},
    {"final_action_arg", "Final Action Argument:", 84, 1, Kind::Number, kData},
    {"iq", "IQ:", 85, 1, Kind::Number, kData},
    {"boss", "Boss:", 86, 1, Kind::Number, kData},
    {"row", "Row:", 91, 1, Kind::Number, kData},
    {"mirror_success", "Mirror Success:", 93, 1, Kind::Number, kData},
};
inline constexpr FieldTable kFields{kFieldList};

// Offsets inside the record, as the field table gives them.
namespace Offset
{
constexpr int The = kFields["the"].offset;
constexpr int Name = kFields["name"].offset;
constexpr int Type = kFields["type"].offset; // 0 normal, 1 insect, 2 metal
constexpr int BattleSprite = kFields["battle_sprite"].offset;
constexpr int Overworld = kFields["outside_pic"].offset;
constexpr int HP = kFields["hp"].offset;
constexpr int PP = kFields["pp"].offset;
constexpr int Exp = kFields["exp"].offset;
constexpr int Money = kFields["money"].offset;
constexpr int Movement = kFields["movement"].offset;
constexpr int StartText = kFields["start_text"].offset;
constexpr int DeathText = kFields["death_text"].offset;
constexpr int Palette = kFields["palette"].offset;
constexpr int Level = kFields["level"].offset;
constexpr int Music = kFields["music"].offset;
constexpr int Offense = kFields["offense"].offset;
constexpr int Defense = kFields["defense"].offset;
constexpr int Speed = kFields["speed"].offset;
constexpr int Guts = kFields["guts"].offset;
constexpr int Luck = kFields["luck"].offset;
constexpr int Miss = kFields["miss_rate"].offset;
constexpr int Order = kFields["order"].offset;
constexpr int Action1 = kFields["action_1"].offset;         // four 16-bit action numbers
constexpr int FinalAction = kFields["final_action"].offset; // it takes no argument here
constexpr int Argument1 = kFields["argument_1"].offset;     // four argument bytes
constexpr int ItemFreq = kFields["item_freq"].offset;
constexpr int Item = kFields["item"].offset;
constexpr int Status = kFields["status"].offset;
constexpr int DeathSound = kFields["death_sound"].offset; // 0 normal, 1 boss
constexpr int MaxCall = kFields["max_call"].offset;
} // namespace Offset

// The name field is 25 bytes.
constexpr std::int16_t kNameLastIndex = kFields["name"].width - 1;

// The file offset of record k.
constexpr long offsetOf(int record)
{
    return kTable + static_cast<long>(kSize) * record;
}

constexpr bool isRecord(int record)
{
    return record >= 0 && record < kCount;
}

// The 94 bytes of record k (all zero for a number outside the table).
Bytes read(int record, const ByteReader &rom);
// The name field (bytes 1-25) as game text, of a record in hand or read from the image; a
// byte with no character adds nothing.
std::string name(const Bytes &record);
std::string readName(int record, const ByteReader &rom);

// A selector row: the record number padded to three digits, ": ", the name.
std::string selectorRow(int record, const std::string &name);
// The rows of all 230 records, names read from the image.
std::vector<std::string> readSelectorRows(const ByteReader &rom);
// The names of items 1-253, each the first 25 bytes of its 39-byte item record.
std::vector<std::string> readItemNames(const ByteReader &rom);

// The whole record as a patch at its place in the table; empty for a number outside it.
Patch patch(int record, const Bytes &bytes);

// The field of an id, or nullptr.
const RecordField *fieldOf(const std::string &id);
// Whether two records differ in any byte a tab shows.
bool differsOn(Tab tab, const Bytes &a, const Bytes &b);

// The record as the clipboard gets it: every byte as two uppercase hexadecimal digits and
// a space, 282 characters.
std::string dump(const Bytes &record);

// The rows of the short lists the enemy window builds itself.
const std::vector<std::string> &typeLabels();      // "Normal", "Insect", "Metal"
const std::vector<std::string> &frequencyLabels(); // "1/128" ... "128/128"
// The row of the type list a typed text names (case does not matter), if any.
std::optional<int> typeRow(const std::string &text);

// Fields as they lie in a record.
std::uint16_t word(const Bytes &record, int offset);
std::uint32_t dword(const Bytes &record, int offset);
// A text address as its six hexadecimal digits, highest byte first.
std::string address(const Bytes &record, int offset);

// The fields of one tab, in the table's order.
std::vector<const RecordField *> fieldsOf(Tab tab);

} // namespace EnemyRecord

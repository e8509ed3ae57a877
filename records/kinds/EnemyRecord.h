#pragma once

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
constexpr std::int16_t kNameLastIndex = 24; // the name field is 25 bytes

using Bytes = std::array<std::uint8_t, kSize>;

// Offsets inside the record.
namespace Offset
{
constexpr int The = 0;   // 1: the game says "the" before the name
constexpr int Name = 1;  // 1-25, game text; 26 is not part of it
constexpr int Type = 27; // 0 normal, 1 insect, 2 metal
constexpr int BattleSprite = 28;
constexpr int Overworld = 30; // 16 bits at 30-31; 29 and 32 are other data
constexpr int HP = 33;        // 16 bits
constexpr int PP = 35;        // 16 bits
constexpr int Exp = 37;       // 32 bits
constexpr int Money = 41;     // 16 bits
constexpr int Movement = 43;
constexpr int StartText = 45; // 24-bit text address
constexpr int DeathText = 49; // 24-bit text address
constexpr int Palette = 53;
constexpr int Level = 54;
constexpr int Music = 55;
constexpr int Offense = 56; // 16 bits at 56-57, as the game reads them
constexpr int Defense = 58; // 16 bits at 58-59
constexpr int Speed = 60;
constexpr int Guts = 61;
constexpr int IQ = 62;
constexpr int Miss = 68;
constexpr int Order = 69;
constexpr int Action1 = 70;     // four 16-bit action numbers, 70-77
constexpr int FinalAction = 78; // 16 bits; it takes no argument
constexpr int Argument1 = 80;   // four argument bytes, 80-83
constexpr int ItemFreq = 87;    // the chance of the drop is 2^byte in 128
constexpr int Item = 88;
constexpr int Status = 89;
constexpr int DeathSound = 90; // 0 normal, 1 boss
constexpr int MaxCall = 92;
} // namespace Offset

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

// The tab of the window that shows a field.
enum class Tab { Stats, Actions, Gfx };

// A field as the window shows it: its id (the name refusals give and the tables use as
// column), where its bytes lie and on which tab it stands.
struct Field {
    const char *id;
    int offset;
    int width;
    Tab tab;
};
// Every field the window shows, tab by tab.
const std::vector<Field> &fields();
// The field of an id, or nullptr.
const Field *fieldOf(const std::string &id);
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

// What a drop-down holds when Apply reads it: a row of its list, no row at all, or a
// stored value the list has no row for, which Apply leaves as it is.
constexpr int kNoRow = -1;
constexpr int kKeepStored = -2;

// The Stats tab. The check box is 0, 1 or kKeepStored (shown partly checked because the
// stored byte is neither); the drop-downs are rows or kKeepStored; the type is kNoRow when
// the text typed into it names no row.
struct StatsInput {
    int the = 0;
    std::string name;
    std::string hp, pp, exp, money;
    std::string speed, offense, defense, status, level, guts, iq, miss;
    int item = 0;
    int itemFreq = 0;
    int type = 0;
};

// The Actions tab: action rows (or kKeepStored), argument rows (kNoRow stores 0,
// kKeepStored leaves the byte), the order row and the typed texts.
struct ActionsInput {
    std::array<int, 4> actions{};
    int finalAction = 0;
    std::array<int, 4> arguments{};
    int order = 0;
    std::string startText, deathText, maxCall;
};

// The Gfx / Sound tab.
struct GfxInput {
    int overworld = 0;
    int battleSprite = 0;
    int deathSound = 0;
    int music = 0;
    std::string movement, palette;
};

// Each patch first checks every field of its tab, in the order the tab shows them. When
// one does not fit, the buffer is left exactly as it was and the refusal names that
// field by its id; otherwise only the tab's own bytes are replaced.
std::optional<Refusal> patchStats(Bytes &record, const StatsInput &input);
std::optional<Refusal> patchActions(Bytes &record, const ActionsInput &input);
std::optional<Refusal> patchGfx(Bytes &record, const GfxInput &input);

} // namespace EnemyRecord

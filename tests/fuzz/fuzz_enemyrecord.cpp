// The enemy record's readers on arbitrary 94-byte records, and the three tabs' patches with
// arbitrary typed texts and drop-down rows: a refused patch leaves the record as it was,
// an accepted one changes only its own tab's bytes, stores what was typed, and gives the
// same bytes when applied a second time. Typed values that are the record's own (as the
// tabs show them) leave it unchanged, apart from the name read back as game text.
#include "lists/LabelLists.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldText.h"
#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"
#include "tests/fuzz/EnemyTabBytes.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <set>

namespace
{

using EnemyRecord::Bytes;
namespace O = EnemyRecord::Offset;

// A drop-down's choice: mostly a row the byte or word can hold, sometimes "keep the stored
// value", "no row" or any number at all.
int pickRow(FuzzInput &input)
{
    // All four bytes are taken whatever the case, so the kind of row chosen here doesn't shift
    // where the later values of the input are read.
    const std::vector<std::uint8_t> b = input.bytes(4);
    switch (b[0] % 8) {
    case 0:
    case 1:
        return EnemyRecord::kKeepStored;
    case 2:
        return EnemyRecord::kNoRow;
    case 7: // anything a 24-bit signed number holds
        // The shift up and back copies bit 23 into the top byte, which makes the 24 bits signed.
        // Bytes FF FF FF become 0xFFFFFF00 after the left shift and -1 after the right; 00 00 80
        // gives -8388608.
        return static_cast<int>(static_cast<std::uint32_t>(b[1] | (b[2] << 8) | (b[3] << 16)) << 8) >> 8;
    default:
        // Cases 3 to 6 land here: 3 and 5 give a row of one byte (0-255), 4 and 6 a row of two
        // bytes (0-65535), low byte first. A word-sized row can therefore reach a one-byte field,
        // where the patch has to refuse it or checkPatch and checkKept look at what it stored.
        return b[0] & 1 ? b[1] : b[1] | (b[2] << 8);
    }
}

// The check box: 0, 1, kKeepStored, or now and then something no box gives.
int pickThe(FuzzInput &input)
{
    // Of the 256 byte values, 80 each give 0, 1 and kKeepStored; the last 16 pass through as the
    // numbers 240-255.
    const std::uint8_t b = input.bytes(1)[0];
    return b < 80 ? 0 : b < 160 ? 1 : b < 240 ? EnemyRecord::kKeepStored : static_cast<int>(b);
}

// Reads a 24-bit address stored low byte first: 34 12 C0 is 0xC01234. It works from the raw bytes,
// so that the text EnemyRecord::address gives can be compared with something that doesn't depend
// on it.
std::uint32_t address(const Bytes &r, int offset)
{
    return r[std::size_t(offset)] | (r[std::size_t(offset) + 1] << 8) |
           (std::uint32_t(r[std::size_t(offset) + 2]) << 16);
}

int rows(const std::vector<std::string> &labels)
{
    return static_cast<int>(labels.size());
}

// The row a tab shows for a stored value, as the window chooses it.
int shownRow(std::uint32_t value, int rowCount)
{
    // A value past the end of the list has no row to show, and kKeepStored makes the patch leave
    // it alone. With 254 rows, 253 shows row 253, while 254 and 255 give kKeepStored.
    return value < std::uint32_t(rowCount) ? int(value) : EnemyRecord::kKeepStored;
}

// A patch's outcome: a refusal leaves the buffer as it was and names a field of the tab;
// a success changes only the tab's bytes, and the same input again changes nothing more.
template <typename Input, typename Patch>
bool checkPatch(const Bytes &stored, const Input &in, Patch patch, int tab,
                const std::set<std::string> &controls, Bytes &out)
{
    // The patch works in place on a copy. When the result is true, the caller finds the patched
    // record in out and checks its fields; when it is false, out equals stored and there is
    // nothing more to compare.
    out = stored;
    if (const auto refusal = patch(out, in)) {
        FUZZ_CHECK(out == stored);
        // The field must be one of the ids in the caller's set, so a control added to a tab's
        // patch has to be added to that set too, or its refusals fail here.
        FUZZ_CHECK(controls.count(refusal->field) == 1);
        FUZZ_CHECK(!refusal->message.empty());
        return false;
    }
    // EnemyTabBytes marks the bytes that belong to this tab. A byte outside them must keep its
    // stored value, even when the patch succeeds.
    const auto own = EnemyTabBytes::of(tab);
    for (std::size_t i = 0; i < stored.size(); ++i)
        FUZZ_CHECK(own[i] || out[i] == stored[i]);
    // The second run starts from the patched record, not the stored one, so it catches a patch
    // whose result depends on what the field held before.
    Bytes again = out;
    FUZZ_CHECK(!patch(again, in));
    FUZZ_CHECK(again == out);
    return true;
}

// Compares one drop-down's field after an accepted patch: the stored bytes for kKeepStored,
// otherwise the row, low byte first. Row 0x1234 with a width of 2 must give 34 at offset and 12 at
// offset + 1. Only the low bytes that fit the width are compared.
void checkKept(const Bytes &stored, const Bytes &out, int row, int offset, int width = 1)
{
    for (int i = 0; i < width; ++i) {
        const auto at = std::size_t(offset + i);
        if (row == EnemyRecord::kKeepStored)
            FUZZ_CHECK(out[at] == stored[at]);
        else
            FUZZ_CHECK(out[at] == std::uint8_t(std::uint32_t(row) >> (8 * i)));
    }
}

void readers(const Bytes &r)
{
    const std::string name = EnemyRecord::name(r);
    FUZZ_CHECK(SplitGameText(name).size() <= 25);
    // The name must already be in the form the filter gives, since the tab hands it back as typed
    // text.
    FUZZ_CHECK(FilterGameText(name) == name);
    // Encoding the name just read must give the stored field byte for byte, for arbitrary bytes
    // and not only for names that were typed.
    const std::vector<std::uint8_t> field = EncodeROMString(EnemyRecord::kNameLastIndex, name);
    FUZZ_CHECK(std::equal(field.begin(), field.end(), r.begin() + O::Name));
    const std::string dump = EnemyRecord::dump(r);
    // Each byte takes two hex digits and a space, the last one included: 94 * 3 = 282. Byte 93 has
    // its digits at 279 and 280 and its space at 281.
    FUZZ_CHECK(dump.size() == 282);
    for (std::size_t i = 0; i < r.size(); ++i) {
        FUZZ_CHECK(FieldText::parseHexPair(dump.substr(3 * i, 2)) == r[i]);
        FUZZ_CHECK(dump[3 * i + 2] == ' ');
    }
    for (const int offset : {O::StartText, O::DeathText})
        FUZZ_CHECK(FieldText::parseAddress(EnemyRecord::address(r, offset)) == address(r, offset));
    // The remainder keeps the index below kCount. The row is a prefix of five characters followed
    // by the whole name.
    const std::string row = EnemyRecord::selectorRow(r[0] % EnemyRecord::kCount, name);
    FUZZ_CHECK(row.size() == 5 + name.size() && row.compare(5, std::string::npos, name) == 0);
}

// Patches the record twice, each time from stored: first with arbitrary input, which may be
// refused, then with the values the tab would show, which may not.
void stats(const Bytes &stored, FuzzInput &input)
{
    // The ids a refusal may name. The name isn't among them, so a patch refused because of its
    // name would fail in checkPatch.
    static const std::set<std::string> controls = {
        "hp",    "pp",   "exp",  "money",     "speed", "offense",   "defense", "status",
        "level", "guts", "luck", "miss_rate", "item",  "item_freq", "type",    "the"};
    const auto patch = [](Bytes &r, const EnemyRecord::StatsInput &in) {
        return EnemyRecord::patchStats(r, in);
    };
    EnemyRecord::StatsInput in;
    in.the = pickThe(input);
    in.item = pickRow(input);
    in.itemFreq = pickRow(input);
    // An empty text leaves the type to pickRow. Any other text goes through typeRow, and one it
    // doesn't know becomes kNoRow.
    const std::string typeText = input.text();
    in.type =
        typeText.empty() ? pickRow(input) : EnemyRecord::typeRow(typeText).value_or(EnemyRecord::kNoRow);
    if (const auto row = EnemyRecord::typeRow(typeText))
        FUZZ_CHECK(*row >= 0 && *row < 3);
    in.name = input.text();
    // Each number is paired with the largest value its field holds: 255 for a byte, 65535 for a
    // word, 4294967295 for the four bytes of exp.
    const std::pair<std::string *, std::uint32_t> texts[] = {
        {&in.hp, 65535},  {&in.pp, 65535},      {&in.exp, 4294967295u}, {&in.money, 65535},
        {&in.speed, 255}, {&in.offense, 65535}, {&in.defense, 65535},   {&in.status, 255},
        {&in.level, 255}, {&in.guts, 255},      {&in.luck, 255},        {&in.miss, 255}};
    for (const auto &[text, max] : texts)
        *text = input.number(max);
    Bytes out;
    if (checkPatch(stored, in, patch, EnemyTabBytes::Stats, controls, out)) {
        // parseNumber gives no value for a text it refuses, and no value never equals a number.
        // These lines therefore also fail if the patch accepted a text the parser would not.
        FUZZ_CHECK(EnemyRecord::word(out, O::HP) == FieldText::parseNumber(in.hp, 0, 65535));
        FUZZ_CHECK(EnemyRecord::dword(out, O::Exp) == FieldText::parseNumber(in.exp, 0, 4294967295u));
        FUZZ_CHECK(out[O::Miss] == FieldText::parseNumber(in.miss, 0, 255));
        FUZZ_CHECK(EnemyRecord::word(out, O::Offense) == FieldText::parseNumber(in.offense, 0, 65535));
        FUZZ_CHECK(EnemyRecord::word(out, O::Defense) == FieldText::parseNumber(in.defense, 0, 65535));
        const std::vector<std::uint8_t> name = EncodeROMString(EnemyRecord::kNameLastIndex, in.name);
        FUZZ_CHECK(std::equal(name.begin(), name.end(), out.begin() + O::Name));
        checkKept(stored, out, in.the, O::The);
        checkKept(stored, out, in.item, O::Item);
        checkKept(stored, out, in.itemFreq, O::ItemFreq);
        checkKept(stored, out, in.type, O::Type);
    }

    // As the tab shows the record.
    EnemyRecord::StatsInput shown;
    // The box has only two states, so a stored byte above 1 is shown as kKeepStored and must
    // survive the patch.
    shown.the = stored[O::The] <= 1 ? stored[O::The] : EnemyRecord::kKeepStored;
    shown.name = EnemyRecord::name(stored);
    shown.hp = std::to_string(EnemyRecord::word(stored, O::HP));
    shown.pp = std::to_string(EnemyRecord::word(stored, O::PP));
    shown.exp = std::to_string(EnemyRecord::dword(stored, O::Exp));
    shown.money = std::to_string(EnemyRecord::word(stored, O::Money));
    shown.offense = std::to_string(EnemyRecord::word(stored, O::Offense));
    shown.defense = std::to_string(EnemyRecord::word(stored, O::Defense));
    const std::pair<std::string *, int> bytes[] = {{&shown.speed, O::Speed}, {&shown.status, O::Status},
                                                   {&shown.level, O::Level}, {&shown.guts, O::Guts},
                                                   {&shown.luck, O::Luck},   {&shown.miss, O::Miss}};
    for (const auto &[text, offset] : bytes)
        *text = std::to_string(stored[std::size_t(offset)]);
    shown.item = shownRow(stored[O::Item], 254); // "Nothing", then items 1-253
    shown.itemFreq = shownRow(stored[O::ItemFreq], rows(EnemyRecord::frequencyLabels()));
    shown.type = shownRow(stored[O::Type], rows(EnemyRecord::typeLabels()));
    FUZZ_CHECK(checkPatch(stored, shown, patch, EnemyTabBytes::Stats, controls, out));
    // The name bytes come from the encoder, the rest from stored. Every other field must come back
    // exactly as it was.
    Bytes expected = stored;
    const std::vector<std::uint8_t> name = EncodeROMString(EnemyRecord::kNameLastIndex, shown.name);
    std::copy(name.begin(), name.end(), expected.begin() + O::Name);
    FUZZ_CHECK(out == expected);
}

// Follows the same two steps as stats, but the second patch must give back the stored record
// itself, as this tab writes no name.
void actions(const Bytes &stored, FuzzInput &input)
{
    static const std::set<std::string> controls = {
        "action_1",   "action_2", "action_3",     "action_4",   "argument_1", "argument_2", "argument_3",
        "argument_4", "order",    "final_action", "start_text", "death_text", "max_call"};
    const auto patch = [](Bytes &r, const EnemyRecord::ActionsInput &in) {
        return EnemyRecord::patchActions(r, in);
    };
    EnemyRecord::ActionsInput in;
    for (std::size_t n = 0; n < 4; ++n) {
        in.actions[n] = pickRow(input);
        in.arguments[n] = pickRow(input);
    }
    in.finalAction = pickRow(input);
    in.order = pickRow(input);
    in.startText = input.address();
    in.deathText = input.address();
    in.maxCall = input.number(255);
    Bytes out;
    if (checkPatch(stored, in, patch, EnemyTabBytes::Actions, controls, out)) {
        for (std::size_t n = 0; n < 4; ++n) {
            // The four actions are words, so they lie two bytes apart from Action1, while their
            // arguments are single bytes in a row. The arguments can't use checkKept because of
            // the + 1 in the stored byte.
            checkKept(stored, out, in.actions[n], O::Action1 + 2 * int(n), 2);
            const int argument = in.arguments[n];
            const std::size_t at = O::Argument1 + n;
            // The byte holds the row + 1; 0 is no row.
            FUZZ_CHECK(argument == EnemyRecord::kKeepStored ? out[at] == stored[at]
                                                            : out[at] == std::uint8_t(argument + 1));
        }
        checkKept(stored, out, in.finalAction, O::FinalAction, 2);
        checkKept(stored, out, in.order, O::Order);
        FUZZ_CHECK(address(out, O::StartText) == FieldText::parseAddress(in.startText));
        FUZZ_CHECK(address(out, O::DeathText) == FieldText::parseAddress(in.deathText));
        FUZZ_CHECK(out[O::MaxCall] == FieldText::parseNumber(in.maxCall, 0, 255));
    }

    EnemyRecord::ActionsInput shown;
    const int actionRows = rows(actionLabels());
    for (std::size_t n = 0; n < 4; ++n) {
        shown.actions[n] = shownRow(EnemyRecord::word(stored, O::Action1 + 2 * int(n)), actionRows);
        const int argument = stored[O::Argument1 + n];
        // Takes off the 1 that the patch adds: a stored 5 shows row 4, and 255 shows row 254.
        // Every byte value has a row or kNoRow, so kKeepStored isn't needed here.
        shown.arguments[n] = argument == 0 ? EnemyRecord::kNoRow : argument - 1;
    }
    shown.finalAction = shownRow(EnemyRecord::word(stored, O::FinalAction), actionRows);
    shown.order = shownRow(stored[O::Order], rows(orderLabels()));
    shown.startText = EnemyRecord::address(stored, O::StartText);
    shown.deathText = EnemyRecord::address(stored, O::DeathText);
    shown.maxCall = std::to_string(stored[O::MaxCall]);
    FUZZ_CHECK(checkPatch(stored, shown, patch, EnemyTabBytes::Actions, controls, out));
    FUZZ_CHECK(out == stored);
}

// The same two steps for the third tab. The two sprite choices and the movement are words; the
// sounds and the palette are bytes.
void gfx(const Bytes &stored, FuzzInput &input)
{
    static const std::set<std::string> controls = {"outside_pic", "movement",    "battle_sprite",
                                                   "palette",     "death_sound", "music"};
    const auto patch = [](Bytes &r, const EnemyRecord::GfxInput &in) { return EnemyRecord::patchGfx(r, in); };
    EnemyRecord::GfxInput in;
    in.overworld = pickRow(input);
    in.battleSprite = pickRow(input);
    in.deathSound = pickRow(input);
    in.music = pickRow(input);
    in.movement = input.number(65535);
    in.palette = input.number(255);
    Bytes out;
    if (checkPatch(stored, in, patch, EnemyTabBytes::Gfx, controls, out)) {
        checkKept(stored, out, in.overworld, O::Overworld, 2);
        checkKept(stored, out, in.battleSprite, O::BattleSprite, 2);
        checkKept(stored, out, in.deathSound, O::DeathSound);
        checkKept(stored, out, in.music, O::Music);
        FUZZ_CHECK(EnemyRecord::word(out, O::Movement) == FieldText::parseNumber(in.movement, 0, 65535));
        FUZZ_CHECK(out[O::Palette] == FieldText::parseNumber(in.palette, 0, 255));
    }

    EnemyRecord::GfxInput shown;
    // The row counts come from the label lists, so a stored number beyond a list is kept, not
    // refused.
    shown.overworld = shownRow(EnemyRecord::word(stored, O::Overworld), rows(overworldSpriteLabels()));
    shown.battleSprite = shownRow(EnemyRecord::word(stored, O::BattleSprite), rows(battleSpriteLabels()));
    shown.deathSound = shownRow(stored[O::DeathSound], rows(deathSoundLabels()));
    shown.music = shownRow(stored[O::Music], rows(musicLabels()));
    shown.movement = std::to_string(EnemyRecord::word(stored, O::Movement));
    shown.palette = std::to_string(stored[O::Palette]);
    FUZZ_CHECK(checkPatch(stored, shown, patch, EnemyTabBytes::Gfx, controls, out));
    FUZZ_CHECK(out == stored);
}

} // namespace

// The front of the input fills the record and the rest feeds the tabs in turn. They share one
// FuzzInput, so changing the order of the calls, or of the reads inside them, changes what an
// existing input tests. Each tab starts from the same stored record, not from another tab's
// result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    Bytes stored{};
    const std::vector<std::uint8_t> raw = input.bytes(stored.size());
    std::copy(raw.begin(), raw.end(), stored.begin());
    readers(stored);
    stats(stored, input);
    actions(stored, input);
    gfx(stored, input);
    return 0;
}

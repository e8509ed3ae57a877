#include "records/kinds/EnemyRecord.h"

#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"

#include <cctype>
#include <iterator>

namespace EnemyRecord
{

namespace
{

void put16(Bytes &record, int offset, std::uint32_t value)
{
    const auto v = static_cast<std::int32_t>(value);
    record[static_cast<std::size_t>(offset)] = LastByte(v, 16);
    record[static_cast<std::size_t>(offset) + 1] = FirstByte(v, 16);
}

void put24(Bytes &record, int offset, std::uint32_t value)
{
    for (int i = 0; i < 3; ++i)
        record[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A typed number for a field; the refusal carries the field's label as the tab shows it.
// The caption and the range come from the field table.
struct NumberField {
    const std::string &text;
    const char *id;
};

template <std::size_t N>
std::optional<Refusal> parseAll(const NumberField (&fields)[N], std::array<std::uint32_t, N> &values)
{
    for (std::size_t i = 0; i < N; ++i) {
        const RecordField &field = *kFields.find(fields[i].id);
        const std::uint32_t max = FieldLayout::largest(field);
        const auto value = FieldText::parseNumber(fields[i].text, 0, max);
        if (!value)
            return Refusal{field.id, FieldText::numberMessage(field.caption, 0, max)};
        values[i] = *value;
    }
    return std::nullopt;
}

// Puts each parsed value into its field's bytes.
template <std::size_t N>
void putAll(Bytes &record, const NumberField (&fields)[N], const std::array<std::uint32_t, N> &values)
{
    for (std::size_t i = 0; i < N; ++i)
        FieldLayout::put(*kFields.find(fields[i].id), record.data(), values[i]);
}

// A row from a drop-down that stands for a byte: a row the byte can hold, or the stored
// value kept as it is.
bool rowFits(int row, int rows)
{
    return row == kKeepStored || (row >= 0 && row < rows);
}

void putRow(Bytes &record, int offset, int row)
{
    if (row != kKeepStored)
        record[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(row);
}

void putRow16(Bytes &record, int offset, int row)
{
    if (row != kKeepStored)
        put16(record, offset, static_cast<std::uint32_t>(row));
}

Refusal chooseRow(const char *id, const char *label)
{
    return Refusal{id, std::string(label) + " choose one of the rows of the list"};
}

std::string decodeName(const std::uint8_t *field)
{
    return DecodeGameText(field, kNameLastIndex + 1);
}

} // namespace

Bytes read(int record, const ByteReader &rom)
{
    Bytes bytes{};
    if (!isRecord(record))
        return bytes;
    const long r = offsetOf(record);
    for (int i = 0; i < kSize; ++i)
        bytes[static_cast<std::size_t>(i)] = rom(r + i);
    return bytes;
}

std::string name(const Bytes &record)
{
    return decodeName(record.data() + Offset::Name);
}

std::string readName(int record, const ByteReader &rom)
{
    std::uint8_t field[kNameLastIndex + 1];
    const long at = offsetOf(record) + Offset::Name;
    for (int i = 0; i <= kNameLastIndex; ++i)
        field[i] = rom(at + i);
    return decodeName(field);
}

std::string selectorRow(int record, const std::string &name)
{
    return PadZeros(std::to_string(record), 3) + ": " + name;
}

std::vector<std::string> readSelectorRows(const ByteReader &rom)
{
    std::vector<std::string> rows;
    rows.reserve(kCount);
    for (int k = 0; k < kCount; ++k)
        rows.push_back(selectorRow(k, readName(k, rom)));
    return rows;
}

std::vector<std::string> readItemNames(const ByteReader &rom)
{
    // Items 1-253, as the item editor reads them; item 0 is "nothing".
    std::vector<std::string> names;
    names.reserve(ItemRecord::kLastItem);
    for (int i = ItemRecord::kFirstItem; i <= ItemRecord::kLastItem; ++i)
        names.push_back(ItemRecord::readName(i, rom));
    return names;
}

Patch patch(int record, const Bytes &bytes)
{
    Patch out;
    if (isRecord(record))
        out.add(static_cast<std::uint32_t>(offsetOf(record)), bytes.data(), bytes.size());
    return out;
}

const RecordField *fieldOf(const std::string &id)
{
    return kFields.find(id);
}

std::vector<const RecordField *> fieldsOf(Tab tab)
{
    std::vector<const RecordField *> fields;
    for (const RecordField &field : kFields) {
        if (field.group == static_cast<int>(tab))
            fields.push_back(&field);
    }
    return fields;
}

bool differsOn(Tab tab, const Bytes &a, const Bytes &b)
{
    for (const RecordField *field : fieldsOf(tab)) {
        if (FieldLayout::differs(*field, a.data(), b.data()))
            return true;
    }
    return false;
}

std::string dump(const Bytes &record)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kSize * 3);
    for (const std::uint8_t b : record) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
        text += ' ';
    }
    return text;
}

const std::vector<std::string> &typeLabels()
{
    static const std::vector<std::string> labels{"Normal", "Insect", "Metal"};
    return labels;
}

const std::vector<std::string> &frequencyLabels()
{
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> rows;
        for (int i = 0; i < 8; ++i)
            rows.push_back(std::to_string(1 << i) + "/128");
        return rows;
    }();
    return labels;
}

std::optional<int> typeRow(const std::string &text)
{
    const std::string wanted = lower(trimmed(text));
    const auto &labels = typeLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (lower(labels[i]) == wanted)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::uint16_t word(const Bytes &record, int offset)
{
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
}

std::uint32_t dword(const Bytes &record, int offset)
{
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::uint32_t>(record[at]) | (static_cast<std::uint32_t>(record[at + 1]) << 8) |
           (static_cast<std::uint32_t>(record[at + 2]) << 16) |
           (static_cast<std::uint32_t>(record[at + 3]) << 24);
}

std::string address(const Bytes &record, int offset)
{
    const auto at = static_cast<std::size_t>(offset);
    return FieldText::formatAddress(record[at], record[at + 1], record[at + 2]);
}

std::optional<Refusal> patchStats(Bytes &record, const StatsInput &input)
{
    // In the order the tab shows them: the left column top down, then the right one.
    const NumberField fields[] = {
        {input.hp, "hp"},           {input.pp, "pp"},         {input.exp, "exp"},
        {input.money, "money"},     {input.speed, "speed"},   {input.offense, "offense"},
        {input.defense, "defense"}, {input.status, "status"}, {input.level, "level"},
        {input.guts, "guts"},       {input.luck, "luck"},
    };
    std::array<std::uint32_t, sizeof fields / sizeof fields[0]> v{};
    if (auto refusal = parseAll(fields, v))
        return refusal;
    if (!rowFits(input.item, 256))
        return chooseRow("item", "Item:");
    if (!rowFits(input.itemFreq, 256))
        return chooseRow("item_freq", "Item Freq:");
    const NumberField missRate[] = {{input.miss, "miss_rate"}};
    std::array<std::uint32_t, 1> miss{};
    if (auto refusal = parseAll(missRate, miss))
        return refusal;
    if (!rowFits(input.type, 256))
        return Refusal{"type", "Type: choose Normal, Insect or Metal"};
    if (input.the != 0 && input.the != 1 && input.the != kKeepStored)
        return Refusal{"the", "'The' Flag: tick or clear the box"};

    if (input.the != kKeepStored)
        record[Offset::The] = static_cast<std::uint8_t>(input.the);
    const std::vector<std::uint8_t> name = EncodeROMString(kNameLastIndex, input.name);
    for (std::size_t i = 0; i < name.size(); ++i)
        record[Offset::Name + i] = name[i];
    putAll(record, fields, v);
    putAll(record, missRate, miss);
    putRow(record, Offset::Item, input.item);
    putRow(record, Offset::ItemFreq, input.itemFreq);
    putRow(record, Offset::Type, input.type);
    return std::nullopt;
}

std::optional<Refusal> patchActions(Bytes &record, const ActionsInput &input)
{
    static const char *const actionIds[] = {"action_1", "action_2", "action_3", "action_4"};
    static const char *const actionLabels[] = {"Action 1:", "Action 2:", "Action 3:", "Action 4:"};
    static const char *const argumentIds[] = {"argument_1", "argument_2", "argument_3", "argument_4"};
    static const char *const argumentLabels[] = {"Argument 1:", "Argument 2:", "Argument 3:", "Argument 4:"};
    // In the order the tab shows them: each action with its argument beside it, then the
    // fields below.
    for (std::size_t n = 0; n < 4; ++n) {
        if (!rowFits(input.actions[n], 65536))
            return chooseRow(actionIds[n], actionLabels[n]);
        const int argument = input.arguments[n];
        // The byte stores row + 1 and 0 for none, so rows from 255 on cannot be kept.
        if (argument != kNoRow && !rowFits(argument, 255))
            return Refusal{argumentIds[n],
                           std::string(argumentLabels[n]) +
                               " choose one of the first 255 rows; the argument is one byte and "
                               "cannot hold row " +
                               std::to_string(argument + 1)};
    }
    if (!rowFits(input.order, 256))
        return chooseRow("order", "Order:");
    if (!rowFits(input.finalAction, 65536))
        return chooseRow("final_action", "Final Action:");
    const auto start = FieldText::parseAddress(input.startText);
    if (!start)
        return Refusal{"start_text", "Start Text: enter six hexadecimal digits, such as C70A05"};
    const auto death = FieldText::parseAddress(input.deathText);
    if (!death)
        return Refusal{"death_text", "Death Text: enter six hexadecimal digits, such as C70A05"};
    const auto maxCall = FieldText::parseNumber(input.maxCall, 0, 255);
    if (!maxCall)
        return Refusal{"max_call", FieldText::numberMessage("Max Call:", 0, 255)};

    for (std::size_t n = 0; n < 4; ++n) {
        putRow16(record, Offset::Action1 + 2 * static_cast<int>(n), input.actions[n]);
        const int argument = input.arguments[n];
        if (argument != kKeepStored)
            record[Offset::Argument1 + n] = static_cast<std::uint8_t>(argument + 1);
    }
    put24(record, Offset::StartText, *start);
    put24(record, Offset::DeathText, *death);
    record[Offset::MaxCall] = static_cast<std::uint8_t>(*maxCall);
    putRow16(record, Offset::FinalAction, input.finalAction);
    putRow(record, Offset::Order, input.order);
    return std::nullopt;
}

std::optional<Refusal> patchGfx(Bytes &record, const GfxInput &input)
{
    if (!rowFits(input.overworld, 65536))
        return chooseRow("outside_pic", "Outside Pic:");
    const auto movement = FieldText::parseNumber(input.movement, 0, 65535);
    if (!movement)
        return Refusal{"movement", FieldText::numberMessage("Movement:", 0, 65535)};
    if (!rowFits(input.battleSprite, 65536))
        return chooseRow("battle_sprite", "Battle Sprite:");
    const auto palette = FieldText::parseNumber(input.palette, 0, 255);
    if (!palette)
        return Refusal{"palette", FieldText::numberMessage("Palette:", 0, 255)};
    if (!rowFits(input.deathSound, 256))
        return chooseRow("death_sound", "Death Sound:");
    if (!rowFits(input.music, 256))
        return chooseRow("music", "Music:");

    // The overworld sprite is read from bytes 30-31, so it is written there too; byte 32
    // belongs to other data.
    putRow16(record, Offset::Overworld, input.overworld);
    putRow16(record, Offset::BattleSprite, input.battleSprite);
    put16(record, Offset::Movement, *movement);
    record[Offset::Palette] = static_cast<std::uint8_t>(*palette);
    putRow(record, Offset::DeathSound, input.deathSound);
    putRow(record, Offset::Music, input.music);
    return std::nullopt;
}

std::optional<Refusal> patchData(Bytes &record, const std::vector<std::string> &texts)
{
    const std::vector<const RecordField *> fields = fieldsOf(Tab::Data);
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::uint32_t max = FieldLayout::largest(*fields[i]);
        const auto value = FieldText::parseNumber(i < texts.size() ? texts[i] : std::string(), 0, max);
        if (!value)
            return Refusal{fields[i]->id, FieldText::numberMessage(fields[i]->caption, 0, max)};
        values.push_back(*value);
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        FieldLayout::put(*fields[i], record.data(), values[i]);
    return std::nullopt;
}

} // namespace EnemyRecord

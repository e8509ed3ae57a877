#include "records/tables/EnemyTable.h"

#include "lists/LabelLists.h"
#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "records/tables/TableCells.h"
#include "records/text/ScriptDecoder.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{

namespace Offset = EnemyRecord::Offset;
using Bytes = EnemyRecord::Bytes;
using Kind = TableColumn::Kind;

// The lists the enemy window's drop-downs choose from.
enum class List { None, Type, Item, ItemFreq, Action, Argument, Order, Outside, Battle, DeathSound, Music };

List listOf(const char *id)
{
    static const struct {
        const char *id;
        List list;
    } lists[] = {
        {"type", List::Type},
        {"item", List::Item},
        {"item_freq", List::ItemFreq},
        {"action_1", List::Action},
        {"action_2", List::Action},
        {"action_3", List::Action},
        {"action_4", List::Action},
        {"final_action", List::Action},
        {"argument_1", List::Argument},
        {"argument_2", List::Argument},
        {"argument_3", List::Argument},
        {"argument_4", List::Argument},
        {"order", List::Order},
        {"outside_pic", List::Outside},
        {"battle_sprite", List::Battle},
        {"death_sound", List::DeathSound},
        {"music", List::Music},
    };
    for (const auto &entry : lists) {
        if (std::strcmp(entry.id, id) == 0)
            return entry.list;
    }
    return List::None;
}

bool isAddress(const char *id)
{
    return std::strcmp(id, "start_text") == 0 || std::strcmp(id, "death_text") == 0;
}

// A field's stored value, little-endian over its width.
std::int64_t valueOf(const Bytes &record, const RecordField &field)
{
    std::uint32_t value = 0;
    for (int i = field.width - 1; i >= 0; --i)
        value = value << 8 | record[static_cast<std::size_t>(field.offset + i)];
    return value;
}

// A list with its rows counted from 0: how many there are, the text of one, and how a
// message names them.
struct Rows {
    std::int64_t count = 0;
    std::function<std::string(std::int64_t)> row;
    const char *name = "";
};

Rows fixedRows(const std::vector<std::string> &labels, const char *name)
{
    return {static_cast<std::int64_t>(labels.size()),
            [&labels](std::int64_t k) { return labels[static_cast<std::size_t>(k)]; }, name};
}

Rows listRows(List list, const ByteReader &rom)
{
    switch (list) {
    case List::Type:
        return fixedRows(EnemyRecord::typeLabels(), "type");
    case List::Item:
        // Row 0 is "Nothing", row k item k.
        return {ItemRecord::kLastItem + 1,
                [&rom](std::int64_t k) {
                    return k == 0 ? std::string("Nothing") : ItemRecord::readName(static_cast<int>(k), rom);
                },
                "item"};
    case List::ItemFreq:
        return fixedRows(EnemyRecord::frequencyLabels(), "item frequency");
    case List::Action:
        return fixedRows(actionLabels(), "action");
    case List::Order:
        return fixedRows(orderLabels(), "order");
    case List::Outside:
        return fixedRows(overworldSpriteLabels(), "overworld sprite");
    case List::Battle:
        return fixedRows(battleSpriteLabels(), "battle sprite");
    case List::DeathSound:
        return fixedRows(deathSoundLabels(), "death sound");
    case List::Music:
        return fixedRows(musicLabels(), "music");
    case List::None:
    case List::Argument:
        break;
    }
    return {};
}

// The list an argument chooses from depends on the action beside it.
Rows argumentRows(std::int64_t action, const ByteReader &rom)
{
    static const ArgumentKinds::Table kinds = ArgumentKinds::BuildArgKinds();
    switch (ArgumentKinds::kindOf(kinds, static_cast<int>(action))) {
    case ArgumentKinds::Actions:
        return fixedRows(actionLabels(), "action");
    case ArgumentKinds::PsiActions:
        return {static_cast<std::int64_t>(actionLabels().size()) - 10,
                [](std::int64_t k) { return actionLabels()[static_cast<std::size_t>(k + 10)]; },
                "PSI action"};
    case ArgumentKinds::Enemies:
        return {EnemyRecord::kCount,
                [&rom](std::int64_t k) {
                    return EnemyRecord::selectorRow(static_cast<int>(k),
                                                    EnemyRecord::readName(static_cast<int>(k), rom));
                },
                "enemy"};
    case ArgumentKinds::Items:
        // Row k is item k + 1: the list has no "Nothing".
        return {ItemRecord::kLastItem,
                [&rom](std::int64_t k) { return ItemRecord::readName(static_cast<int>(k) + 1, rom); },
                "item"};
    }
    return {};
}

// An argument byte is its row + 1, 0 for none, so no row past 254 can be stored.
std::int64_t lastArgument(const Rows &rows)
{
    return std::min<std::int64_t>(rows.count, 255);
}

std::string argumentLabel(const Rows &rows, std::int64_t value)
{
    if (value == 0)
        return "(none)";
    if (value <= rows.count)
        return rows.row(value - 1);
    return "(value " + std::to_string(value) + ")";
}

std::string rowLabel(const Rows &rows, std::int64_t value)
{
    if (value >= 0 && value < rows.count)
        return rows.row(value);
    return "(value " + std::to_string(value) + ")";
}

std::int64_t storedAction(const Bytes &record, const char *argumentId)
{
    const int n = argumentId[std::strlen(argumentId) - 1] - '1';
    return EnemyRecord::word(record, Offset::Action1 + 2 * n);
}

// Where each field's cell is among the columns (its label follows it).
const std::vector<int> &fieldColumns()
{
    static const std::vector<int> at = [] {
        std::vector<int> columns;
        int k = 0;
        for (const RecordField &field : EnemyRecord::kFields) {
            columns.push_back(k);
            k += listOf(field.id) == List::None && !isAddress(field.id) ? 1 : 2;
        }
        return columns;
    }();
    return at;
}

// Each field's list, found by its id once: an export and an import look at every field of
// every record, and finding it by name each time was a tenth of them.
const std::vector<List> &fieldLists()
{
    static const std::vector<List> lists = [] {
        std::vector<List> all;
        for (const RecordField &field : EnemyRecord::kFields)
            all.push_back(listOf(field.id));
        return all;
    }();
    return lists;
}

} // namespace

int EnemyTable::first() const
{
    return 0;
}

int EnemyTable::last() const
{
    return EnemyRecord::kCount - 1;
}

const std::vector<TableColumn> &EnemyTable::columns() const
{
    static const std::vector<TableColumn> all = [] {
        std::vector<TableColumn> columns;
        for (const RecordField &field : EnemyRecord::kFields) {
            const bool text = std::strcmp(field.id, "name") == 0 || isAddress(field.id);
            columns.push_back({field.id, text ? Kind::Text : Kind::Number});
            if (listOf(field.id) != List::None || isAddress(field.id))
                columns.push_back({std::string(field.id) + "_label", Kind::Label});
        }
        return columns;
    }();
    return all;
}

std::vector<std::string> EnemyTable::exportRow(int number, const ByteReader &rom, long imageEnd) const
{
    const Bytes record = EnemyRecord::read(number, rom);
    std::vector<std::string> cells;
    cells.reserve(columns().size());
    for (std::size_t f = 0; f < EnemyRecord::kFields.size(); ++f) {
        const RecordField &field = EnemyRecord::kFields.begin()[f];
        if (std::strcmp(field.id, "name") == 0) {
            cells.push_back(EnemyRecord::name(record));
            continue;
        }
        const std::int64_t value = valueOf(record, field);
        if (isAddress(field.id)) {
            // The address and the text it leads to, its fourth byte included.
            cells.push_back(TableCells::formatAddress(static_cast<std::uint32_t>(value)));
            const std::uint32_t pointer = static_cast<std::uint32_t>(value) |
                                          std::uint32_t(record[static_cast<std::size_t>(field.offset) + 3])
                                              << 24;
            cells.push_back(ScriptDecoder(rom, imageEnd).decode(pointer).text());
            continue;
        }
        cells.push_back(std::to_string(value));
        const List list = fieldLists()[f];
        if (list == List::Argument)
            cells.push_back(argumentLabel(argumentRows(storedAction(record, field.id), rom), value));
        else if (list != List::None)
            cells.push_back(rowLabel(listRows(list, rom), value));
    }
    return cells;
}

std::optional<Refusal> EnemyTable::importRow(int number, const std::vector<const std::string *> &cells,
                                             const ByteReader &rom, Patch &patch) const
{
    const Bytes stored = EnemyRecord::read(number, rom);
    Bytes record = stored;
    const RecordField *const fields = EnemyRecord::kFields.begin();
    const std::size_t fieldCount = EnemyRecord::kFields.size();
    const auto cellOf = [&](std::size_t f) { return cells[static_cast<std::size_t>(fieldColumns()[f])]; };

    // The tabs' inputs as they show the record, every drop-down and the check box keeping
    // what is stored; then each cell the file gives goes in, read as the table writes it.
    EnemyRecord::StatsInput stats;
    EnemyRecord::ActionsInput actions;
    EnemyRecord::GfxInput gfx;
    const std::vector<const RecordField *> dataFields = EnemyRecord::fieldsOf(EnemyRecord::Tab::Data);
    std::vector<std::string> data(dataFields.size());
    const struct {
        const char *id;
        std::string *text;
    } texts[] = {
        {"name", &stats.name},
        {"hp", &stats.hp},
        {"pp", &stats.pp},
        {"exp", &stats.exp},
        {"money", &stats.money},
        {"speed", &stats.speed},
        {"offense", &stats.offense},
        {"defense", &stats.defense},
        {"status", &stats.status},
        {"level", &stats.level},
        {"guts", &stats.guts},
        {"luck", &stats.luck},
        {"miss_rate", &stats.miss},
        {"start_text", &actions.startText},
        {"death_text", &actions.deathText},
        {"max_call", &actions.maxCall},
        {"movement", &gfx.movement},
        {"palette", &gfx.palette},
    };
    const struct {
        const char *id;
        int *row;
    } rows[] = {
        {"the", &stats.the},
        {"item", &stats.item},
        {"item_freq", &stats.itemFreq},
        {"type", &stats.type},
        {"action_1", &actions.actions[0]},
        {"action_2", &actions.actions[1]},
        {"action_3", &actions.actions[2]},
        {"action_4", &actions.actions[3]},
        {"argument_1", &actions.arguments[0]},
        {"argument_2", &actions.arguments[1]},
        {"argument_3", &actions.arguments[2]},
        {"argument_4", &actions.arguments[3]},
        {"final_action", &actions.finalAction},
        {"order", &actions.order},
        {"outside_pic", &gfx.overworld},
        {"battle_sprite", &gfx.battleSprite},
        {"death_sound", &gfx.deathSound},
        {"music", &gfx.music},
    };
    const auto textOf = [&](const char *id) -> std::string * {
        for (const auto &t : texts) {
            if (std::strcmp(t.id, id) == 0)
                return t.text;
        }
        for (std::size_t i = 0; i < dataFields.size(); ++i) {
            if (std::strcmp(dataFields[i]->id, id) == 0)
                return &data[i];
        }
        return nullptr;
    };
    const auto rowOf = [&](const char *id) -> int * {
        for (const auto &r : rows) {
            if (std::strcmp(r.id, id) == 0)
                return r.row;
        }
        return nullptr;
    };
    // Each field's input, found once for the record.
    std::vector<std::string *> textFor(fieldCount, nullptr);
    std::vector<int *> rowFor(fieldCount, nullptr);
    for (std::size_t f = 0; f < fieldCount; ++f) {
        const RecordField &field = fields[f];
        textFor[f] = textOf(field.id);
        rowFor[f] = rowOf(field.id);
        if (std::string *text = textFor[f])
            *text = std::strcmp(field.id, "name") == 0 ? EnemyRecord::name(stored)
                    : isAddress(field.id)              ? EnemyRecord::address(stored, field.offset)
                                                       : std::to_string(valueOf(stored, field));
        else if (int *row = rowFor[f])
            *row = EnemyRecord::kKeepStored;
    }

    bool renamed = false;
    // The arguments last: which list they choose from follows the actions, as imported.
    for (const bool arguments : {false, true}) {
        for (std::size_t f = 0; f < fieldCount; ++f) {
            const RecordField &field = fields[f];
            const std::string *cell = cellOf(f);
            const List list = fieldLists()[f];
            if (!cell || (list == List::Argument) != arguments)
                continue;
            const std::int64_t was = field.width <= 4 ? valueOf(stored, field) : 0;
            if (std::strcmp(field.id, "name") == 0) {
                renamed = *cell != EnemyRecord::name(stored);
                if (!renamed)
                    continue;
                if (auto refusal = gameName(*cell, field.id, EnemyRecord::kNameLastIndex + 1))
                    return refusal;
                stats.name = *cell;
            } else if (std::strcmp(field.id, "the") == 0) {
                // A check box: 0 or 1, or a stored byte that is neither, kept as it is.
                bool ticked = false;
                std::int64_t kept = 0;
                if (!flag(*cell, field.id, ticked))
                    stats.the = ticked == (was == 1) && was <= 1 ? EnemyRecord::kKeepStored : ticked;
                else if (was > 1 && !whole(*cell, field.id, was, was, kept))
                    stats.the = EnemyRecord::kKeepStored;
                else
                    return Refusal{field.id,
                                   "accepts 0 or 1 (FALSE or TRUE)" +
                                       (was > 1 ? ", or " + std::to_string(was) +
                                                      ", the value it holds now, which the box cannot show"
                                                : std::string())};
            } else if (isAddress(field.id)) {
                std::uint32_t value = 0;
                if (auto refusal = address(*cell, field.id, value))
                    return refusal;
                *textFor[f] = FieldText::formatAddress(static_cast<std::uint8_t>(value),
                                                       static_cast<std::uint8_t>(value >> 8),
                                                       static_cast<std::uint8_t>(value >> 16));
            } else if (list == List::Argument) {
                const int n = field.id[std::strlen(field.id) - 1] - '1';
                const int action = actions.actions[static_cast<std::size_t>(n)];
                const Rows choices = argumentRows(
                    action == EnemyRecord::kKeepStored ? storedAction(stored, field.id) : action, rom);
                const std::int64_t last = lastArgument(choices);
                std::int64_t value = 0;
                if (auto refusal = listed(*cell, field.id,
                                          "0 for none, or a row of the " + std::string(choices.name) +
                                              " list plus one, 1 to " + std::to_string(last),
                                          last, was, value))
                    return refusal;
                *rowFor[f] = value == was ? EnemyRecord::kKeepStored
                             : value == 0 ? EnemyRecord::kNoRow
                                          : static_cast<int>(value - 1);
            } else if (list != List::None) {
                const Rows choices = listRows(list, rom);
                std::int64_t value = 0;
                if (auto refusal = listed(*cell, field.id, rowsOf(choices.name, choices.count),
                                          choices.count - 1, was, value))
                    return refusal;
                *rowFor[f] = value == was ? EnemyRecord::kKeepStored : static_cast<int>(value);
            } else {
                std::int64_t value = 0;
                if (auto refusal = whole(*cell, field.id, 0, largest(field.width), value))
                    return refusal;
                *textFor[f] = std::to_string(value);
            }
        }
    }

    if (auto refusal = EnemyRecord::patchStats(record, stats))
        return refusal;
    if (auto refusal = EnemyRecord::patchActions(record, actions))
        return refusal;
    if (auto refusal = EnemyRecord::patchGfx(record, gfx))
        return refusal;
    if (auto refusal = EnemyRecord::patchData(record, data))
        return refusal;
    // The name shown may leave out bytes that have no character; as long as it reads the
    // same, the stored bytes stay.
    if (!renamed)
        std::copy_n(stored.begin() + Offset::Name, EnemyRecord::kNameLastIndex + 1,
                    record.begin() + Offset::Name);
    // Only the fields' own cells are compared; the text a script reads (imageEnd 0) is none.
    keepUntouched(EnemyRecord::kFields, columns(), cells, exportRow(number, rom, 0), stored.data(),
                  record.data());
    patch = EnemyRecord::patch(number, record);
    return std::nullopt;
}

std::optional<std::string> EnemyTable::refuseColumns(const std::vector<std::string> &names) const
{
    const auto has = [&names](const char *name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (!has("iq") || has("luck"))
        return std::nullopt;
    return "the column \"iq\" is the enemy's IQ (record byte 85), and a file with it also has the "
           "column \"luck\" (byte 62, the box captioned IQ:); a table exported before named byte 62 "
           "\"iq\", so this file looks like one of those: rename its column \"iq\" to \"luck\" to "
           "import it, or add a column \"luck\"";
}

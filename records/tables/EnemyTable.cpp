#include "records/tables/EnemyTable.h"

#include "lists/LabelLists.h"
#include "records/kinds/ArgumentKinds.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "records/tables/TableCells.h"
#include "records/text/ScriptDecoder.h"

#include <algorithm>
#include <charconv>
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
    // A list of fixed labels, row k its label k + shift: copied into a cell in place.
    const std::vector<std::string> *fixed = nullptr;
    std::int64_t shift = 0;
};

Rows fixedRows(const std::vector<std::string> &labels, const char *name)
{
    return {static_cast<std::int64_t>(labels.size()),
            [&labels](std::int64_t k) { return labels[static_cast<std::size_t>(k)]; }, name, &labels};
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
                [](std::int64_t k) { return actionLabels()[static_cast<std::size_t>(k + 10)]; }, "PSI action",
                &actionLabels(), 10};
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

// Row k's label into cell.
void putRow(std::string &cell, const Rows &rows, std::int64_t k)
{
    if (rows.fixed)
        cell = (*rows.fixed)[static_cast<std::size_t>(k + rows.shift)];
    else
        cell = rows.row(k);
}

void argumentLabel(std::string &cell, const Rows &rows, std::int64_t value)
{
    if (value == 0)
        cell = "(none)";
    else if (value <= rows.count)
        putRow(cell, rows, value - 1);
    else
        cell = "(value " + std::to_string(value) + ")";
}

void rowLabel(std::string &cell, const Rows &rows, std::int64_t value)
{
    if (value >= 0 && value < rows.count)
        putRow(cell, rows, value);
    else
        cell = "(value " + std::to_string(value) + ")";
}

// How a field's cell is read and written.
enum class Cell { Name, Flag, Address, Argument, Listed, Number };

// The typed texts and the rows of the tabs' inputs an import fills, by field id; importRow
// lists the inputs themselves in the same order.
constexpr const char *kTextIds[] = {
    "name",  "hp",   "pp",   "exp",       "money",      "speed",      "offense",  "defense",  "status",
    "level", "guts", "luck", "miss_rate", "start_text", "death_text", "max_call", "movement", "palette",
};
constexpr const char *kRowIds[] = {
    "the",          "item",     "item_freq",   "type",          "action_1",    "action_2",
    "action_3",     "action_4", "argument_1",  "argument_2",    "argument_3",  "argument_4",
    "final_action", "order",    "outside_pic", "battle_sprite", "death_sound", "music",
};

// What a table needs of each field, worked out once from its id: an export and an import
// look at every field of every record, and finding each by name was most of an import.
struct FieldCell {
    Cell cell = Cell::Number;
    List list = List::None;
    int column = 0;   // where its cell is among the columns (a label follows it)
    int text = -1;    // its typed text among kTextIds
    int row = -1;     // its row among kRowIds
    int data = -1;    // its text among the Data tab's fields
    int argument = 0; // which argument, 0-3
};

const std::vector<FieldCell> &fieldCells()
{
    static const std::vector<FieldCell> all = [] {
        const auto indexIn = [](const auto &ids, const char *id) {
            for (std::size_t k = 0; k < std::size(ids); ++k) {
                if (std::strcmp(ids[k], id) == 0)
                    return static_cast<int>(k);
            }
            return -1;
        };
        const std::vector<const RecordField *> data = EnemyRecord::fieldsOf(EnemyRecord::Tab::Data);
        std::vector<FieldCell> cells;
        int column = 0;
        for (const RecordField &field : EnemyRecord::kFields) {
            FieldCell f;
            f.list = listOf(field.id);
            f.cell = std::strcmp(field.id, "name") == 0  ? Cell::Name
                     : std::strcmp(field.id, "the") == 0 ? Cell::Flag
                     : isAddress(field.id)               ? Cell::Address
                     : f.list == List::Argument          ? Cell::Argument
                     : f.list != List::None              ? Cell::Listed
                                                         : Cell::Number;
            f.column = column;
            column += f.list == List::None && f.cell != Cell::Address ? 1 : 2;
            f.text = indexIn(kTextIds, field.id);
            f.row = indexIn(kRowIds, field.id);
            for (std::size_t k = 0; k < data.size(); ++k) {
                if (data[k] == &field)
                    f.data = static_cast<int>(k);
            }
            if (f.cell == Cell::Argument)
                f.argument = field.id[std::strlen(field.id) - 1] - '1';
            cells.push_back(f);
        }
        return cells;
    }();
    return all;
}

std::int64_t storedAction(const Bytes &record, int argument)
{
    return EnemyRecord::word(record, Offset::Action1 + 2 * argument);
}

// The cells of a record as the table writes them, one per column, into cells; without
// labels, the label columns are left as they are (what an import compares with is the
// fields' own cells).
void cellsOf(const Bytes &record, std::size_t columns, const ByteReader &rom, long imageEnd, bool labels,
             std::vector<std::string> &cells)
{
    cells.resize(columns);
    const std::vector<FieldCell> &info = fieldCells();
    for (std::size_t f = 0; f < info.size(); ++f) {
        const RecordField &field = EnemyRecord::kFields.begin()[f];
        const FieldCell &c = info[f];
        std::string *cell = &cells[static_cast<std::size_t>(c.column)];
        if (c.cell == Cell::Name) {
            *cell = EnemyRecord::name(record);
            continue;
        }
        const std::int64_t value = valueOf(record, field);
        if (c.cell == Cell::Address) {
            *cell = TableCells::formatAddress(static_cast<std::uint32_t>(value));
            // The text it leads to, its fourth byte included.
            const std::uint32_t pointer = static_cast<std::uint32_t>(value) |
                                          std::uint32_t(record[static_cast<std::size_t>(field.offset) + 3])
                                              << 24;
            if (labels)
                cell[1] = ScriptDecoder(rom, imageEnd).decode(pointer).text();
            continue;
        }
        // In place: the cell keeps its room from the record before.
        char digits[24];
        cell->assign(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        if (!labels)
            continue;
        if (c.cell == Cell::Argument)
            argumentLabel(cell[1], argumentRows(storedAction(record, c.argument), rom), value);
        else if (c.cell == Cell::Listed)
            rowLabel(cell[1], listRows(c.list, rom), value);
    }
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

void EnemyTable::exportRow(int number, const ByteReader &rom, long imageEnd,
                           std::vector<std::string> &cells) const
{
    cellsOf(EnemyRecord::read(number, rom), columns().size(), rom, imageEnd, true, cells);
}

std::optional<Refusal> EnemyTable::importRow(int number, const std::vector<const std::string *> &cells,
                                             const ByteReader &rom, Patch &patch) const
{
    const Bytes stored = EnemyRecord::read(number, rom);
    Bytes record = stored;
    const RecordField *const fields = EnemyRecord::kFields.begin();
    const std::vector<FieldCell> &info = fieldCells();

    // The tabs' inputs as they show the record, every drop-down and the check box keeping
    // what is stored; then each cell the file gives goes in, read as the table writes it.
    EnemyRecord::StatsInput stats;
    EnemyRecord::ActionsInput actions;
    EnemyRecord::GfxInput gfx;
    static const std::size_t dataCount = EnemyRecord::fieldsOf(EnemyRecord::Tab::Data).size();
    std::vector<std::string> data(dataCount);
    // In the order of kTextIds and kRowIds.
    std::string *const texts[] = {
        &stats.name,    &stats.hp,          &stats.pp,          &stats.exp,       &stats.money,  &stats.speed,
        &stats.offense, &stats.defense,     &stats.status,      &stats.level,     &stats.guts,   &stats.luck,
        &stats.miss,    &actions.startText, &actions.deathText, &actions.maxCall, &gfx.movement, &gfx.palette,
    };
    int *const rows[] = {
        &stats.the,
        &stats.item,
        &stats.itemFreq,
        &stats.type,
        &actions.actions[0],
        &actions.actions[1],
        &actions.actions[2],
        &actions.actions[3],
        &actions.arguments[0],
        &actions.arguments[1],
        &actions.arguments[2],
        &actions.arguments[3],
        &actions.finalAction,
        &actions.order,
        &gfx.overworld,
        &gfx.battleSprite,
        &gfx.deathSound,
        &gfx.music,
    };
    static_assert(std::size(texts) == std::size(kTextIds) && std::size(rows) == std::size(kRowIds),
                  "one input for each id");
    const auto textOf = [&](const FieldCell &c) -> std::string * {
        return c.text >= 0 ? texts[c.text] : c.data >= 0 ? &data[static_cast<std::size_t>(c.data)] : nullptr;
    };
    // A cell as the export writes it stands for the stored field, whatever reading it back
    // would make of it (the bytes are put back below), so only the other cells are read; a
    // tab none of whose cells is read keeps its bytes without being patched, and its inputs
    // are not filled in.
    std::vector<std::string> exported;
    cellsOf(stored, columns().size(), rom, 0, false, exported);
    std::vector<const std::string *> changed(info.size(), nullptr);
    bool tabRead[static_cast<int>(EnemyRecord::Tab::Data) + 1] = {}; // by tab, Stats to Data
    for (std::size_t f = 0; f < info.size(); ++f) {
        const auto column = static_cast<std::size_t>(info[f].column);
        if (cells[column] && *cells[column] != exported[column]) {
            changed[f] = cells[column];
            tabRead[fields[f].group] = true;
        }
    }

    if (std::none_of(std::begin(tabRead), std::end(tabRead), [](bool read) { return read; })) {
        patch = Patch();
        return std::nullopt;
    }

    const std::string storedName = EnemyRecord::name(stored);
    for (std::size_t f = 0; f < info.size(); ++f) {
        const FieldCell &c = info[f];
        if (!tabRead[fields[f].group])
            continue;
        if (std::string *text = textOf(c))
            *text = c.cell == Cell::Name      ? storedName
                    : c.cell == Cell::Address ? EnemyRecord::address(stored, fields[f].offset)
                                              : std::to_string(valueOf(stored, fields[f]));
        else if (c.row >= 0)
            *rows[c.row] = EnemyRecord::kKeepStored;
    }

    bool renamed = false;
    // The arguments last: which list they choose from follows the actions, as imported.
    for (const bool arguments : {false, true}) {
        for (std::size_t f = 0; f < info.size(); ++f) {
            const RecordField &field = fields[f];
            const FieldCell &c = info[f];
            const std::string *cell = changed[f];
            if (!cell || (c.cell == Cell::Argument) != arguments)
                continue;
            const std::int64_t was = field.width <= 4 ? valueOf(stored, field) : 0;
            switch (c.cell) {
            case Cell::Name:
                renamed = *cell != storedName;
                if (!renamed)
                    continue;
                if (auto refusal = gameName(*cell, field.id, EnemyRecord::kNameLastIndex + 1))
                    return refusal;
                stats.name = *cell;
                break;
            case Cell::Flag: {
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
                break;
            }
            case Cell::Address: {
                std::uint32_t value = 0;
                if (auto refusal = address(*cell, field.id, value))
                    return refusal;
                *textOf(c) = FieldText::formatAddress(static_cast<std::uint8_t>(value),
                                                      static_cast<std::uint8_t>(value >> 8),
                                                      static_cast<std::uint8_t>(value >> 16));
                break;
            }
            case Cell::Argument: {
                const int action = actions.actions[static_cast<std::size_t>(c.argument)];
                const Rows choices = argumentRows(
                    action == EnemyRecord::kKeepStored ? storedAction(stored, c.argument) : action, rom);
                const std::int64_t last = lastArgument(choices);
                std::int64_t value = 0;
                if (auto refusal = listed(
                        *cell, field.id,
                        [&] {
                            return "0 for none, or a row of the " + std::string(choices.name) +
                                   " list plus one, 1 to " + std::to_string(last);
                        },
                        last, was, value))
                    return refusal;
                *rows[c.row] = value == was ? EnemyRecord::kKeepStored
                               : value == 0 ? EnemyRecord::kNoRow
                                            : static_cast<int>(value - 1);
                break;
            }
            case Cell::Listed: {
                const Rows choices = listRows(c.list, rom);
                std::int64_t value = 0;
                if (auto refusal = listed(
                        *cell, field.id, [&] { return rowsOf(choices.name, choices.count); },
                        choices.count - 1, was, value))
                    return refusal;
                *rows[c.row] = value == was ? EnemyRecord::kKeepStored : static_cast<int>(value);
                break;
            }
            case Cell::Number: {
                std::int64_t value = 0;
                if (auto refusal = whole(*cell, field.id, 0, largest(field.width), value))
                    return refusal;
                *textOf(c) = std::to_string(value);
                break;
            }
            }
        }
    }

    using Tab = EnemyRecord::Tab;
    const auto read = [&tabRead](Tab tab) { return tabRead[static_cast<int>(tab)]; };
    if (auto refusal = read(Tab::Stats) ? EnemyRecord::patchStats(record, stats) : std::nullopt)
        return refusal;
    if (auto refusal = read(Tab::Actions) ? EnemyRecord::patchActions(record, actions) : std::nullopt)
        return refusal;
    if (auto refusal = read(Tab::Gfx) ? EnemyRecord::patchGfx(record, gfx) : std::nullopt)
        return refusal;
    if (auto refusal = read(Tab::Data) ? EnemyRecord::patchData(record, data) : std::nullopt)
        return refusal;
    // The name shown may leave out bytes that have no character; as long as it reads the
    // same, the stored bytes stay.
    if (!renamed)
        std::copy_n(stored.begin() + Offset::Name, EnemyRecord::kNameLastIndex + 1,
                    record.begin() + Offset::Name);
    // Only the fields' own cells are compared, not the labels.
    static const std::vector<const RecordField *> columnFields =
        fieldsOfColumns(EnemyRecord::kFields, columns());
    keepUntouched(columnFields, cells, exported, stored.data(), record.data());
    // Only the bytes that differ from the stored record: the caller would compare each byte
    // of a whole record with the image again.
    patch = Patch();
    const auto at = static_cast<std::uint32_t>(EnemyRecord::offsetOf(number));
    for (std::size_t k = 0; k < record.size(); ++k) {
        if (record[k] != stored[k])
            patch.add(at + static_cast<std::uint32_t>(k), &record[k], 1);
    }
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

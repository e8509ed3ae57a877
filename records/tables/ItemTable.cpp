#include "records/tables/ItemTable.h"

#include "lists/LabelLists.h"
#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "records/tables/TableCells.h"
#include "records/text/ScriptDecoder.h"

namespace
{

using Field = ItemRecord::Field;
using Kind = TableColumn::Kind;

// The columns in the window's order: the name and the effect, the numbers, then the two
// frames of check boxes.
enum Column {
    Name,
    Effect,
    EffectLabel,
    Cost,
    Type,
    Strength,
    ExtraPower,
    EpIncrease,
    Special,
    Help,
    HelpLabel,
    Ness,
    Paula,
    Jeff,
    Poo,
    Permanent,
    Chicken,
    InfiniteUse,
    ColumnCount
};

struct FlagColumn {
    Column column;
    bool ItemRecord::Flags::*member;
};
constexpr FlagColumn kFlags[] = {
    {Ness, &ItemRecord::Flags::ness},
    {Paula, &ItemRecord::Flags::paula},
    {Jeff, &ItemRecord::Flags::jeff},
    {Poo, &ItemRecord::Flags::poo},
    {Permanent, &ItemRecord::Flags::permanent},
    {Chicken, &ItemRecord::Flags::chicken},
    {InfiniteUse, &ItemRecord::Flags::infiniteUse},
};

// The typed fields as the window's boxes show a record.
ItemRecord::Typed shown(const ItemRecord &record)
{
    ItemRecord::Typed typed;
    typed.name = record.name();
    typed.cost = std::to_string(record.price());
    typed.type = std::to_string(record.type());
    typed.strength = std::to_string(record.strength());
    typed.extraPower = std::to_string(record.extraPower());
    typed.epIncrease = std::to_string(record.epIncrease());
    typed.special = std::to_string(record.special());
    typed.help = record.helpAddress();
    return typed;
}

std::uint32_t helpAddress(const ItemRecord &record)
{
    const ItemRecord::Bytes &b = record.bytes();
    return static_cast<std::uint32_t>(b[35] | (b[36] << 8) | (b[37] << 16));
}

// The flags byte with one check box set as wanted: only the bits of that box change, so a
// pattern the boxes cannot show (bit 5 without bit 6) stays as it is unless its box is
// changed.
std::uint8_t withFlag(std::uint8_t byte, bool ItemRecord::Flags::*member, bool wanted)
{
    ItemRecord::Flags flags = ItemRecord::splitFlags(byte);
    if (flags.*member == wanted)
        return byte;
    ItemRecord::Flags on{}, off{};
    on.*member = true;
    const auto bits = static_cast<std::uint8_t>(ItemRecord::joinFlags(on) ^ ItemRecord::joinFlags(off));
    flags.*member = wanted;
    return static_cast<std::uint8_t>((byte & ~bits) | (ItemRecord::joinFlags(flags) & bits));
}

} // namespace

int ItemTable::first() const
{
    return ItemRecord::kFirstItem;
}

int ItemTable::last() const
{
    return ItemRecord::kLastItem;
}

const std::vector<TableColumn> &ItemTable::columns() const
{
    static const std::vector<TableColumn> all = {
        {"name", Kind::Text},
        {"effect", Kind::Number},
        {"effect_label", Kind::Label},
        {ItemRecord::id(Field::Cost), Kind::Number},
        {ItemRecord::id(Field::Type), Kind::Number},
        {ItemRecord::id(Field::Strength), Kind::Number},
        {ItemRecord::id(Field::ExtraPower), Kind::Number},
        {ItemRecord::id(Field::EPIncrease), Kind::Number},
        {ItemRecord::id(Field::Special), Kind::Number},
        {ItemRecord::id(Field::Help), Kind::Text},
        {std::string(ItemRecord::id(Field::Help)) + "_label", Kind::Label},
        {"ness", Kind::Number},
        {"paula", Kind::Number},
        {"jeff", Kind::Number},
        {"poo", Kind::Number},
        {"permanent", Kind::Number},
        {"chicken", Kind::Number},
        {"infinite_use", Kind::Number},
    };
    return all;
}

void ItemTable::exportRow(int number, const ByteReader &rom, long imageEnd,
                          std::vector<std::string> &cells) const
{
    const ItemRecord record = ItemRecord::read(number, rom);
    cells.resize(ColumnCount);
    cells[Name] = record.name();
    cells[Effect] = std::to_string(record.effect());
    labelOf(cells[EffectLabel], effectLabels(), record.effect());
    cells[Cost] = std::to_string(record.price());
    cells[Type] = std::to_string(record.type());
    cells[Strength] = std::to_string(record.strength());
    cells[ExtraPower] = std::to_string(record.extraPower());
    cells[EpIncrease] = std::to_string(record.epIncrease());
    cells[Special] = std::to_string(record.special());
    cells[Help] = TableCells::formatAddress(helpAddress(record));
    // The text it leads to, the fourth address byte (38, past the record's edited bytes)
    // included.
    const std::uint32_t fourth = rom(ItemRecord::offset(number) + ItemRecord::kEditedSize);
    cells[HelpLabel] = ScriptDecoder(rom, imageEnd).decode(helpAddress(record) | fourth << 24).text();
    const ItemRecord::Flags flags = ItemRecord::splitFlags(record.flags());
    for (const FlagColumn &f : kFlags)
        cells[f.column] = flags.*f.member ? "1" : "0";
}

std::optional<Refusal> ItemTable::importRow(int number, const std::vector<const std::string *> &cells,
                                            const ByteReader &rom, Patch &patch) const
{
    const ItemRecord stored = ItemRecord::read(number, rom);
    ItemRecord record = stored;
    const auto name = [this](Column c) { return columns()[c].name.c_str(); };

    // The typed fields go through the record's own checks, as the window's boxes do; each
    // cell is first read as the table writes it (so that "007" is 7 and a type of 1234 is
    // refused rather than cut to its first three digits).
    ItemRecord::Typed typed = shown(stored);
    struct Number {
        Column column;
        std::string ItemRecord::Typed::*text;
        int bytes;
    };
    const Number numbers[] = {
        {Cost, &ItemRecord::Typed::cost, 2},
        {Type, &ItemRecord::Typed::type, 1},
        {Strength, &ItemRecord::Typed::strength, 1},
        {ExtraPower, &ItemRecord::Typed::extraPower, 1},
        {EpIncrease, &ItemRecord::Typed::epIncrease, 1},
        {Special, &ItemRecord::Typed::special, 1},
    };
    for (const Number &n : numbers) {
        if (!cells[n.column])
            continue;
        std::int64_t value = 0;
        if (auto refusal = whole(*cells[n.column], name(n.column), 0, largest(n.bytes), value))
            return refusal;
        typed.*n.text = std::to_string(value);
    }
    if (cells[Help]) {
        std::uint32_t value = 0;
        if (auto refusal = address(*cells[Help], name(Help), value))
            return refusal;
        typed.help =
            FieldText::formatAddress(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                     static_cast<std::uint8_t>(value >> 16));
    }
    // The name shown may leave out bytes that have no character; as long as it reads the
    // same, the stored bytes stay.
    const bool renamed = cells[Name] && *cells[Name] != stored.name();
    if (renamed) {
        if (auto refusal = gameName(*cells[Name], name(Name), ItemRecord::kNameLength))
            return refusal;
        typed.name = *cells[Name];
    }
    if (auto refusal = record.setTyped(typed))
        return refusal;
    if (!renamed) {
        ItemRecord::Bytes bytes = record.bytes();
        for (int k = 0; k < ItemRecord::kNameLength; ++k)
            bytes[static_cast<std::size_t>(k)] = stored.bytes()[static_cast<std::size_t>(k)];
        record = ItemRecord(bytes);
    }

    if (cells[Effect]) {
        std::int64_t value = 0;
        const auto rows = static_cast<std::int64_t>(effectLabels().size());
        if (auto refusal = listed(
                *cells[Effect], name(Effect), [rows] { return rowsOf("effect", rows); }, rows - 1,
                stored.effect(), value))
            return refusal;
        record.setEffect(static_cast<std::uint16_t>(value));
    }

    std::uint8_t flags = stored.flags();
    for (const FlagColumn &f : kFlags) {
        if (!cells[f.column])
            continue;
        bool value = false;
        if (auto refusal = flag(*cells[f.column], name(f.column), value))
            return refusal;
        flags = withFlag(flags, f.member, value);
    }
    record.setFlags(flags);

    ItemRecord::Bytes bytes = record.bytes();
    // Only the fields' own cells are compared; the text a script reads (imageEnd 0) is none.
    static const std::vector<const RecordField *> columnFields = fieldsOfColumns(ItemFields::kAll, columns());
    std::vector<std::string> exported;
    exportRow(number, rom, 0, exported);
    keepUntouched(columnFields, cells, exported, stored.bytes().data(), bytes.data());
    patch = ItemRecord(bytes).patch(number);
    return std::nullopt;
}

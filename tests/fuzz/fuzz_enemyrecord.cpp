// The enemy record's readers on arbitrary 94-byte records, and every tab's fields checked and
// put by the record rules with arbitrary typed texts and chosen values: a refusal leaves the
// record as it was and names a field of the tab in its caption's words; an accepted put
// changes only its own tab's bytes, stores what was typed or chosen, and gives the same
// bytes when put a second time. The values as the tab shows them leave the record
// unchanged, apart from the name read back as game text.
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldText.h"
#include "records/kinds/RecordRules.h"
#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"
#include "tests/fuzz/EnemyTabBytes.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

namespace
{

using EnemyRecord::Bytes;
namespace O = EnemyRecord::Offset;
using Kind = RecordField::Kind;

std::uint32_t address(const Bytes &r, int offset)
{
    return r[std::size_t(offset)] | (r[std::size_t(offset) + 1] << 8) |
           (std::uint32_t(r[std::size_t(offset) + 2]) << 16);
}

// What a control holds: mostly what the field takes, sometimes the stored value kept or any
// value at all (a drop-down's row past its list, a box neither ticked nor clear).
FieldInput pick(FuzzInput &input, const RecordField &field)
{
    const std::vector<std::uint8_t> b = input.bytes(4);
    if (b[0] % 8 == 0)
        return FieldInput::kept();
    if (field.kind == Kind::Number && field.rule != RecordField::Rule::TheFlag)
        return FieldInput::typed(input.number(static_cast<std::uint32_t>(RecordRules::largest(field))));
    if (field.kind == Kind::Address)
        return FieldInput::typed(input.address());
    if (field.kind == Kind::Name)
        return FieldInput::typed(input.text());
    if (b[0] % 8 == 7) // anything a 24-bit signed number holds
        return FieldInput::chosen(
            static_cast<int>(static_cast<std::uint32_t>(b[1] | (b[2] << 8) | (b[3] << 16)) << 8) >> 8);
    return FieldInput::chosen(b[0] & 1 ? b[1] : b[1] | (b[2] << 8));
}

void readers(const Bytes &r)
{
    const std::string name = EnemyRecord::name(r);
    FUZZ_CHECK(SplitGameText(name).size() <= 25);
    FUZZ_CHECK(FilterGameText(name) == name);
    const std::vector<std::uint8_t> field = EncodeROMString(EnemyRecord::kNameLastIndex, name);
    FUZZ_CHECK(std::equal(field.begin(), field.end(), r.begin() + O::Name));
    const std::string dump = EnemyRecord::dump(r);
    FUZZ_CHECK(dump.size() == 282);
    for (std::size_t i = 0; i < r.size(); ++i) {
        FUZZ_CHECK(FieldText::parseHexPair(dump.substr(3 * i, 2)) == r[i]);
        FUZZ_CHECK(dump[3 * i + 2] == ' ');
    }
    for (const int offset : {O::StartText, O::DeathText})
        FUZZ_CHECK(FieldText::parseAddress(EnemyRecord::address(r, offset)) == address(r, offset));
    const std::string row = EnemyRecord::selectorRow(r[0] % EnemyRecord::kCount, name);
    FUZZ_CHECK(row.size() == 5 + name.size() && row.compare(5, std::string::npos, name) == 0);
}

// One tab's fields put over a record, as its Apply puts them.
void tab(const Bytes &stored, FuzzInput &input, EnemyRecord::Tab tab)
{
    const std::vector<const RecordField *> fields = EnemyRecord::fieldsOf(tab);
    std::vector<RecordRules::Entry> entries;
    for (const RecordField *field : fields)
        entries.push_back({field, pick(input, *field)});
    Bytes out = stored;
    if (const auto refusal = RecordRules::put(entries, out.data())) {
        FUZZ_CHECK(out == stored); // a refused field changes nothing
        const auto named = std::find_if(fields.begin(), fields.end(),
                                        [&](const RecordField *f) { return refusal->field == f->id; });
        FUZZ_CHECK(named != fields.end());
        const std::string caption = FieldLayout::shortCaption(**named);
        FUZZ_CHECK(refusal->message.rfind(caption, 0) == 0);
    } else {
        const auto own = EnemyTabBytes::of(static_cast<int>(tab));
        for (std::size_t i = 0; i < stored.size(); ++i)
            FUZZ_CHECK(own[i] || out[i] == stored[i]);
        for (const RecordRules::Entry &entry : entries) {
            const RecordField &field = *entry.field;
            switch (entry.input.kind) {
            case FieldInput::Kind::Keep:
                FUZZ_CHECK(!FieldLayout::differs(field, stored.data(), out.data()));
                break;
            case FieldInput::Kind::Value:
                FUZZ_CHECK(RecordRules::value(field, out.data()) == entry.input.value);
                break;
            case FieldInput::Kind::Text:
                if (field.kind == Kind::Name) {
                    const std::vector<std::uint8_t> name = EncodeROMString(field.width - 1, entry.input.text);
                    FUZZ_CHECK(std::equal(name.begin(), name.end(), out.begin() + field.offset));
                } else {
                    Refusal unused;
                    FUZZ_CHECK(RecordRules::parse(field, entry.input.text, unused) ==
                               RecordRules::value(field, out.data()));
                }
                break;
            }
        }
        Bytes again = out;
        FUZZ_CHECK(!RecordRules::put(entries, again.data()));
        FUZZ_CHECK(again == out);
    }

    // As the tab shows the record: every value as it stands, a box over a value it cannot
    // show kept.
    std::vector<RecordRules::Entry> shown;
    for (const RecordField *field : fields) {
        const std::int64_t value = RecordRules::value(*field, stored.data());
        if (field->kind == Kind::Check || field->rule == RecordField::Rule::TheFlag)
            shown.push_back({field, value <= 1 ? FieldInput::chosen(value) : FieldInput::kept()});
        else if (field->kind == Kind::Row)
            shown.push_back({field, FieldInput::chosen(value)});
        else
            shown.push_back({field, FieldInput::typed(RecordRules::shown(*field, stored.data()))});
    }
    out = stored;
    FUZZ_CHECK(!RecordRules::put(shown, out.data()));
    Bytes expected = stored;
    if (tab == EnemyRecord::Tab::Stats) {
        const std::vector<std::uint8_t> name =
            EncodeROMString(EnemyRecord::kNameLastIndex, EnemyRecord::name(stored));
        std::copy(name.begin(), name.end(), expected.begin() + O::Name);
    }
    FUZZ_CHECK(out == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    Bytes stored{};
    const std::vector<std::uint8_t> raw = input.bytes(stored.size());
    std::copy(raw.begin(), raw.end(), stored.begin());
    readers(stored);
    for (const auto t :
         {EnemyRecord::Tab::Stats, EnemyRecord::Tab::Actions, EnemyRecord::Tab::Gfx, EnemyRecord::Tab::Data})
        tab(stored, input, t);
    return 0;
}

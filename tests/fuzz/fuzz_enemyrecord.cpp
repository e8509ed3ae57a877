// The enemy record's readers on arbitrary 94-byte records, and each tab's fields put by the
// record rules with arbitrary typed texts and chosen values: a refusal leaves the record as
// it was and names a field of the tab, an acceptance changes only the tab's bytes and gives
// the same bytes when put a second time, and every field given as the tab shows it leaves
// the record exactly as it was.
#include "lists/LabelLists.h"
#include "records/kinds/EnemyRecord.h"
#include "records/kinds/FieldText.h"
#include "records/kinds/RecordRules.h"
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

// Reads a 24-bit address stored low byte first: 34 12 C0 is 0xC01234. It works from the raw bytes,
// so that the text EnemyRecord::address gives can be compared with something that doesn't depend
// on it.
std::uint32_t address(const Bytes &r, int offset)
{
    return r[std::size_t(offset)] | (r[std::size_t(offset) + 1] << 8) |
           (std::uint32_t(r[std::size_t(offset) + 2]) << 16);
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

// What a control hands the record rules for a field: kept, typed, chosen, or the value as
// the tab shows it.
FieldInput pick(const RecordField &field, const Bytes &stored, FuzzInput &input, bool shown)
{
    const bool chooses = field.kind == RecordField::Kind::Row || field.kind == RecordField::Kind::Check ||
                         field.rule == RecordField::Rule::TheFlag;
    if (shown) {
        if (field.kind == RecordField::Kind::Name || field.kind == RecordField::Kind::Address)
            return FieldInput::typed(RecordRules::shown(field, stored.data()));
        // A value outside what the field takes (a box's byte that is neither 0 nor 1, a number
        // past its range) is kept, as the window keeps it.
        const std::int64_t value = RecordRules::value(field, stored.data());
        if (value < RecordRules::smallest(field) || value > RecordRules::largest(field))
            return FieldInput::kept();
        return chooses ? FieldInput::chosen(value)
                       : FieldInput::typed(RecordRules::shown(field, stored.data()));
    }
    const std::vector<std::uint8_t> b = input.bytes(4);
    switch (b[0] % 4) {
    case 0:
        return FieldInput::kept();
    case 1:
        if (field.kind == RecordField::Kind::Name)
            return FieldInput::typed(input.text());
        if (field.kind == RecordField::Kind::Address)
            return FieldInput::typed(input.address());
        return FieldInput::typed(input.number(static_cast<std::uint32_t>(RecordRules::largest(field))));
    case 2: // anything a 24-bit signed number holds
        return FieldInput::chosen(
            static_cast<int>(static_cast<std::uint32_t>(b[1] | (b[2] << 8) | (b[3] << 16)) << 8) >> 8);
    default:
        return chooses ? FieldInput::chosen(b[1] % 4 == 0 ? b[2] : b[1] % (RecordRules::largest(field) + 1))
                       : FieldInput::typed(RecordRules::shown(field, stored.data()));
    }
}

void tab(const Bytes &stored, FuzzInput &input, EnemyRecord::Tab tab)
{
    const std::vector<const RecordField *> fields = EnemyRecord::fieldsOf(tab);
    std::set<std::string> ids;
    std::vector<RecordRules::Entry> entries, shown;
    for (const RecordField *field : fields) {
        ids.insert(field->id);
        entries.push_back({field, pick(*field, stored, input, false)});
        shown.push_back({field, pick(*field, stored, input, true)});
    }
    Bytes out = stored;
    if (const auto refusal = RecordRules::put(entries, out.data())) {
        FUZZ_CHECK(out == stored);
        FUZZ_CHECK(ids.count(refusal->field) == 1);
        FUZZ_CHECK(!refusal->message.empty());
    } else {
        const auto own = EnemyTabBytes::of(static_cast<int>(tab));
        for (std::size_t i = 0; i < stored.size(); ++i)
            FUZZ_CHECK(own[i] || out[i] == stored[i]);
        Bytes again = out;
        FUZZ_CHECK(!RecordRules::put(entries, again.data()));
        FUZZ_CHECK(again == out);
    }
    // As the tab shows the record, it is put back byte for byte.
    Bytes same = stored;
    FUZZ_CHECK(!RecordRules::put(shown, same.data()));
    FUZZ_CHECK(same == stored);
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

// The item record's readers on arbitrary bytes, and its typed fields put by the record rules
// with arbitrary text.
#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/RecordRules.h"
#include "rom/mdMain.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    ItemRecord::Bytes bytes{};
    const std::vector<std::uint8_t> raw = input.bytes(bytes.size());
    std::copy(raw.begin(), raw.end(), bytes.begin());
    ItemRecord record(bytes);
    (void)record.name();
    (void)record.helpAddress();
    // Bits 6 and 5 are one option: either set writes both back.
    const std::uint8_t flags = record.flags();
    FUZZ_CHECK(ItemRecord::joinFlags(ItemRecord::splitFlags(flags)) ==
               ((flags & 0x9F) | ((flags & 0x60) ? 0x60 : 0)));

    // The window's typed fields, put by the record rules.
    const FieldTable &f = ItemFields::kAll;
    const std::vector<RecordRules::Entry> entries = {
        {&f["name"], FieldInput::typed(input.text())},
        {&f["cost"], FieldInput::typed(input.number(65535))},
        {&f["type"], FieldInput::typed(input.number(255))},
        {&f["strength"], FieldInput::typed(input.number(255))},
        {&f["extra_power"], FieldInput::typed(input.number(255))},
        {&f["ep_increase"], FieldInput::typed(input.number(255))},
        {&f["special"], FieldInput::typed(input.number(255))},
        {&f["help_text_address"], FieldInput::typed(input.address())},
    };
    ItemRecord::Bytes after = bytes;
    if (const auto refusal = RecordRules::put(entries, after.data())) {
        FUZZ_CHECK(after == bytes); // a refused field changes nothing
        const RecordField *field = f.find(refusal->field);
        FUZZ_CHECK(field && refusal->message.rfind(FieldLayout::shortCaption(*field), 0) == 0);
    } else {
        // What was typed is what the record holds, and the same texts again change nothing.
        const ItemRecord written(after);
        FUZZ_CHECK(written.price() == FieldText::parseNumber(entries[1].input.text, 0, 65535));
        FUZZ_CHECK(written.strength() == FieldText::parseNumber(entries[3].input.text, 0, 255));
        FUZZ_CHECK(FieldText::parseAddress(written.helpAddress()) ==
                   FieldText::parseAddress(entries[7].input.text));
        FUZZ_CHECK(written.name() == FilterGameText(entries[0].input.text).substr(0, written.name().size()));
        FUZZ_CHECK(written.flags() == record.flags() && written.effect() == record.effect());
        ItemRecord::Bytes again = after;
        FUZZ_CHECK(!RecordRules::put(entries, again.data()) && again == after);
    }

    const std::vector<std::uint8_t> slot = input.bytes(PsiNameTable::kSlotSize);
    const std::string name = PsiNameTable::nameFromBytes(slot);
    FUZZ_CHECK(PsiNameTable::slotBytes(name).size() == static_cast<std::size_t>(PsiNameTable::kSlotSize));
    FUZZ_CHECK(PsiNameTable::nameFromBytes(PsiNameTable::slotBytes(name)) == name);
    return 0;
}

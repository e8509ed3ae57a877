// The item record's readers on arbitrary bytes, and its typed fields checked and put by the
// record rules on arbitrary text.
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

    // The typed fields as the item window's Apply checks and puts them, by the record rules.
    const char *const ids[] = {"name",        "cost",        "type",    "strength",
                               "extra_power", "ep_increase", "special", "help_text_address"};
    std::vector<RecordRules::Entry> entries;
    for (const char *id : ids) {
        const RecordField &field = *ItemFields::kAll.find(id);
        std::string text = field.kind == RecordField::Kind::Name ? input.text()
                           : field.kind == RecordField::Kind::Address
                               ? input.address()
                               : input.number(field.width == 2 ? 65535 : 255);
        entries.push_back({&field, FieldInput::typed(std::move(text))});
    }
    const auto textOf = [&entries](const char *id) {
        for (const RecordRules::Entry &entry : entries) {
            if (std::string(entry.field->id) == id)
                return entry.input.text;
        }
        return std::string();
    };
    const ItemRecord before = record;
    ItemRecord::Bytes put = record.bytes();
    if (const auto refusal = RecordRules::put(entries, put.data())) {
        FUZZ_CHECK(put == before.bytes()); // a refused field changes nothing
        const RecordField *field = ItemFields::kAll.find(refusal->field);
        FUZZ_CHECK(field && refusal->message.rfind(field->caption, 0) == 0);
    } else {
        // What was typed is what the record holds, and the same texts again change nothing.
        record = ItemRecord(put);
        FUZZ_CHECK(record.price() == FieldText::parseNumber(textOf("cost"), 0, 65535));
        FUZZ_CHECK(record.strength() == FieldText::parseNumber(textOf("strength"), 0, 255));
        FUZZ_CHECK(FieldText::parseAddress(record.helpAddress()) ==
                   FieldText::parseAddress(textOf("help_text_address")));
        FUZZ_CHECK(record.name() == FilterGameText(textOf("name")).substr(0, record.name().size()));
        FUZZ_CHECK(record.flags() == before.flags() && record.effect() == before.effect());
        ItemRecord::Bytes again = put;
        FUZZ_CHECK(!RecordRules::put(entries, again.data()) && again == put);
    }

    const std::vector<std::uint8_t> slot = input.bytes(PsiNameTable::kSlotSize);
    const std::string name = PsiNameTable::nameFromBytes(slot);
    FUZZ_CHECK(PsiNameTable::slotBytes(name).size() == static_cast<std::size_t>(PsiNameTable::kSlotSize));
    FUZZ_CHECK(PsiNameTable::nameFromBytes(PsiNameTable::slotBytes(name)) == name);
    return 0;
}

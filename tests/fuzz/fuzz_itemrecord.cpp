// The item record's readers on arbitrary bytes and its typed-text checks on arbitrary text.
#include "records/kinds/FieldText.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "rom/mdMain.h"
#include "tests/fuzz/FuzzInput.h"

// Builds an item record from the front of the input, types one set of texts into it, and ends with
// a PSI name slot that has nothing to do with the record. The three parts read one FuzzInput in
// order, so the reads must keep their places for an input to go on testing the same thing. A copy
// taken before setTyped is what both outcomes are compared with.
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
    // Flags 0x41 come back as 0x61, and 0x9F comes back as it is.
    FUZZ_CHECK(ItemRecord::joinFlags(ItemRecord::splitFlags(flags)) ==
               ((flags & 0x9F) | ((flags & 0x60) ? 0x60 : 0)));

    ItemRecord::Typed typed;
    typed.name = input.text();
    typed.cost = input.number(65535);
    typed.type = input.number(255);
    typed.strength = input.number(255);
    typed.extraPower = input.number(255);
    typed.epIncrease = input.number(255);
    typed.special = input.number(255);
    typed.help = input.address();
    const ItemRecord before = record;
    if (const auto refusal = record.setTyped(typed)) {
        FUZZ_CHECK(record.bytes() == before.bytes()); // a refused field changes nothing
        const auto field = ItemRecord::fieldOfId(refusal->field);
        FUZZ_CHECK(field && refusal->message.rfind(ItemRecord::label(*field), 0) == 0);
    } else {
        // What was typed is what the record holds, and the same texts again change nothing.
        FUZZ_CHECK(record.price() == FieldText::parseNumber(typed.cost, 0, 65535));
        FUZZ_CHECK(record.strength() == FieldText::parseNumber(typed.strength, 0, 255));
        FUZZ_CHECK(FieldText::parseAddress(record.helpAddress()) == FieldText::parseAddress(typed.help));
        // The record may hold only the start of the filtered name, so the comparison is cut to the
        // length it kept.
        FUZZ_CHECK(record.name() == FilterGameText(typed.name).substr(0, record.name().size()));
        FUZZ_CHECK(record.flags() == before.flags() && record.effect() == before.effect());
        ItemRecord again = record;
        FUZZ_CHECK(!again.setTyped(typed) && again.bytes() == record.bytes());
    }

    const std::vector<std::uint8_t> slot = input.bytes(PsiNameTable::kSlotSize);
    const std::string name = PsiNameTable::nameFromBytes(slot);
    // The slot's arbitrary bytes needn't come back; only the name read from them must survive
    // being written and read again.
    FUZZ_CHECK(PsiNameTable::slotBytes(name).size() == static_cast<std::size_t>(PsiNameTable::kSlotSize));
    FUZZ_CHECK(PsiNameTable::nameFromBytes(PsiNameTable::slotBytes(name)) == name);
    return 0;
}

// The item record's readers on arbitrary bytes and its typed-text checks on arbitrary text.
#include "editors/ItemRecord.h"
#include "editors/PsiNameTable.h"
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
    FUZZ_CHECK(ItemRecord::joinFlags(ItemRecord::splitFlags(flags)) == ((flags & 0x9F) | ((flags & 0x60) ? 0x60 : 0)));

    ItemRecord::Typed typed;
    typed.name = input.text();
    typed.cost = input.text();
    typed.type = input.text();
    typed.strength = input.text();
    typed.extraPower = input.text();
    typed.epIncrease = input.text();
    typed.special = input.text();
    typed.help = input.text();
    const ItemRecord before = record;
    if (const auto refusal = record.setTyped(typed)) {
        FUZZ_CHECK(record.bytes() == before.bytes()); // a refused field changes nothing
        FUZZ_CHECK(refusal->message.rfind(ItemRecord::label(refusal->field), 0) == 0);
    }
    // Byte 38 is not part of what the record edits.
    FUZZ_CHECK(record.bytes().size() == 38);

    const std::vector<std::uint8_t> slot = input.bytes(PsiNameTable::kSlotSize);
    const std::string name = PsiNameTable::nameFromBytes(slot);
    FUZZ_CHECK(PsiNameTable::slotBytes(name).size() == static_cast<std::size_t>(PsiNameTable::kSlotSize));
    FUZZ_CHECK(PsiNameTable::nameFromBytes(PsiNameTable::slotBytes(name)) == name);
    return 0;
}

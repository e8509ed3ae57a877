// Typed-text checks and the game text codec on arbitrary text.
#include "records/kinds/FieldText.h"
#include "rom/ASCIIControl.h"
#include "rom/mdMain.h"
#include "tests/fuzz/FuzzInput.h"

// Takes eight bytes of limits and one text, then runs that text through the number, address and
// hex checks, the character splitter and the game text codec. The limits are used again later as
// field length, byte arguments and padding width.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t limits[8];
    input.take(limits);
    const std::string text = input.text();

    // Nothing puts min and max in order. With min 10 and max 5 no number passes the check below,
    // so parseNumber must refuse every text.
    std::uint32_t min =
        limits[0] | (limits[1] << 8) | (std::uint32_t(limits[2]) << 16) | (std::uint32_t(limits[3]) << 24);
    std::uint32_t max =
        limits[4] | (limits[5] << 8) | (std::uint32_t(limits[6]) << 16) | (std::uint32_t(limits[7]) << 24);
    if (const auto n = FieldText::parseNumber(text, min, max))
        FUZZ_CHECK(*n >= min && *n <= max);
    if (const auto address = FieldText::parseAddress(text)) {
        FUZZ_CHECK(*address <= 0xFFFFFF);
        // The parts go in low byte first: 0xC01234 is passed as 0x34, 0x12, 0xC0.
        const std::string shown =
            FieldText::formatAddress(*address & 0xFF, (*address >> 8) & 0xFF, *address >> 16);
        FUZZ_CHECK(FieldText::parseAddress(shown) == address);
    }
    (void)FieldText::parseHexPair(text);

    std::string joined;
    for (const std::string &c : SplitCharacters(text))
        joined += c;
    FUZZ_CHECK(joined == text);
    const std::string filtered = FilterGameText(text);
    FUZZ_CHECK(FilterGameText(filtered) == filtered);
    // This is an index, not a length: 0-39 makes fields of 1 to 40 bytes.
    const std::int16_t lastIndex = static_cast<std::int16_t>(limits[0] % 40);
    const std::vector<std::uint8_t> bytes = EncodeROMString(lastIndex, text);
    FUZZ_CHECK(bytes.size() == static_cast<std::size_t>(lastIndex) + 1);
    const std::string decoded = DecodeGameText(bytes);
    // What a field holds reads back as the start of the filtered text, and writes back as
    // the same bytes.
    FUZZ_CHECK(filtered.compare(0, decoded.size(), decoded) == 0);
    FUZZ_CHECK(EncodeROMString(lastIndex, decoded) == bytes);

    const auto value = static_cast<std::int32_t>(min);
    (void)FirstByte(value, limits[4]);
    (void)SecondByte(value, limits[5]);
    (void)ThirdByte(value, limits[6]);
    (void)LastByte(value, limits[7]);
    (void)BinToInt(text);
    (void)PadZeros(text, static_cast<std::int16_t>(limits[1] % 100));
    return 0;
}

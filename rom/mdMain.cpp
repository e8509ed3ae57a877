/*
 * Splits numbers into bytes by way of binary digits held as text, and filters text through the
 * game's character codes. The byte functions write the value in binary, pad it to a width in bits
 * and read eight digits back. Nothing is kept between calls.
 */
#include "rom/mdMain.h"

#include "rom/ASCIIControl.h"

std::string IntToBin(std::int32_t value)
{
    std::string text;
    const auto bits = static_cast<std::uint32_t>(value);
    int i = 0;
    do {
        text.insert(text.begin(), ((bits >> i) & 1u) ? '1' : '0');
        // Compared in 64 bits, since the largest value needs 1 << 31 to end the loop; 5 stops at
        // 8, giving "101".
        ++i;
    } while (!((std::int64_t{1} << i) > value));
    return text;
}

std::string PadZeros(std::string text, std::int16_t width)
{
    if (static_cast<std::int64_t>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

std::int16_t BinToInt(const std::string &text)
{
    const std::size_t n = text.size();
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const std::uint64_t digit = (c >= '0' && c <= '9') ? static_cast<std::uint64_t>(c - '0') : 0;
        const std::size_t power = n - 1 - i;
        // Shifting a 64-bit number by 64 or more is undefined, and such digits could not reach the
        // 16 bits kept.
        if (power < 64)
            result += digit << power;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(result & 0xFFFFu));
}

namespace
{

// Counts digits from the left: 0x1234 at width 16 gives 0x12 from 0 and 0x34 from 8, but at width
// 24 from 0 gives 0.
std::uint8_t pick(std::int32_t value, std::uint8_t width, std::size_t from)
{
    const std::string t = PadZeros(IntToBin(value), width);
    if (from >= t.size())
        return static_cast<std::uint8_t>(BinToInt(std::string()));
    return static_cast<std::uint8_t>(BinToInt(t.substr(from, 8)));
}

} // namespace

std::uint8_t FirstByte(std::int32_t value, std::uint8_t width)
{
    return pick(value, width, 0);
}

std::uint8_t SecondByte(std::int32_t value, std::uint8_t width)
{
    return pick(value, width, 8);
}

std::uint8_t ThirdByte(std::int32_t value, std::uint8_t width)
{
    return pick(value, width, 16);
}

std::uint8_t LastByte(std::int32_t value, std::uint8_t width)
{
    const std::string t = PadZeros(IntToBin(value), width);
    return static_cast<std::uint8_t>(BinToInt(t.size() > 8 ? t.substr(t.size() - 8) : t));
}

std::uint16_t HighByteValue(std::uint8_t b)
{
    return static_cast<std::uint16_t>(b * 256u);
}

std::string FilterGameText(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    // Units without a game byte are dropped.
    for (const std::string &unit : SplitGameText(text)) {
        if (const auto b = CharToGameByte(unit))
            bytes.push_back(*b);
    }
    return DecodeGameText(bytes);
}

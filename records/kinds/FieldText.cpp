/*
 * Converts between typed text and field values: decimal numbers within a range, hexadecimal byte
 * pairs and six-digit addresses. The parsers return an empty optional for anything malformed, so
 * callers can tell a bad entry from a zero.
 */
#include "records/kinds/FieldText.h"

#include <cstdio>

namespace
{

std::string trimmed(const std::string &text)
{
    // Strips only blanks and tabs at the ends; inner ones stay and make the parsers refuse the
    // text.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

namespace FieldText
{

std::optional<std::uint32_t> parseNumber(const std::string &text, std::uint32_t min, std::uint32_t max)
{
    const std::string t = trimmed(text);
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum, so the range check
    // below sees the true value. Leading zeros count towards the ten.
    if (t.empty() || t.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint8_t> parseHexPair(const std::string &text)
{
    if (text.size() != 2)
        return std::nullopt;
    const int high = hexDigit(text[0]);
    const int low = hexDigit(text[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high * 16 + low);
}

std::optional<std::uint32_t> parseAddress(const std::string &text)
{
    const std::string t = trimmed(text);
    if (t.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const auto byte = parseHexPair(t.substr(static_cast<std::size_t>(pair) * 2, 2));
        if (!byte)
            return std::nullopt;
        // The first pair ends up highest: "C50102" gives 0xC5, then 0xC501, then 0xC50102.
        value = (value << 8) | *byte;
    }
    return value;
}

// Takes the bytes in their stored order but prints the highest first: 0x02, 0x01, 0xC5 gives
// "C50102", which parseAddress reads back.
std::string formatAddress(std::uint8_t low, std::uint8_t middle, std::uint8_t high)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", high, middle, low);
    return text;
}

std::string numberMessage(const std::string &label, std::uint32_t min, std::uint32_t max)
{
    return label + " enter a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

} // namespace FieldText

#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Checks of what a user typed into a field, shared by the record rules of every editor.
// Nothing here knows a widget; texts are UTF-8.
namespace FieldText
{

// A whole decimal number from min to max; surrounding blanks are allowed, nothing else.
std::optional<std::uint32_t> parseNumber(const std::string &text, std::uint32_t min, std::uint32_t max);

// Exactly two hexadecimal digits, either case.
std::optional<std::uint8_t> parseHexPair(const std::string &text);

// A text address as shown: six hexadecimal digits, most significant byte first (surrounding
// blanks allowed). Gives the 24-bit value; the ROM stores its low byte first.
std::optional<std::uint32_t> parseAddress(const std::string &text);
// The three bytes as six uppercase hexadecimal digits, highest byte first.
std::string formatAddress(std::uint8_t low, std::uint8_t middle, std::uint8_t high);

// The message for a refused number field; with the label "Cost:" it reads
// "Cost: enter a whole number from 0 to 65535".
std::string numberMessage(const std::string &label, std::uint32_t min, std::uint32_t max);

} // namespace FieldText

#pragma once

#include <cstdint>
#include <string>

// Numbers as texts of binary digits, most significant digit first, and the byte pickers
// that cut such a text eight digits at a time. The odd cases are deliberate and stored
// files depend on them: a negative value gives one digit (its lowest bit), and a text
// longer than the width is never cut, so FirstByte(70000, 16) is 136.

std::string IntToBin(std::int32_t value);
std::string PadZeros(std::string text, std::int16_t width);
// Digits "0".."9" count with their value, any other character as 0; wraps to 16 bits.
std::int16_t BinToInt(const std::string &text);

std::uint8_t FirstByte(std::int32_t value, std::uint8_t width);  // digits 1-8
std::uint8_t SecondByte(std::int32_t value, std::uint8_t width); // digits 9-16
std::uint8_t ThirdByte(std::int32_t value, std::uint8_t width);  // digits 17-24
std::uint8_t LastByte(std::int32_t value, std::uint8_t width);   // the last 8 digits
std::uint16_t HighByteValue(std::uint8_t b);

// The text as it reads back from the ROM after being written: characters the game text
// cannot hold disappear, a stand-in of a byte with a character becomes that character, and
// trailing stand-ins of zero are padding.
std::string FilterGameText(const std::string &text);

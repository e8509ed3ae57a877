#pragma once

#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game's text: one byte per character, the character's ASCII code + 0x30, for the 67
// characters A-Z, a-z, 0-9, space, ( ) . and ?. No other byte has a character (0x00
// included) and no other character has a byte. Texts are UTF-8; a character is one code
// point, so a character outside the table becomes one zero byte however it is encoded.

std::string GameByteToChar(std::uint8_t b);
std::optional<std::uint8_t> CharToGameByte(const std::string &character);

// Decodes lastIndex + 1 bytes from offset of the image rom reads; bytes without a character
// add nothing, and reading goes on past them.
std::string ReadROMString(const ByteReader &rom, long offset, std::int16_t lastIndex);
// The bytes WriteROMString stores: the text's characters, then zeros, lastIndex + 1 bytes.
std::vector<std::uint8_t> EncodeROMString(std::int16_t lastIndex, const std::string &text);
// Adds those lastIndex + 1 bytes at offset to the patch, which the document then writes as
// one checked edit: nothing writes a name into the image around it.
void WriteROMString(Patch &patch, long offset, std::int16_t lastIndex, const std::string &text);

// The characters of a UTF-8 text, one code point each (a malformed byte counts as one).
std::vector<std::string> SplitCharacters(const std::string &text);

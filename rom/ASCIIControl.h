#pragma once

#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game's text: one byte per character, with the game's own table for the bytes 0x50 to
// 0xAD (letters, digits, the space and the punctuation its font draws). Every other byte,
// and every byte that draws the same character as an earlier one (0xAB and 0xAD draw "[" and
// "]" like 0x8D and 0x8E), is shown as the stand-in "\xNN", NN the byte in upper-case
// hexadecimal; the stand-in typed back (its digits in either case) gives exactly that byte.
// A backslash is no game character, so a stand-in never reads as text. Texts are UTF-8.
//
// A name field is padded with zeros: its trailing zero bytes read as nothing, while a zero
// with a non-zero byte after it reads as "\x00", so every field reads back byte for byte.
// What has no byte (say "é", or a backslash that starts no stand-in) is dropped on writing.

// The character of byte b, or its stand-in.
std::string GameByteToChar(std::uint8_t b);
// The byte of one character of the table or of one stand-in; nothing otherwise.
std::optional<std::uint8_t> CharToGameByte(const std::string &character);

// The units of a typed text, each one character or one stand-in: what one byte holds.
std::vector<std::string> SplitGameText(const std::string &text);
// The length in bytes of the unit that starts at text[at] (at < text.size()), for going
// through a text of any length without a copy of each unit.
std::size_t GameTextUnitLength(const std::string &text, std::size_t at);
// A field's bytes as text, its trailing zeros being padding.
std::string DecodeGameText(const std::uint8_t *bytes, std::size_t count);
inline std::string DecodeGameText(const std::vector<std::uint8_t> &bytes)
{
    return DecodeGameText(bytes.data(), bytes.size());
}

// Decodes the field of lastIndex + 1 bytes at offset of the image rom reads.
std::string ReadROMString(const ByteReader &rom, long offset, std::int16_t lastIndex);
// The bytes WriteROMString stores: the bytes of the text's units, then zeros, lastIndex + 1
// bytes; a unit without a byte is left out.
std::vector<std::uint8_t> EncodeROMString(std::int16_t lastIndex, const std::string &text);
// Adds those lastIndex + 1 bytes at offset to the patch, which the document then writes as
// one checked edit: nothing writes a name into the image around it.
void WriteROMString(Patch &patch, long offset, std::int16_t lastIndex, const std::string &text);

// The characters of a UTF-8 text, one code point each (a malformed byte counts as one).
std::vector<std::string> SplitCharacters(const std::string &text);

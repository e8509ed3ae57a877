#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where the console finds the byte of a 24-bit address in the image: the one mapping every
// reader of an address goes through (text, the dictionary, sprite frames, battle sprites,
// table pointers). Banks 0xC0-0xFF hold the first 4 MiB of the game data, 64 KiB each; in
// an image of more than 4 MiB (ExHiROM) banks 0x40-0x7D hold the rest, from 4 MiB on. No
// other bank reaches the game data as the program reads it (0x7E-0x7F are work memory, and
// the other banks' mirrors are not followed), and an address whose fourth byte is not 0 is
// no address at all.
namespace BankMap
{

constexpr long kCopierHeader = 0x200;
constexpr long kHiRomSize = 0x400000; // what banks 0xC0-0xFF hold

// The file offset (copier header counted) of address in an image whose last file offset is
// imageEnd - 1; nothing when the address maps to no byte of it.
std::optional<long> fileOffset(std::uint32_t address, long imageEnd);

// Why fileOffset gives nothing for address: "$7E0000 lies in no bank of the game's data",
// "$F00000 lies past the end of the image at 0x300200". Empty when it maps.
std::string whyNot(std::uint32_t address, long imageEnd);

// "$C5000A"; eight digits when the fourth byte is not 0.
std::string format(std::uint32_t address);

} // namespace BankMap

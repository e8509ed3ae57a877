#pragma once

#include "rom/ByteSpan.h"
#include "rom/Patch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The cartridge's internal checksum over the game data (the image without its copier
// header): the sum of every byte modulo 65536. An image whose size is not a power of two
// is summed as the cartridge's address space mirrors it: the largest power of two P at or
// below the size once, then the rest repeated until it fills another P (the rest summed
// the same way when it is not a power of two itself). For a 3 MiB image: the first 2 MiB
// once, the last 1 MiB twice.
//
// The cartridge header stores the checksum and its complement (checksum XOR 0xFFFF), and
// the sum covers those four bytes as they are. A checksum and its complement always add up
// to 0xFF + 0xFF, so the sum does not depend on which checksum is stored.
//
// The console reads the header (title, map mode, checksum) at 0xFFB0 of the game data. In
// an image expanded past 4 MiB (ExHiROM, 6 MiB as a rule) it reads it at 0x40FFB0 instead;
// whoever expands an image copies 0xFFB0-0xFFFF there, and the first bank keeps its copy.
// Such an image is read and fixed where the console reads it, and a fix writes the same
// bytes into the first bank's copy as well, when that is one (it holds the same title).
namespace Checksum
{

constexpr std::uint32_t kComplementOffset = 0xFFDC; // 2 bytes, little-endian
constexpr std::uint32_t kChecksumOffset = 0xFFDE;   // 2 bytes, little-endian
// Game data larger than this is an ExHiROM image, its header at kExHiRomHeader.
constexpr std::size_t kExHiRomAbove = 0x400000;
constexpr std::uint32_t kHeader = 0xFFB0;
constexpr std::uint32_t kExHiRomHeader = 0x40FFB0;
// The four bytes lie in the first 64 KiB, which the sum counts once for any image of that
// size or more; a smaller image has no cartridge header to read or fix.
constexpr std::size_t kMinSize = 0x10000;

// Where the console reads the header in game data of this size: kHeader or kExHiRomHeader.
std::uint32_t headerOffset(std::size_t gameSize);
// The complement's offset there (the checksum follows it); the title is at header + 0x10.
inline std::uint32_t complementOffset(std::size_t gameSize)
{
    return headerOffset(gameSize) + (kComplementOffset - kHeader);
}
// Where a fix writes its four bytes: the console's header, and the first bank's copy of it
// in an ExHiROM image whose first bank holds the same title. Empty without a header.
std::vector<std::uint32_t> fixOffsets(ByteSpan gameData);

struct Stored {
    std::uint16_t checksum = 0;
    std::uint16_t complement = 0;
};

// The sum as an emulator computes it over these bytes (0 for none).
std::uint16_t compute(ByteSpan gameData);

// The checksum and complement the cartridge header holds; nothing when the data is too
// small to hold the header.
std::optional<Stored> stored(ByteSpan gameData);

// True when the stored checksum equals the computed one and the complement is its
// complement; false below kMinSize bytes.
bool matches(ByteSpan gameData);
// The same for a checksum computed already.
bool matches(const Stored &stored, std::uint16_t computed);

// The four bytes to write at each of fixOffsets (complement then checksum, each
// little-endian) for the stored checksum to match; nothing without a header.
std::optional<std::array<std::uint8_t, 4>> fixBytes(ByteSpan gameData);
// Those bytes at each of fixOffsets, as file offsets (the 512-byte copier header counted,
// as everywhere); nothing without a header.
std::optional<Patch> fixPatch(ByteSpan gameData);

} // namespace Checksum

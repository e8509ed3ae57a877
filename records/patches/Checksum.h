#pragma once

#include "rom/ByteSpan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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
namespace Checksum
{

constexpr std::uint32_t kComplementOffset = 0xFFDC; // 2 bytes, little-endian
constexpr std::uint32_t kChecksumOffset = 0xFFDE;   // 2 bytes, little-endian
// The four bytes lie in the first 64 KiB, which the sum counts once for any image of that
// size or more; a smaller image has no cartridge header to read or fix.
constexpr std::size_t kMinSize = 0x10000;

struct Stored {
    std::uint16_t checksum = 0;
    std::uint16_t complement = 0;
};

// The sum as an emulator computes it over these bytes (0 for none).
std::uint16_t compute(ByteSpan gameData);

// The checksum and complement the cartridge header holds; nothing below kMinSize bytes.
std::optional<Stored> stored(ByteSpan gameData);

// True when the stored checksum equals the computed one and the complement is its
// complement; false below kMinSize bytes.
bool matches(ByteSpan gameData);
// The same for a checksum computed already.
bool matches(const Stored &stored, std::uint16_t computed);

// The four bytes to write at kComplementOffset (complement then checksum, each
// little-endian) for the stored checksum to match; nothing below kMinSize bytes.
std::optional<std::array<std::uint8_t, 4>> fixBytes(ByteSpan gameData);

} // namespace Checksum

/*
 * Describes changes to byte images: each Case gives a size and an edit, and the difference between
 * an image and its edited copy is what a patch has to carry. noise can supply the starting bytes,
 * and scramble and fill are the building blocks of the edits. Many cases gather around lengths
 * above 65535 and around the offset kEof. Everything follows from fixed numbers, so a failure
 * repeats exactly.
 */
#pragma once

// Images and edits shared by the patch format tests, and a CRC32 computed bit by bit so
// that the formats' checks do not rest on the table the program uses.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace EditCases
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMiB = 0x100000;
// As an offset this is 4542278, past the end of a 3 MiB image but inside a 6 MiB one, hence the
// size of the cases that use it.
constexpr std::uint32_t kEof = 0x454F46;

// Bytes that do not repeat in runs, the same on every run of the test.
inline Bytes noise(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    // Unsigned arithmetic wraps at 32 bits by definition, so each platform gets the same bytes.
    // Seed 0 gives state 1 and a first byte of 0x3C.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Every byte of [first, first + count) changed to something it was not.
inline void scramble(Bytes &bytes, std::size_t first, std::size_t count)
{
    for (std::size_t i = first; i < first + count; ++i)
        bytes[i] ^= static_cast<std::uint8_t>(1 + i % 251);
}

// Every byte of [first, first + count) set to value.
inline void fill(Bytes &bytes, std::size_t first, std::size_t count, std::uint8_t value)
{
    for (std::size_t i = first; i < first + count; ++i)
        bytes[i] = value;
}

// The edit works in place and must keep the size.
struct Case {
    std::string name;
    std::size_t size;
    std::function<void(Bytes &)> edit;
};

// In the two split cases a change starts 0xFFFF or twice 0xFFFF bytes before kEof, so pieces of
// 65535 bytes, counted from its start, end at kEof - 1 and the next piece would begin at kEof.
inline std::vector<Case> all()
{
    return {
        {"first and last byte", 4096,
         [](Bytes &b) {
             b.front() ^= 0xFF;
             b.back() ^= 0xFF;
         }},
        {"scattered bytes and short gaps", 4096,
         [](Bytes &b) {
             // The unchanged gaps between the first five offsets are 1, 3, 4 and 5 bytes long.
             for (std::size_t i : {10u, 12u, 16u, 21u, 27u, 300u, 301u, 2000u})
                 b[i] ^= 0x01;
         }},
        {"run of one byte inside changes", 4096,
         [](Bytes &b) {
             scramble(b, 100, 20);
             fill(b, 120, 40, 0xEE);
             scramble(b, 160, 20);
             fill(b, 1000, 30, 0x12);
         }},
        {"short runs of one byte", 4096,
         [](Bytes &b) {
             fill(b, 50, 4, 0x11);
             fill(b, 60, 9, 0x22);
             fill(b, 69, 14, 0x33);
             scramble(b, 83, 3);
         }},
        {"whole image changed", 4096, [](Bytes &b) { scramble(b, 0, b.size()); }},
        {"3 MiB first and last byte", 3 * kMiB,
         [](Bytes &b) {
             b.front() ^= 0x10;
             b.back() ^= 0x10;
         }},
        {"3 MiB changed run longer than 65535", 3 * kMiB, [](Bytes &b) { scramble(b, 0x123456, 200000); }},
        {"3 MiB run of one byte longer than 65535", 3 * kMiB,
         [](Bytes &b) { fill(b, 0x200000, 150000, 0x00); }},
        {"3 MiB run of one byte to the end", 3 * kMiB,
         [](Bytes &b) { fill(b, b.size() - 70000, 70000, 0xFF); }},
        {"6 MiB byte at EOF offset", 6 * kMiB, [](Bytes &b) { b[kEof] ^= 0x01; }},
        {"6 MiB bytes either side of EOF offset", 6 * kMiB,
         [](Bytes &b) {
             b[kEof - 1] ^= 0x01;
             b[kEof + 1] ^= 0x01;
         }},
        {"6 MiB changes ending just before EOF offset", 6 * kMiB,
         [](Bytes &b) { scramble(b, kEof - 30, 30); }},
        {"6 MiB changes starting after an unchanged gap at EOF offset", 6 * kMiB,
         [](Bytes &b) {
             // Leaves the five bytes from kEof - 5 to kEof - 1 unchanged.
             scramble(b, kEof - 10, 5);
             scramble(b, kEof, 10);
         }},
        {"6 MiB run of one byte across EOF offset", 6 * kMiB, [](Bytes &b) { fill(b, kEof - 40, 80, 0xAB); }},
        {"6 MiB run of one byte ending at EOF offset", 6 * kMiB,
         [](Bytes &b) {
             fill(b, kEof - 40, 40, 0xAB);
             scramble(b, kEof, 8);
         }},
        {"6 MiB run of one byte starting at EOF offset", 6 * kMiB,
         [](Bytes &b) {
             scramble(b, kEof - 8, 8);
             fill(b, kEof, 40, 0xAB);
         }},
        {"6 MiB long change whose split lands on EOF offset", 6 * kMiB,
         [](Bytes &b) { scramble(b, kEof - 0xFFFF, 0xFFFF + 100); }},
        {"6 MiB long change whose second split lands on EOF offset", 6 * kMiB,
         [](Bytes &b) { scramble(b, kEof - 2 * 0xFFFF, 2 * 0xFFFF + 5); }},
        {"16 MiB last byte", 16 * kMiB, [](Bytes &b) { b.back() ^= 0x01; }},
    };
}

// CRC-32 (reflected, polynomial 0xEDB88320) one bit at a time.
inline std::uint32_t bitwiseCrc32(const std::uint8_t *bytes, std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        // In the reflected form the next byte enters at the low end and bits leave to the right.
        // The mask below is all ones when the low bit is set and 0 otherwise.
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    // With no bytes the result is 0.
    return ~crc;
}

inline std::uint32_t bitwiseCrc32(const Bytes &bytes)
{
    return bitwiseCrc32(bytes.data(), bytes.size());
}

} // namespace EditCases

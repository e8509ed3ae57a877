#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Bytes held elsewhere, seen without a copy: the game data inside a whole image, say, which
// patch making and comparing read twice over (a copy of each 3 MiB image cost more than
// the comparison itself).
struct ByteSpan {
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;

    ByteSpan() = default;
    ByteSpan(const std::uint8_t *bytes, std::size_t count) : data(bytes), size(count) {}
    // Not explicit: a vector is taken wherever a span is asked for.
    ByteSpan(const std::vector<std::uint8_t> &bytes) : data(bytes.data()), size(bytes.size()) {}

    std::uint8_t operator[](std::size_t i) const { return data[i]; }
    const std::uint8_t *begin() const { return data; }
    const std::uint8_t *end() const { return data + size; }
    // The bytes from first on (first <= size).
    ByteSpan from(std::size_t first) const { return {data + first, size - first}; }
};

// The first position at or after from (up to end) where a and b differ; end when none does.
// Eight bytes are compared at a time: the unchanged stretches between the changes of an
// image are long, and a byte at a time made the scan the larger part of comparing images.
inline std::size_t firstDifference(const std::uint8_t *a, const std::uint8_t *b, std::size_t from,
                                   std::size_t end)
{
    std::size_t i = from;
    for (; i + 8 <= end; i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    while (i < end && a[i] == b[i])
        ++i;
    return i;
}

#include "rom/Crc32.h"

#include <array>

namespace
{

// Slicing by sixteen: table k gives the register's effect of a byte followed by k zero
// bytes, so sixteen bytes are folded in with sixteen independent look-ups rather than a
// chain of sixteen. A byte at a time ran at about 400 MB/s, which made the CRCs of a BPS
// patch (the source and the target, 3 MiB each) most of the time it takes to make one.
constexpr int kSlices = 16;
using Tables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr Tables makeTables()
{
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        tables[0][i] = value;
    }
    for (int k = 1; k < kSlices; ++k) {
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    }
    return tables;
}

constexpr Tables kTables = makeTables();

// Four bytes as a little-endian word, whatever the machine's order.
inline std::uint32_t word(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

inline std::uint32_t slice(std::uint32_t w, int first)
{
    const auto &t = kTables;
    return t[first][w & 0xFF] ^ t[first - 1][(w >> 8) & 0xFF] ^ t[first - 2][(w >> 16) & 0xFF] ^
           t[first - 3][w >> 24];
}

} // namespace

void Crc32::update(const std::uint8_t *bytes, std::size_t count)
{
    std::uint32_t value = m_register;
    for (; count >= kSlices; bytes += kSlices, count -= kSlices) {
        value = slice(word(bytes) ^ value, 15) ^ slice(word(bytes + 4), 11) ^ slice(word(bytes + 8), 7) ^
                slice(word(bytes + 12), 3);
    }
    for (; count > 0; ++bytes, --count)
        value = kTables[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
    m_register = value;
}

std::uint32_t Crc32::of(const std::uint8_t *bytes, std::size_t count)
{
    Crc32 crc;
    crc.update(bytes, count);
    return crc.value();
}

/*
 * Computes a CRC-32 one byte at a time from a 256-entry table built at compile time; the running
 * register stays in the object, so data can be fed in pieces.
 */
#include "records/patches/Crc32.h"

#include <array>

namespace
{

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

void Crc32::update(const std::uint8_t *bytes, std::size_t count)
{
    std::uint32_t value = m_register;
    // The table entry for the low byte stands for eight single-bit steps at once.
    for (std::size_t i = 0; i < count; ++i)
        value = kTable[(value ^ bytes[i]) & 0xFF] ^ (value >> 8);
    m_register = value;
}

std::uint32_t Crc32::of(const std::uint8_t *bytes, std::size_t count)
{
    Crc32 crc;
    crc.update(bytes, count);
    return crc.value();
}

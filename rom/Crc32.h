#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The CRC-32 that BPS patches carry for the source, the target and the patch itself, that
// the rollback journal seals its records with (and that zip and PNG use): reflected,
// polynomial 0xEDB88320, register started at and finished with 0xFFFFFFFF. "123456789"
// gives 0xCBF43926.
//
// Feed bytes in as many pieces as is convenient; value() is the CRC of all of them so far,
// and feeding may go on after reading it.
class Crc32
{
public:
    Crc32() = default;
    // Goes on from the CRC of the bytes before (as value() gave it).
    explicit Crc32(std::uint32_t before) : m_register(before ^ 0xFFFFFFFFu) {}

    void update(const std::uint8_t *bytes, std::size_t count);
    void update(const std::vector<std::uint8_t> &bytes) { update(bytes.data(), bytes.size()); }
    std::uint32_t value() const { return m_register ^ 0xFFFFFFFFu; }

    static std::uint32_t of(const std::uint8_t *bytes, std::size_t count);
    static std::uint32_t of(const std::vector<std::uint8_t> &bytes) { return of(bytes.data(), bytes.size()); }

private:
    std::uint32_t m_register = 0xFFFFFFFFu;
};

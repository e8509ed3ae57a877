#include "records/patches/Checksum.h"

namespace
{

std::uint64_t plainSum(const std::uint8_t *bytes, std::size_t count)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

std::size_t powerAtOrBelow(std::size_t size)
{
    std::size_t power = 1;
    while (power <= size / 2)
        power *= 2;
    return power;
}

// The sum of count bytes (count > 0) mirrored up to the power of two at or above count.
std::uint64_t mirroredSum(const std::uint8_t *bytes, std::size_t count)
{
    const std::size_t power = powerAtOrBelow(count);
    if (power == count)
        return plainSum(bytes, count);
    const std::size_t rest = count - power;
    const std::size_t restPower = powerAtOrBelow(rest) == rest ? rest : powerAtOrBelow(rest) * 2;
    // Kept modulo 65536 so that the repeat cannot overflow.
    const std::uint64_t restSum = mirroredSum(bytes + power, rest) & 0xFFFF;
    return plainSum(bytes, power) + restSum * (power / restPower);
}

} // namespace

namespace Checksum
{

std::uint16_t compute(const std::vector<std::uint8_t> &gameData)
{
    if (gameData.empty())
        return 0;
    return static_cast<std::uint16_t>(mirroredSum(gameData.data(), gameData.size()));
}

std::optional<Stored> stored(const std::vector<std::uint8_t> &gameData)
{
    if (gameData.size() < kMinSize)
        return std::nullopt;
    Stored value;
    value.complement =
        static_cast<std::uint16_t>(gameData[kComplementOffset] | gameData[kComplementOffset + 1] << 8);
    value.checksum =
        static_cast<std::uint16_t>(gameData[kChecksumOffset] | gameData[kChecksumOffset + 1] << 8);
    return value;
}

bool matches(const std::vector<std::uint8_t> &gameData)
{
    const std::optional<Stored> value = stored(gameData);
    return value && value->checksum == compute(gameData) && value->complement == (value->checksum ^ 0xFFFF);
}

std::optional<std::array<std::uint8_t, 4>> fixBytes(const std::vector<std::uint8_t> &gameData)
{
    if (gameData.size() < kMinSize)
        return std::nullopt;
    // The sum with any checksum and its complement in place; those four bytes are counted
    // once, so it is the sum with the fix in place as well.
    const std::uint8_t *header = gameData.data() + kComplementOffset;
    const std::uint64_t others = mirroredSum(gameData.data(), gameData.size()) - plainSum(header, 4);
    const std::uint16_t sum = static_cast<std::uint16_t>(others + 0xFF + 0xFF);
    const std::uint16_t complement = sum ^ 0xFFFF;
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(complement),
                                       static_cast<std::uint8_t>(complement >> 8),
                                       static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)};
}

} // namespace Checksum

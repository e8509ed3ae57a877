#include "records/patches/Checksum.h"

#include <algorithm>

#include <cstring>

namespace
{

std::uint64_t plainSum(const std::uint8_t *bytes, std::size_t count)
{
    // Eight bytes at a time, as four 16-bit sums of two bytes each: the status bar sums the
    // whole image after every change, and a byte at a time took longer than reading it.
    // A lane grows by at most 2 * 255 a word, so 128 words fit before it is emptied.
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr std::size_t kWordsPerFlush = 128;
    std::uint64_t sum = 0;
    std::size_t i = 0;
    while (count - i >= 8) {
        std::uint64_t lanes = 0;
        for (std::size_t w = 0; w < kWordsPerFlush && count - i >= 8; ++w, i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
        }
        // The four lanes added together, whatever the machine's byte order.
        lanes = (lanes & 0x0000FFFF0000FFFFull) + ((lanes >> 16) & 0x0000FFFF0000FFFFull);
        sum += (lanes & 0xFFFFFFFFull) + (lanes >> 32);
    }
    for (; i < count; ++i)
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

// How many times mirroredSum counts the byte at offset of count bytes.
std::uint64_t weightOf(std::size_t offset, std::size_t count)
{
    const std::size_t power = powerAtOrBelow(count);
    if (power == count || offset < power)
        return 1;
    const std::size_t rest = count - power;
    const std::size_t restPower = powerAtOrBelow(rest) == rest ? rest : powerAtOrBelow(rest) * 2;
    return weightOf(offset - power, rest) * (power / restPower);
}

constexpr std::size_t kTitleLength = 21;

bool holdsHeader(ByteSpan gameData)
{
    return gameData.size >= Checksum::kMinSize &&
           gameData.size >= Checksum::complementOffset(gameData.size) + 4;
}

} // namespace

namespace Checksum
{

std::uint32_t headerOffset(std::size_t gameSize)
{
    return gameSize > kExHiRomAbove ? kExHiRomHeader : kHeader;
}

std::vector<std::uint32_t> fixOffsets(ByteSpan gameData)
{
    if (!holdsHeader(gameData))
        return {};
    std::vector<std::uint32_t> offsets = {complementOffset(gameData.size)};
    const std::uint32_t header = headerOffset(gameData.size);
    if (header != kHeader &&
        std::equal(gameData.data + header + 0x10, gameData.data + header + 0x10 + kTitleLength,
                   gameData.data + kHeader + 0x10))
        offsets.push_back(kComplementOffset);
    return offsets;
}

std::uint16_t compute(ByteSpan gameData)
{
    if (gameData.size == 0)
        return 0;
    return static_cast<std::uint16_t>(mirroredSum(gameData.data, gameData.size));
}

std::optional<Stored> stored(ByteSpan gameData)
{
    if (!holdsHeader(gameData))
        return std::nullopt;
    const std::uint32_t at = complementOffset(gameData.size);
    Stored value;
    value.complement = static_cast<std::uint16_t>(gameData[at] | gameData[at + 1] << 8);
    value.checksum = static_cast<std::uint16_t>(gameData[at + 2] | gameData[at + 3] << 8);
    return value;
}

bool matches(const Stored &stored, std::uint16_t computed)
{
    return stored.checksum == computed && stored.complement == (stored.checksum ^ 0xFFFF);
}

bool matches(ByteSpan gameData)
{
    const std::optional<Stored> value = stored(gameData);
    return value && matches(*value, compute(gameData));
}

std::optional<std::array<std::uint8_t, 4>> fixBytes(ByteSpan gameData)
{
    const std::vector<std::uint32_t> offsets = fixOffsets(gameData);
    if (offsets.empty())
        return std::nullopt;
    // The sum with any checksum and its complement in each place the fix writes: the four
    // bytes of a place add up to 0xFF + 0xFF whichever checksum they hold, counted as often
    // as the mirroring counts that place (twice in the upper 2 MiB of a 6 MiB image).
    std::uint64_t sum = mirroredSum(gameData.data, gameData.size);
    for (const std::uint32_t at : offsets) {
        const std::uint64_t weight = weightOf(at, gameData.size);
        sum = sum - weight * plainSum(gameData.data + at, 4) + weight * (0xFF + 0xFF);
    }
    const auto fixed = static_cast<std::uint16_t>(sum);
    const std::uint16_t complement = fixed ^ 0xFFFF;
    return std::array<std::uint8_t, 4>{
        static_cast<std::uint8_t>(complement), static_cast<std::uint8_t>(complement >> 8),
        static_cast<std::uint8_t>(fixed), static_cast<std::uint8_t>(fixed >> 8)};
}

std::optional<Patch> fixPatch(ByteSpan gameData)
{
    const auto bytes = fixBytes(gameData);
    if (!bytes)
        return std::nullopt;
    Patch patch;
    for (const std::uint32_t at : fixOffsets(gameData))
        patch.add(0x200 + at, bytes->data(), bytes->size());
    return patch;
}

} // namespace Checksum

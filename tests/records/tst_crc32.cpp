/*
 * Checks Crc32 against well-known values and against a bitwise calculation, with the data fed
 * whole, in pieces, and continued from an earlier result.
 */
#include "EditCases.h"

#include "rom/Crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using EditCases::Bytes;

TEST(Crc32, KnownValues)
{
    const std::pair<const char *, std::uint32_t> cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"123456789", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const auto &[text, crc] : cases) {
        const Bytes bytes(text, text + std::strlen(text));
        EXPECT_EQ(Crc32::of(bytes), crc) << text;
        // Fed in two pieces, split anywhere.
        for (std::size_t split = 0; split <= bytes.size(); ++split) {
            // At the first and last split one of the pieces is empty, which must leave the value
            // as it is.
            Crc32 pieces;
            pieces.update(bytes.data(), split);
            pieces.update(bytes.data() + split, bytes.size() - split);
            EXPECT_EQ(pieces.value(), crc) << text << " split at " << split;
            // Or gone on from the CRC of the first piece alone.
            Crc32 after(Crc32::of(bytes.data(), split));
            after.update(bytes.data() + split, bytes.size() - split);
            EXPECT_EQ(after.value(), crc) << text << " gone on from " << split;
        }
    }
}

TEST(Crc32, AgreesWithBitwiseOnEveryByte)
{
    // 7 is odd, so i * 7 cut to a byte passes through all 256 values, here three times over.
    Bytes every(256 * 3);
    for (std::size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes noise = EditCases::noise(EditCases::kMiB + 3, 4);
    EXPECT_EQ(Crc32::of(every), EditCases::bitwiseCrc32(every));
    Crc32 crc;
    // The last piece is usually shorter than 4093 bytes, so its length is capped at what is left.
    for (std::size_t at = 0; at < noise.size(); at += 4093)
        crc.update(noise.data() + at, std::min<std::size_t>(4093, noise.size() - at));
    EXPECT_EQ(crc.value(), EditCases::bitwiseCrc32(noise));
}

#include "EditCases.h"

#include "records/patches/Checksum.h"

#include <gtest/gtest.h>

using EditCases::Bytes;

namespace
{

// The image as the cartridge's address space shows it: a size that is not a power of two
// is the largest power of two below it, then the rest (shown the same way) doubled until
// it is as long.
Bytes mirrored(const Bytes &image)
{
    std::size_t power = 1;
    while (power * 2 <= image.size())
        power *= 2;
    if (power == image.size())
        return image;
    Bytes rest = mirrored(Bytes(image.begin() + power, image.end()));
    while (rest.size() < power)
        rest.insert(rest.end(), rest.begin(), rest.end());
    Bytes out(image.begin(), image.begin() + power);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::uint16_t naiveSum(const Bytes &bytes)
{
    std::uint16_t sum = 0;
    for (std::uint8_t byte : bytes)
        sum = static_cast<std::uint16_t>(sum + byte);
    return sum;
}

constexpr std::size_t kKiB = 0x400;
constexpr std::size_t kMiB = EditCases::kMiB;

} // namespace

TEST(Checksum, SumsAsTheAddressSpaceMirrors)
{
    const std::size_t sizes[] = {1,
                                 3,
                                 0x8001,
                                 64 * kKiB,
                                 96 * kKiB,
                                 kMiB,
                                 2 * kMiB + 512 * kKiB,
                                 3 * kMiB,
                                 3 * kMiB + 512 * kKiB,
                                 4 * kMiB,
                                 6 * kMiB};
    std::uint32_t seed = 40;
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const Bytes image = EditCases::noise(size, seed++);
        EXPECT_EQ(Checksum::compute(image), naiveSum(mirrored(image)));
    }
    EXPECT_EQ(Checksum::compute({}), 0);
    // Every byte at its largest, so that no partial sum may overflow.
    for (std::size_t size : {std::size_t{7}, 64 * kKiB + 9, 3 * kMiB + 5}) {
        SCOPED_TRACE(size);
        const Bytes full(size, 0xFF);
        EXPECT_EQ(Checksum::compute(full), naiveSum(mirrored(full)));
    }

    // The 3 MiB image spelled out: the first 2 MiB once, the last 1 MiB twice.
    const Bytes image = EditCases::noise(3 * kMiB, 50);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        sum += image[i] * (i < 2 * kMiB ? 1 : 2);
    EXPECT_EQ(Checksum::compute(image), static_cast<std::uint16_t>(sum));
}

TEST(Checksum, FixMakesItMatch)
{
    const std::size_t sizes[] = {64 * kKiB, 96 * kKiB, 3 * kMiB, 4 * kMiB, 3 * kMiB + 512 * kKiB};
    std::uint32_t seed = 60;
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        Bytes image = EditCases::noise(size, seed++);
        // A complement that does not fit the checksum: no sum matches that.
        const Bytes wrong = {0x12, 0x34, 0x12, 0x34};
        std::copy(wrong.begin(), wrong.end(), image.begin() + 0xFFDC);
        EXPECT_FALSE(Checksum::matches(image));
        const std::optional<Checksum::Stored> before = Checksum::stored(image);
        ASSERT_TRUE(before.has_value());
        EXPECT_EQ(before->complement, 0x3412);
        EXPECT_EQ(before->checksum, 0x3412);

        const std::optional<std::array<std::uint8_t, 4>> fix = Checksum::fixBytes(image);
        ASSERT_TRUE(fix.has_value());
        std::copy(fix->begin(), fix->end(), image.begin() + 0xFFDC);
        EXPECT_TRUE(Checksum::matches(image));
        const std::uint16_t sum = naiveSum(mirrored(image));
        EXPECT_EQ(image[0xFFDE] | image[0xFFDF] << 8, sum);
        EXPECT_EQ(image[0xFFDC] | image[0xFFDD] << 8, sum ^ 0xFFFF);
        EXPECT_EQ(Checksum::fixBytes(image), fix) << "a fixed image needs no other fix";

        // Any other change to the data and it no longer matches.
        image[size - 1] ^= 0x01;
        EXPECT_FALSE(Checksum::matches(image));
    }
}

TEST(Checksum, ImageWithoutCartridgeHeader)
{
    const Bytes small = EditCases::noise(0xFFFF, 70);
    EXPECT_FALSE(Checksum::stored(small).has_value());
    EXPECT_FALSE(Checksum::fixBytes(small).has_value());
    EXPECT_FALSE(Checksum::matches(small));
}

TEST(Checksum, ExpandedImagesKeepTheirHeaderAbove4MiB)
{
    // A 6 MiB image (ExHiROM): the console reads the header at 0x40FFB0, where whoever
    // expanded it copied 0xFFB0-0xFFFF; the first bank keeps its copy, or holds other bytes.
    struct Case {
        const char *name;
        bool firstBankCopy;
    };
    for (const Case &c :
         {Case{"with the first bank's copy", true}, Case{"other bytes in the first bank", false}}) {
        SCOPED_TRACE(c.name);
        Bytes image = EditCases::noise(6 * kMiB, 80);
        std::copy(image.begin() + 0xFFB0, image.begin() + 0x10000, image.begin() + 0x40FFB0);
        if (!c.firstBankCopy)
            image[0xFFC0] ^= 0x20; // the title differs
        const Bytes wrong = {0x12, 0x34, 0x12, 0x34};
        std::copy(wrong.begin(), wrong.end(), image.begin() + 0x40FFDC);
        const Bytes firstBank(image.begin() + 0xFFDC, image.begin() + 0xFFE0);
        EXPECT_EQ(Checksum::stored(image)->checksum, 0x3412);
        EXPECT_FALSE(Checksum::matches(image));

        const std::optional<Patch> fix = Checksum::fixPatch(image);
        ASSERT_TRUE(fix.has_value());
        for (const PatchRun &run : fix->runs())
            std::copy(run.bytes.begin(), run.bytes.end(), image.begin() + (run.offset - 0x200));
        EXPECT_EQ(fix->runs().size(), c.firstBankCopy ? 2u : 1u);
        // 4 MiB once, the last 2 MiB twice, and the sum where the console reads it.
        const std::uint16_t sum = naiveSum(mirrored(image));
        EXPECT_EQ(image[0x40FFDE] | image[0x40FFDF] << 8, sum);
        EXPECT_EQ(image[0x40FFDC] | image[0x40FFDD] << 8, sum ^ 0xFFFF);
        EXPECT_TRUE(Checksum::matches(image));
        if (c.firstBankCopy)
            EXPECT_TRUE(std::equal(image.begin() + 0xFFDC, image.begin() + 0xFFE0, image.begin() + 0x40FFDC));
        else
            EXPECT_EQ(Bytes(image.begin() + 0xFFDC, image.begin() + 0xFFE0), firstBank);
    }
    // Up to 4 MiB the header stays in the first bank.
    Bytes four = EditCases::noise(4 * kMiB, 81);
    const std::optional<Patch> fix = Checksum::fixPatch(four);
    ASSERT_TRUE(fix.has_value());
    ASSERT_EQ(fix->runs().size(), 1u);
    EXPECT_EQ(fix->runs()[0].offset, 0x200u + 0xFFDC);
}

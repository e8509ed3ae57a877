/*
 * Checks the BPS patch maker and applier against a second, independent implementation of the
 * format kept in this test. The helpers up to build() write patches by hand, and decode() reads
 * them back strictly, so a mistake shared by make() and apply() cannot hide in a round trip. The
 * tests compare make() output with decode() or with exact bytes, feed apply() handmade patches
 * with copies or damage, and look at what sourceInfo() and isSource() say about a patch. CRCs come
 * from bitwiseCrc32 in the shared edit cases, and noise is made from fixed seed numbers.
 */
#include "EditCases.h"

#include "records/patches/BpsPatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

using EditCases::bitwiseCrc32;
using EditCases::Bytes;

namespace
{

// Concatenates the parts in order. A braced part such as {1, 2} is a list of two byte values, not
// a count and a fill value.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A number as the format writes it: 7 bits a byte, lowest first, the top bit set on the
// last byte, one taken off what is left after every byte that is not the last.
Bytes number(std::uint64_t value)
{
    // Taking one off makes every value have a single encoding. For 129 the low bits are 1 and 1 is
    // left, so 0x01 goes out; the 1 drops to 0, which goes out as 0x80.
    Bytes out;
    for (;;) {
        const std::uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(low | 0x80);
            return out;
        }
        out.push_back(low);
        value -= 1;
    }
}

// The low two bits hold the command and the rest the length less one, so length must be at least
// 1; 0 would wrap around. A SourceRead of 5 is 4 << 2 | 0 = 16, written as 0x90.
Bytes action(int command, std::uint64_t length)
{
    return number((length - 1) << 2 | command);
}
// The sign sits in the lowest bit and the distance above it: -24 becomes 24 << 1 | 1 = 49, and 32
// becomes 64. The distance counts from where the last copy of the same kind stopped.
Bytes move(std::int64_t by)
{
    return number(std::uint64_t(by < 0 ? -by : by) << 1 | (by < 0));
}
Bytes le32(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
            std::uint8_t(value >> 24)};
}

// The order matters: these values, 0 to 3, are the command bits that action() writes and decode()
// switches on.
enum { SourceRead, TargetRead, SourceCopy, TargetCopy };

// A whole patch around the given actions, its own CRC32 made to match.
Bytes build(std::uint64_t sourceSize, std::uint64_t targetSize, const Bytes &actions, std::uint32_t sourceCrc,
            std::uint32_t targetCrc)
{
    // Nothing here checks the actions against the sizes or the CRCs, which lets the damage tests
    // wrap faulty actions in an otherwise well-formed patch. The metadata length is always 0.
    Bytes patch = join({{'B', 'P', 'S', '1'},
                        number(sourceSize),
                        number(targetSize),
                        number(0),
                        actions,
                        le32(sourceCrc),
                        le32(targetCrc)});
    // The patch CRC is taken last because it also covers the source and target CRCs in front of
    // it.
    return join({patch, le32(bitwiseCrc32(patch))});
}

std::uint32_t get32(const Bytes &bytes, std::size_t at)
{
    // The top byte is widened before the shift, since a byte promoted to int and shifted by 24
    // could reach the sign bit. The caller must make sure four bytes exist at this position.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The patch read as a plain BPS patcher reads it, every CRC checked.
std::optional<Bytes> decode(const Bytes &patch, const Bytes &source)
{
    // Sixteen bytes are the four of the header and the twelve of the three CRCs. Passing this also
    // keeps the subtraction that finds the end of the actions from wrapping.
    if (patch.size() < 16 || std::memcmp(patch.data(), "BPS1", 4) != 0)
        return std::nullopt;
    std::size_t at = 4;
    // The reverse of number(): adding shift after each unfinished byte gives back the one taken
    // off. For 0x00 0x80 the first byte adds 0, then 128 is added, and the last byte adds 0,
    // giving 128. A number that runs off the patch throws from at() and ends as nullopt.
    auto read = [&]() {
        std::uint64_t data = 0, shift = 1;
        for (;;) {
            const std::uint8_t x = patch.at(at++);
            data += (x & 0x7F) * shift;
            if (x & 0x80)
                return data;
            shift <<= 7;
            data += shift;
        }
    };
    try {
        const std::uint64_t sourceSize = read(), targetSize = read(), metadata = read();
        at += metadata;
        if (sourceSize != source.size())
            return std::nullopt;
        Bytes target(targetSize);
        // The actions stop where the three CRCs start. An action that strays into them leaves the
        // position beyond this point and is refused by the final check.
        const std::size_t end = patch.size() - 12;
        std::size_t out = 0;
        // Each copy command keeps its own position for the whole patch, so an offset is relative
        // to the end of the previous copy of that kind. SourceRead does not use either one; it
        // reads at the output position.
        std::int64_t sourceFrom = 0, targetFrom = 0;
        while (at < end) {
            const std::uint64_t data = read();
            const std::uint64_t length = (data >> 2) + 1;
            // Going byte by byte is what makes overlapping target copies work: a byte written in
            // one step can be the source of a later one. A length beyond the target throws at the
            // first byte outside it.
            for (std::uint64_t k = 0; k < length; ++k, ++out) {
                switch (data & 3) {
                case SourceRead:
                    target.at(out) = source.at(out);
                    break;
                case TargetRead:
                    target.at(out) = patch.at(at++);
                    break;
                case SourceCopy:
                case TargetCopy: {
                    std::int64_t &from = (data & 3) == SourceCopy ? sourceFrom : targetFrom;
                    // The offset follows the action number and is read once, before the first byte
                    // is copied. The length is at least 1, so it is never skipped.
                    if (k == 0) {
                        const std::uint64_t by = read();
                        from += (by & 1) ? -std::int64_t(by >> 1) : std::int64_t(by >> 1);
                    }
                    // A negative position turns into a huge index here, so at() throws for copies
                    // from before the start as well as past the end.
                    target.at(out) = (data & 3) == SourceCopy ? source.at(from++) : target.at(from++);
                    break;
                }
                }
            }
        }
        // The actions must end exactly at the CRCs and fill the whole target. The last CRC is
        // checked over everything but its own four bytes.
        if (at != end || out != targetSize || get32(patch, end) != bitwiseCrc32(source) ||
            get32(patch, end + 4) != bitwiseCrc32(target) ||
            get32(patch, end + 8) != bitwiseCrc32(patch.data(), patch.size() - 4))
            return std::nullopt;
        return target;
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
}

std::string hex8(std::uint32_t value)
{
    // Eight digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

} // namespace

TEST(BpsPatch, RoundTrips)
{
    std::uint32_t seed = 100;
    for (const EditCases::Case &c : EditCases::all()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own seed, so the sources differ from case to case yet stay the same
        // between runs.
        const Bytes source = EditCases::noise(c.size, seed++);
        Bytes target = source;
        c.edit(target);

        const ByteResult made = BpsPatch::make(source, target);
        ASSERT_TRUE(made.ok()) << made.error;
        const std::optional<Bytes> decoded = decode(made.bytes, source);
        ASSERT_TRUE(decoded.has_value());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both whole buffers.
        EXPECT_TRUE(*decoded == target);

        const ByteResult applied = BpsPatch::apply(made.bytes, source);
        ASSERT_TRUE(applied.ok()) << applied.error;
        EXPECT_TRUE(applied.bytes == target);
    }
}

TEST(BpsPatch, Encoding)
{
    // Sizes at the edges of the number's byte counts, worked out by hand.
    const std::pair<std::size_t, Bytes> sizes[] = {
        {1, {0x81}},
        {127, {0xFF}},
        {128, {0x00, 0x80}},
        {129, {0x01, 0x80}},
        {16511, {0x7F, 0xFF}},
        {16512, {0x00, 0x00, 0x80}},
        {3 * EditCases::kMiB, {0x00, 0x7F, 0x3E, 0x80}},
    };
    for (const auto &[size, encoded] : sizes) {
        SCOPED_TRACE(size);
        const ByteResult made = BpsPatch::make(Bytes(size, 0), Bytes(size, 0));
        ASSERT_TRUE(made.ok()) << made.error;
        // Equal images must give one SourceRead over the whole size and no metadata, byte for
        // byte.
        EXPECT_EQ(made.bytes, build(size, size, action(SourceRead, size), bitwiseCrc32(Bytes(size, 0)),
                                    bitwiseCrc32(Bytes(size, 0))));
        // The source size starts right after the four header bytes. Matching it to the handwritten
        // bytes also checks number() itself, which build() relies on. For 16511 the low bits are
        // 0x7F and 128 is left, which drops to 127 and ends as 0xFF.
        EXPECT_EQ(Bytes(made.bytes.begin() + 4, made.bytes.begin() + 4 + encoded.size()), encoded);
    }

    // One changed byte: read two, one byte of the patch, read five.
    Bytes target(8, 0);
    target[2] = 'A';
    const ByteResult made = BpsPatch::make(Bytes(8, 0), target);
    ASSERT_TRUE(made.ok()) << made.error;
    // After the header come both sizes (0x88 is 8) and an empty metadata length (0x80). 0x84 is
    // SourceRead 2, 0x81 is TargetRead 1 with its byte 'A', and 0x90 is SourceRead 5.
    Bytes expected = join({{'B', 'P', 'S', '1', 0x88, 0x88, 0x80, 0x84, 0x81, 'A', 0x90},
                           le32(bitwiseCrc32(Bytes(8, 0))),
                           le32(bitwiseCrc32(target))});
    expected = join({expected, le32(bitwiseCrc32(expected))});
    EXPECT_EQ(made.bytes, expected);

    // A long run of one byte is a byte and a copy of it, not the whole run.
    Bytes filled(0x20000, 0);
    EditCases::fill(filled, 100, 70000, 0x77);
    const ByteResult run = BpsPatch::make(Bytes(0x20000, 0), filled);
    ASSERT_TRUE(run.ok()) << run.error;
    // The header, sizes, metadata length and CRCs take 23 bytes here, which leaves at most 40 for
    // the actions.
    EXPECT_LT(run.bytes.size(), 64u);
}

TEST(BpsPatch, AppliesCopies)
{
    // What other tools write: copies from anywhere in the source, and target copies that
    // overlap what they write.
    const Bytes source = EditCases::noise(64, 9);
    Bytes target;
    target.insert(target.end(), source.begin() + 32, source.begin() + 48); // SourceCopy +32
    const Bytes letters = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    target.insert(target.end(), letters.begin(), letters.end()); // TargetRead
    target.insert(target.end(), letters.begin(), letters.end()); // TargetCopy from 16, 16 bytes
    target.insert(target.end(), letters.begin(), letters.end());
    target.insert(target.end(), source.begin() + 40, source.begin() + 44); // TargetCopy -24, 4 bytes
    target.insert(target.end(), source.begin() + 8, source.begin() + 16);  // SourceCopy -40
    target.insert(target.end(), source.begin() + 52, source.begin() + 64); // SourceRead
    ASSERT_EQ(target.size(), 64u);

    // The first SourceCopy stops at source 48, so -40 leads to 8. The first TargetCopy starts at
    // 16 and stops at 32, so -24 leads to target 8, which holds source byte 40. By then 52 bytes
    // are written, and SourceRead takes the last 12 from source 52.
    const Bytes actions = join({action(SourceCopy, 16), move(32), action(TargetRead, 8), letters,
                                action(TargetCopy, 16), move(16), action(TargetCopy, 4), move(-24),
                                action(SourceCopy, 8), move(-40), action(SourceRead, 12)});
    const Bytes patch = build(64, 64, actions, bitwiseCrc32(source), bitwiseCrc32(target));
    // Proves the handmade patch itself before apply() is judged by it.
    ASSERT_EQ(decode(patch, source), target);
    const ByteResult applied = BpsPatch::apply(patch, source);
    ASSERT_TRUE(applied.ok()) << applied.error;
    EXPECT_EQ(applied.bytes, target);
}

TEST(BpsPatch, DamagedPatchesAreRefused)
{
    const Bytes source = EditCases::noise(64, 11);
    const std::uint32_t sourceCrc = bitwiseCrc32(source);
    Bytes changed = source;
    changed[20] ^= 0xFF;
    const Bytes valid = build(
        64, 64, join({action(SourceRead, 20), action(TargetRead, 1), {changed[20]}, action(SourceRead, 43)}),
        sourceCrc, bitwiseCrc32(changed));
    ASSERT_EQ(decode(valid, source), changed);

    Bytes otherHeader = valid;
    otherHeader[3] = '2';
    Bytes flipped = valid;
    // Byte 9 is the literal of the TargetRead: four header bytes, two sizes and the metadata
    // length of one byte each, then two action numbers come before it. The structure stays valid,
    // so only the patch CRC gives the damage away.
    flipped[9] ^= 0x01;
    // No byte here has its top bit set, so the source size is still unfinished where the CRCs
    // begin. The patch CRC is made to match below, so that the header is what gets refused.
    const Bytes endless = {'B', 'P', 'S', '1', 0x00, 0x00, 0x00, 0x00};
    Bytes endlessSizes = join({endless, le32(sourceCrc), le32(sourceCrc)});
    endlessSizes = join({endlessSizes, le32(bitwiseCrc32(endlessSizes))});
    // Five bytes of metadata are announced but two are there, so skipping them would land inside
    // the CRCs.
    Bytes metadata = join(
        {{'B', 'P', 'S', '1'}, number(64), number(64), number(5), {1, 2}, le32(sourceCrc), le32(sourceCrc)});
    metadata = join({metadata, le32(bitwiseCrc32(metadata))});
    const Bytes otherImage = EditCases::noise(64, 12);

    struct Case {
        const char *name;
        Bytes patch;
        Bytes image;
        std::string reason; // a part of the message
    };
    // From the size cases on, most patches carry a correct patch CRC, so each must fail for its
    // own reason. The order of checks shows in the messages: a wrong target size is reported
    // although the target CRC given is 0, and a SourceRead of 65 is reported as overrunning the
    // target, not the source. TargetRead 10 has 2 bytes before the 12 of the CRCs, so the limit
    // has to be the end of the actions and not of the patch.
    const Case cases[] = {
        {"other header", otherHeader, source, "does not begin with \"BPS1\""},
        {"not even a header", {'B', 'P'}, source, "does not begin with \"BPS1\""},
        {"cut short", {'B', 'P', 'S', '1', 0x80, 0x80, 0x80}, source, "cut short"},
        {"damaged byte", flipped, source,
         "damaged: its bytes give CRC32 " + hex8(bitwiseCrc32(flipped.data(), flipped.size() - 4)) +
             " where it says " + hex8(get32(flipped, flipped.size() - 4))},
        {"sizes without an end", endlessSizes, source, "header is damaged"},
        {"metadata too long", metadata, source, "metadata runs into"},
        {"other source size", valid, EditCases::noise(65, 11), "source of 64 bytes; the image has 65 bytes"},
        {"other source", valid, otherImage,
         "expects source CRC32 " + hex8(sourceCrc) + ", and the image has " + hex8(bitwiseCrc32(otherImage))},
        {"longer target",
         build(64, 65, join({action(SourceRead, 64), action(TargetRead, 1), {0}}), sourceCrc, 0), source,
         "resize the image to 65 bytes"},
        {"shorter target", build(64, 63, action(SourceRead, 63), sourceCrc, 0), source,
         "resize the image to 63 bytes"},
        {"read past the target", build(64, 64, action(SourceRead, 65), sourceCrc, sourceCrc), source,
         "writes past the end of the 64-byte target"},
        {"read past the actions", build(64, 64, join({action(TargetRead, 10), {1, 2}}), sourceCrc, sourceCrc),
         source, "reads past the end of the patch's actions"},
        {"copy before the source",
         build(64, 64, join({action(SourceCopy, 4), move(-1)}), sourceCrc, sourceCrc), source,
         "copies from outside the source"},
        {"copy past the source",
         build(64, 64, join({action(SourceCopy, 10), move(60)}), sourceCrc, sourceCrc), source,
         "copies from outside the source"},
        {"copy of unwritten target",
         build(64, 64, join({action(TargetCopy, 4), move(0)}), sourceCrc, sourceCrc), source,
         "copies target bytes not yet written"},
        {"action cut short", build(64, 64, join({action(SourceRead, 32), {0x00}}), sourceCrc, sourceCrc),
         source, "is cut short"},
        {"target left unwritten", build(64, 64, action(SourceRead, 32), sourceCrc, sourceCrc), source,
         "actions end at byte 32 of the 64-byte target"},
        {"other target", build(64, 64, action(SourceRead, 64), sourceCrc, sourceCrc ^ 1), source,
         "target CRC32 " + hex8(sourceCrc ^ 1) + " expected, " + hex8(sourceCrc) + " made"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = c.image;
        const ByteResult applied = BpsPatch::apply(c.patch, c.image);
        EXPECT_FALSE(applied.ok());
        // A refusal must not hand back a partly written target, even when earlier actions
        // succeeded.
        EXPECT_TRUE(applied.bytes.empty());
        EXPECT_NE(applied.error.find(c.reason), std::string::npos) << applied.error;
        EXPECT_EQ(c.image, before);
    }
}

TEST(BpsPatch, SourceInfoTellsAHeaderedSource)
{
    const Bytes gameData = EditCases::noise(0x10000, 21);
    Bytes edited = gameData;
    EditCases::scramble(edited, 0x8000, 100);
    const Bytes header(0x200, 0);
    // The same data behind 0x200 extra bytes, so the size becomes 0x10200 and the CRC covers the
    // header too. A patch made from one form must not accept the other.
    const Bytes headered = join({header, gameData});
    const Bytes headeredEdited = join({header, edited});

    const ByteResult forData = BpsPatch::make(gameData, edited);
    const ByteResult forFile = BpsPatch::make(headered, headeredEdited);
    ASSERT_TRUE(forData.ok() && forFile.ok());

    const BpsPatch::Info dataInfo = BpsPatch::sourceInfo(forData.bytes);
    ASSERT_TRUE(dataInfo.ok()) << dataInfo.error;
    EXPECT_EQ(dataInfo.sourceSize, 0x10000u);
    EXPECT_EQ(dataInfo.targetSize, 0x10000u);
    EXPECT_EQ(dataInfo.sourceCrc, bitwiseCrc32(gameData));
    EXPECT_EQ(dataInfo.targetCrc, bitwiseCrc32(edited));
    EXPECT_TRUE(BpsPatch::isSource(dataInfo, gameData));
    EXPECT_FALSE(BpsPatch::isSource(dataInfo, headered));

    const BpsPatch::Info fileInfo = BpsPatch::sourceInfo(forFile.bytes);
    ASSERT_TRUE(fileInfo.ok()) << fileInfo.error;
    EXPECT_EQ(fileInfo.sourceSize, 0x10200u);
    EXPECT_TRUE(BpsPatch::isSource(fileInfo, headered));
    EXPECT_FALSE(BpsPatch::isSource(fileInfo, gameData));
    const ByteResult applied = BpsPatch::apply(forFile.bytes, headered);
    ASSERT_TRUE(applied.ok()) << applied.error;
    EXPECT_EQ(applied.bytes, headeredEdited);

    Bytes damaged = forData.bytes;
    // Byte 6 is the last of the three that hold the source size 0x10000 (0x00 0x7F 0x82). The
    // number still ends properly but now reads 81920, so the expected message is about damage.
    damaged[6] ^= 1;
    const BpsPatch::Info damagedInfo = BpsPatch::sourceInfo(damaged);
    EXPECT_NE(damagedInfo.error.find("damaged"), std::string::npos) << damagedInfo.error;
    // An Info that carries an error must match no image, not even the real source.
    EXPECT_FALSE(BpsPatch::isSource(damagedInfo, gameData));
}

TEST(BpsPatch, MakeRefusesOtherSizes)
{
    // make() takes images of equal size only, and the message has to name both sizes, source
    // first.
    const ByteResult made = BpsPatch::make(Bytes(100), Bytes(99));
    EXPECT_FALSE(made.ok());
    EXPECT_NE(made.error.find("100 and 99 bytes"), std::string::npos) << made.error;
}

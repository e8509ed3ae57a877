/*
 * Checks the making, applying and listing of IPS patches against a small decoder written here, so
 * make and apply cannot share a mistake unnoticed. An image is copied and edited, make turns the
 * pair into a patch, and both the decoder and apply must turn the original back into the edited
 * image. Other tests compare exact record bytes, watch the offset that spells "EOF", and feed in
 * damaged or unusual patches. In these, apply and changes must agree on what a patch does and on
 * why it is refused.
 */
#include "EditCases.h"

#include "records/patches/IpsPatch.h"

#include <gtest/gtest.h>

#include <optional>

using EditCases::Bytes;

namespace
{

// The terminating zero is left out, so text("EOF") is exactly three bytes.
Bytes text(const char *s)
{
    return Bytes(s, s + std::char_traits<char>::length(s));
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Decoded {
    Bytes image;
    std::vector<std::uint32_t> starts;
};

// The patch read as a plain IPS patcher reads it: records until the offset that spells
// "EOF", then nothing more.
std::optional<Decoded> decode(const Bytes &patch, Bytes image)
{
    // Eight bytes is the shortest patch there is: "PATCH" followed at once by "EOF". Checking the
    // size first also keeps the header comparison inside the buffer.
    if (patch.size() < 8 || Bytes(patch.begin(), patch.begin() + 5) != text("PATCH"))
        return std::nullopt;
    std::vector<std::uint32_t> starts;
    std::size_t at = 5;
    for (;;) {
        if (at + 3 > patch.size())
            return std::nullopt;
        const std::uint32_t offset = patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2];
        at += 3;
        // 0x454F46 is "E", "O", "F" read as a three-byte offset, high byte first. A real record at
        // that offset would end the reading here, so make has to avoid starting one there.
        if (offset == 0x454F46)
            break;
        if (at + 2 > patch.size())
            return std::nullopt;
        std::size_t count = patch[at] << 8 | patch[at + 1];
        at += 2;
        starts.push_back(offset);
        // A size of 0 marks a run record: a two-byte count and one value byte follow in place of
        // the data.
        if (count == 0) {
            if (at + 3 > patch.size())
                return std::nullopt;
            count = patch[at] << 8 | patch[at + 1];
            if (offset + count > image.size())
                return std::nullopt;
            for (std::size_t i = 0; i < count; ++i)
                image[offset + i] = patch[at + 2];
            at += 3;
        } else {
            if (at + count > patch.size() || offset + count > image.size())
                return std::nullopt;
            for (std::size_t i = 0; i < count; ++i)
                image[offset + i] = patch[at + i];
            at += count;
        }
    }
    // Bytes after "EOF" are refused, so a patch from make has to end exactly there.
    if (at != patch.size())
        return std::nullopt;
    return Decoded{std::move(image), std::move(starts)};
}

} // namespace

TEST(IpsPatch, RoundTrips)
{
    // The seed grows with each case, so each one starts from different noise and can still be
    // repeated exactly.
    std::uint32_t seed = 1;
    for (const EditCases::Case &c : EditCases::all()) {
        SCOPED_TRACE(c.name);
        const Bytes original = EditCases::noise(c.size, seed++);
        Bytes edited = original;
        c.edit(edited);

        const ByteResult made = IpsPatch::make(original, edited);
        ASSERT_TRUE(made.ok()) << made.error;
        const std::optional<Decoded> decoded = decode(made.bytes, original);
        ASSERT_TRUE(decoded.has_value());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole images.
        EXPECT_TRUE(decoded->image == edited);

        const ByteResult applied = IpsPatch::apply(made.bytes, original);
        ASSERT_TRUE(applied.ok()) << applied.error;
        EXPECT_TRUE(applied.bytes == edited);

        // Every changed byte is listed, nothing outside the image is, and the listing
        // is what the decoder saw written.
        const IpsPatch::Listing listing = IpsPatch::changes(made.bytes, c.size);
        ASSERT_TRUE(listing.ok()) << listing.error;
        std::vector<bool> listed(c.size, false);
        for (std::size_t i = 0; i < listing.ranges.size(); ++i) {
            const IpsPatch::Range &range = listing.ranges[i];
            ASSERT_GT(range.length, 0u);
            ASSERT_LE(range.offset + range.length, c.size);
            if (i > 0) {
                // Strictly greater means the ranges are in order and neither overlap nor touch;
                // neighbours must have been merged into one.
                EXPECT_GT(range.offset, listing.ranges[i - 1].offset + listing.ranges[i - 1].length);
            }
            std::fill_n(listed.begin() + range.offset, range.length, true);
        }
        // Counts only changed bytes that are not listed. The reverse is allowed, because a record
        // may carry unchanged bytes to bridge a small gap.
        std::size_t unlisted = 0;
        for (std::size_t i = 0; i < c.size; ++i)
            unlisted += original[i] != edited[i] && !listed[i];
        EXPECT_EQ(unlisted, 0u);
    }
}

TEST(IpsPatch, ExactRecords)
{
    struct Case {
        const char *name;
        std::function<void(Bytes &)> edit;
        Bytes records;
    };
    // The limits follow from record sizes. A data record costs 5 bytes plus its data, so bridging
    // 4 unchanged bytes is cheaper than a new record, while 5 only break even and stay apart. A
    // run record costs 8 bytes: 3 bytes alone cost 5 + 3 = 8 as data, and 8 more at the end of a
    // record also cost 8, so both ties stay data. A run of 70000 is split into 65535 and 4465 =
    // 0x1171, the second starting at 0x100 + 0xFFFF = 0x100FF.
    const Case cases[] = {
        {"one byte", [](Bytes &b) { b[5] = 0x42; }, {0x00, 0x00, 0x05, 0x00, 0x01, 0x42}},
        {"gap of 4 joined",
         [](Bytes &b) {
             b[10] = 1;
             b[15] = 2;
         },
         {0x00, 0x00, 0x0A, 0x00, 0x06, 1, 0, 0, 0, 0, 2}},
        {"gap of 5 apart",
         [](Bytes &b) {
             b[10] = 1;
             b[16] = 2;
         },
         {0x00, 0x00, 0x0A, 0x00, 0x01, 1, 0x00, 0x00, 0x10, 0x00, 0x01, 2}},
        {"run of 1000",
         [](Bytes &b) { EditCases::fill(b, 100, 1000, 0x77); },
         {0x00, 0x00, 0x64, 0x00, 0x00, 0x03, 0xE8, 0x77}},
        {"run of 3 stays data",
         [](Bytes &b) { EditCases::fill(b, 100, 3, 0x77); },
         {0x00, 0x00, 0x64, 0x00, 0x03, 0x77, 0x77, 0x77}},
        {"run of 8 at the end of a change stays data",
         [](Bytes &b) {
             b[100] = 1;
             EditCases::fill(b, 101, 8, 0x77);
         },
         {0x00, 0x00, 0x64, 0x00, 0x09, 1, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}},
        {"run of 9 at the end of a change is a run",
         [](Bytes &b) {
             b[100] = 1;
             EditCases::fill(b, 101, 9, 0x77);
         },
         {0x00, 0x00, 0x64, 0x00, 0x01, 1, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0x09, 0x77}},
        {"run of 70000 in two run records",
         [](Bytes &b) { EditCases::fill(b, 0x100, 70000, 0x77); },
         {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x77, 0x01, 0x00, 0xFF, 0x00, 0x00, 0x11, 0x71, 0x77}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes original(0x20000, 0);
        Bytes edited = original;
        c.edit(edited);
        const ByteResult made = IpsPatch::make(original, edited);
        ASSERT_TRUE(made.ok()) << made.error;
        EXPECT_EQ(made.bytes, join({text("PATCH"), c.records, text("EOF")}));
    }
}

TEST(IpsPatch, NoRecordStartsAtEofOffset)
{
    // Cases the round trip holds too, checked here for where the records begin.
    using EditCases::kEof;
    // Each edit tempts make to start a record at kEof. The first changes that byte alone, so its
    // record has to begin earlier; the second changes a long stretch in which a first record of
    // 65535 bytes would end just before it.
    const std::function<void(Bytes &)> edits[] = {
        [](Bytes &b) { b[kEof] ^= 1; },
        [](Bytes &b) { EditCases::scramble(b, kEof - 0xFFFF, 0x20000); },
        [](Bytes &b) {
            // The run ends right before kEof, so the data after it would naturally open a new
            // record there.
            EditCases::fill(b, kEof - 20, 20, 0xAB);
            EditCases::scramble(b, kEof, 4);
        },
        [](Bytes &b) {
            // The reverse order: four data bytes lead up to kEof, and the run itself would start
            // there.
            EditCases::scramble(b, kEof - 4, 4);
            EditCases::fill(b, kEof, 20, 0xAB);
        },
    };
    // The image must be larger than 0x454F46, about 4.3 MiB, for the edits to fit.
    const Bytes original = EditCases::noise(6 * EditCases::kMiB, 7);
    for (const auto &edit : edits) {
        Bytes edited = original;
        edit(edited);
        const ByteResult made = IpsPatch::make(original, edited);
        ASSERT_TRUE(made.ok()) << made.error;
        const std::optional<Decoded> decoded = decode(made.bytes, original);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(decoded->image == edited);
        for (std::uint32_t start : decoded->starts)
            EXPECT_NE(start, kEof);
    }
}

TEST(IpsPatch, MakeRefuses)
{
    ByteResult sizes = IpsPatch::make(Bytes(100), Bytes(101));
    EXPECT_FALSE(sizes.ok());
    EXPECT_NE(sizes.error.find("100 and 101 bytes"), std::string::npos) << sizes.error;

    // The same image is passed twice, so the sizes agree and only the size limit can cause the
    // refusal.
    const Bytes large(IpsPatch::kMaxImageSize + 1);
    ByteResult tooLarge = IpsPatch::make(large, large);
    EXPECT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error.find("16 MiB"), std::string::npos) << tooLarge.error;

    // Identical images are no error: the result is a valid patch without records.
    const ByteResult same = IpsPatch::make(Bytes(100, 3), Bytes(100, 3));
    ASSERT_TRUE(same.ok());
    EXPECT_EQ(same.bytes, text("PATCHEOF"));
}

TEST(IpsPatch, DamagedPatchesAreRefused)
{
    struct Case {
        const char *name;
        Bytes patch;
        const char *reason; // a part of the message
    };
    // An intact record, two bytes at 0x10, so most damage is met only after a good record has been
    // read.
    const Bytes record = {0x00, 0x00, 0x10, 0x00, 0x02, 0xAA, 0xBB};
    // The image has 256 bytes. Four bytes at 0xFE would end at 258, and a run of 32 at 0xF0 at
    // 272. Three bytes after "EOF" are read as an image size, so 0x000080 asks for 128 bytes,
    // while one or four bytes cannot be a size.
    const Case cases[] = {
        {"empty", {}, "does not begin with \"PATCH\""},
        {"other header", join({text("PATCX"), record, text("EOF")}), "does not begin with \"PATCH\""},
        {"header only", text("PATCH"), "without \"EOF\""},
        {"no EOF", join({text("PATCH"), record}), "without \"EOF\""},
        {"EOF cut", join({text("PATCH"), record, text("EO")}), "without \"EOF\""},
        {"size cut", join({text("PATCH"), {0x00, 0x00, 0x10, 0x00}}), "offset 0x000010 is cut short"},
        {"data cut", join({text("PATCH"), {0x00, 0x00, 0x10, 0x00, 0x05, 1, 2}}),
         "offset 0x000010 is cut short"},
        {"run cut", join({text("PATCH"), {0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x04}}),
         "run record at offset 0x000020 is cut short"},
        {"data past the end",
         join({text("PATCH"), record, {0x00, 0x00, 0xFE, 0x00, 0x04, 1, 2, 3, 4}, text("EOF")}),
         "expand the image to 258 bytes"},
        {"run past the end",
         join({text("PATCH"), {0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x20, 0x11}, text("EOF")}),
         "expand the image to 272 bytes"},
        {"record beyond the end", join({text("PATCH"), {0x00, 0x01, 0x00, 0x00, 0x01, 9}, text("EOF")}),
         "offset 0x000100 reaches past the end"},
        {"cut to a smaller size", join({text("PATCH"), record, text("EOF"), {0x00, 0x00, 0x80}}),
         "cut the image to 128 bytes"},
        {"one byte after EOF", join({text("PATCH"), record, text("EOF"), {0x00}}),
         "1 unexpected bytes after"},
        {"four bytes after EOF", join({text("PATCH"), record, text("EOF"), {0, 0, 1, 0}}),
         "4 unexpected bytes after"},
    };
    const Bytes image = EditCases::noise(0x100, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = image;
        const ByteResult applied = IpsPatch::apply(c.patch, image);
        EXPECT_FALSE(applied.ok());
        EXPECT_TRUE(applied.bytes.empty());
        EXPECT_NE(applied.error.find(c.reason), std::string::npos) << applied.error;
        EXPECT_EQ(image, before);
        // changes gets only the image's size, yet must refuse with the same message as apply and
        // list nothing.
        const IpsPatch::Listing listing = IpsPatch::changes(c.patch, image.size());
        EXPECT_EQ(listing.error, applied.error);
        EXPECT_TRUE(listing.ranges.empty());
    }
}

TEST(IpsPatch, AcceptsWhatOtherPatchersWrite)
{
    // Records out of order and overlapping, an empty run, and the size after EOF equal to
    // the image's.
    const Bytes patch = join({text("PATCH"),
                              {0x00, 0x00, 0x20, 0x00, 0x03, 7, 8, 9},       // 0x20..0x23
                              {0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 5}, // 0x08..0x0C
                              {0x00, 0x00, 0x22, 0x00, 0x02, 1, 2},          // 0x22..0x24
                              {0x00, 0x00, 0x0C, 0x00, 0x01, 6},             // 0x0C..0x0D
                              {0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 3}, // nothing
                              text("EOF"),
                              {0x00, 0x01, 0x00}});
    // Records take effect in the order they are written, so 0x22 first receives 9 and then 1. The
    // run with a count of 0 leaves 0x40 alone.
    Bytes expected(0x100, 0xCC);
    EditCases::fill(expected, 0x08, 4, 5);
    expected[0x0C] = 6;
    expected[0x20] = 7;
    expected[0x21] = 8;
    expected[0x22] = 1;
    expected[0x23] = 2;

    const ByteResult applied = IpsPatch::apply(patch, Bytes(0x100, 0xCC));
    ASSERT_TRUE(applied.ok()) << applied.error;
    EXPECT_EQ(applied.bytes, expected);
    const IpsPatch::Listing listing = IpsPatch::changes(patch, 0x100);
    ASSERT_TRUE(listing.ok()) << listing.error;
    // The listing is sorted although the records are not. 0x08..0x0C and 0x0C..0x0D touch and
    // become 5 bytes, 0x20..0x23 and 0x22..0x24 overlap and become 4, and the empty run adds no
    // range.
    EXPECT_EQ(listing.ranges, (std::vector<IpsPatch::Range>{{0x08, 5}, {0x20, 4}}));
}

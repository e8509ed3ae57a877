#include "records/battle/Compression.h"
#include "records/tables/JsonValue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

namespace
{

using Bytes = std::vector<std::uint8_t>;

std::string readFile(const std::string &name)
{
    std::ifstream in(std::string(OXWING_REALGAME) + "/" + name, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : std::string();
}

Bytes fromHex(const std::string &hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// An image of `size` bytes with stream laid at `at`; a read outside it fails the test.
struct Image {
    Bytes bytes;
    Image(long size, long at, const Bytes &stream) : bytes(static_cast<std::size_t>(size), 0x55)
    {
        std::copy(stream.begin(), stream.end(), bytes.begin() + at);
    }
    ByteReader reader() const
    {
        return [this](long offset) -> std::uint8_t {
            if (offset < 0 || offset >= static_cast<long>(bytes.size())) {
                ADD_FAILURE() << "read outside the image at " << offset;
                return 0;
            }
            return bytes[static_cast<std::size_t>(offset)];
        };
    }
    long end() const { return static_cast<long>(bytes.size()); }
};

std::uint8_t reversed(std::uint8_t b)
{
    std::uint8_t r = 0;
    for (int k = 0; k < 8; ++k)
        if (b & (1 << k))
            r = static_cast<std::uint8_t>(r | 0x80 >> k);
    return r;
}

// The shortest stream's length found the plain way: at every position every command at
// every length from every offset, each checked byte by byte against the data (no suffix
// array, no range minimums), the end marker included.
std::size_t plainShortest(const Bytes &d)
{
    const int n = static_cast<int>(d.size());
    std::vector<std::size_t> best(static_cast<std::size_t>(n + 1), SIZE_MAX);
    best[static_cast<std::size_t>(n)] = 0;
    const auto header = [](int length) { return length <= 32 ? 1u : 2u; };
    for (int i = n - 1; i >= 0; --i) {
        std::size_t &b = best[static_cast<std::size_t>(i)];
        const auto take = [&](int gives, std::size_t size) {
            b = std::min(b, size + best[static_cast<std::size_t>(i + gives)]);
        };
        for (int L = 1; L <= std::min(1024, n - i); ++L) {
            take(L, header(L) + L);
            bool same = true, counting = true;
            for (int k = 0; k < L; ++k) {
                same = same && d[static_cast<std::size_t>(i + k)] == d[static_cast<std::size_t>(i)];
                counting = counting && d[static_cast<std::size_t>(i + k)] ==
                                           static_cast<std::uint8_t>(d[static_cast<std::size_t>(i)] + k);
            }
            if (same || counting)
                take(L, header(L) + 1);
            if (2 * L <= n - i) {
                bool pair = true;
                for (int k = 0; k < 2 * L; ++k)
                    pair =
                        pair && d[static_cast<std::size_t>(i + k)] == d[static_cast<std::size_t>(i + k % 2)];
                if (pair)
                    take(2 * L, header(L) + 2);
            }
        }
        for (int o = 0; o < i; ++o) {
            for (int kind = 0; kind < 3; ++kind) {
                for (int L = 1; L <= std::min(1024, n - i); ++L) {
                    const auto k = static_cast<std::size_t>(L - 1);
                    std::uint8_t want;
                    if (kind == 0)
                        want = d[static_cast<std::size_t>(o) + k];
                    else if (kind == 1)
                        want = reversed(d[static_cast<std::size_t>(o) + k]);
                    else if (o - L + 1 >= 0)
                        want = d[static_cast<std::size_t>(o - L + 1)];
                    else
                        break;
                    if (d[static_cast<std::size_t>(i) + k] != want)
                        break;
                    take(L, header(L) + 2);
                }
            }
        }
    }
    return best[0] + 1;
}

// Every stream that decodes to data, searched through: at each output position every
// header the format has (both forms, commands 0-7, every length that stays within data),
// with every copy offset before the position; arguments that would give other bytes than
// data's cannot be part of such a stream. Each candidate is judged by the decoder alone.
// Branch and bound keeps the search small; it never cuts off a shorter stream.
struct Exhaustive {
    const Bytes &data;
    std::size_t best = SIZE_MAX;

    void search(Bytes &stream, std::size_t at)
    {
        if (stream.size() + 1 >= best)
            return;
        Bytes whole = stream;
        whole.push_back(0xFF);
        const Compression::Decoded decoded = Compression::decode(whole, data.size());
        if (!decoded.ok() || decoded.bytes.size() != at ||
            !std::equal(decoded.bytes.begin(), decoded.bytes.end(), data.begin()))
            return;
        if (at == data.size()) {
            best = whole.size();
            return;
        }
        const int rest = static_cast<int>(data.size() - at);
        for (int command = 0; command < 8; ++command) {
            for (int form = 0; form < 2; ++form) {
                if (form == 0 && command == 7)
                    continue; // 111xxxxx is always a long header
                for (int length = 1; length <= (form == 0 ? 32 : 1024); ++length) {
                    if (command == 7 && (length - 1) >> 8 == 3)
                        continue; // FF is the end marker
                    const int gives = command == 2 ? 2 * length : length;
                    if (gives > rest)
                        break;
                    const std::size_t mark = stream.size();
                    if (form == 0) {
                        stream.push_back(static_cast<std::uint8_t>(command << 5 | (length - 1)));
                    } else {
                        stream.push_back(static_cast<std::uint8_t>(0xE0 | command << 2 | (length - 1) >> 8));
                        stream.push_back(static_cast<std::uint8_t>((length - 1) & 0xFF));
                    }
                    if (command == 0) {
                        stream.insert(stream.end(), data.begin() + static_cast<long>(at),
                                      data.begin() + static_cast<long>(at) + length);
                        search(stream, at + static_cast<std::size_t>(gives));
                    } else if (command <= 3) {
                        stream.push_back(data[at]);
                        if (command == 2)
                            stream.push_back(data[at + 1]);
                        search(stream, at + static_cast<std::size_t>(gives));
                    } else {
                        for (std::size_t from = 0; from < at; ++from) {
                            stream.push_back(static_cast<std::uint8_t>(from >> 8));
                            stream.push_back(static_cast<std::uint8_t>(from & 0xFF));
                            search(stream, at + static_cast<std::size_t>(gives));
                            stream.resize(stream.size() - 2);
                        }
                    }
                    stream.resize(mark);
                }
            }
        }
    }
};

void expectRoundTrip(const Bytes &data, const std::string &what)
{
    const Bytes stream = Compression::encode(data);
    const Compression::Decoded back = Compression::decode(stream, data.size());
    ASSERT_TRUE(back.ok()) << what << ": " << back.error;
    EXPECT_EQ(back.bytes, data) << what;
    EXPECT_EQ(back.length, static_cast<long>(stream.size())) << what;
}

} // namespace

// Every stream the game's own routine was run on gives its bytes; the program's stream for
// those bytes gives them back and is never longer.
TEST(Compression, TheGamesVectors)
{
    const std::string text = readFile("realgame-lzhal-vectors.json");
    if (text.empty())
        GTEST_SKIP()
            << "the compression vectors (realgame-lzhal-vectors.json) do not lie beside the checkout";
    FormatError error;
    const std::optional<JsonValue> json = JsonValue::parse(text, error);
    ASSERT_TRUE(json && json->isArray()) << error.message;
    ASSERT_EQ(json->items().size(), 27u);
    for (const JsonValue &vector : json->items()) {
        const std::string name = vector.find("name")->string();
        SCOPED_TRACE(name);
        const Bytes stream = fromHex(vector.find("compressed_hex")->string());
        const Bytes expected = fromHex(vector.find("decompressed_hex")->string());
        ASSERT_EQ(static_cast<std::int64_t>(stream.size()),
                  vector.find("compressed_size")->integer().value_or(-1));
        ASSERT_EQ(static_cast<std::int64_t>(expected.size()),
                  vector.find("decompressed_size")->integer().value_or(-1));

        const Compression::Decoded decoded = Compression::decode(stream);
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        EXPECT_EQ(decoded.bytes, expected);
        EXPECT_EQ(decoded.length, static_cast<long>(stream.size()));
        // Read from an image, with the size given: the same bytes.
        const Image image(0x1000 + static_cast<long>(stream.size()), 0x1000, stream);
        const Compression::Decoded exact =
            Compression::decode(image.reader(), 0x1000, image.end(), expected.size());
        ASSERT_TRUE(exact.ok()) << exact.error;
        EXPECT_EQ(exact.bytes, expected);

        const Bytes mine = Compression::encode(expected);
        EXPECT_LE(mine.size(), stream.size());
        const Compression::Decoded again = Compression::decode(mine);
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(again.bytes, expected);
    }
}

// What the game would follow out of its buffers or into bytes it never wrote is refused,
// saying what and where, and nothing is read outside the image.
TEST(Compression, Refusals)
{
    struct Case {
        const char *what;
        Bytes stream;
        long imageSize; // the stream lies at 0x100; 0: far past it
        std::size_t size;
        const char *says;
    };
    const Case cases[] = {
        {"past the size",
         {0x24, 0xAA, 0xFF},
         0,
         4,
         "(a repeated byte, 5 bytes) gives more than the 4 bytes of its size"},
        {"past the size in a pair",
         {0x01, 0xAA, 0xBB, 0x41, 0x12, 0x34, 0xFF},
         0,
         5,
         "gives more than the 5 bytes"},
        {"copy at what is written",
         {0x01, 0xAA, 0xBB, 0x80, 0x00, 0x02, 0xFF},
         0,
         3,
         "the copy at 0x000103 reads output byte 0x0002, at or past the 0x0002 bytes written so far"},
        {"copy far past", {0x01, 0xAA, 0xBB, 0xA0, 0xFF, 0xFE, 0xFF}, 0, 3, "reads output byte 0xFFFE"},
        {"copy with nothing written", {0x80, 0x00, 0x00, 0xFF}, 0, 1, "at or past the 0x0000 bytes"},
        {"command 7 copies as 4 does", {0x00, 0x11, 0xFC, 0x00, 0x00, 0x01, 0xFF}, 0, 2, "at or past"},
        {"backward before the start",
         {0x01, 0xAA, 0xBB, 0xC2, 0x00, 0x01, 0xFF},
         0,
         5,
         "reads 3 bytes down from output byte 0x0001, before the output's start"},
        {"ends before its size",
         {0x01, 0xAA, 0xBB, 0xFF},
         0,
         4,
         "the stream ends at 0x000103 after 2 bytes, before the 4 of its size"},
        {"no end marker after its size",
         {0x01, 0xAA, 0xBB, 0x01, 0xCC, 0xDD, 0xFF},
         0,
         2,
         "no end marker (FF) after the 2 bytes of its size: 01 at 0x000103"},
        {"no end before the image's end",
         {0x01, 0xAA, 0xBB},
         0x103,
         4,
         "the stream runs to the end of the image at 0x000103 without its end marker (FF)"},
        {"a long header cut",
         {0x01, 0xAA, 0xBB, 0xE4},
         0x104,
         300,
         "the long header at 0x000103 is cut by the end of the image at 0x000104"},
        {"bytes cut",
         {0x03, 0xAA, 0xBB},
         0x103,
         4,
         "the command at 0x000100 (bytes, 4) is cut by the end of the image at 0x000103"},
        {"an offset cut",
         {0x01, 0xAA, 0xBB, 0x80, 0x00},
         0x105,
         3,
         "(a copy, 1) is cut by the end of the image"},
        {"a header at the image's end", {}, 0x100, 1, "runs to the end of the image at 0x000100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const long size = c.imageSize ? c.imageSize : 0x200;
        const Image image(size, 0x100, c.stream);
        const Compression::Decoded decoded = Compression::decode(image.reader(), 0x100, image.end(), c.size);
        EXPECT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error.find(c.says), std::string::npos) << decoded.error;
        EXPECT_TRUE(decoded.bytes.empty());
        EXPECT_EQ(decoded.length, 0);
    }

    // Past 64 KiB: 64 long fills of 1024 bytes, then one byte more.
    Bytes long_;
    for (int k = 0; k < 64; ++k)
        long_.insert(long_.end(), {0xE7, 0xFF, 0x00});
    const Bytes full = [&] {
        Bytes b = long_;
        b.push_back(0xFF);
        return b;
    }();
    const Compression::Decoded most = Compression::decode(full);
    ASSERT_TRUE(most.ok()) << most.error;
    EXPECT_EQ(most.bytes.size(), 0x10000u);
    long_.insert(long_.end(), {0x20, 0x00, 0xFF});
    const Compression::Decoded past = Compression::decode(long_);
    EXPECT_FALSE(past.ok());
    EXPECT_NE(past.error.find("gives more than 65536 bytes (64 KiB"), std::string::npos) << past.error;
    // A smaller limit holds as well.
    EXPECT_FALSE(Compression::decode(Bytes{0x24, 0xAA, 0xFF}, 4).ok());
    EXPECT_TRUE(Compression::decode(Bytes{0x24, 0xAA, 0xFF}, 5).ok());
}

// The program's stream is the shortest there is: no stream the decoder accepts for the
// same bytes is shorter, over every input of up to four bytes of a few values (chosen so
// that counting, bit-reversed and backward copies all occur), random ones of up to six, and
// eight-byte ones that repeat their first half.
TEST(Compression, NoStreamIsShorterThanTheProgramsOnSmallInputs)
{
    const std::uint8_t values[] = {0x00, 0x01, 0x80, 0x02};
    std::vector<Bytes> inputs;
    for (int length = 1; length <= 4; ++length) {
        int count = 1;
        for (int k = 0; k < length; ++k)
            count *= 4;
        for (int code = 0; code < count; ++code) {
            Bytes b;
            for (int k = 0, c = code; k < length; ++k, c /= 4)
                b.push_back(values[c % 4]);
            inputs.push_back(b);
        }
    }
    std::mt19937 random(20270104);
    const std::uint8_t wide[] = {0x00, 0x01, 0x02, 0x03, 0x80, 0x40, 0xC0, 0xFF};
    for (int k = 0; k < 150; ++k) {
        Bytes b(5 + random() % 2);
        for (auto &v : b)
            v = wide[random() % 8];
        inputs.push_back(b);
    }
    // Eight bytes whose second half is the first again in one of the copies' ways: where a
    // copy first beats plain bytes.
    for (int k = 0; k < 24; ++k) {
        Bytes b(4);
        for (auto &v : b)
            v = wide[random() % 8];
        for (int i = 0; i < 4; ++i)
            b.push_back(k % 3 == 0   ? b[static_cast<std::size_t>(i)]
                        : k % 3 == 1 ? reversed(b[static_cast<std::size_t>(i)])
                                     : b[static_cast<std::size_t>(3 - i)]);
        inputs.push_back(b);
    }
    for (const Bytes &data : inputs) {
        const Bytes mine = Compression::encode(data);
        Exhaustive search{data};
        Bytes stream;
        search.search(stream, 0);
        ASSERT_EQ(mine.size(), search.best)
            << "input of " << data.size() << " bytes starting " << int(data[0]);
        const Compression::Decoded back = Compression::decode(mine);
        ASSERT_TRUE(back.ok()) << back.error;
        ASSERT_EQ(back.bytes, data);
    }
}

// On longer inputs, where long headers, runs past 32 and matches of every kind occur, the
// stream is as short as the plain search of every command, length and offset finds.
TEST(Compression, AsShortAsThePlainSearchOnLongerInputs)
{
    std::mt19937 random(7);
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (int k = 0; k < 40; ++k) {
        Bytes b;
        const int n = 40 + static_cast<int>(random() % 300);
        while (static_cast<int>(b.size()) < n) {
            switch (random() % 6) {
            case 0:
                b.insert(b.end(), 1 + random() % 70, static_cast<std::uint8_t>(random() % 4));
                break;
            case 1: {
                const std::uint8_t a = static_cast<std::uint8_t>(random()),
                                   c = static_cast<std::uint8_t>(random());
                for (unsigned r = 0, m = 1 + random() % 40; r < m; ++r)
                    b.insert(b.end(), {a, c});
                break;
            }
            case 2: {
                const auto a = static_cast<std::uint8_t>(random());
                for (unsigned r = 0, m = 1 + random() % 60; r < m; ++r)
                    b.push_back(static_cast<std::uint8_t>(a + r));
                break;
            }
            case 3:
                if (!b.empty()) { // a piece again: as it was, reversed, or bit-reversed
                    const std::size_t from = random() % b.size(), length = 1 + random() % 50;
                    const int how = static_cast<int>(random() % 3);
                    for (std::size_t r = 0; r < length && from + r < b.size(); ++r)
                        b.push_back(how == 0   ? b[from + r]
                                    : how == 1 ? reversed(b[from + r])
                                               : b[from >= r ? from - r : 0]);
                }
                break;
            default:
                b.push_back(static_cast<std::uint8_t>(random() % 8));
                break;
            }
        }
        b.resize(static_cast<std::size_t>(n));
        inputs.emplace_back("mixed " + std::to_string(k), b);
    }
    inputs.emplace_back("zeros", Bytes(300, 0));
    Bytes counting(300);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<std::uint8_t>(i);
    inputs.emplace_back("counting past FF", counting);
    // Past one long header's 1024 bytes: noise (plain bytes in long stretches) and few
    // values (short matches everywhere).
    Bytes noise(1500), few(1500);
    for (auto &b : noise)
        b = static_cast<std::uint8_t>(random());
    for (auto &b : few)
        b = static_cast<std::uint8_t>(random() % 3);
    inputs.emplace_back("1500 bytes of noise", noise);
    inputs.emplace_back("1500 bytes of three values", few);
    for (const auto &[what, data] : inputs) {
        SCOPED_TRACE(what);
        const Bytes mine = Compression::encode(data);
        EXPECT_EQ(mine.size(), plainShortest(data));
        expectRoundTrip(data, what);
    }
}

// Edges: nothing, one byte, the most a header holds, and more than one header holds.
TEST(Compression, Lengths)
{
    EXPECT_EQ(Compression::encode(Bytes{}), Bytes{0xFF});
    EXPECT_EQ(Compression::encode(Bytes{0x42}).size(), 3u);
    // 3000 zero bytes: a pair 1024 times (2048 bytes) and a fill of 952: 4 + 3 + the end.
    EXPECT_EQ(Compression::encode(Bytes(3000, 0)).size(), 8u);
    EXPECT_TRUE(Compression::encode(Bytes(Compression::kMostOutput + 1, 0)).empty());
    std::mt19937 random(3);
    Bytes noise(Compression::kMostOutput);
    for (auto &b : noise)
        b = static_cast<std::uint8_t>(random());
    expectRoundTrip(noise, "64 KiB of noise");
    Bytes zeros(Compression::kMostOutput, 0);
    expectRoundTrip(zeros, "64 KiB of zeros");
}

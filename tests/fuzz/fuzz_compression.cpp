// The decompressor on arbitrary streams: it never reads or writes outside its buffers (the
// sanitizers watch), a stream it takes gives no more than its limit and is no longer than
// the input, decoding it from an image with its size gives the same bytes, and the program's
// own stream for those bytes gives them back and is never longer than the one taken.
#include "records/battle/Compression.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::vector<std::uint8_t> head = input.bytes(2);
    // Up to the largest battle sprite: a limit that stops most long streams early.
    const std::size_t limit = (head[0] | head[1] << 8) % 8193;
    const std::vector<std::uint8_t> stream = input.bytes(size > 2 ? size - 2 : 0);

    const Compression::Decoded decoded = Compression::decode(stream, limit);
    if (!decoded.ok()) {
        FUZZ_CHECK(decoded.bytes.empty() && decoded.length == 0);
        return 0;
    }
    FUZZ_CHECK(decoded.bytes.size() <= limit);
    FUZZ_CHECK(decoded.length >= 1 && static_cast<std::size_t>(decoded.length) <= stream.size());
    FUZZ_CHECK(stream[static_cast<std::size_t>(decoded.length - 1)] == Compression::kEnd);

    // The same stream inside an image that ends just after it, read with its size.
    const long at = 7;
    const long end = at + decoded.length;
    const ByteReader rom = [&](long offset) -> std::uint8_t {
        FUZZ_CHECK(offset >= at && offset < end);
        return stream[static_cast<std::size_t>(offset - at)];
    };
    const Compression::Decoded exact = Compression::decode(rom, at, end, decoded.bytes.size());
    FUZZ_CHECK(exact.ok() && exact.bytes == decoded.bytes && exact.length == decoded.length);
    // One byte fewer is refused.
    if (!decoded.bytes.empty())
        FUZZ_CHECK(!Compression::decode(rom, at, end, decoded.bytes.size() - 1).ok());

    const std::vector<std::uint8_t> mine = Compression::encode(decoded.bytes);
    FUZZ_CHECK(mine.size() <= static_cast<std::size_t>(decoded.length));
    const Compression::Decoded again = Compression::decode(mine, decoded.bytes.size());
    FUZZ_CHECK(again.ok() && again.bytes == decoded.bytes);
    return 0;
}

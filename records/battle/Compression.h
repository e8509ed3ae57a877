#pragma once

#include "rom/ByteReader.h"
#include "rom/ByteSpan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's compression of its graphics (the battle sprites among them), read and written.
//
// A stream is commands, each a header and its arguments, up to a header FF. A header
// 111cccll llllllll is long: command c, length 1-1024; any other, cccl llll, is short:
// command c, length 1-32. Commands:
//   0 the next length bytes as they are
//   1 one byte, length times
//   2 two bytes, length times (twice length bytes out)
//   3 one byte, then each one more than the last (FF wraps to 00)
//   4 copy length bytes of the output from a big-endian offset from its start, byte by byte
//     (so a copy may read what it writes itself)
//   5 the same with each byte's bits reversed
//   6 the same backwards: from the offset down
//   7 (only in the long headers FC-FE) as 4
// The game's own routine checks nothing. Decoding here refuses everything the game would
// follow out of its buffers or into bytes it never wrote, and names where.
namespace Compression
{

// The most output a stream may give: what a copy's 16-bit offset reaches.
constexpr std::size_t kMostOutput = 0x10000;
constexpr int kShortMost = 32;
constexpr int kLongMost = 1024;
constexpr std::uint8_t kEnd = 0xFF;

struct Decoded {
    std::vector<std::uint8_t> bytes;
    long length = 0;   // the stream's bytes, its end marker included
    std::string error; // what is wrong and where; empty when the stream decoded
    bool ok() const { return error.empty(); }
};

// The stream at file offset start, read through rom and never at or past end. It must give
// exactly size bytes (no more than kMostOutput) and then end. Refused: a header or an
// argument cut by end (the image's end), a command that gives more than size bytes, an end
// marker before size bytes, no end marker after them, and a copy from output not written
// yet (an offset at or past what is written so far, or a backward copy past the start).
// Offsets in the refusals are file offsets.
Decoded decode(const ByteReader &rom, long start, long end, std::size_t size);
// A stream in memory, giving any number of bytes up to limit (at most kMostOutput); the
// refusals as above, offsets counted in the stream.
Decoded decode(ByteSpan stream, std::size_t limit = kMostOutput);

// The shortest stream the format allows for data (at most kMostOutput bytes): no stream
// that decodes to data is shorter. Empty when data is longer.
std::vector<std::uint8_t> encode(ByteSpan data);
// The shortest stream for data that copies nothing (commands 0-3 alone): what a simpler
// compressor makes, as long as the game's own streams tend to be, so that a picture stored
// so leaves room for paint when it is written again by encode().
std::vector<std::uint8_t> encodeWithoutCopies(ByteSpan data);

} // namespace Compression

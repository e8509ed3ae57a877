#pragma once

#include "records/patches/ByteResult.h"
#include "rom/ByteSpan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// IPS patches over the game data (the image without its copier header; the caller strips
// and adds it). The file is "PATCH", then records, then "EOF". A record is a 3-byte
// big-endian offset and a 2-byte big-endian size followed by that many bytes; a size of 0
// makes it a run: a 2-byte big-endian count and the one byte to repeat.
//
// A record at offset 0x454F46 would read as "EOF", so none is ever made there. Offsets
// have 24 bits, so an image larger than 16 MiB cannot be described.
namespace IpsPatch
{

// The largest image whose every byte a record can reach.
constexpr std::size_t kMaxImageSize = 0x1000000;
// "EOF" read as an offset.
constexpr std::uint32_t kEofOffset = 0x454F46;

// The patch that turns original into edited: bytes that differ, with short unchanged gaps
// between them written again where that is shorter than a new record, runs of one byte as
// run records where that is shorter. Refused when the sizes differ or the images are larger
// than kMaxImageSize. Equal images give a patch with no records.
ByteResult make(ByteSpan original, ByteSpan edited);

// The image with the patch applied; image itself is never changed. Refused, with the
// reason, when the patch does not begin with "PATCH", a record is cut short (naming its
// offset), "EOF" is missing, anything other than nothing or a 3-byte size equal to the
// image's follows "EOF" (a patch that cuts the image is refused: it is never resized), or
// a record reaches past the end of the image (the patch would expand it: the message gives
// the size it asks for).
//
// The game data may lie inside image from a position on (a whole file, its copier header
// before it): the patch's offsets count from there, and what lies before is kept as it is.
ByteResult apply(const std::vector<std::uint8_t> &patch, std::vector<std::uint8_t> image,
                 std::size_t from = 0);

struct Range {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;

    bool operator==(const Range &other) const { return offset == other.offset && length == other.length; }
};

struct Listing : Outcome {
    // The bytes the patch writes, ascending, with overlapping and touching records joined.
    std::vector<Range> ranges;
};

// What apply would write into an image of imageSize bytes, without applying it; refused
// exactly when apply would be, with the same message.
Listing changes(const std::vector<std::uint8_t> &patch, std::size_t imageSize);

} // namespace IpsPatch

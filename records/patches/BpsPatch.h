#pragma once

#include "records/patches/ByteResult.h"
#include "rom/ByteSpan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// BPS patches. The file is "BPS1", the source size, the target size and the metadata size
// as variable-length numbers, the metadata, the actions, and then the CRC32 of the source,
// of the target and of every byte of the patch before that last CRC, each little-endian.
//
// An action is a number holding its length less one above a 2-bit command:
//   0 SourceRead  the source's bytes at the target's position
//   1 TargetRead  bytes that follow in the patch
//   2 SourceCopy  bytes from anywhere in the source, the position moved by a signed number
//   3 TargetCopy  bytes already written to the target, the position moved the same way
// A variable-length number is 7 bits to a byte, lowest first; a set top bit ends it, and
// each byte that does not end it also adds one to the next place (so no number has two
// spellings).
//
// Patches here are made for the game data without the copier header, and never resize an
// image; sourceInfo lets the caller recognise one made for the file with its header.
namespace BpsPatch
{

// The patch that turns source into target, with empty metadata: a linear run of source
// reads and target reads, a long run of one byte written as one byte and a copy of it.
// Refused when the sizes differ. Equal images give a patch of one source read.
ByteResult make(ByteSpan source, ByteSpan target);

// The target the patch makes of source, checked whole before anything is handed back;
// source itself is never changed. Refused, with the reason, for a bad header, a patch whose
// own CRC32 does not match, a source of another size or CRC32 (the message gives both), a
// target size other than the source's (the image is never resized: the message gives the
// size asked for), an action running past the end of the patch, the source or the target,
// actions that leave part of the target unwritten, and a target whose CRC32 does not match.
ByteResult apply(const std::vector<std::uint8_t> &patch, const std::vector<std::uint8_t> &source);

struct Info {
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::uint32_t sourceCrc = 0;
    std::uint32_t targetCrc = 0;
    std::string error;

    bool ok() const { return error.empty(); }
};

// What the patch says of its source and target, read from its header and its last twelve
// bytes after checking the header and the patch's own CRC32. Refused (error) as apply
// refuses a bad header or a damaged patch.
Info sourceInfo(const std::vector<std::uint8_t> &patch);

// True when info (read without error) names bytes as its source: the same size and CRC32.
bool isSource(const Info &info, const std::vector<std::uint8_t> &bytes);

} // namespace BpsPatch

/*
 * Writes and applies BPS patches. make walks two images of one size together, writing source reads
 * where they agree and target reads or overlapping target copies where they don't, then the three
 * CRCs. apply goes the other way: readHeader checks the patch's own CRC before its fields are
 * used, the source is matched by size and CRC, and the actions fill a separate target, handed back
 * once its CRC matches too. Copy positions are relative and carry over from one copy to the next,
 * so both sides must move them alike.
 */
#include "records/patches/BpsPatch.h"

#include "rom/Crc32.h"

#include <cstdio>
#include <cstring>

namespace
{

using Bytes = std::vector<std::uint8_t>;

enum Command : std::uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// Bytes taken up by the three CRC32s at the end.
constexpr std::size_t kFooter = 12;
// A run of one changed byte at least this long is written as the byte and a copy of it:
// the copy's two numbers and the target read it splits cost less than this.
constexpr std::size_t kRunCopy = 16;

// The arguments go straight to snprintf, so their types must match the pattern. Text past 319
// characters is cut off.
template <typename... Args> std::string format(const char *pattern, Args... args)
{
    char text[320];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Writes the low seven bits first. Taking one off what remains pairs with the one the reader adds
// for each further byte: 300 leaves 0x2C, then 2 less 1, so it is written as 2C 81.
void putNumber(Bytes &out, std::uint64_t value)
{
    for (;;) {
        const std::uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

// length must be at least 1, as 0 less one would wrap round. A target read of 5 bytes is 4 << 2 |
// 1 = 17, written as 0x91.
void putAction(Bytes &out, Command command, std::size_t length)
{
    putNumber(out, (std::uint64_t(length) - 1) << 2 | command);
}

void put32(Bytes &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t get32(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// Reads the variable-length numbers of a patch up to a limit.
struct Reader {
    const Bytes &bytes;
    std::size_t at;
    // One past the last byte that may be read: where the CRCs begin, so that no number is made of
    // their bytes.
    std::size_t end;

    // False when the number runs past the end, or past eight bytes (larger than any image).
    bool number(std::uint64_t &value)
    {
        // Undoes putNumber: 2C 81 gives 44, then 128 for going on, then 1 * 128, which is 300.
        // After a failure value holds a partial sum and at has moved.
        value = 0;
        std::uint64_t place = 1;
        for (int count = 0; count < 8; ++count) {
            if (at >= end)
                return false;
            const std::uint8_t byte = bytes[at++];
            value += (byte & 0x7F) * place;
            if (byte & 0x80)
                return true;
            place <<= 7;
            value += place;
        }
        return false;
    }
};

struct Header {
    BpsPatch::Info info;
    std::size_t actions = 0; // where the actions begin
};

// Returns at the first fault with info.error set; actions and the CRC fields are filled in only
// when every check has passed.
Header readHeader(const Bytes &patch)
{
    Header header;
    BpsPatch::Info &info = header.info;
    if (patch.size() < 4 || std::memcmp(patch.data(), "BPS1", 4) != 0) {
        info.error = "This is not a BPS patch: it does not begin with \"BPS1\".";
        return header;
    }
    // The smallest header is the four letters and three one-byte numbers, so with the CRCs a patch
    // has at least 19 bytes. The get32 calls below rely on this.
    if (patch.size() < 4 + 3 + kFooter) {
        info.error = format("The BPS patch is cut short: it is only %zu bytes.", patch.size());
        return header;
    }
    const std::uint32_t stored = get32(patch, patch.size() - 4);
    const std::uint32_t actual = Crc32::of(patch.data(), patch.size() - 4);
    if (stored != actual) {
        info.error =
            format("The patch is damaged: its bytes give CRC32 %08X where it says %08X.", actual, stored);
        return header;
    }
    Reader reader{patch, 4, patch.size() - kFooter};
    std::uint64_t metadata = 0;
    if (!reader.number(info.sourceSize) || !reader.number(info.targetSize) || !reader.number(metadata)) {
        info.error = "The patch's header is damaged: its sizes run into the CRCs at its end.";
        return header;
    }
    // Compared with the bytes left, not added to reader.at, so a huge metadata size cannot wrap
    // round and pass.
    if (metadata > reader.end - reader.at) {
        info.error = "The patch's header is damaged: its metadata runs into the CRCs at its end.";
        return header;
    }
    header.actions = reader.at + metadata;
    info.sourceCrc = get32(patch, patch.size() - 12);
    info.targetCrc = get32(patch, patch.size() - 8);
    return header;
}

} // namespace

namespace BpsPatch
{

ByteResult make(ByteSpan source, ByteSpan target)
{
    if (source.size != target.size)
        return ByteResult::refused(format("The images differ in size (%zu and %zu bytes); a patch never "
                                          "resizes an image.",
                                          source.size, target.size));
    const std::size_t size = target.size;
    Bytes out{'B', 'P', 'S', '1'};
    putNumber(out, size);
    putNumber(out, size);
    putNumber(out, 0);

    // apply keeps the same position as targetFrom, and the distances written below are counted
    // from it.
    std::size_t targetCopyFrom = 0; // where the last target copy left the position
    // Writes target bytes [first, end) as one target read. An empty stretch must write nothing,
    // since putAction cannot express a length of 0.
    auto writeLiteral = [&](std::size_t first, std::size_t end) {
        if (first == end)
            return;
        putAction(out, TargetRead, end - first);
        out.insert(out.end(), target.begin() + first, target.begin() + end);
    };

    for (std::size_t i = 0; i < size;) {
        std::size_t j = i;
        if (source[i] == target[i]) {
            j = firstDifference(source.data, target.data, i, size);
            putAction(out, SourceRead, j - i);
            i = j;
            continue;
        }
        // [i, j) is now a stretch where every byte differs; the loop below splits it into literals
        // and long runs.
        while (j < size && source[j] != target[j])
            ++j;
        // The first byte of the stretch not yet written. Short runs leave it where it is, so they
        // gather into one literal with their neighbours.
        std::size_t literal = i;
        for (std::size_t run = i; run < j;) {
            std::size_t runEnd = run;
            while (runEnd < j && target[runEnd] == target[run])
                ++runEnd;
            // For 20 equal bytes at 100 to 119, the literal ends with byte 100 and a copy of 19
            // starts from 100. That leaves the copy position at 119, one before the run's end.
            if (runEnd - run >= kRunCopy) {
                // The run's first byte is read, the rest copied from the byte just before
                // each: a copy may read what it has itself just written.
                writeLiteral(literal, run + 1);
                putAction(out, TargetCopy, runEnd - run - 1);
                // Runs come in order, so the position only ever moves forward.
                putNumber(out, std::uint64_t(run - targetCopyFrom) << 1);
                targetCopyFrom = runEnd - 1;
                literal = runEnd;
            }
            run = runEnd;
        }
        writeLiteral(literal, j);
        i = j;
    }

    put32(out, Crc32::of(source.data, source.size));
    put32(out, Crc32::of(target.data, target.size));
    // Must come last, as it covers everything written so far, the two other CRCs included.
    put32(out, Crc32::of(out));
    return ByteResult::made(std::move(out));
}

ByteResult apply(const Bytes &patch, const Bytes &source)
{
    const Header header = readHeader(patch);
    const Info &info = header.info;
    if (!info.ok())
        return ByteResult::refused(info.error);
    if (info.sourceSize != source.size())
        return ByteResult::refused(format("The patch is for a source of %llu bytes; the image has %zu bytes.",
                                          static_cast<unsigned long long>(info.sourceSize), source.size()));
    const std::uint32_t sourceCrc = Crc32::of(source);
    if (info.sourceCrc != sourceCrc)
        return ByteResult::refused(format("The patch was made for another image: it expects source CRC32 "
                                          "%08X, and the image has %08X.",
                                          info.sourceCrc, sourceCrc));
    if (info.targetSize != source.size())
        return ByteResult::refused(format("The patch would resize the image to %llu bytes (it has %zu); the "
                                          "image is never resized.",
                                          static_cast<unsigned long long>(info.targetSize), source.size()));

    // Source and target are known to be the same size from here on, so this one size bounds them
    // both.
    const std::size_t size = source.size();
    Bytes target(size);
    Reader reader{patch, header.actions, patch.size() - kFooter};
    // Bytes of the target written so far. It stays at or below size, so size - output cannot wrap.
    std::size_t output = 0;
    std::size_t sourceFrom = 0;
    std::size_t targetFrom = 0;
    // Moves a copy's position by the signed number that follows its action; false when
    // the number is missing or the position would fall before the start.
    auto move = [&reader](std::size_t &position) {
        std::uint64_t value = 0;
        if (!reader.number(value))
            return false;
        // The low bit is the sign and the rest the distance: 6 moves forward 3, 7 moves back 3.
        // The upper end is left for the caller to check.
        const std::uint64_t distance = value >> 1;
        if (value & 1) {
            if (distance > position)
                return false;
            position -= distance;
        } else {
            if (distance > std::uint64_t(SIZE_MAX) - position)
                return false;
            position += distance;
        }
        return true;
    };

    while (reader.at < reader.end) {
        const std::size_t at = reader.at;
        std::uint64_t action = 0;
        if (!reader.number(action))
            return ByteResult::refused(format("The action at patch offset 0x%zX is cut short.", at));
        const std::uint64_t length = (action >> 2) + 1;
        if (length > size - output)
            return ByteResult::refused(format("The action at patch offset 0x%zX writes past the end of the "
                                              "%zu-byte target.",
                                              at, size));
        switch (action & 3) {
        // Needs no check of its own: the length check above bounds the source as well.
        case SourceRead:
            std::memcpy(target.data() + output, source.data() + output, length);
            break;
        case TargetRead:
            if (length > reader.end - reader.at)
                return ByteResult::refused(format("The action at patch offset 0x%zX reads past the end of "
                                                  "the patch's actions.",
                                                  at));
            std::memcpy(target.data() + output, patch.data() + reader.at, length);
            reader.at += length;
            break;
        case SourceCopy:
            // The order matters: the position is moved first, then known to be within size before
            // it is subtracted from it.
            if (!move(sourceFrom) || sourceFrom > size || length > size - sourceFrom)
                return ByteResult::refused(format("The action at patch offset 0x%zX copies from outside the "
                                                  "source.",
                                                  at));
            std::memcpy(target.data() + output, source.data() + sourceFrom, length);
            sourceFrom += length;
            break;
        case TargetCopy:
            // Only bytes already written may be read; the copy may overlap what it writes.
            if (!move(targetFrom) || targetFrom >= output)
                return ByteResult::refused(format("The action at patch offset 0x%zX copies target bytes "
                                                  "not yet written.",
                                                  at));
            // Must go forward one byte at a time. With targetFrom one before output, each step
            // reads the byte just written and so repeats it; a block copy would not do that.
            for (std::uint64_t k = 0; k < length; ++k)
                target[output + k] = target[targetFrom + k];
            targetFrom += length;
            break;
        }
        // Moved on only after the action, since the cases above use output as the start of what
        // they write.
        output += length;
    }
    // The loop stops when the actions run out, which can be before the target is full.
    if (output != size)
        return ByteResult::refused(format("The patch's actions end at byte %zu of the %zu-byte target; the "
                                          "rest would be left unwritten.",
                                          output, size));
    const std::uint32_t targetCrc = Crc32::of(target);
    if (targetCrc != info.targetCrc)
        return ByteResult::refused(format("The patched image does not come out as the patch expects: target "
                                          "CRC32 %08X expected, %08X made.",
                                          info.targetCrc, targetCrc));
    return ByteResult::made(std::move(target));
}

Info sourceInfo(const Bytes &patch)
{
    return readHeader(patch).info;
}

// The size is compared first, so the CRC is worked out only for bytes of the right length.
bool isSource(const Info &info, const Bytes &bytes)
{
    return info.ok() && info.sourceSize == bytes.size() && info.sourceCrc == Crc32::of(bytes);
}

} // namespace BpsPatch

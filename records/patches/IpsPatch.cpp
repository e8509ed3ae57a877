#include "records/patches/IpsPatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxRecord = 0xFFFF;
// Bytes in a record before its data: 3 of offset, 2 of size.
constexpr std::size_t kRecordHeader = 5;
// An unchanged gap shorter than a record header costs less written again than a new record.
constexpr std::size_t kJoinGap = kRecordHeader;

template <typename... Args> std::string format(const char *pattern, Args... args)
{
    char text[320];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

void put24(Bytes &out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put16(Bytes &out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Writes the changed bytes of one stretch [first, end) of the edited image as records.
class SpanWriter
{
public:
    SpanWriter(ByteSpan edited, Bytes &out) : m_edited(edited), m_out(out) {}

    void write(std::size_t first, std::size_t end)
    {
        std::size_t pos = first;
        std::size_t candidate = first;
        while (candidate < end) {
            const std::size_t length = runLength(candidate, end);
            if (length > 0 && worthARun(length, candidate == pos, candidate + length == end)) {
                writeData(pos, candidate);
                writeRun(candidate, length);
                pos = candidate = candidate + length;
            } else {
                // A run starting inside this one is shorter and ends at the same place.
                candidate += std::max<std::size_t>(length, 1);
            }
        }
        writeData(pos, end);
    }

private:
    // The bytes from pos on that repeat the byte at pos, as far as one run record can hold.
    // The two bytes either side of the "EOF" offset never belong to a run, so that they
    // share a data record and no record (neither a run nor what follows one) starts there.
    std::size_t runLength(std::size_t pos, std::size_t end) const
    {
        std::size_t length = 0;
        while (pos + length < end && length < kMaxRecord && m_edited[pos + length] == m_edited[pos] &&
               !nearEof(pos + length))
            ++length;
        return length;
    }

    static bool nearEof(std::size_t offset)
    {
        return offset == IpsPatch::kEofOffset - 1 || offset == IpsPatch::kEofOffset;
    }

    // A run record is 8 bytes. Between other data it also splits a data record in two,
    // costing another header; at an edge it only shortens one; alone it replaces one.
    static bool worthARun(std::size_t length, bool atStart, bool atEnd)
    {
        const std::size_t runRecord = kRecordHeader + 3;
        std::size_t cost = runRecord;
        if (!atStart && !atEnd)
            cost += kRecordHeader;
        if (atStart && atEnd)
            return length + kRecordHeader > runRecord;
        return length > cost;
    }

    void writeData(std::size_t first, std::size_t end)
    {
        while (first < end) {
            std::size_t length = std::min(kMaxRecord, end - first);
            if (first + length < end && first + length == IpsPatch::kEofOffset)
                --length;
            put24(m_out, static_cast<std::uint32_t>(first));
            put16(m_out, static_cast<std::uint32_t>(length));
            m_out.insert(m_out.end(), m_edited.begin() + first, m_edited.begin() + first + length);
            first += length;
        }
    }

    void writeRun(std::size_t first, std::size_t length)
    {
        put24(m_out, static_cast<std::uint32_t>(first));
        put16(m_out, 0);
        put16(m_out, static_cast<std::uint32_t>(length));
        m_out.push_back(m_edited[first]);
    }

    ByteSpan m_edited;
    Bytes &m_out;
};

struct Record {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool run = false;
    std::uint8_t value = 0; // a run's byte
    std::size_t dataAt = 0; // where a data record's bytes lie in the patch
};

std::uint32_t get24(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 16 | std::uint32_t(bytes[at + 1]) << 8 | bytes[at + 2];
}

std::uint32_t get16(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 8 | bytes[at + 1];
}

// Reads every record and checks the patch against an image of imageSize bytes. Empty when
// the patch can be applied; otherwise why not.
std::string read(const Bytes &patch, std::size_t imageSize, std::vector<Record> &records)
{
    if (patch.size() < 5 || std::memcmp(patch.data(), "PATCH", 5) != 0)
        return "This is not an IPS patch: it does not begin with \"PATCH\".";
    std::size_t at = 5;
    for (;;) {
        if (patch.size() - at < 3)
            return "The patch ends without \"EOF\": it is cut short.";
        if (std::memcmp(patch.data() + at, "EOF", 3) == 0) {
            at += 3;
            break;
        }
        Record record;
        record.offset = get24(patch, at);
        if (patch.size() - at < kRecordHeader)
            return format("The record at offset 0x%06X is cut short: the patch ends inside its size.",
                          record.offset);
        record.length = get16(patch, at + 3);
        at += kRecordHeader;
        if (record.length == 0) {
            if (patch.size() - at < 3)
                return format("The run record at offset 0x%06X is cut short: the patch ends inside its "
                              "count and value.",
                              record.offset);
            record.run = true;
            record.length = get16(patch, at);
            record.value = patch[at + 2];
            at += 3;
        } else {
            if (patch.size() - at < record.length)
                return format("The record at offset 0x%06X is cut short: it holds %u bytes and the patch "
                              "has %zu left.",
                              record.offset, record.length, patch.size() - at);
            record.dataAt = at;
            at += record.length;
        }
        records.push_back(record);
    }

    // After "EOF" some patches carry the size to cut the image to. An image is never
    // resized, so only the size it has already is taken.
    const std::size_t after = patch.size() - at;
    if (after == 3) {
        const std::uint32_t size = get24(patch, at);
        if (size != imageSize)
            return format("The patch asks to cut the image to %u bytes (it has %zu); the image is never "
                          "resized.",
                          size, imageSize);
    } else if (after != 0) {
        return format("The patch has %zu unexpected bytes after \"EOF\".", after);
    }

    const Record *first = nullptr;
    std::size_t asked = imageSize;
    for (const Record &record : records) {
        const std::size_t end = std::size_t(record.offset) + record.length;
        if (end > imageSize && !first)
            first = &record;
        asked = std::max(asked, end);
    }
    if (first)
        return format("The record at offset 0x%06X reaches past the end of the image: the patch would "
                      "expand the image to %zu bytes (it has %zu), and the image is never made longer.",
                      first->offset, asked, imageSize);
    return {};
}

} // namespace

namespace IpsPatch
{

ByteResult make(ByteSpan original, ByteSpan edited)
{
    if (original.size != edited.size)
        return ByteResult::refused(format("The images differ in size (%zu and %zu bytes); a patch never "
                                          "resizes an image.",
                                          original.size, edited.size));
    if (edited.size > kMaxImageSize)
        return ByteResult::refused(format("The image is %zu bytes; an IPS patch reaches only the first "
                                          "16 MiB (%zu bytes).",
                                          edited.size, kMaxImageSize));

    // The stretches to write: bytes that differ, joined over short unchanged gaps.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const std::size_t size = edited.size;
    for (std::size_t i = firstDifference(original.data, edited.data, 0, size); i < size;
         i = firstDifference(original.data, edited.data, i, size)) {
        const std::size_t first = i;
        while (i < size && original[i] != edited[i])
            ++i;
        if (!spans.empty() && first - spans.back().second < kJoinGap)
            spans.back().second = i;
        else
            spans.emplace_back(first, i);
    }

    Bytes out{'P', 'A', 'T', 'C', 'H'};
    SpanWriter writer(edited, out);
    for (auto [first, end] : spans) {
        // Written from one byte earlier, the unchanged byte before it written again. The
        // stretch before ends at least a join gap earlier, so they never overlap.
        if (first == kEofOffset)
            --first;
        writer.write(first, end);
    }
    out.insert(out.end(), {'E', 'O', 'F'});
    return ByteResult::made(std::move(out));
}

ByteResult apply(const Bytes &patch, Bytes image, std::size_t from)
{
    std::vector<Record> records;
    std::string error = read(patch, image.size() - std::min(from, image.size()), records);
    if (!error.empty())
        return ByteResult::refused(std::move(error));
    const auto base = image.begin() + static_cast<std::ptrdiff_t>(from);
    for (const Record &record : records) {
        if (record.run)
            std::fill_n(base + record.offset, record.length, record.value);
        else
            std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(record.dataAt), record.length,
                        base + record.offset);
    }
    return ByteResult::made(std::move(image));
}

Listing changes(const Bytes &patch, std::size_t imageSize)
{
    std::vector<Record> records;
    Listing listing;
    if (std::string why = read(patch, imageSize, records); !why.empty()) {
        listing.refuse(std::move(why));
        return listing;
    }
    std::sort(records.begin(), records.end(),
              [](const Record &a, const Record &b) { return a.offset < b.offset; });
    for (const Record &record : records) {
        if (record.length == 0)
            continue;
        const std::uint32_t end = record.offset + record.length;
        if (!listing.ranges.empty() &&
            record.offset <= listing.ranges.back().offset + listing.ranges.back().length) {
            Range &last = listing.ranges.back();
            last.length = std::max(last.offset + last.length, end) - last.offset;
        } else {
            listing.ranges.push_back(Range{record.offset, record.length});
        }
    }
    return listing;
}

} // namespace IpsPatch

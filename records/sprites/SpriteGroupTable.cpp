/*
 * Turns raw image bytes into sprite groupings and palettes, and answers questions about them.
 * Reading takes the palettes first, then walks the groupings twice: the first pass resolves
 * pointers and gathers start offsets, the second uses those starts to bound and decode each
 * grouping. A failure is stored as text in the grouping's error, so bad data costs one entry
 * rather than the whole table. The lookups and overlap queries work on that result, while the
 * colour helpers convert between stored and shown colours and build the patch for an edited one.
 */
#include "records/sprites/SpriteGroupTable.h"

#include "rom/BankMap.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{

std::string hex(long value, int digits = 6)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

// The non-empty reason is what makes ok() false; the remaining fields keep their defaults, so
// there are no frames to walk.
SpriteGrouping unusable(int g, std::string why)
{
    SpriteGrouping grouping;
    grouping.number = g;
    grouping.error = std::move(why);
    return grouping;
}

} // namespace

std::vector<long> SpriteGrouping::distinctFrames() const
{
    std::vector<long> offsets;
    std::set<long> seen;
    for (const GroupFrame &frame : frames) {
        // The set only filters repeats; the vector keeps the order of first appearance, which the
        // sorted set would lose.
        if (seen.insert(frame.offset).second)
            offsets.push_back(frame.offset);
    }
    return offsets;
}

SpriteGroupTable SpriteGroupTable::read(const ByteReader &rom, long end)
{
    SpriteGroupTable table;
    for (int p = 0; p < kPaletteCount; ++p) {
        for (int i = 0; i < kPaletteColours; ++i) {
            const long at = kPalettes + 2 * (p * kPaletteColours + i);
            // Colours are stored low byte first. Palette 3, colour 12 is entry 60, so it is read
            // from 0x30200 + 120 = 0x30278.
            table.m_palettes[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(rom(at) | rom(at + 1) << 8);
        }
    }

    table.m_groupings.reserve(kCount);
    // The palettes are already filled at this point, so they stay available when the groupings are
    // not. Each number still gets an entry, because grouping() uses the number as the index.
    if (end < kDataEnd) {
        const std::string why = "the image ends at " + hex(end) + ", before the sprite grouping data (" +
                                hex(kPointerTable) + " to " + hex(kDataEnd) + ")";
        for (int g = 0; g < kCount; ++g)
            table.m_groupings.push_back(unusable(g, why));
        return table;
    }

    // Where each grouping's bytes start; the next higher start ends its frame pointers.
    std::vector<long> starts(kCount, -1);
    // Groupings that share an address add one start here, so the search for the next higher start
    // steps past all of them.
    std::set<long> known;
    for (int g = 0; g < kCount; ++g) {
        const long at = kPointerTable + 4L * g;
        const std::uint32_t address =
            static_cast<std::uint32_t>(rom(at)) | static_cast<std::uint32_t>(rom(at + 1)) << 8 |
            static_cast<std::uint32_t>(rom(at + 2)) << 16 | static_cast<std::uint32_t>(rom(at + 3)) << 24;
        // The address maps to a byte of the image, and the grouping lies in the data.
        const long offset = BankMap::fileOffset(address, end).value_or(-1);
        // An address that maps nowhere became -1 and fails the first test. The second needs the
        // nine head bytes to fit, so the last accepted start is 0x2F4C37.
        if (offset < kDataStart || offset + kHeadSize > kDataEnd) {
            table.m_groupings.push_back(unusable(g, "grouping " + std::to_string(g) + ": its pointer (" +
                                                        hex(address, 8) +
                                                        ") lies outside the sprite grouping data (" +
                                                        hex(kDataStart) + " to " + hex(kDataEnd) + ")"));
            continue;
        }
        SpriteGrouping grouping;
        grouping.number = g;
        grouping.address = address;
        grouping.offset = offset;
        table.m_groupings.push_back(grouping);
        starts[static_cast<std::size_t>(g)] = offset;
        known.insert(offset);
    }

    for (SpriteGrouping &grouping : table.m_groupings) {
        if (!grouping.ok())
            continue;
        const int g = grouping.number;
        const long offset = grouping.offset;
        const auto next = known.upper_bound(offset);
        const long limit = next == known.end() ? kDataEnd : *next;
        // A gap of 25 bytes to the next start leaves 16 after the head, hence 8 pointers; an odd
        // byte left over is dropped. A gap shorter than the head can give a negative count, which
        // the message below shows as 0.
        const long count = (limit - offset - kHeadSize) / 2;
        if (count < kFewestFrames) {
            int other = -1;
            // Finds the lowest-numbered grouping that starts at the limit, for the message only.
            // With no higher start the loop does not run, and other stays -1 to mean the end of
            // the data.
            for (int h = 0; h < kCount && next != known.end(); ++h)
                if (starts[static_cast<std::size_t>(h)] == limit) {
                    other = h;
                    break;
                }
            grouping.error =
                "grouping " + std::to_string(g) + " at " + hex(offset) + " runs into " +
                (other >= 0 ? "grouping " + std::to_string(other) : std::string("the end of the data")) +
                " at " + hex(limit) + ": room for " + std::to_string(std::max(0L, count)) +
                " frame pointers, fewer than " + std::to_string(kFewestFrames);
            continue;
        }
        grouping.rows = rom(offset);
        grouping.columns = rom(offset + 1) / 16;
        grouping.layout = rom(offset + 2);
        // The shift happens before the mask, so 0x06 gives 3. The mask keeps the result within the
        // eight palettes.
        grouping.palette = rom(offset + 3) >> 1 & 7;
        for (int i = 0; i < 4; ++i)
            grouping.hitbox[static_cast<std::size_t>(i)] = rom(offset + 4 + i);
        grouping.bank = rom(offset + 8);
        // Must come before the frames are read, since frameBytes() multiplies these two numbers.
        if (grouping.rows < 1 || grouping.columns < 1 ||
            grouping.rows * grouping.columns > clsSprite::kMaxTiles) {
            grouping.error = "grouping " + std::to_string(g) + " is " + std::to_string(grouping.columns) +
                             " x " + std::to_string(grouping.rows) + " tiles, no size a sprite can have";
            continue;
        }
        for (long k = 0; k < std::min<long>(count, kMostFrames); ++k) {
            const long at = offset + kHeadSize + 2 * k;
            GroupFrame frame;
            frame.pointer = static_cast<std::uint16_t>(rom(at) | rom(at + 1) << 8);
            // The low four bits are cleared because they carry flags, not address. Bank 0x51 with
            // pointer 0x0201 gives 0x510200, and its bit 0 marks the frame as mirrored.
            const std::uint32_t address =
                static_cast<std::uint32_t>(grouping.bank) << 16 | (frame.pointer & 0xFFF0u);
            const auto place = BankMap::fileOffset(address, end);
            const std::string which = "grouping " + std::to_string(g) + ": frame " + std::to_string(k) +
                                      " (" + BankMap::format(address) + ", " +
                                      std::to_string(grouping.frameBytes()) + " bytes)";
            if (!place) {
                grouping.error = which + " maps to no byte of the image: " + BankMap::whyNot(address, end);
                break;
            }
            frame.offset = *place;
            // The mapping above covers only the frame's first byte, so its far end is checked
            // separately.
            if (frame.offset + grouping.frameBytes() > end) {
                grouping.error =
                    which + " at " + hex(frame.offset) + " lies past the end of the image at " + hex(end);
                break;
            }
            // The console's transfer of a frame moves through one bank and wraps at its end.
            if ((frame.pointer & 0xFFF0u) + static_cast<unsigned>(grouping.frameBytes()) > 0x10000u) {
                // A 2 x 3 frame takes 0xC0 bytes: at 0xFF40 it ends exactly at the bank's end and
                // is accepted, at 0xFF50 it is refused.
                grouping.error = which + " runs past the end of its bank";
                break;
            }
            grouping.frames.push_back(frame);
        }
        // A bad frame may follow good ones, so the partial list is dropped and an unusable
        // grouping never offers frames.
        if (!grouping.ok())
            grouping.frames.clear();
    }
    return table;
}

const SpriteGrouping &SpriteGroupTable::grouping(int g) const
{
    // One shared entry serves every number out of range, and all numbers on a default-constructed
    // table, whose list is empty. Other results refer into the table and last only as long as it
    // does.
    static const SpriteGrouping none = unusable(-1, "there is no such sprite grouping");
    if (g < 0 || g >= static_cast<int>(m_groupings.size()))
        return none;
    return m_groupings[static_cast<std::size_t>(g)];
}

// A palette number outside 0..7 throws std::out_of_range, from the at() in palette().
std::array<std::uint32_t, SpriteGroupTable::kPaletteColours> SpriteGroupTable::colours(int p) const
{
    std::array<std::uint32_t, kPaletteColours> out{};
    const Palette &stored = palette(p);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = rgbOf(stored[i]);
    return out;
}

// An unusable grouping gives a default-constructed sprite. The offset is not compared with the
// grouping's own frames.
clsSprite SpriteGroupTable::frame(const SpriteGrouping &grouping, long offset, const ByteReader &rom)
{
    clsSprite sprite;
    if (grouping.ok())
        sprite.Initialize(static_cast<std::int16_t>(grouping.columns),
                          static_cast<std::int16_t>(grouping.rows), 0, static_cast<std::int32_t>(offset),
                          rom);
    return sprite;
}

std::vector<int> SpriteGroupTable::usersOf(long offset, long count) const
{
    std::vector<int> users;
    for (const SpriteGrouping &grouping : m_groupings) {
        if (!grouping.ok())
            continue;
        for (const GroupFrame &frame : grouping.frames) {
            // Both ranges are half-open: a frame of 0xC0 bytes at 0x100 overlaps a range starting
            // at 0x1BF but not one starting at 0x1C0. The break lists a grouping once however many
            // of its frames match.
            if (frame.offset < offset + count && offset < frame.offset + grouping.frameBytes()) {
                users.push_back(grouping.number);
                break;
            }
        }
    }
    return users;
}

std::uint32_t SpriteGroupTable::rgbOf(std::uint16_t bgr)
{
    // Copying the top bits into the low ones spreads 0..31 over 0..255: 16 becomes 128 | 4 = 132.
    const auto widen = [](unsigned c) { return (c << 3 | c >> 2) & 0xFFu; };
    return 0xFF000000u | widen(bgr & 31u) << 16 | widen(bgr >> 5 & 31u) << 8 | widen(bgr >> 10 & 31u);
}

std::uint16_t SpriteGroupTable::bgrOf(std::uint32_t rgb)
{
    // Adding 127 rounds to the nearest step instead of down: 132 gives 4219 / 255 = 16, undoing
    // the widening. Bit 15 of the result is always clear.
    const auto narrow = [](unsigned c) { return (c * 31 + 127) / 255; };
    return static_cast<std::uint16_t>(narrow(rgb >> 16 & 0xFFu) | narrow(rgb >> 8 & 0xFFu) << 5 |
                                      narrow(rgb & 0xFFu) << 10);
}

Patch SpriteGroupTable::colourPatch(int palette, int index, std::uint16_t bgr)
{
    Patch patch;
    const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(bgr & 0xFF),
                                             static_cast<std::uint8_t>(bgr >> 8)};
    // Uses the same layout as read(), so palette 1, colour 2 lands at 0x30224. The index must be
    // 0..15, as 16 would address the next palette's first colour.
    patch.add(static_cast<std::uint32_t>(kPalettes + 2 * (palette * kPaletteColours + index)), bytes);
    return patch;
}

bool SpriteGroupTable::touchesTable(long offset, long count)
{
    // One interval covers both parts because the grouping data begins where the pointer table
    // ends.
    return offset < kDataEnd && kPointerTable < offset + count;
}

bool SpriteGroupTable::touchesPalettes(long offset, long count)
{
    return offset < kPalettesEnd && kPalettes < offset + count;
}

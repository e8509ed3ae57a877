/*
 * Decides whether a patch writes only where the program edits, working in file offsets. One list
 * of fixed regions is built once and shared by the lookups. Tables whose place depends on pointers
 * in the image are worked out per image instead. The check without an image knows the fixed
 * regions alone; the one with an image also accepts runs inside battle sprite streams and
 * pointer-placed rows. Either returns nothing when every run is accepted, or a message about the
 * first run that is not.
 */
#include "records/patches/EditRegions.h"

#include "records/battle/BattleSpriteTable.h"
#include "records/kinds/RecordKinds.h"
#include "records/kinds/game/TableRows.h"
#include "records/patches/Checksum.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/mdSprite.h"

#include <algorithm>
#include <cstdio>

namespace EditRegions
{

// Built on the first call and never changed afterwards, so references and pointers into it stay
// valid while the program runs.
const std::vector<Region> &all()
{
    constexpr std::uint32_t header = 0x200; // the checksum's place is given in game data
    static const std::vector<Region> regions = [] {
        // A region holds first but not end. The checksum's starts at 0x200 + 0xFFDC = 0x101DC and
        // ends at 0x200 + 0xFFDE + 2 = 0x101E0, four bytes in all.
        std::vector<Region> regions = {
            {"internal checksum", header + Checksum::kComplementOffset,
             header + Checksum::kChecksumOffset + 2},
            // Where the console reads it in an image of more than 4 MiB (ExHiROM).
            {"internal checksum of an expanded image", header + Checksum::kExHiRomHeader + 0x2C,
             header + Checksum::kExHiRomHeader + 0x30},
            {"sprite palettes", static_cast<std::uint32_t>(SpriteGroupTable::kPalettes),
             static_cast<std::uint32_t>(SpriteGroupTable::kPalettesEnd)},
            {"sprite graphics", kFirstSpriteAddress, kSpriteGraphicsEnd},
            {"battle palettes", static_cast<std::uint32_t>(BattleSpriteTable::kPalettes),
             static_cast<std::uint32_t>(BattleSpriteTable::kPalettesEnd)},
        };
        // The tables of the record kinds, each its editable records whole.
        // (A table of lists lies where the image's pointers say: see derived().)
        for (const RecordKind *kind : RecordKinds::all()) {
            if (!kind->reached)
                regions.push_back({kind->regionName, static_cast<std::uint32_t>(kind->begin()),
                                   static_cast<std::uint32_t>(kind->end())});
        }
        return regions;
    }();
    return regions;
}

// The bytes must fit whole in one region: a run that crosses from one region into an adjoining one
// gives null.
const Region *containing(std::uint32_t offset, std::uint32_t count)
{
    // Summed in 64 bits, since a 32-bit sum could wrap to a small end and pass the test below.
    const std::uint64_t end = std::uint64_t{offset} + count;
    for (const Region &region : all()) {
        if (offset >= region.first && end <= region.end)
            return &region;
    }
    return nullptr;
}

namespace
{

std::string outside(const PatchRun &run)
{
    char text[160];
    std::snprintf(text, sizeof text, "the %zu bytes at offset 0x%X lie outside the tables this program edits",
                  run.bytes.size(), run.offset);
    return text;
}

} // namespace

std::optional<std::string> check(const Patch &patch)
{
    for (const PatchRun &run : patch.runs()) {
        if (!containing(run.offset, static_cast<std::uint32_t>(run.bytes.size())))
            return outside(run);
    }
    return std::nullopt;
}

// Covers just the kinds that all() leaves out, one region per row. The result holds for this image
// only, as another may place its rows elsewhere.
std::vector<Region> derived(const ByteReader &image, long imageEnd)
{
    std::vector<Region> regions;
    for (const RecordKind *kind : RecordKinds::all()) {
        if (!kind->reached)
            continue;
        const TableRows rows(*kind, image, imageEnd);
        for (int n = kind->first; n <= kind->last; ++n) {
            const TableRows::Row &row = rows.row(n);
            // A row with a negative offset has no place in the file, and casting it to unsigned
            // would make a huge address.
            if (row.offset >= 0)
                regions.push_back({kind->regionName, static_cast<std::uint32_t>(row.offset),
                                   static_cast<std::uint32_t>(row.offset + row.size)});
        }
    }
    return regions;
}

std::optional<std::string> check(const Patch &patch, const ByteReader &image, long imageEnd)
{
    // The streams that may hold the runs outside the fixed regions, decoded once.
    long first = -1, last = 0;
    // This pass only finds the span from the lowest start to the highest end of the runs outside
    // the fixed regions; first stays -1 while there are none.
    for (const PatchRun &run : patch.runs()) {
        if (containing(run.offset, static_cast<std::uint32_t>(run.bytes.size())))
            continue;
        first = first < 0 ? static_cast<long>(run.offset) : std::min(first, static_cast<long>(run.offset));
        last = std::max(last, static_cast<long>(run.end()));
    }
    // Both stay empty until a run needs them, so a patch within the fixed regions decodes no
    // stream and reads no rows.
    std::optional<BattleSpriteTable> streams;
    std::optional<std::vector<Region>> lists;
    for (const PatchRun &run : patch.runs()) {
        if (containing(run.offset, static_cast<std::uint32_t>(run.bytes.size())))
            continue;
        if (!streams)
            streams = BattleSpriteTable::readStreamsAround(image, first, last, imageEnd);
        if (streams->insideStream(static_cast<long>(run.offset), static_cast<long>(run.bytes.size())))
            continue;
        if (!lists)
            lists = derived(image, imageEnd);
        const std::uint64_t end = std::uint64_t{run.offset} + run.bytes.size();
        if (std::none_of(lists->begin(), lists->end(),
                         [&](const Region &r) { return run.offset >= r.first && end <= r.end; }))
            return outside(run);
    }
    return std::nullopt;
}

} // namespace EditRegions

/*
 * Lists the byte ranges of the image file that edits may touch and tests patches against them.
 * check() takes the runs of a patch one by one to containing(), which searches the list from all()
 * for a region that holds the whole run. The first run without such a region ends the test and
 * gives the message.
 */
#include "records/patches/EditRegions.h"

#include "records/kinds/EnemyRecord.h"
#include "records/kinds/ItemRecord.h"
#include "records/kinds/PsiNameTable.h"
#include "records/kinds/mdStore.h"
#include "records/patches/Checksum.h"
#include "records/sprites/SpriteGroupTable.h"
#include "records/sprites/mdSprite.h"

#include <cstdio>

namespace EditRegions
{

const std::vector<Region> &all()
{
    constexpr std::uint32_t header = 0x200; // the checksum's place is given in game data
    // Built on the first call and kept for later ones, so the returned reference and the pointers
    // that containing() gives out stay valid while the program runs.
    static const std::vector<Region> regions = {
        {"internal checksum", header + Checksum::kComplementOffset, header + Checksum::kChecksumOffset + 2},
        // Where the console reads it in an image of more than 4 MiB (ExHiROM).
        {"internal checksum of an expanded image", header + Checksum::kExHiRomHeader + 0x2C,
         header + Checksum::kExHiRomHeader + 0x30},
        {"sprite palettes", static_cast<std::uint32_t>(SpriteGroupTable::kPalettes),
         static_cast<std::uint32_t>(SpriteGroupTable::kPalettesEnd)},
        {"sprite graphics", kFirstSpriteAddress, kSpriteGraphicsEnd},
        // Items 1-253, whole records; item 0 is never written.
        {"item table", static_cast<std::uint32_t>(ItemRecord::offset(ItemRecord::kFirstItem)),
         static_cast<std::uint32_t>(ItemRecord::offset(ItemRecord::kLastItem + 1))},
        {"store table", static_cast<std::uint32_t>(mdStore::kTableOffset),
         static_cast<std::uint32_t>(mdStore::storeOffset(mdStore::kStoreCount))},
        {"PSI name table", static_cast<std::uint32_t>(PsiNameTable::kTableOffset),
         static_cast<std::uint32_t>(PsiNameTable::kTableOffset + PsiNameTable::kTableSize)},
        {"enemy table", static_cast<std::uint32_t>(EnemyRecord::kTable),
         static_cast<std::uint32_t>(EnemyRecord::offsetOf(EnemyRecord::kCount))},
    };
    return regions;
}

const Region *containing(std::uint32_t offset, std::uint32_t count)
{
    // Summed in 64 bits because a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would become 0x10 and
    // pass the end test.
    const std::uint64_t end = std::uint64_t{offset} + count;
    for (const Region &region : all()) {
        // Both ends are tested against the same region, so a run that crosses from one region into
        // an adjoining one is refused.
        if (offset >= region.first && end <= region.end)
            return &region;
    }
    return nullptr;
}

std::optional<std::string> check(const Patch &patch)
{
    for (const PatchRun &run : patch.runs()) {
        if (containing(run.offset, static_cast<std::uint32_t>(run.bytes.size())))
            continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "the %zu bytes at offset 0x%X lie outside the tables this program edits",
                      run.bytes.size(), run.offset);
        return std::string(text);
    }
    return std::nullopt;
}

} // namespace EditRegions

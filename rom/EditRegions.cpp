#include "rom/EditRegions.h"

#include <cstdio>

namespace EditRegions
{

const std::vector<Region> &all()
{
    static const std::vector<Region> regions = {
        {"internal checksum", 0x101DC, 0x101E0}, // game data 0xFFDC-0xFFDF: complement, checksum
        // Where the console reads it in an image of more than 4 MiB (ExHiROM): 0x40FFDC-0x40FFDF.
        {"internal checksum of an expanded image", 0x4101DC, 0x4101E0},
        {"sprite palettes", 0x30200, 0x30300}, // 8 x 16 colours, BGR555
        {"sprite graphics", 0x110200, 0x1547C0},
        {"item table", 0x155200 + 39, 0x1578B2}, // items 1-253; item 0 is never written
        {"store table", 0x1578B9, 0x157A80},
        {"PSI name table", 0x158F7A, 0x159123},
        {"enemy table", 0x1597E7, 0x15EC5B},
    };
    return regions;
}

const Region *containing(std::uint32_t offset, std::uint32_t count)
{
    const std::uint64_t end = std::uint64_t{offset} + count;
    for (const Region &region : all()) {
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

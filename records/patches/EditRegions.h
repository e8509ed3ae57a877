#pragma once

#include "rom/ByteReader.h"
#include "rom/Patch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parts of the image the program edits, as file offsets (copier header counted), each
// taken from its record kind: a patch from a window must lie wholly inside them; only an
// applied patch file may reach elsewhere.
namespace EditRegions
{

struct Region {
    const char *name;
    std::uint32_t first; // the first byte
    std::uint32_t end;   // one past the last byte
};

const std::vector<Region> &all();

// The region that holds [offset, offset + count), if one holds all of it.
const Region *containing(std::uint32_t offset, std::uint32_t count);

// Nothing when every run of the patch lies inside one region; otherwise why not, naming
// the first run that does not.
std::optional<std::string> check(const Patch &patch);

// The regions that lie where the image's own pointers say, read from the image as it is:
// each list of a table of lists that its pointer reaches, whole.
std::vector<Region> derived(const ByteReader &image, long imageEnd);

// The same, where the regions that depend on the image count as well: the bytes of each
// battle sprite's stream, from its pointer to its end marker, and each list that a pointer
// reaches (derived()), as the image (whose last file offset is imageEnd - 1) holds them. The
// image is read only for a run that lies in none of the fixed regions.
std::optional<std::string> check(const Patch &patch, const ByteReader &image, long imageEnd);

} // namespace EditRegions

#pragma once

#include "records/patches/ByteResult.h"
#include "rom/ImageBuffer.h"
#include "rom/Patch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Patch files as people share them: IPS or BPS, chosen by the file's extension, always made
// for the game data without the 512-byte copier header (as patch tools and emulators expect),
// and applied to an image of either layout. A patch never changes an image's size.
namespace PatchFile
{

enum class Format { Ips, Bps };

// The largest patch file that is read: a patch that rewrote the whole of the largest
// cartridge image twice over would still fit.
constexpr std::uint64_t kLargestFile = 64u << 20;

// By the name's extension, in any case: ".ips" or ".bps"; nothing for any other.
std::optional<Format> formatOf(const std::string &fileName);

// The patch that turns original into edited. Refused when the game data of the two differ
// in size (the message gives both).
ByteResult make(Format format, const ImageBuffer &original, const ImageBuffer &edited);

// The whole file of the image once the patch is applied, its copier header as it was. A
// BPS patch made for the file with its header (its source CRC32 is the whole file's) is
// recognised and applied to the whole file.
ByteResult apply(Format format, const std::vector<std::uint8_t> &patch, const ImageBuffer &image);

// The runs where the file `after` differs from the image, as file offsets (copier header
// counted), for the document to write. The two must be the same size.
Patch difference(const ImageBuffer &before, const std::vector<std::uint8_t> &after);

} // namespace PatchFile

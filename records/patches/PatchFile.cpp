/*
 * Makes and applies patch files in either format, bridging between whole image files and the bare
 * game data. make() leaves the copier header out of both images before it hands them on, while
 * apply() gives back a whole file, header included. difference() compares such a file with the
 * image and collects the changed stretches as runs.
 */
#include "records/patches/PatchFile.h"

#include "records/patches/BpsPatch.h"
#include "records/patches/IpsPatch.h"

#include <algorithm>
#include <cctype>

namespace
{

// The image's game data where it lies, without a copy of it.
ByteSpan gameData(const ImageBuffer &image)
{
    return ByteSpan(image.file()).from(image.headerSize());
}

} // namespace

namespace PatchFile
{

std::optional<Format> formatOf(const std::string &fileName)
{
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return std::nullopt;
    std::string extension = fileName.substr(dot + 1);
    // tolower is undefined for a negative char, which a non-ASCII name can hold, hence the cast to
    // unsigned char.
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "ips")
        return Format::Ips;
    if (extension == "bps")
        return Format::Bps;
    return std::nullopt;
}

ByteResult make(Format format, const ImageBuffer &original, const ImageBuffer &edited)
{
    const ByteSpan source = gameData(original);
    const ByteSpan target = gameData(edited);
    if (source.size != target.size)
        return ByteResult::refused(
            "the game data of the two images differ in size (" + std::to_string(source.size) + " and " +
            std::to_string(target.size) +
            " bytes without the copier header), so no patch can turn one into the other");
    return format == Format::Ips ? IpsPatch::make(source, target) : BpsPatch::make(source, target);
}

ByteResult apply(Format format, const std::vector<std::uint8_t> &patch, const ImageBuffer &image)
{
    const std::vector<std::uint8_t> &file = image.file();
    // Tried before the game data path, because a patch whose source is the whole file counts its
    // positions from the header. Without a header the two are the same bytes and the test is not
    // needed.
    if (format == Format::Bps && image.headered()) {
        const BpsPatch::Info info = BpsPatch::sourceInfo(patch);
        if (info.ok() && BpsPatch::isSource(info, file))
            return BpsPatch::apply(patch, file);
    }
    // An IPS patch writes into a copy of the whole file: the image's 3 MiB copied once.
    if (format == Format::Ips)
        return IpsPatch::apply(patch, file, image.headerSize());
    const std::vector<std::uint8_t> game = image.gameData();
    ByteResult result = BpsPatch::apply(patch, game);
    if (!result.ok())
        return result;
    std::vector<std::uint8_t> whole(file.begin(), file.begin() + static_cast<long>(image.headerSize()));
    whole.insert(whole.end(), result.bytes.begin(), result.bytes.end());
    result.bytes = std::move(whole);
    return result;
}

Patch difference(const ImageBuffer &before, const std::vector<std::uint8_t> &after)
{
    Patch patch;
    const std::vector<std::uint8_t> &file = before.file();
    const std::size_t size = std::min(file.size(), after.size());
    // Run offsets count a copier header even when the image has none, so there they move up by
    // 512: a difference at file byte 0x10 is recorded at 0x210.
    const long base = before.headered() ? 0 : static_cast<long>(ImageBuffer::kHeaderSize);
    // i stops just past a changed stretch and the search resumes there, so the runs ascend and at
    // least one equal byte separates them.
    for (std::size_t i = firstDifference(file.data(), after.data(), 0, size); i < size;
         i = firstDifference(file.data(), after.data(), i, size)) {
        const std::size_t start = i;
        while (i < size && file[i] != after[i])
            ++i;
        patch.add(static_cast<std::uint32_t>(base + static_cast<long>(start)), after.data() + start,
                  i - start);
    }
    return patch;
}

} // namespace PatchFile

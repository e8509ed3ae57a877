// IPS and BPS patches from outside: arbitrary patch bytes applied to a small image are
// refused with a message and nothing made, or give an image of the same size that differs
// only where the patch says it writes. BPS patches get their own CRC32 and the source's
// made to match, so that the actions are read and not just the checksum. Arbitrary pairs of
// images make patches that give the edited image back.
#include "records/patches/BpsPatch.h"
#include "records/patches/IpsPatch.h"
#include "rom/Crc32.h"

#include <cstdlib>

namespace
{

using Bytes = std::vector<std::uint8_t>;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void put32(Bytes &bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void ips(const Bytes &patch, const Bytes &image)
{
    const ByteResult applied = IpsPatch::apply(patch, image);
    const IpsPatch::Listing listing = IpsPatch::changes(patch, image.size());
    require(applied.error == listing.error);
    if (!applied.ok()) {
        require(applied.bytes.empty() && listing.ranges.empty());
        return;
    }
    require(applied.bytes.size() == image.size());
    std::vector<bool> listed(image.size(), false);
    for (const IpsPatch::Range &range : listing.ranges) {
        require(range.length > 0 && range.offset + range.length <= image.size());
        std::fill_n(listed.begin() + range.offset, range.length, true);
    }
    for (std::size_t i = 0; i < image.size(); ++i)
        require(listed[i] || applied.bytes[i] == image[i]);
}

void bps(Bytes patch, const Bytes &image)
{
    if (patch.size() >= 16) {
        put32(patch, patch.size() - 12, Crc32::of(image));
        put32(patch, patch.size() - 4, Crc32::of(patch.data(), patch.size() - 4));
    }
    const ByteResult applied = BpsPatch::apply(patch, image);
    if (!applied.ok()) {
        require(applied.bytes.empty());
        return;
    }
    const BpsPatch::Info info = BpsPatch::sourceInfo(patch);
    require(info.ok() && BpsPatch::isSource(info, image));
    require(applied.bytes.size() == image.size() && Crc32::of(applied.bytes) == info.targetCrc);
}

void roundTrip(const Bytes &original, const Bytes &edited)
{
    const ByteResult madeIps = IpsPatch::make(original, edited);
    require(madeIps.ok());
    const ByteResult appliedIps = IpsPatch::apply(madeIps.bytes, original);
    require(appliedIps.ok() && appliedIps.bytes == edited);
    const ByteResult madeBps = BpsPatch::make(original, edited);
    require(madeBps.ok());
    const ByteResult appliedBps = BpsPatch::apply(madeBps.bytes, original);
    require(appliedBps.ok() && appliedBps.bytes == edited);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Bytes rest(data + 1, data + size);
    Bytes image(0x100 + data[0] % 0x40);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 37 + data[0]);
    switch (data[0] % 3) {
    case 0:
        ips(rest, image);
        break;
    case 1:
        bps(rest, image);
        break;
    default: {
        const std::size_t half = rest.size() / 2;
        roundTrip(Bytes(rest.begin(), rest.begin() + half),
                  Bytes(rest.begin() + half, rest.begin() + 2 * half));
        break;
    }
    }
    return 0;
}

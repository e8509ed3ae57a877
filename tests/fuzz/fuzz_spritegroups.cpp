// The sprite grouping reader on an arbitrary grouping table, in images of arbitrary length:
// it never reads outside the image, and every grouping it calls usable is one the game could
// follow: its bytes in the grouping data, at least eight frame pointers that end before the
// next grouping, a size a sprite can have, and every frame inside the image where its bank
// and pointer put it.
#include "records/sprites/SpriteGroupTable.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>
#include <set>

namespace
{

using Table = SpriteGroupTable;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    // The image ends anywhere from well before the grouping data to past the last bank.
    const std::vector<std::uint8_t> length = input.bytes(3);
    const long end = 0x2F0000 + static_cast<long>((length[0] | length[1] << 8 | length[2] << 16) % 0x120000);
    // The pointers from two bytes each: most aimed into the grouping data, so that groupings
    // meet and overlap; the rest anywhere at all. The grouping data repeats what input is left.
    std::vector<std::uint8_t> region(static_cast<std::size_t>(Table::kDataEnd - Table::kPointerTable));
    const std::vector<std::uint8_t> pointers = input.bytes(2 * Table::kCount);
    for (int g = 0; g < Table::kCount; ++g) {
        const unsigned raw =
            pointers[static_cast<std::size_t>(2 * g)] | pointers[static_cast<std::size_t>(2 * g + 1)] << 8;
        std::uint32_t hirom;
        if (raw & 0x8000u)
            hirom = raw * 0x9E3779B1u; // anything, mostly far outside
        else
            hirom = static_cast<std::uint32_t>(Table::kDataStart +
                                               raw % (Table::kDataEnd - Table::kDataStart) - 0x200) |
                    0xC00000u;
        for (int i = 0; i < 4; ++i)
            region[static_cast<std::size_t>(4 * g + i)] = static_cast<std::uint8_t>(hirom >> (8 * i));
    }
    const std::vector<std::uint8_t> rest =
        input.bytes(size > 3 + 2 * Table::kCount ? size - 3 - 2 * Table::kCount : 0);
    for (std::size_t i = 4 * Table::kCount; i < region.size(); ++i)
        region[i] = rest.empty() ? static_cast<std::uint8_t>(i) : rest[i % rest.size()];
    const ByteReader rom = [&region, end](long offset) -> std::uint8_t {
        require(offset >= 0 && offset < end);
        if (offset >= Table::kPointerTable && offset < Table::kDataEnd)
            return region[static_cast<std::size_t>(offset - Table::kPointerTable)];
        return static_cast<std::uint8_t>(offset * 7);
    };

    const Table table = Table::read(rom, end);
    std::set<long> starts, read;
    for (const SpriteGrouping &g : table.groupings())
        if (g.ok())
            starts.insert(g.offset);
    for (const SpriteGrouping &g : table.groupings()) {
        if (!g.ok()) {
            require(g.frames.empty());
            continue;
        }
        const long last = g.offset + Table::kHeadSize + 2 * static_cast<long>(g.frames.size());
        require(g.offset >= Table::kDataStart && last <= Table::kDataEnd);
        require(g.frames.size() >= static_cast<std::size_t>(Table::kFewestFrames));
        const auto next = starts.upper_bound(g.offset);
        require(next == starts.end() || last <= *next);
        require(g.rows >= 1 && g.columns >= 1 && g.rows * g.columns <= clsSprite::kMaxTiles);
        require(g.palette >= 0 && g.palette < Table::kPaletteCount);
        for (const GroupFrame &f : g.frames) {
            // Banks 0xC0-0xFF are the first 4 MiB, banks 0x40-0x7D what lies past them.
            const std::uint32_t address = static_cast<std::uint32_t>(g.bank) << 16 | (f.pointer & 0xFFF0u);
            const bool high = g.bank >= 0xC0;
            require(high || (g.bank >= 0x40 && g.bank <= 0x7D && end > 0x400200));
            const long at = static_cast<long>(address & 0x3FFFFFu) + 0x200 + (high ? 0 : 0x400000);
            require((f.pointer & 0xFFF0u) + static_cast<unsigned>(g.frameBytes()) <= 0x10000u);
            require(f.offset == at && f.offset + g.frameBytes() <= end);
        }
        // Reading its frames stays in the image (the reader above aborts otherwise); groupings
        // at one address are the same bytes, read once.
        if (read.insert(g.offset).second)
            for (const long offset : g.distinctFrames())
                require(Table::frame(g, offset, rom).isLoaded());
    }
    return 0;
}

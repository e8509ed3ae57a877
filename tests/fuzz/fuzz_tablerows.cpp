// The lists that pointers reach (battle groups, enemy placement groups, door areas), read from
// arbitrary pointers and bytes in images of arbitrary length: the reader never reads outside
// the image, every list it follows lies inside it and ends as the game would end it, a list
// it does not follow is said why, and a list as read passes its own rules unchanged.
#include "records/kinds/ReachedList.h"
#include "records/kinds/game/GameKinds.h"
#include "records/kinds/game/TableRows.h"
#include "records/patches/EditRegions.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

namespace
{

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Where the lists and their pointers lie: the door areas at CF:264F up to the battle groups'
// end past D0:D52D.
constexpr long kFirst = 0xF0000;
constexpr long kLast = 0x110000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    // The image ends anywhere from before the door areas to past every list.
    const std::vector<std::uint8_t> length = input.bytes(3);
    const long end =
        kFirst + static_cast<long>((length[0] | length[1] << 8 | length[2] << 16) % (kLast - kFirst + 0x100));
    std::vector<std::uint8_t> region(static_cast<std::size_t>(kLast - kFirst));
    const std::vector<std::uint8_t> rest = input.bytes(size > 3 ? size - 3 : 0);
    for (std::size_t i = 0; i < region.size(); ++i)
        region[i] = rest.empty() ? static_cast<std::uint8_t>(i) : rest[i % rest.size()];
    // Each pointer from two bytes of the input: most aimed into the lists' region, so that
    // lists meet and overlap; the rest anywhere at all.
    std::size_t taken = 0;
    for (const RecordKind *kind : GameKinds::all()) {
        if (!kind->reached)
            continue;
        for (int n = kind->first; n <= kind->last; ++n) {
            const long at =
                kind->reached->pointers + static_cast<long>(kind->reached->pointerSize) * n - kFirst;
            const unsigned raw =
                rest.empty() ? 0u : rest[taken % rest.size()] | rest[(taken + 1) % rest.size()] << 8;
            taken += 2;
            const std::uint32_t pointer =
                raw & 0x8000u ? raw * 0x9E3779B1u
                              : static_cast<std::uint32_t>(kFirst + raw * 4 - 0x200) | 0xC00000u;
            for (int b = 0; b < 4 && at + b < static_cast<long>(region.size()); ++b)
                region[static_cast<std::size_t>(at + b)] = static_cast<std::uint8_t>(pointer >> (8 * b));
        }
    }
    const ByteReader rom = [&region, end](long offset) -> std::uint8_t {
        require(offset >= 0 && offset < end);
        if (offset >= kFirst && offset < kLast)
            return region[static_cast<std::size_t>(offset - kFirst)];
        return static_cast<std::uint8_t>(offset * 7);
    };

    for (const RecordKind *kind : GameKinds::all()) {
        if (!kind->reached)
            continue;
        const ReachedList &list = *kind->reached;
        const TableRows rows(*kind, rom, end);
        for (int n = kind->first; n <= kind->last; ++n) {
            const TableRows::Row &row = rows.row(n);
            if (row.offset < 0) {
                require(!row.problem.empty());
                require(!rows.has(n, 0));
                continue;
            }
            require(row.problem.empty());
            require(row.offset + row.size <= end);
            require(row.entries <= list.mostEntries);
            require(static_cast<int>(row.borrowed.size()) == row.entries);
            const std::vector<std::uint8_t> bytes = rows.bytes(n);
            require(static_cast<int>(bytes.size()) == row.size);
            const int entries = list.headerSize + row.entries * list.entrySize;
            switch (list.end) {
            case ReachedList::End::Marker:
                require(row.size == entries + 1 && bytes.back() == 0xFF);
                for (int k = 0; k < row.entries; ++k)
                    require(bytes[static_cast<std::size_t>(k * list.entrySize)] != 0xFF);
                break;
            case ReachedList::End::Count:
                require(row.size == entries && row.entries == (bytes[0] | bytes[1] << 8));
                break;
            case ReachedList::End::EightSlots: {
                require(row.size == entries);
                // Each sub-list there is reaches 8 slots at its last entry and not before.
                for (int sub = 0; sub < 2; ++sub) {
                    const bool there =
                        bytes[static_cast<std::size_t>(sub == 0 ? list.mainChance : list.altChance)] != 0;
                    const int from = sub == 0 ? 0 : row.altFrom;
                    const int to = sub == 0 && row.altFrom >= 0 ? row.altFrom : row.entries;
                    if (!there) {
                        require(sub == 0 ? (row.altFrom == 0 || (row.altFrom < 0 && row.entries == 0))
                                         : row.altFrom < 0);
                        continue;
                    }
                    int slots = 0;
                    for (int k = from; k < to; ++k) {
                        require(slots < 8);
                        slots += bytes[static_cast<std::size_t>(list.headerSize + k * list.entrySize)];
                    }
                    require(slots >= 8);
                }
                break;
            }
            }
            // Every cell may be asked about; the list as read passes its own rules.
            for (int c = 0; c < rows.columnCount() + 2; ++c) {
                const bool has = rows.has(n, c);
                require(!rows.editable(n, c, bytes.data()) || has);
                const int within = has ? rows.columns()[static_cast<std::size_t>(c)].offset : 0;
                require(!has || within < row.size);
                (void)rows.cellNote(n, c);
            }
            require(!rows.check(n, bytes, bytes));
        }
    }
    // Every region the lists give lies inside the image.
    for (const EditRegions::Region &region : EditRegions::derived(rom, end))
        require(region.first < region.end && static_cast<long>(region.end) <= end);
    return 0;
}

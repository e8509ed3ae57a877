/*
 * Turns a console address into a file offset in two steps: unbounded picks the mapping by bank,
 * then fileOffset drops what lies at or past imageEnd. whyNot goes through the same steps to tell
 * an address past the end from one in an unmapped bank.
 */
#include "rom/BankMap.h"

#include <cstdio>

namespace BankMap
{

namespace
{

// The offset the address would have in an image large enough; -1 for a bank that holds no
// game data in any image.
long unbounded(std::uint32_t address, long imageEnd)
{
    if (address >> 24)
        return -1;
    const std::uint32_t bank = address >> 16;
    // The mask keeps the low 22 bits, so bank 0xC0 starts at 0: $C5000A gives 0x05000A + 0x200 =
    // 0x5020A.
    if (bank >= 0xC0)
        return static_cast<long>(address & 0x3FFFFF) + kCopierHeader;
    // imageEnd counts the copier header, so that comes off before the comparison; at exactly 4 MiB
    // these banks stay unmapped. In a larger image $400000 gives 0x400200.
    if (bank >= 0x40 && bank <= 0x7D && imageEnd - kCopierHeader > kHiRomSize)
        return static_cast<long>(address & 0x3FFFFF) + kHiRomSize + kCopierHeader;
    return -1;
}

} // namespace

std::optional<long> fileOffset(std::uint32_t address, long imageEnd)
{
    const long offset = unbounded(address, imageEnd);
    if (offset < 0 || offset >= imageEnd)
        return std::nullopt;
    return offset;
}

std::string whyNot(std::uint32_t address, long imageEnd)
{
    if (fileOffset(address, imageEnd))
        return {};
    char end[24];
    std::snprintf(end, sizeof end, "0x%06lX", imageEnd);
    const std::uint32_t bank = address >> 16;
    if (unbounded(address, imageEnd) >= 0)
        return format(address) + " lies past the end of the image at " + end;
    // These banks get here only when the image is too small, as unbounded gives them an offset
    // otherwise.
    if (!(address >> 24) && bank >= 0x40 && bank <= 0x7D)
        return format(address) + " lies in a bank only an image of more than 4 MiB has";
    return format(address) + " lies in no bank of the game's data (C0-FF, and 40-7D past 4 MiB)";
}

std::string format(std::uint32_t address)
{
    char buffer[16];
    if (address >> 24)
        std::snprintf(buffer, sizeof buffer, "$%08X", static_cast<unsigned>(address));
    else
        std::snprintf(buffer, sizeof buffer, "$%06X", static_cast<unsigned>(address));
    return buffer;
}

} // namespace BankMap

// What a table import costs in memory and in words, for files built to make it cost much:
// every allocation of this program is counted (operator new replaced below), and the peak
// while a file is imported is held against the file's size.
#include "records/tables/TableIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OXWING_OWN_ALLOCATOR 1 // the sanitizer's allocator keeps its own books
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OXWING_OWN_ALLOCATOR 1
#endif

namespace
{

std::size_t g_live = 0;
std::size_t g_peak = 0;

#ifndef OXWING_OWN_ALLOCATOR
__attribute__((noinline)) void *counted(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        return nullptr;
    g_live += ::malloc_usable_size(block);
    g_peak = std::max(g_peak, g_live);
    return block;
}

__attribute__((noinline)) void uncounted(void *block)
{
    if (!block)
        return;
    g_live -= ::malloc_usable_size(block);
    std::free(block);
}
#endif

} // namespace

#ifndef OXWING_OWN_ALLOCATOR
void *operator new(std::size_t size)
{
    if (void *pointer = counted(size))
        return pointer;
    throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return counted(size);
}
void operator delete(void *pointer) noexcept
{
    uncounted(pointer);
}
void operator delete(void *pointer, std::size_t) noexcept
{
    uncounted(pointer);
}
void operator delete(void *pointer, const std::nothrow_t &) noexcept
{
    uncounted(pointer);
}
#endif

namespace
{

using TableIo::Format;
using TableIo::Table;

// An image with every table present (all zero bytes).
std::uint8_t zero(long)
{
    return 0;
}

std::string repeated(const std::string &piece, std::size_t size)
{
    std::string text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

struct Measured {
    bool imported = false;
    std::size_t peak = 0; // bytes held at most beyond what was held before
    std::string message;
};

Measured import(Table table, Format format, const std::string &file)
{
    FormatError error;
    const std::size_t before = g_live;
    g_peak = g_live;
    const auto patch = TableIo::importText(table, format, file, zero, error);
    Measured measured;
    measured.peak = g_peak - before;
    measured.imported = patch.has_value();
    measured.message = error.message;
    return measured;
}

// Just below the largest table file that is read.
constexpr std::size_t kFileSize = (4u << 20) - 4096;

} // namespace

TEST(TableMemory, HostileFilesCostASmallMultipleOfTheirSize)
{
#ifdef OXWING_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator counts the blocks itself";
#endif
    struct Case {
        const char *name;
        Table table;
        Format format;
        std::string file;
        bool imported;
    };
    const std::string items = "item,cost,name,type,ness\n";
    const Case cases[] = {
        // Each record an object without a member: once a whole array of rows of cells.
        {"empty objects", Table::Enemies, Format::Json, "[" + repeated("{},", kFileSize) + "{}]", false},
        {"records given twice", Table::Items, Format::Json,
         "[" + repeated("{\"item\":1},", kFileSize) + "{}]", false},
        {"rows a spreadsheet left empty", Table::Enemies, Format::Csv,
         "enemy\n" + repeated("\"\"\n", kFileSize) + "1\n", true},
        {"blank rows of many cells", Table::Items, Format::Csv, items + repeated(",,,,\n", kFileSize), true},
        {"a header of millions of cells", Table::Items, Format::Csv, repeated(",", kFileSize) + "\n", false},
        {"a row of millions of cells", Table::Items, Format::Csv, items + repeated(",", kFileSize) + "\n",
         false},
        {"a record of a million values", Table::Items, Format::Json,
         "[{\"item\":1,\"cost\":[" + repeated("1,", kFileSize) + "1]}]", false},
        {"a record of a million members", Table::Items, Format::Json,
         "[{" + repeated("\"x\":1,", kFileSize) + "\"item\":1}]", false},
        {"one huge name", Table::Items, Format::Csv, items + "1,2," + std::string(kFileSize, 'A') + ",3,0\n",
         false},
        {"one huge JSON name", Table::Items, Format::Json,
         "[{\"item\":1,\"name\":\"" + std::string(kFileSize, 'A') + "\"}]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Measured measured = import(c.table, c.format, c.file);
        EXPECT_EQ(measured.imported, c.imported) << measured.message;
        // The file itself is the caller's; what the import adds stays within three times it (a string's text
        // grows by doubling).
        EXPECT_LE(measured.peak, 3 * c.file.size())
            << measured.peak << " bytes for a file of " << c.file.size();
    }
}

TEST(TableMemory, RefusalsQuoteAFewDozenCharacters)
{
    const std::string huge(1000000, 'A');
    struct Case {
        Format format;
        std::string file;
        const char *starts;
    };
    const Case cases[] = {
        // A field's refusal counts the characters of a name rather than quoting it.
        {Format::Csv, "item,name\n1," + huge + "\n",
         "line 2, column 2 (item 1, name): Name: enter at most 25 characters of game text (a stand-in such "
         "as "
         "\\x4 is one); this name has 1000000"},
        {Format::Json, "[{\"item\": 1, \"name\": \"" + huge + "\"}]",
         "line 1, column 22 (item 1, name): Name: enter at most 25 characters of game text (a stand-in such "
         "as "
         "\\x4 is one); this name has 1000000"},
        {Format::Json, "[{\"item\": 1, \"cost\": 1" + std::string(1000000, '0') + "}]",
         "line 1, column 22 (item 1, cost): Cost: enter a whole number from 0 to 65535"},
        // The record number is no field: its cell is quoted, cut to a few dozen characters.
        {Format::Json, "[{\"item\": 1" + std::string(1000000, '0') + "}]",
         "line 1, column 11 (item): 1000000000000000000000000000000000000000\xE2\x80\xA6 (1000001 "
         "characters): "},
        {Format::Csv, "item," + huge + "\n1,2\n", "line 1, column 2: unknown column \"AAAA"},
        {Format::Json, "[{\"" + huge + "\": 1}]", "line 1, column 1000007: unknown column \"AAAA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.starts);
        FormatError error;
        ASSERT_FALSE(TableIo::importText(Table::Items, c.format, c.file, zero, error));
        EXPECT_EQ(error.message.rfind(c.starts, 0), 0u) << error.message;
        EXPECT_LT(error.message.size(), 400u) << error.message.substr(0, 400);
    }
}

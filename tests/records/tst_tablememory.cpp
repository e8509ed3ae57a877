// What a table import costs in memory and in words, for files built to make it cost much:
// every allocation of this program is counted (operator new replaced below), and the peak
// while a file is imported is held against the file's size.
#include "records/kinds/game/TableRows.h"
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
         "\\x04 is one); this name has 1000000"},
        {Format::Json, "[{\"item\": 1, \"name\": \"" + huge + "\"}]",
         "line 1, column 22 (item 1, name): Name: enter at most 25 characters of game text (a stand-in such "
         "as "
         "\\x04 is one); this name has 1000000"},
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

// An image whose dictionary words are 63 stand-ins each and whose enemies' texts are 2047
// dictionary codes: every text runs to half a megabyte. Its labels are cut, so the export is
// a file the import reads back, and making it holds a small multiple of the file.
TEST(TableMemory, ExportedLabelsAreBounded)
{
    std::vector<std::uint8_t> image(0x200000, 0);
    const auto put = [&image](long at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + at);
    };
    put(0x8CFED, {0x00, 0x00, 0xC2, 0x00});                       // word 0 at $C20000
    std::fill_n(image.begin() + 0x20200, 63, std::uint8_t{0x01}); // "\x01" 63 times, then its end
    for (long k = 0; k < 2047; ++k)                               // the text at $C10000
        put(0x10200 + 2 * k, {0x15, 0x00});
    put(0x10200 + 2 * 2047, {0x02});
    for (int enemy = 0; enemy < 230; ++enemy) {
        const long record = 0x1597E7 + 94L * enemy;
        put(record + 45, {0x00, 0x00, 0xC1, 0x00}); // start text
        put(record + 49, {0x00, 0x00, 0xC1, 0x00}); // death text
    }
    const ByteReader rom = [&image](long offset) {
        return offset >= 0 && static_cast<std::size_t>(offset) < image.size()
                   ? image[static_cast<std::size_t>(offset)]
                   : std::uint8_t{0};
    };
    const long end = static_cast<long>(image.size());
    for (const Format format : {Format::Csv, Format::Json}) {
        SCOPED_TRACE(format == Format::Csv ? "CSV" : "JSON");
        [[maybe_unused]] const std::size_t before = g_live;
        g_peak = g_live;
        const std::string text = TableIo::exportText(Table::Enemies, format, rom, end);
        EXPECT_LT(text.size(), TableIo::kLargestFile);
#ifndef OXWING_OWN_ALLOCATOR
        const std::size_t peak = g_peak - before;
        EXPECT_LE(peak, 3 * text.size()) << peak << " bytes held for a file of " << text.size();
#endif
        FormatError error;
        const auto patch = TableIo::importText(Table::Enemies, format, text, rom, error);
        ASSERT_TRUE(patch) << error.message;
        EXPECT_TRUE(patch->empty());
    }
    // Each text label: 300 stand-ins of the word, then the mark.
    const CsvTable csv = TableIo::exportCsv(Table::Enemies, rom, end);
    const int column = csv.column("start_text_label");
    ASSERT_GE(column, 0);
    std::string expected;
    for (int k = 0; k < 300; ++k)
        expected += "\\x01";
    expected += "\xE2\x80\xA6";
    for (const CsvTable::Row &row : csv.rows())
        ASSERT_EQ(row.cells[static_cast<std::size_t>(column)], expected);
}

// The same hostile text behind every text address of every table, every name of stand-ins
// only, every other field all ones (values no list has a row for): each table's export, in
// either format, is still a file the import reads back unchanged, and costs a small multiple
// of itself.
TEST(TableMemory, EveryTableOfAHostileImageIsAFileTheImportReads)
{
    long end = 0x200000;
    for (const Table table : TableIo::tables())
        end = std::max(end, TableIo::kindOf(table).end());
    std::vector<std::uint8_t> image(static_cast<std::size_t>(end), 0);
    const auto put = [&image](long at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + at);
    };
    // The dictionary's first word, and the text of 2047 of it, where no table lies.
    for (const Table table : TableIo::tables()) {
        const RecordKind &kind = TableIo::kindOf(table);
        for (const long at : {0x8CFEDL, 0x10200L, 0x20200L})
            ASSERT_TRUE(at + 0x1000 <= kind.begin() || at >= kind.end()) << kind.tableName;
    }
    put(0x8CFED, {0x00, 0x00, 0xC2, 0x00});
    std::fill_n(image.begin() + 0x20200, 63, std::uint8_t{0x01});
    for (long k = 0; k < 2047; ++k)
        put(0x10200 + 2 * k, {0x15, 0x00});
    put(0x10200 + 2 * 2047, {0x02});
    const ByteReader rom = [&image](long offset) {
        return offset >= 0 && static_cast<std::size_t>(offset) < image.size()
                   ? image[static_cast<std::size_t>(offset)]
                   : std::uint8_t{0};
    };
    for (const Table table : TableIo::tables()) {
        const RecordKind &kind = TableIo::kindOf(table);
        for (int n = kind.first; n <= kind.last; ++n) {
            const long at = kind.placeIn(n, rom);
            if (at < 0)
                continue;
            for (const bool addresses : {false, true}) {
                for (const RecordField &field : kind.fields) {
                    if ((field.kind == RecordField::Kind::Address) != addresses)
                        continue;
                    const auto from = image.begin() + at + field.offset;
                    if (addresses)
                        std::copy_n(std::begin({std::uint8_t{0x00}, std::uint8_t{0x00}, std::uint8_t{0xC1}}),
                                    3, from);
                    else
                        std::fill_n(from, field.width,
                                    field.kind == RecordField::Kind::Name ? std::uint8_t{0x01}
                                                                          : std::uint8_t{0xFF});
                }
            }
        }
    }
    for (const Table table : TableIo::tables()) {
        for (const Format format : {Format::Csv, Format::Json}) {
            SCOPED_TRACE(TableIo::name(table) + (format == Format::Csv ? " as CSV" : " as JSON"));
            [[maybe_unused]] const std::size_t before = g_live;
            g_peak = g_live;
            const std::string text = TableIo::exportText(table, format, rom, end);
            EXPECT_LE(text.size(), TableIo::kLargestFile);
#ifndef OXWING_OWN_ALLOCATOR
            const std::size_t peak = g_peak - before;
            // Besides the text, what one record's cells take (a label read as far as it is cut,
            // the decoder's codes): some kilobytes, whatever the table. A table of lists holds
            // where each of its lists lies too (or why it is not read: a short sentence), a
            // row of TableRows per record, for the longest list's columns.
            const std::size_t lists =
                TableIo::kindOf(table).reached
                    ? static_cast<std::size_t>(TableIo::kindOf(table).count()) * (sizeof(TableRows::Row) + 64)
                    : 0;
            EXPECT_LE(peak, 3 * text.size() + 64 * 1024 + lists)
                << peak << " bytes held for a file of " << text.size();
#endif
            FormatError error;
            const auto patch = TableIo::importText(table, format, text, rom, end, error, nullptr);
            ASSERT_TRUE(patch) << error.message;
            EXPECT_TRUE(patch->empty()) << patch->byteCount() << " bytes would change";
        }
    }
}

/*
 * Checks TableIo, which writes the enemy, item, store and PSI tables of a game image as CSV or
 * JSON text and reads such text back as a Patch. Most tests start from image(), a noise-filled
 * byte vector with a few known records, and export it through readerOf() and endOf(). They edit
 * the text with the plain string helpers, import it again, and compare the bytes before and after
 * applied(). Refusal tests instead check that no patch comes back and that the error names the
 * place. The last test does the round trip on records read from JSON files and is skipped when
 * those are not there.
 */
#include "records/tables/RecordTable.h"
#include "records/tables/TableIo.h"

#include "EditCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include <string>
#include <vector>

namespace
{

using TableIo::Format;
using TableIo::Table;
using Bytes = std::vector<std::uint8_t>;

// Has to reach past the last record a test touches. The enemy table lies highest: 230 records of
// 94 bytes from 0x1597E7 end at 0x15EC5B, so 0x160000 holds it with some room.
constexpr std::size_t kImageSize = 0x160000;
constexpr long kItems = 0x155200;
constexpr int kItemSize = 39;

// File offset of an item's 39-byte record, counted from item 0 although the exported rows start at
// item 1. Item 12 is at 0x155200 + 12 * 39 = 0x1553D4. Nothing checks the range, so a number
// outside the table gives an offset in other data.
long itemAt(int item)
{
    return kItems + static_cast<long>(kItemSize) * item;
}
// File offset of an enemy's 94-byte record. Enemy 5 is at 0x1597E7 + 470 = 0x1599BD. The first
// byte is the "the" flag and the name follows, so a name is written at enemyAt(n) + 1.
long enemyAt(int enemy)
{
    return 0x1597E7 + 94L * enemy;
}
// File offset of a store's record, one byte for each of its seven slots. Slot numbers in the
// columns start at 1, so slot_4 of store 3 is storeAt(3) + 3.
long storeAt(int store)
{
    return 0x1578B9 + 7L * store;
}
// File offset of a PSI name. The record is the 25-byte name and nothing else, so psiAt(2) is
// 0x158F7A + 50 = 0x158FAC.
long psiAt(int slot)
{
    return 0x158F7A + 25L * slot;
}

// A name field as the game stores it: each character's ASCII code + 0x30, then zeros.
Bytes gameText(const std::string &text, std::size_t width = 25)
{
    // The vector starts as zeros, so the padding is there before a character is written. "Cookie"
    // gives 0x73 for 'C' (0x43 + 0x30) and five more bytes, then 19 zeros. Text longer than the
    // width is cut, and text that fills it has no zero after it.
    Bytes bytes(width, 0);
    for (std::size_t k = 0; k < text.size() && k < width; ++k)
        bytes[k] = static_cast<std::uint8_t>(text[k] + 0x30);
    return bytes;
}

void putText(Bytes &image, long at, int width, const std::string &text)
{
    const Bytes bytes = gameText(text, static_cast<std::size_t>(width));
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
}

// Noise everywhere, so that every record holds what no window would write (effects no list
// has a row for, flag patterns the boxes cannot show, name bytes without a character), and
// a few records as the game has them.
Bytes image()
{
    // The noise has to come first, since the known records below are written over it. Records that
    // are not named here, such as enemy 7, stay pure noise, so a test must not assume a value it
    // has not set itself.
    Bytes bytes = EditCases::noise(kImageSize, 7);
    putText(bytes, itemAt(1), 25, "Franklin badge");
    putText(bytes, itemAt(12), 25, "Cookie");
    bytes[static_cast<std::size_t>(itemAt(12) + 29)] = 3; // effect 3, a row of the list
    bytes[static_cast<std::size_t>(itemAt(12) + 30)] = 0;
    putText(bytes, enemyAt(5) + 1, 25, "Spiteful Crow");
    bytes[static_cast<std::size_t>(enemyAt(5))] = 1;       // "the"
    bytes[static_cast<std::size_t>(enemyAt(5) + 70)] = 62; // action 1: "Call for help", an enemy
    bytes[static_cast<std::size_t>(enemyAt(5) + 71)] = 0;
    // An argument holds the row plus one, with 0 for none, so 3 points at enemy 2. The tests of
    // labels and of argument ranges rest on this byte together with action 62 above.
    bytes[static_cast<std::size_t>(enemyAt(5) + 80)] = 3; // argument 1: enemy 2
    bytes[static_cast<std::size_t>(enemyAt(6))] = 7;      // "the" neither 0 nor 1
    putText(bytes, psiAt(2), 25, "Rockin");
    return bytes;
}

// A headered image held as its bytes: the offset just past them.
long endOf(const Bytes &bytes)
{
    return static_cast<long>(bytes.size());
}

// The reader keeps a reference to the vector, not a copy. It sees later changes to the bytes, and
// the vector must outlive it, so it is never to be built from a temporary that is gone before the
// reader is used.
ByteReader readerOf(const Bytes &bytes)
{
    return [&bytes](long offset) -> std::uint8_t {
        // Offsets below zero or past the end read as 0 instead of running out of the vector. The
        // sign is tested first, because the cast would turn a negative offset into a huge one.
        return offset >= 0 && static_cast<std::size_t>(offset) < bytes.size()
                   ? bytes[static_cast<std::size_t>(offset)]
                   : 0;
    };
}

// Takes the image by value, so the caller's copy stays as the state before the import and can be
// compared with the result. A run that reaches past the image makes at() throw, which fails the
// test instead of writing outside the vector.
Bytes applied(Bytes bytes, const Patch &patch)
{
    for (const PatchRun &run : patch.runs())
        for (std::size_t k = 0; k < run.bytes.size(); ++k)
            bytes.at(run.offset + k) = run.bytes[k];
    return bytes;
}

// The offsets where two images differ.
std::vector<long> differences(const Bytes &a, const Bytes &b)
{
    // The offsets come out in ascending order, so a list to compare them with must be ascending
    // too; some tests sort theirs for that reason. The loop runs over a's length, so b must be at
    // least as long.
    std::vector<long> at;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            at.push_back(static_cast<long>(k));
    return at;
}

// Shortens the calls of tests that do not look at the notes on labels. The result is empty when
// the file is refused, and error then holds the place and the message. An accepted file that
// changes nothing gives a patch that is there but empty, so tests check the two separately.
std::optional<Patch> import(Table table, Format format, const std::string &text, const Bytes &bytes,
                            FormatError &error)
{
    return TableIo::importText(table, format, text, readerOf(bytes), error);
}

// The edits below are plain text work on the exported file, independent of the codecs: a
// CSV line is cut at the commas outside quotes (exported cells hold no line breaks), a
// JSON member is found on its own line of the pretty-printed file.
std::vector<std::string> splitLines(const std::string &text, const std::string &end)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = text.find(end, at);
        // When no further line end is found, next is npos and the length is far too large;
        // substr() cuts it to what is left. That piece is the last line, and the loop ends after
        // it.
        lines.push_back(text.substr(at, next - at));
        if (next == std::string::npos)
            break;
        // Steps over the whole separator, two characters for "\r\n". "a\r\nb\r\n" gives "a", "b"
        // and an empty third part, and join() makes the same text of them again. Code that walks
        // the lines has to expect that empty last part.
        at = next + end.size();
        if (at == text.size())
            lines.emplace_back(); // so that join() puts the last line end back
    }
    return lines;
}

// The reverse of splitLines() and rawCells() when given the same separator. The separator goes
// between parts only, so a line end after the last row comes from an empty last part.
std::string join(const std::vector<std::string> &parts, const std::string &between)
{
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k)
        text += (k ? between : "") + parts[k];
    return text;
}

// The quotes stay in the cells, so joining the cells with commas gives the line back exactly and
// an unedited cell keeps its form. Even an empty line gives one cell, which makes cells[0] valid
// for the empty part at the end of a file.
std::vector<std::string> rawCells(const std::string &line)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote inside a quoted cell flips the flag twice and leaves it as it was, so a
        // comma after it still counts as quoted.
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

// Place of a column in the header, compared with its raw text. An unknown name records a failure
// but does not stop the test; the 0 returned then points at the number column.
int csvColumn(const std::string &csv, const std::string &name)
{
    const std::vector<std::string> header = rawCells(splitLines(csv, "\r\n").front());
    for (std::size_t k = 0; k < header.size(); ++k)
        if (header[k] == name)
            return static_cast<int>(k);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The CSV with one cell of one record's row replaced by the text given.
std::string editCsv(const std::string &csv, int record, const std::string &column, const std::string &text)
{
    const int k = csvColumn(csv, column);
    std::vector<std::string> lines = splitLines(csv, "\r\n");
    for (std::string &line : lines) {
        std::vector<std::string> cells = rawCells(line);
        // Compares text, so the record must be written as the export writes it, without leading
        // zeros. The header never matches, as its first cell is a name and not a number.
        if (cells[0] == std::to_string(record)) {
            // The text goes in raw. A value with a comma, a quote or a line break would have to
            // come with its own CSV quoting, or the row would get a different number of cells.
            cells[static_cast<std::size_t>(k)] = text;
            line = join(cells, ",");
            return join(lines, "\r\n");
        }
    }
    ADD_FAILURE() << "no row " << record;
    return csv;
}

// The JSON with one member of one record's object given the JSON text `value`.
std::string editJson(const std::string &json, const std::string &numberColumn, int record,
                     const std::string &column, const std::string &value)
{
    std::vector<std::string> lines = splitLines(json, "\n");
    // Finds the record by its number line, so this rests on the layout of the export: four spaces
    // before a member, the number as the first member, and a comma after it since more follow.
    // Item 12 is looked for as the line `    "item": 12,`.
    const std::string start = "    \"" + numberColumn + "\": " + std::to_string(record) + ",";
    const std::string member = "    \"" + column + "\": ";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] != start)
            continue;
        // Stops at the line that closes this record's object, so a missing member is reported and
        // not found in the next record by mistake.
        for (std::size_t m = k; m < lines.size() && lines[m] != "  }" && lines[m] != "  },"; ++m) {
            if (lines[m].rfind(member, 0) == 0) {
                // The last member of an object has no comma after it. Keeping that as it was
                // leaves the JSON well formed whichever member is edited.
                const bool comma = lines[m].back() == ',';
                lines[m] = member + value + (comma ? "," : "");
                return join(lines, "\n");
            }
        }
    }
    ADD_FAILURE() << "no member " << column << " of record " << record;
    return json;
}

// What a table's export should look like: the name of its first column and the first and last
// record number, both included. The row count is last - first + 1.
struct TableCase {
    Table table;
    const char *numberColumn;
    int first;
    int last;
};
// Items begin at 1, so item n is row n - 1 of an export: item 12 is row 11. The other three begin
// at 0, where row and number are the same. Many indexes in the tests below depend on this
// difference.
const TableCase kTables[] = {
    {Table::Enemies, "enemy", 0, 229},
    {Table::Items, "item", 1, 253},
    {Table::Stores, "store", 0, 64},
    {Table::Psi, "psi", 0, 16},
};

// Gives editJson() the member that opens each record. A table that is not in kTables would give an
// empty name, and editJson() would then report that it found no such record.
const char *numberColumnOf(Table table)
{
    for (const TableCase &t : kTables)
        if (t.table == table)
            return t.numberColumn;
    return "";
}

} // namespace

// The basic promise of the format: text exported from an image and imported into the same image
// gives an empty patch. As the records are mostly noise, it also covers values that no list or
// check box can show.
TEST(TableIo, ExportThenImportWritesNothing)
{
    const Bytes bytes = image();
    for (const TableCase &t : kTables) {
        for (const Format format : {Format::Csv, Format::Json}) {
            SCOPED_TRACE(TableIo::name(t.table) + (format == Format::Csv ? " as CSV" : " as JSON"));
            const std::string text = TableIo::exportText(t.table, format, readerOf(bytes), endOf(bytes));
            FormatError error;
            const auto patch = import(t.table, format, text, bytes, error);
            // An assertion that ends the test, because the next line looks into the patch, which
            // must not be done when the import was refused.
            ASSERT_TRUE(patch) << error.message;
            EXPECT_TRUE(patch->empty()) << patch->byteCount() << " bytes would change";
        }
        // One row or object per record, numbered as the windows count them.
        const CsvTable csv = TableIo::exportCsv(t.table, readerOf(bytes), endOf(bytes));
        // For the enemies this is 229 - 0 + 1 = 230 rows, for the items 253 - 1 + 1 = 253. With
        // the first and last number checked as well, a range shifted by one is noticed even though
        // the count would be right.
        ASSERT_EQ(csv.rows().size(), static_cast<std::size_t>(t.last - t.first + 1));
        EXPECT_EQ(csv.header().front(), t.numberColumn);
        EXPECT_EQ(csv.rows().front().cells.front(), std::to_string(t.first));
        EXPECT_EQ(csv.rows().back().cells.front(), std::to_string(t.last));
        const JsonValue json = TableIo::exportJson(t.table, readerOf(bytes), endOf(bytes));
        ASSERT_EQ(json.items().size(), csv.rows().size());
        EXPECT_EQ(json.items().back().find(t.numberColumn)->numberText(), std::to_string(t.last));
    }
}

TEST(TableIo, ItemColumnsAreTheWindowsFields)
{
    const std::vector<std::string> expected = {"item",
                                               "name",
                                               "effect",
                                               "effect_label",
                                               "cost",
                                               "type",
                                               "strength",
                                               "extra_power",
                                               "ep_increase",
                                               "special",
                                               "help_text_address",
                                               "help_text_address_label",
                                               "ness",
                                               "paula",
                                               "jeff",
                                               "poo",
                                               "permanent",
                                               "chicken",
                                               "infinite_use"};
    // Compares order as well as names. The cell indexes used further down (1 for the name, 4 for
    // the cost, 12 to 18 for the flags) count along this list and have to move with it.
    EXPECT_EQ(TableIo::columns(Table::Items), expected);

    // Item 12's help text at $C10000 (file 0x10200): "Ab", a line break, "c".
    Bytes bytes = image();
    // Bytes 35 to 38 hold the address with its low byte first, so 00 00 C1 00 is $C10000. The
    // fourth byte must be 0 here, or the label would not show the text.
    std::copy_n(Bytes{0x00, 0x00, 0xC1, 0x00}.begin(), 4, bytes.begin() + itemAt(12) + 35);
    // 0x71 and 0x92 are 'A' and 'b' with 0x30 added, 0x00 is the line break, 0x93 is 'c', and 0x02
    // ends the text.
    std::copy_n(Bytes{0x71, 0x92, 0x00, 0x93, 0x02}.begin(), 5, bytes.begin() + 0x10200);
    const CsvTable csv = TableIo::exportCsv(Table::Items, readerOf(bytes), endOf(bytes));
    const std::vector<std::string> &cookie = csv.rows()[11].cells;
    EXPECT_EQ(cookie[0], "12");
    EXPECT_EQ(cookie[1], "Cookie");
    EXPECT_EQ(cookie[2], "3");
    // Reads the vector at the moment of the call, so the expected values come from the noise
    // itself. The two cost bytes are put together low byte first: 0x34 and 0x12 would give 4660.
    const auto at = [&](int offset) { return bytes[static_cast<std::size_t>(itemAt(12) + offset)]; };
    EXPECT_EQ(cookie[4], std::to_string(at(26) | at(27) << 8));
    // Just large enough for '$', six hexadecimal digits and the closing zero.
    char address[8];
    std::snprintf(address, sizeof address, "$%02X%02X%02X", at(37), at(36), at(35));
    EXPECT_EQ(cookie[10], address);
    EXPECT_EQ(cookie[11], "Ab\nc");
    EXPECT_EQ(cookie[12], std::to_string(at(28) & 1));
    // The infinite_use column is the reverse of its bit: with 0x80 set the cell is 0, with it
    // clear the cell is 1. The other flag columns are 1 when their bits are set.
    EXPECT_EQ(cookie[18], (at(28) & 0x80) ? "0" : "1");

    // JSON has numbers as numbers, names, addresses and labels as strings.
    const JsonValue json = TableIo::exportJson(Table::Items, readerOf(bytes), endOf(bytes));
    const JsonValue &first = json.items()[11];
    // CSV has text only, so the kind of a value can be checked in JSON alone. It matters on the
    // way back, where an import refuses a number in place of a name or an address.
    EXPECT_TRUE(first.find("cost")->isNumber());
    EXPECT_TRUE(first.find("ness")->isNumber());
    EXPECT_EQ(first.find("name")->string(), "Cookie");
    EXPECT_EQ(first.find("help_text_address")->string(), address);
    EXPECT_TRUE(first.find("effect_label")->isString());
    EXPECT_EQ(first.find("help_text_address_label")->string(), "Ab\nc");
    // The fourth address byte (38) other than 0 leads to no text.
    bytes[static_cast<std::size_t>(itemAt(12) + 38)] = 1;
    EXPECT_EQ(TableIo::exportCsv(Table::Items, readerOf(bytes), endOf(bytes)).rows()[11].cells[11],
              "not a text address");
}

// One cell changed by hand changes that field's bytes and nothing else.
TEST(TableIo, OneChangedCellChangesOnlyItsField)
{
    // One edit and the bytes it must leave behind. The value is given twice, as a raw CSV cell and
    // as JSON text, because strings need quotes in JSON and a number with leading zeros can only
    // stand there as a string.
    struct Case {
        Table table;
        int record;
        const char *column;
        const char *cell;      // CSV
        const char *jsonValue; // JSON text
        long offset;           // of the field's first byte
        Bytes expected;        // the field's bytes after the import
    };
    // The offsets in the cases count from these two record starts. Both records are used because
    // neither depends on its neighbours; enemy 7 is plain noise, while the argument cases need
    // enemy 5, whose first action image() sets.
    const long cookie = itemAt(12);
    const long crow = enemyAt(7);
    // Expected bytes are low byte first: 4660 is 0x1234 and becomes 34 12, and 318 is 0x13E and
    // becomes 3E 01. Leading zeros do not mean octal, so "0513" is 513, stored as 01 02. The
    // addresses list three bytes, which also checks that an import leaves the fourth one alone.
    const Case cases[] = {
        {Table::Items, 12, "cost", "4660", "4660", cookie + 26, {0x34, 0x12}},
        {Table::Items, 12, "cost", "004660", "\"004660\"", cookie + 26, {0x34, 0x12}},
        {Table::Items, 12, "type", "7", "7", cookie + 25, {7}},
        {Table::Items, 12, "strength", "255", "255", cookie + 31, {255}},
        {Table::Items, 12, "extra_power", "1", "1", cookie + 33, {1}},
        {Table::Items, 12, "ep_increase", "2", "2", cookie + 32, {2}},
        {Table::Items, 12, "special", "0", "0", cookie + 34, {0}},
        {Table::Items, 12, "help_text_address", "$C5000A", "\"$C5000A\"", cookie + 35, {0x0A, 0x00, 0xC5}},
        {Table::Items, 12, "help_text_address", "e1a2b3", "\"e1a2b3\"", cookie + 35, {0xB3, 0xA2, 0xE1}},
        {Table::Items, 12, "effect", "318", "318", cookie + 29, {0x3E, 0x01}},
        {Table::Items, 12, "name", "Big Cookie (2)", "\"Big Cookie (2)\"", cookie,
         gameText("Big Cookie (2)")},
        {Table::Enemies, 7, "the", "1", "1", crow, {1}},
        {Table::Enemies, 7, "the", "FALSE", "false", crow, {0}},
        {Table::Enemies, 7, "name", "Crow", "\"Crow\"", crow + 1, gameText("Crow")},
        {Table::Enemies, 7, "hp", "1234", "1234", crow + 33, {0xD2, 0x04}},
        {Table::Enemies, 7, "pp", "65535", "65535", crow + 35, {0xFF, 0xFF}},
        {Table::Enemies, 7, "exp", "4294967295", "4294967295", crow + 37, {0xFF, 0xFF, 0xFF, 0xFF}},
        {Table::Enemies, 7, "money", "258", "258", crow + 41, {0x02, 0x01}},
        {Table::Enemies, 7, "speed", "9", "9", crow + 60, {9}},
        {Table::Enemies, 7, "offense", "300", "300", crow + 56, {0x2C, 0x01}},
        {Table::Enemies, 7, "defense", "0513", "\"0513\"", crow + 58, {0x01, 0x02}},
        {Table::Enemies, 7, "status", "3", "3", crow + 89, {3}},
        {Table::Enemies, 7, "level", "42", "42", crow + 54, {42}},
        {Table::Enemies, 7, "guts", "5", "5", crow + 61, {5}},
        {Table::Enemies, 7, "luck", "6", "6", crow + 62, {6}},
        {Table::Enemies, 7, "item", "253", "253", crow + 88, {253}},
        {Table::Enemies, 7, "item_freq", "7", "7", crow + 87, {7}},
        {Table::Enemies, 7, "miss_rate", "11", "11", crow + 68, {11}},
        {Table::Enemies, 7, "type", "2", "2", crow + 27, {2}},
        {Table::Enemies, 7, "action_2", "318", "318", crow + 72, {0x3E, 0x01}},
        {Table::Enemies, 7, "final_action", "0", "0", crow + 78, {0, 0}},
        // Enemy 5's first action calls for help: its argument is an enemy's row + 1.
        {Table::Enemies, 5, "argument_1", "230", "230", enemyAt(5) + 80, {230}},
        {Table::Enemies, 5, "argument_1", "0", "0", enemyAt(5) + 80, {0}},
        {Table::Enemies, 7, "order", "3", "3", crow + 69, {3}},
        {Table::Enemies, 7, "start_text", "$C70A05", "\"$C70A05\"", crow + 45, {0x05, 0x0A, 0xC7}},
        {Table::Enemies, 7, "death_text", "c70a06", "\"c70a06\"", crow + 49, {0x06, 0x0A, 0xC7}},
        {Table::Enemies, 7, "max_call", "9", "9", crow + 92, {9}},
        {Table::Enemies, 7, "outside_pic", "463", "463", crow + 30, {0xCF, 0x01}},
        {Table::Enemies, 7, "movement", "8", "8", crow + 43, {8, 0}},
        {Table::Enemies, 7, "movement", "65535", "65535", crow + 43, {0xFF, 0xFF}},
        {Table::Enemies, 7, "battle_sprite", "110", "110", crow + 28, {110, 0}},
        // The fields only the Data tab shows, each its own byte.
        {Table::Enemies, 7, "gender", "2", "2", crow + 26, {2}},
        {Table::Enemies, 7, "run_flag", "5", "5", crow + 32, {5}},
        {Table::Enemies, 7, "hypnosis_brainshock_vulnerability", "3", "3", crow + 67, {3}},
        {Table::Enemies, 7, "final_action_arg", "4", "4", crow + 84, {4}},
        {Table::Enemies, 7, "iq", "200", "200", crow + 85, {200}},
        {Table::Enemies, 7, "mirror_success", "50", "50", crow + 93, {50}},
        {Table::Enemies, 7, "palette", "4", "4", crow + 53, {4}},
        {Table::Enemies, 7, "death_sound", "1", "1", crow + 90, {1}},
        {Table::Enemies, 7, "music", "191", "191", crow + 55, {191}},
        {Table::Stores, 3, "slot_4", "200", "200", storeAt(3) + 3, {200}},
        {Table::Stores, 64, "slot_7", "0", "0", storeAt(64) + 6, {0}},
        {Table::Psi, 16, "name", "Rockin", "\"Rockin\"", psiAt(16), gameText("Rockin")},
    };
    const Bytes bytes = image();
    for (const Case &c : cases) {
        for (const Format format : {Format::Csv, Format::Json}) {
            SCOPED_TRACE(TableIo::name(c.table) + " " + std::to_string(c.record) + " " + c.column + " = " +
                         c.cell + (format == Format::Csv ? " in CSV" : " in JSON"));
            // Each case starts from a fresh copy, so no edit can hide or cause a difference in a
            // later one.
            Bytes before = bytes;
            // Make sure the cell does change the field.
            for (std::size_t k = 0; k < c.expected.size(); ++k)
                before[static_cast<std::size_t>(c.offset) + k] =
                    static_cast<std::uint8_t>(c.expected[k] ^ 0x41);
            // Exported after the field was changed. A number is stored as its expected bytes XOR
            // 0x41, for example 0x34 as 0x75, so every byte of the field differs from the target.
            // Without that, a noise byte that already had the right value would be missing from
            // the patch and the exact comparison below would fail.
            const std::string exported =
                TableIo::exportText(c.table, format, readerOf(before), endOf(before));
            const std::string edited = format == Format::Csv ? editCsv(exported, c.record, c.column, c.cell)
                                                             : editJson(exported, numberColumnOf(c.table),
                                                                        c.record, c.column, c.jsonValue);
            // Catches an edit that did nothing, which would otherwise look like an import that
            // ignores the cell. Written as a plain truth test, it does not print two whole files
            // when it fails.
            ASSERT_TRUE(edited != exported);
            FormatError error;
            const auto patch = import(c.table, format, edited, before, error);
            ASSERT_TRUE(patch) << error.message;
            const Bytes after = applied(before, *patch);
            std::vector<long> expected;
            for (std::size_t k = 0; k < c.expected.size(); ++k) {
                EXPECT_EQ(after[static_cast<std::size_t>(c.offset) + k], c.expected[k]) << "byte " << k;
                expected.push_back(c.offset + static_cast<long>(k));
            }
            // The stronger half of the check: besides the right bytes in the field, no other
            // offset of the whole image may differ.
            EXPECT_EQ(differences(before, after), expected);
            // A patch that rewrote neighbouring bytes with the values they already had would pass
            // the comparison above. The count shows that it carries the changed bytes and nothing
            // more.
            EXPECT_EQ(patch->byteCount(), expected.size());
        }
    }
}

// Each check box is its own bits of the flags byte; a pattern the boxes cannot show (bit 5
// without bit 6) stays unless its own box changes.
TEST(TableIo, ItemFlagsChangeOnlyTheirBits)
{
    // A flags byte as stored, one column given a new cell, and the byte that must come out.
    struct Case {
        std::uint8_t stored;
        const char *column;
        const char *cell;
        std::uint8_t expected;
    };
    // "permanent" covers 0x20 and 0x40 together. With 0x20 alone the box counts as ticked, so "1"
    // changes nothing and the half pattern stays, while "0" clears it and "1" on 0x00 sets both,
    // giving 0x60. "infinite_use" is reversed: "1" takes 0x80 to 0x00, and "0" takes 0x1F to 0x9F.
    // The cell " 1 " shows that spaces around a value are ignored.
    const Case cases[] = {
        {0x20, "ness", "1", 0x21},         {0x20, "permanent", "1", 0x20}, {0x20, "permanent", "0", 0x00},
        {0x40, "chicken", "TRUE", 0x50},   {0x00, "permanent", "1", 0x60}, {0x80, "infinite_use", "1", 0x00},
        {0x1F, "infinite_use", "0", 0x9F}, {0xFF, "poo", "false", 0xF7},   {0x7F, "jeff", "0", 0x7B},
        {0x00, "paula", " 1 ", 0x02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.cell);
        Bytes bytes = image();
        bytes[static_cast<std::size_t>(itemAt(12) + 28)] = c.stored;
        // A file with the number column and one other is enough; columns that are left out keep
        // what the image holds. The line ends are plain LF here.
        const std::string csv = "item," + std::string(c.column) + "\n12," + c.cell + "\n";
        FormatError error;
        const auto patch = import(Table::Items, Format::Csv, csv, bytes, error);
        ASSERT_TRUE(patch) << error.message;
        EXPECT_EQ(applied(bytes, *patch)[static_cast<std::size_t>(itemAt(12) + 28)], c.expected);
    }
}

// What the game holds but no list has a row for, and name bytes without a character, go out
// as they are and come back unchanged.
TEST(TableIo, StoredValuesWithoutARowSurvive)
{
    Bytes bytes = image();
    const long candle = itemAt(20);
    // 400 is 0x190, so the low byte is 0x90 and the high byte 0x01. The effect list ends at 318,
    // so no row matches.
    bytes[static_cast<std::size_t>(candle + 29)] = 400 & 0xFF; // effect 400
    bytes[static_cast<std::size_t>(candle + 30)] = 400 >> 8;
    bytes[static_cast<std::size_t>(candle + 28)] = 0x20; // half of "Permanent"
    bytes[static_cast<std::size_t>(candle + 26)] = 0x34; // cost 4660
    bytes[static_cast<std::size_t>(candle + 27)] = 0x12;
    putText(bytes, candle, 25, "Candle");
    bytes[static_cast<std::size_t>(candle + 2)] = 0x01;  // no character: its stand-in is shown
    // Makes the zeros before it count. Zeros at the end of a name are padding and are not
    // exported, but with 0xFF as the last byte the 18 zeros have to be written out, or the import
    // could not put them back.
    bytes[static_cast<std::size_t>(candle + 24)] = 0xFF; // after zeros that are no padding

    const CsvTable csv = TableIo::exportCsv(Table::Items, readerOf(bytes), endOf(bytes));
    const std::vector<std::string> &row = csv.rows()[19].cells;
    std::string zeros;
    for (int k = 6; k < 24; ++k)
        zeros += "\\x00";
    EXPECT_EQ(row[1], "Ca\\x01dle" + zeros + "\\xFF");
    EXPECT_EQ(row[2], "400");
    // The number stays in the effect column and the label says in brackets that the list has no
    // row for it.
    EXPECT_EQ(row[3], "(value 400)");
    // Only 0x20 of the two bits is stored, yet the column shows 1. The unchanged import below
    // proves that this 1 does not fill in the other bit.
    EXPECT_EQ(row[16], "1");

    for (const Format format : {Format::Csv, Format::Json}) {
        const std::string text = TableIo::exportText(Table::Items, format, readerOf(bytes), endOf(bytes));
        FormatError error;
        const auto patch = import(Table::Items, format, text, bytes, error);
        ASSERT_TRUE(patch) << error.message;
        EXPECT_TRUE(patch->empty());
        // Into an image that holds another name there, the name goes in byte for byte.
        Bytes other = bytes;
        putText(other, candle, 25, "Lantern");
        const auto renamed = import(Table::Items, format, text, other, error);
        ASSERT_TRUE(renamed) << error.message;
        const Bytes after = applied(other, *renamed);
        EXPECT_TRUE(std::equal(after.begin() + candle, after.begin() + candle + 25, bytes.begin() + candle));
    }

    // Another field of the same record changes alone; the unlisted effect stays.
    FormatError error;
    auto patch = import(Table::Items, Format::Csv, "item,effect,cost\n20,400,99\n", bytes, error);
    ASSERT_TRUE(patch) << error.message;
    // Cost 99 is 63 00 and the image holds 34 12, so both bytes change. The effect cell repeats
    // the stored 400 and is accepted without a write.
    EXPECT_EQ(differences(bytes, applied(bytes, *patch)), (std::vector<long>{candle + 26, candle + 27}));

    // 400 is the stored value of item 20 only; elsewhere the list's rows are all there is.
    patch = import(Table::Items, Format::Csv, "item,effect\n12,400\n", bytes, error);
    ASSERT_FALSE(patch);
    EXPECT_EQ(
        error.message,
        "line 2, column 2 (item 12, effect): Effect: choose one of the rows of the list (the effect list, 0 "
        "to 318)");
    // For item 20 the message also offers 400, because that is its stored value. 401 is neither a
    // row of the list nor the value held.
    patch = import(Table::Items, Format::Csv, "item,effect\n20,401\n", bytes, error);
    ASSERT_FALSE(patch);
    EXPECT_EQ(
        error.message,
        "line 2, column 2 (item 20, effect): Effect: choose one of the rows of the list (the effect list, 0 "
        "to 318, or 400, the value it holds now, which the list has no row for)");
}

// A file as a spreadsheet saves it back imports exactly as the file it was made from.
TEST(TableIo, SpreadsheetSavedFilesImportAsBefore)
{
    const Bytes bytes = image();
    // The cost is changed first so that the patch has something in it. If every variant gave an
    // empty patch, comparing them would prove little.
    const std::string exported = editCsv(
        TableIo::exportText(Table::Items, Format::Csv, readerOf(bytes), endOf(bytes)), 12, "cost", "4660");
    FormatError error;
    const auto base = import(Table::Items, Format::Csv, exported, bytes, error);
    ASSERT_TRUE(base) << error.message;
    ASSERT_FALSE(base->empty());

    // Every cell of the rows (not the header) through f; with numbersOnly, only the cells of
    // the number columns (not the name, the label, nor the 0/1 flags).
    const auto everyCell = [](const std::string &csv,
                              const std::function<std::string(const std::string &)> &f,
                              bool numbersOnly = false) {
        std::vector<std::string> lines = splitLines(csv, "\r\n");
        for (std::size_t l = 1; l < lines.size() && !lines[l].empty(); ++l) {
            std::vector<std::string> cells = rawCells(lines[l]);
            for (std::size_t k = 0; k < cells.size(); ++k)
                if (!numbersOnly || (k != 1 && k != 3 && k < 11))
                    cells[k] = f(cells[k]);
            lines[l] = join(cells, ",");
        }
        return join(lines, "\r\n");
    };
    // Tells numbers from the other cells that numbersOnly lets through. The address column is
    // among them, but its cells start with '$' and so are passed on unchanged. An empty cell is no
    // number either.
    const auto isDigits = [](const std::string &cell) {
        return !cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos;
    };
    struct Variant {
        const char *name;
        std::string text;
    };
    // Each text means the same as the exported one but is written differently. The number variants
    // also change the item column, so "0012" and "12.0" have to find item 12. Names are left out
    // of them on purpose: zeros put before a name would be a different name.
    const Variant variants[] = {
        {"LF line ends", join(splitLines(exported, "\r\n"), "\n")},
        {"byte-order mark", "\xEF\xBB\xBF" + exported},
        {"every cell quoted", everyCell(exported,
                                        [](const std::string &cell) {
                                            // A cell that already has quotes is left alone; a
                                            // second pair around it would change its content.
                                            return !cell.empty() && cell.front() == '"' ? cell
                                                                                        : "\"" + cell + "\"";
                                        })},
        {"only the numbers quoted",
         everyCell(
             exported, [&](const std::string &cell) { return isDigits(cell) ? "\"" + cell + "\"" : cell; },
             true)},
        {"leading zeros",
         everyCell(
             exported, [&](const std::string &cell) { return isDigits(cell) ? "00" + cell : cell; }, true)},
        // Python and pandas write a whole number read as a float so.
        {"whole numbers written as 555.0",
         everyCell(
             exported, [&](const std::string &cell) { return isDigits(cell) ? cell + ".0" : cell; }, true)},
        {"whole numbers written as 555.00",
         everyCell(
             exported, [&](const std::string &cell) { return isDigits(cell) ? cell + ".00" : cell; }, true)},
        {"no line end after the last row", exported.substr(0, exported.size() - 2)},
        {"empty rows at the end", exported + ",,,,,,,,,,,,,,,,,,\r\n,,,,,,,,,,,,,,,,,,\r\n"},
        {"rows in another order",
         [&] {
             std::vector<std::string> lines = splitLines(exported, "\r\n");
             // The header stays first and the empty part stays last, so the file still ends with a
             // line end. Only the rows between them are turned round.
             std::reverse(lines.begin() + 1, lines.end() - 1);
             return join(lines, "\r\n");
         }()},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        // A variant equal to the export would test nothing, so each one has to differ before its
        // patch is compared.
        ASSERT_TRUE(v.text != exported);
        const auto patch = import(Table::Items, Format::Csv, v.text, bytes, error);
        ASSERT_TRUE(patch) << error.message;
        // The patches themselves are compared, not just the images they lead to, so the way a file
        // is written must not show in the runs either.
        EXPECT_EQ(*patch, *base);
    }
}

// Records may come in any order, the number need not be the first member, and members that are
// left out are left alone. The label is accepted and not imported.
TEST(TableIo, SomeRowsAndColumnsChangeOnlyThose)
{
    const Bytes bytes = image();
    FormatError error;
    const auto patch =
        import(Table::Items, Format::Json,
               R"([{"item": 200, "special": 17}, {"special": 18, "item": 3, "effect_label": "ignored"}])",
               bytes, error);
    ASSERT_TRUE(patch) << error.message;
    const Bytes after = applied(bytes, *patch);
    std::vector<long> expected;
    for (const int item : {3, 200})
        if (bytes[static_cast<std::size_t>(itemAt(item) + 34)] != (item == 3 ? 18 : 17))
            expected.push_back(itemAt(item) + 34);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(differences(bytes, after), expected);
    EXPECT_EQ(after[static_cast<std::size_t>(itemAt(3) + 34)], 18);
    EXPECT_EQ(after[static_cast<std::size_t>(itemAt(200) + 34)], 17);
}

// A JSON file from a script: whole numbers as floats, flags as 1.0, and the record's
// number as one too. Only item 12's cost and Ness's flag change.
TEST(TableIo, JsonFloatsThatAreWholeNumbers)
{
    const Bytes bytes = image();
    FormatError error;
    const auto patch =
        import(Table::Items, Format::Json, R"([{"item": 12.0, "cost": 555.00, "ness": 1.0}])", bytes, error);
    ASSERT_TRUE(patch) << error.message;
    const auto same =
        import(Table::Items, Format::Json, R"([{"item": 12, "cost": 555, "ness": 1}])", bytes, error);
    ASSERT_TRUE(same) << error.message;
    // The plain spelling serves as the reference: 12.0, 555.00 and 1.0 must give the very same
    // patch as 12, 555 and 1.
    EXPECT_EQ(*patch, *same);
    const Bytes after = applied(bytes, *patch);
    // 555 is 0x22B, so the low byte is 0x2B and the high byte 0x02.
    EXPECT_EQ(after[static_cast<std::size_t>(itemAt(12) + 26)], 555 & 0xFF);
    EXPECT_EQ(after[static_cast<std::size_t>(itemAt(12) + 27)], 555 >> 8);
}

// Every refusal names the line and column, the value and what the column accepts, and
// gives no patch at all, even when rows before it were good.
TEST(TableIo, RefusedFilesNameTheirPlace)
{
    // line and column are what the error must report. In CSV the column counts cells and is 0 when
    // the fault belongs to the whole line; in JSON it counts characters, starting at 1.
    struct Case {
        Format format;
        const char *file;
        int line;
        int column;
        const char *message; // the start of error.message
    };
    const Case cases[] = {
        {Format::Csv, "item,hp\n1,2\n", 1, 2,
         "line 1, column 2: unknown column \"hp\"; the items table has the columns item, name,"},
        {Format::Csv, "name,cost\nFoo,1\n", 1, 0, "line 1: there is no column \"item\""},
        {Format::Csv, "item,cost,cost\n1,2,3\n", 1, 3,
         "line 1, column 3: the column \"cost\" is there twice (also column 2)"},
        {Format::Csv, "item,cost\n1,5\n0,5\n", 3, 1,
         "line 3, column 1 (item): \"0\": accepts a whole number from 1 to 253"},
        {Format::Csv, "item,cost\n254,5\n", 2, 1,
         "line 2, column 1 (item): \"254\": accepts a whole number from 1 to 253"},
        {Format::Csv, "item,cost\n12,5\n3,5\n012,6\n", 4, 1,
         "line 4, column 1 (item): item 12 is given twice (first on line 2)"},
        {Format::Csv, "item,cost\n12,65536\n", 2, 2,
         "line 2, column 2 (item 12, cost): Cost: enter a whole number from 0 to 65535"},
        {Format::Csv, "item,cost\n12,12.5\n", 2, 2,
         "line 2, column 2 (item 12, cost): Cost: enter a whole number"},
        {Format::Csv, "item,cost\n12,1E3\n", 2, 2,
         "line 2, column 2 (item 12, cost): Cost: enter a whole number"},
        {Format::Csv, "item,cost\n12,\n", 2, 2,
         "line 2, column 2 (item 12, cost): Cost: enter a whole number"},
        {Format::Csv, "item,type\n12,1234\n", 2, 2,
         "line 2, column 2 (item 12, type): Type: enter a whole number from 0 to 255"},
        {Format::Csv, "item,strength\n12,-1\n", 2, 2,
         "line 2, column 2 (item 12, strength): Strength: enter a whole number from 0 to 255"},
        {Format::Csv, "item,help_text_address\n12,1\n", 2, 2,
         "line 2, column 2 (item 12, help_text_address): Help Text Address $: enter six hexadecimal digits"},
        {Format::Csv, "item,help_text_address\n12,$C5000G\n", 2, 2,
         "line 2, column 2 (item 12, help_text_address): Help Text Address $: enter six hexadecimal digits"},
        {Format::Csv, "item,ness\n12,2\n", 2, 2,
         "line 2, column 2 (item 12, ness): Ness: enter a whole number from 0 to 1 (0 or 1, FALSE or TRUE)"},
        {Format::Csv, "item,effect\n12,319\n", 2, 2,
         "line 2, column 2 (item 12, effect): Effect: choose one of the rows of the list (the effect list, 0 "
         "to "
         "318)"},
        {Format::Csv, "item,name\n12,Caf\xC3\xA9\n", 2, 2,
         "line 2, column 2 (item 12, name): Name: the game text has no character '\xC3\xA9' (U+00E9)"},
        {Format::Csv, "item,name\n12,\"Rock\\ big\"\n", 2, 2,
         "line 2, column 2 (item 12, name): Name: the game text has no character '\\'"},
        {Format::Csv, "item,name\n12,ABCDEFGHIJKLMNOPQRSTUVWX\\x00\\x5f\n", 2, 2,
         "line 2, column 2 (item 12, name): Name: enter at most 25 characters of game text"},
        {Format::Csv, "item,name\n12,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 2, 2,
         "line 2, column 2 (item 12, name): Name: enter at most 25 characters of game text (a stand-in such "
         "as "
         "\\x04 is one); this name has 26"},
        // Malformed files, as the codecs name them.
        {Format::Csv, "item,name\n12,\"Cookie\n", 2, 2, "line 2, column 2"},
        {Format::Csv, "item,name\n12,Cookie,3\n", 2, 0, "line 2"},
        {Format::Csv, "item,name\n12,Cook\xFFie\n", 2, 0, "line 2"},
        {Format::Json, "[{\"item\": 12,}]", 1, 14, "line 1, column 14"},
        {Format::Json, "{\"item\": 12}", 1, 1,
         "line 1, column 1: the file holds an object; a table is an array of objects"},
        {Format::Json, "[{\"item\": 12},\n 7]", 2, 2,
         "line 2, column 2: an element of the array is a number; each record is an object"},
        {Format::Json, "[{\"cost\": 1}]", 1, 2, "line 1, column 2: the record has no \"item\" member"},
        {Format::Json, "[{\"item\": 12, \"hp\": 1}]", 1, 21, "line 1, column 21: unknown column \"hp\""},
        // In JSON a refusal names the record too, since a member's line need not say which
        // record it is in.
        {Format::Json, "[{\"item\": 12,\n  \"cost\": null}]", 2, 11,
         "line 2, column 11 (item 12, cost): null where a number or a string belongs"},
        {Format::Json, "[{\"cost\": null, \"item\": 12.0}]", 1, 11,
         "line 1, column 11 (item 12, cost): null where a number or a string belongs"},
        // A name or an address is a string: nothing else is taken for one.
        {Format::Json, "[{\"item\": 12, \"name\": true}]", 1, 23,
         "line 1, column 23 (item 12, name): true or false where a string belongs"},
        {Format::Json, "[{\"item\": 12, \"name\": false}]", 1, 23,
         "line 1, column 23 (item 12, name): true or false where a string belongs"},
        {Format::Json, "[{\"item\": 12, \"name\": 7}]", 1, 23,
         "line 1, column 23 (item 12, name): a number where a string belongs"},
        {Format::Json, "[{\"item\": 12, \"name\": null}]", 1, 23,
         "line 1, column 23 (item 12, name): null where a string belongs"},
        {Format::Json, "[{\"item\": 12, \"help_text_address\": 12910602}]", 1, 36,
         "line 1, column 36 (item 12, help_text_address): a number where a string belongs"},
        {Format::Json, "[{\"item\": 12, \"name\": [\"Cookie\"]}]", 1, 23,
         "line 1, column 23 (item 12, name): an array where a string belongs"},
        {Format::Json, "[{\"item\": 12, \"cost\": 1.5}]", 1, 23,
         "line 1, column 23 (item 12, cost): Cost: enter a whole number from 0 to 65535"},
        {Format::Json, "[{\"item\": 12, \"cost\": \"x\"}]", 1, 23,
         "line 1, column 23 (item 12, cost): Cost: enter a whole number"},
        {Format::Json, "[{\"item\": 254, \"cost\": 1}]", 1, 11,
         "line 1, column 11 (item): 254: accepts a whole number from 1 to 253"},
        {Format::Json, "[{\"item\": 12, \"ness\": true}, {\"item\": 12}]", 1, 39,
         "line 1, column 39 (item): item 12 is given twice (first on line 1)"},
    };
    Bytes bytes = image();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        FormatError error;
        const auto patch = import(Table::Items, c.format, c.file, bytes, error);
        // The rows before the bad one are dropped with it. In the case with items 1 and 0 the
        // first row is fine, and still no patch is given, so an import is done whole or not at
        // all.
        ASSERT_FALSE(patch);
        EXPECT_EQ(error.line, c.line) << error.message;
        EXPECT_EQ(error.column, c.column) << error.message;
        // rfind() with position 0 can match at the start only, so this asks whether the message
        // begins with the text. The cases can then leave out a long tail such as the full list of
        // columns.
        EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << error.message;
    }
}

// Table names have to match in case, while a file's ending does not. The ending is taken from the
// last part of the path, so "a.csv/items" has none, and only the last ending counts, so
// "items.csv.txt" is no CSV. The label keeps the file name alone, after either kind of slash.
TEST(TableIo, TablesAndFormatsByName)
{
    EXPECT_EQ(TableIo::tableNamed("items"), Table::Items);
    EXPECT_EQ(TableIo::tableNamed("Items"), std::nullopt);
    EXPECT_EQ(TableIo::formatOf("out/items.CSV"), Format::Csv);
    EXPECT_EQ(TableIo::formatOf("items.json"), Format::Json);
    EXPECT_EQ(TableIo::formatOf("items.csv.txt"), std::nullopt);
    EXPECT_EQ(TableIo::formatOf("a.csv/items"), std::nullopt);
    EXPECT_EQ(TableIo::formatOf("items"), std::nullopt);
    EXPECT_EQ(TableIo::importLabel("/home/me/tables/items.csv"), "Import items.csv");
    EXPECT_EQ(TableIo::importLabel("C:\\tables\\items.json"), "Import items.json");
    EXPECT_EQ(TableIo::importLabel("items.csv"), "Import items.csv");
}

TEST(TableIo, RefusedCellsOfEveryTable)
{
    // Leaves out line and column, since the messages begin with them anyway.
    struct Case {
        Table table;
        const char *file; // CSV
        const char *message;
    };
    // Enemy 6 stores 7 in its flag, so its message offers 7 as well, while enemy 5 stores 1 and
    // gets the plain one. Several messages stop before the closing bracket because the field is
    // noise: a value outside the list would add its own "or" part there. Argument 231 is one past
    // the 230 enemies that action 62 allows; with action 140 in the same row the item list counts
    // instead, though that column comes later.
    const Case cases[] = {
        {Table::Enemies, "enemy,hp\n230,1\n",
         "line 2, column 1 (enemy): \"230\": accepts a whole number from 0 to 229"},
        {Table::Enemies, "enemy,hp\n7,65536\n",
         "line 2, column 2 (enemy 7, hp): HP: enter a whole number from 0 to 65535"},
        {Table::Enemies, "enemy,exp\n7,4294967296\n",
         "line 2, column 2 (enemy 7, exp): Exp: enter a whole number from 0 to 4294967295"},
        {Table::Enemies, "enemy,the\n5,2\n",
         "line 2, column 2 (enemy 5, the): 'The' Flag: tick or clear the box (0 or 1, FALSE or TRUE)"},
        {Table::Enemies, "enemy,the\n6,8\n",
         "line 2, column 2 (enemy 6, the): 'The' Flag: tick or clear the box (0 or 1, FALSE or TRUE, or 7, "
         "the "
         "value it holds now, which the box cannot show)"},
        {Table::Enemies, "enemy,type\n5,3\n",
         "line 2, column 2 (enemy 5, type): Type: choose Normal, Insect or Metal (the type list, 0 to 2"},
        {Table::Enemies, "enemy,type\n5,Insect\n",
         "line 2, column 2 (enemy 5, type): Type: choose Normal, Insect or Metal (the type list"},
        {Table::Enemies, "enemy,item\n5,254\n",
         "line 2, column 2 (enemy 5, item): Item: choose one of the rows of the list (the item list, 0 to "
         "253"},
        {Table::Enemies, "enemy,item_freq\n5,8\n",
         "line 2, column 2 (enemy 5, item_freq): Item Freq: choose one of the rows of the list (the item "
         "frequency list, 0 to 7"},
        {Table::Enemies, "enemy,action_3\n5,319\n",
         "line 2, column 2 (enemy 5, action_3): Action 3: choose one of the rows of the list (the action "
         "list, 0 "
         "to 318"},
        {Table::Enemies, "enemy,argument_1\n5,231\n",
         "line 2, column 2 (enemy 5, argument_1): Argument 1: choose one of the rows of the list (0 for "
         "none, or "
         "a row of the enemy list plus one, 1 to 230)"},
        // The argument's list follows the action the same row gives: 140 takes an item.
        {Table::Enemies, "enemy,argument_1,action_1\n5,254,140\n",
         "line 2, column 2 (enemy 5, argument_1): Argument 1: choose one of the rows of the list (0 for "
         "none, or "
         "a row of the item list plus one, 1 to 253)"},
        {Table::Enemies, "enemy,order\n5,4\n",
         "line 2, column 2 (enemy 5, order): Order: choose one of the rows of the list (the order list, 0 to "
         "3"},
        {Table::Enemies, "enemy,outside_pic\n5,464\n",
         "line 2, column 2 (enemy 5, outside_pic): Outside Pic: choose one of the rows of the list (the "
         "overworld "
         "sprite list, 0 to 463"},
        {Table::Enemies, "enemy,battle_sprite\n5,111\n",
         "line 2, column 2 (enemy 5, battle_sprite): Battle Sprite: choose one of the rows of the list (the "
         "battle "
         "sprite list, 0 to 110"},
        {Table::Enemies, "enemy,death_sound\n5,2\n",
         "line 2, column 2 (enemy 5, death_sound): Death Sound: choose one of the rows of the list (the "
         "death "
         "sound list, 0 to 1"},
        {Table::Enemies, "enemy,music\n5,192\n",
         "line 2, column 2 (enemy 5, music): Music: choose one of the rows of the list (the music list, 0 to "
         "191)"},
        {Table::Enemies, "enemy,start_text\n5,C70A0\n",
         "line 2, column 2 (enemy 5, start_text): Start Text: enter six hexadecimal digits"},
        {Table::Enemies, "enemy,name\n5,Crow\\x4G\n",
         "line 2, column 2 (enemy 5, name): Name: the game text has no character '\\'"},
        {Table::Enemies, "enemy,name,hp\n5,Crow,1\n5,Crow,2\n",
         "line 3, column 1 (enemy): enemy 5 is given twice (first on line 2)"},
        {Table::Stores, "store,slot_1\n65,1\n",
         "line 2, column 1 (store): \"65\": accepts a whole number from 0 to 64"},
        {Table::Stores, "store,slot_8\n1,1\n", "line 1, column 2: unknown column \"slot_8\""},
        {Table::Stores, "store,slot_3\n1,256\n",
         "line 2, column 2 (store 1, slot_3): Slot 3: choose one of the rows of the list (the item list, 0 "
         "to "
         "255)"},
        {Table::Psi, "psi,name\n17,Rockin\n",
         "line 2, column 1 (psi): \"17\": accepts a whole number from 0 to 16"},
        {Table::Psi, "psi,name\n3,Rock\xE2\x80\x99n\n",
         "line 2, column 2 (psi 3, name): Name: the game text has no character '\xE2\x80\x99' (U+2019)"},
        {Table::Psi, "psi,name\n3,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n",
         "line 2, column 2 (psi 3, name): Name: enter at most 25 characters of game text (a stand-in such as "
         "\\x04 is one); this name has 26"},
    };
    const Bytes bytes = image();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        FormatError error;
        const auto patch = import(c.table, Format::Csv, c.file, bytes, error);
        ASSERT_FALSE(patch);
        // Compares the start of the message only, as the end can depend on what the image holds.
        EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << error.message;
    }
}

// Byte 62 was the column "iq" before it became "luck"; "iq" is byte 85 now. A file with "iq"
// and no "luck" is one exported before, and is refused rather than read into byte 85.
TEST(TableIo, EnemyTableFromBeforeTheLuckColumnIsRefused)
{
    const Bytes bytes = image();
    // Start of enemy 7's record; byte 62 from here belongs to "luck" and byte 85 to "iq".
    const std::uint32_t crow = enemyAt(7);
    struct Case {
        const char *name;
        Format format;
        std::string text;
        bool refused;
    };
    // The sign of an old file is "iq" without "luck". With both columns, or with "luck" alone, the
    // file is accepted, so a partial table without "iq" stays usable.
    const Case cases[] = {
        {"old CSV", Format::Csv, "enemy,iq\n7,6\n", true},
        {"old JSON", Format::Json, "[{\"enemy\": 7, \"iq\": 6}]", true},
        {"new CSV", Format::Csv, "enemy,luck,iq\n7,6,9\n", false},
        {"new JSON", Format::Json, "[{\"enemy\": 7, \"luck\": 6, \"iq\": 9}]", false},
        {"luck alone", Format::Csv, "enemy,luck\n7,6\n", false},
    };
    for (const Case &c : cases) {
        FormatError error;
        const auto patch = import(Table::Enemies, c.format, c.text, bytes, error);
        EXPECT_EQ(!patch, c.refused) << c.name << ": " << error.message;
        if (c.refused) {
            // The message has to tell the user how to repair the file, so that part of it is
            // checked and the rest is left free.
            EXPECT_NE(error.message.find("rename its column \"iq\" to \"luck\""), std::string::npos)
                << error.message;
            continue;
        }
        Bytes after = bytes;
        for (const PatchRun &run : patch->runs())
            std::copy(run.bytes.begin(), run.bytes.end(), after.begin() + run.offset);
        EXPECT_EQ(after[crow + 62], 6) << c.name;
        // With "luck" alone, byte 85 must keep its old value; in the other accepted cases it
        // becomes 9.
        EXPECT_EQ(after[crow + 85], std::string(c.name) == "luck alone" ? bytes[crow + 85] : 9) << c.name;
    }
}

TEST(TableIo, ColumnsOfTheOtherTables)
{
    // A label column stands right after the column it explains. Other tests count along this
    // order, for example cells[2] for an enemy's name, so a new column has to be added here and
    // those places looked at again.
    const std::vector<std::string> enemies = {"enemy",
                                              "the",
                                              "name",
                                              "hp",
                                              "pp",
                                              "exp",
                                              "money",
                                              "speed",
                                              "offense",
                                              "defense",
                                              "status",
                                              "level",
                                              "guts",
                                              "luck",
                                              "item",
                                              "item_label",
                                              "item_freq",
                                              "item_freq_label",
                                              "miss_rate",
                                              "type",
                                              "type_label",
                                              "action_1",
                                              "action_1_label",
                                              "action_2",
                                              "action_2_label",
                                              "action_3",
                                              "action_3_label",
                                              "action_4",
                                              "action_4_label",
                                              "argument_1",
                                              "argument_1_label",
                                              "argument_2",
                                              "argument_2_label",
                                              "argument_3",
                                              "argument_3_label",
                                              "argument_4",
                                              "argument_4_label",
                                              "final_action",
                                              "final_action_label",
                                              "order",
                                              "order_label",
                                              "start_text",
                                              "start_text_label",
                                              "death_text",
                                              "death_text_label",
                                              "max_call",
                                              "outside_pic",
                                              "outside_pic_label",
                                              "movement",
                                              "battle_sprite",
                                              "battle_sprite_label",
                                              "palette",
                                              "death_sound",
                                              "death_sound_label",
                                              "music",
                                              "music_label",
                                              "gender",
                                              "run_flag",
                                              "fire_vulnerability",
                                              "freeze_vulnerability",
                                              "flash_vulnerability",
                                              "paralysis_vulnerability",
                                              "hypnosis_brainshock_vulnerability",
                                              "final_action_arg",
                                              "iq",
                                              "boss",
                                              "row",
                                              "mirror_success"};
    EXPECT_EQ(TableIo::columns(Table::Enemies), enemies);
    // A store's own label follows its number, and each of the seven slots has a pair of columns,
    // which gives 2 + 14 = 16.
    std::vector<std::string> stores = {"store", "store_label"};
    for (int slot = 1; slot <= 7; ++slot) {
        stores.push_back("slot_" + std::to_string(slot));
        stores.push_back("slot_" + std::to_string(slot) + "_label");
    }
    EXPECT_EQ(TableIo::columns(Table::Stores), stores);
    EXPECT_EQ(TableIo::columns(Table::Psi), (std::vector<std::string>{"psi", "name"}));
}

// The enemy's check box and its lists: a byte the box cannot show and values no list has a
// row for go out as numbers and come back unchanged; an argument's label follows its action.
TEST(TableIo, EnemyValuesWithoutARowSurvive)
{
    Bytes bytes = image();
    const long lamp = enemyAt(9);
    bytes[static_cast<std::size_t>(lamp + 27)] = 9;    // type: three rows
    // 1000 is 0x3E8, stored low byte first. No action has that number, so the argument below
    // cannot be tied to the items or enemies either.
    bytes[static_cast<std::size_t>(lamp + 70)] = 0xE8; // action 1: 1000
    bytes[static_cast<std::size_t>(lamp + 71)] = 0x03;
    bytes[static_cast<std::size_t>(lamp + 80)] = 200; // argument 1, of the whole action list

    const CsvTable csv = TableIo::exportCsv(Table::Enemies, readerOf(bytes), endOf(bytes));
    // Enemies start at 0, so the number serves as the row index here. For items it would have to
    // be one less.
    const auto cell = [&](int enemy, const char *column) {
        return csv.rows()[static_cast<std::size_t>(enemy)]
            .cells[static_cast<std::size_t>(csv.column(column))];
    };
    EXPECT_EQ(cell(6, "the"), "7");
    EXPECT_EQ(cell(5, "the"), "1");
    EXPECT_EQ(cell(5, "name"), "Spiteful Crow");
    EXPECT_EQ(cell(5, "action_1"), "62");
    EXPECT_EQ(cell(5, "argument_1"), "3");
    // The stored argument is 3, which means row 2, so the label is "002: " and the name of enemy
    // 2. That name is noise and is therefore taken from the same export instead of being written
    // out.
    EXPECT_EQ(cell(5, "argument_1_label"), "002: " + csv.rows()[2].cells[2]);
    EXPECT_EQ(cell(9, "type"), "9");
    EXPECT_EQ(cell(9, "type_label"), "(value 9)");
    EXPECT_EQ(cell(9, "action_1"), "1000");
    EXPECT_EQ(cell(9, "action_1_label"), "(value 1000)");
    EXPECT_EQ(cell(9, "argument_1"), "200");

    FormatError error;
    // Each of them given as exported: nothing changes.
    auto patch =
        import(Table::Enemies, Format::Csv, "enemy,the,type,action_1\n6,7,0,0\n9,1,9,1000\n", bytes, error);
    ASSERT_TRUE(patch) << error.message;
    const Bytes after = applied(bytes, *patch);
    // The unlisted 7, 9 and 1000 are given back as stored and stay. What may change is enemy 6's
    // type and both bytes of its action, set to 0, and enemy 9's flag, set to 1. Where the noise
    // already holds such a value there is no difference, so each offset is tested before it is
    // added.
    std::vector<long> expected;
    for (const long at : {enemyAt(6) + 27, enemyAt(6) + 70, enemyAt(6) + 71, lamp})
        if (bytes[static_cast<std::size_t>(at)] != (at == lamp ? 1 : 0))
            expected.push_back(at);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(differences(bytes, after), expected);
    EXPECT_EQ(after[static_cast<std::size_t>(lamp)], 1);
    EXPECT_EQ(after[static_cast<std::size_t>(enemyAt(6))], 7);
    // A listed row for the box: the 7 goes.
    patch = import(Table::Enemies, Format::Json, "[{\"enemy\": 6, \"the\": 0}]", bytes, error);
    ASSERT_TRUE(patch) << error.message;
    EXPECT_EQ(applied(bytes, *patch)[static_cast<std::size_t>(enemyAt(6))], 0);
}

// The enemy's two texts beside their addresses: read from the script with the fourth
// address byte, and ignored by an import whatever they say.
TEST(TableIo, EnemyTextLabels)
{
    Bytes bytes = image();
    const long crow = enemyAt(5);
    // Bytes 45 to 48 are the start text's address and 49 to 52 the death text's. Both say $C10000,
    // but the last byte is 0 for the first and 2 for the second, so the two labels differ by that
    // byte alone.
    std::copy_n(Bytes{0x00, 0x00, 0xC1, 0x00, 0x00, 0x00, 0xC1, 0x02}.begin(), 8, bytes.begin() + crow + 45);
    // 0x77 is 'G', 10 05 a pause of 5, and 0A 34 12 EF 00 a jump to $EF1234, with the address low
    // byte first. The address $C10000 lies at 0x10200 in the image.
    std::copy_n(Bytes{0x77, 0x10, 0x05, 0x0A, 0x34, 0x12, 0xEF, 0x00}.begin(), 8, bytes.begin() + 0x10200);
    const CsvTable csv = TableIo::exportCsv(Table::Enemies, readerOf(bytes), endOf(bytes));
    const std::vector<std::string> header = TableIo::columns(Table::Enemies);
    const auto cell = [&](const char *column) {
        const auto k = std::find(header.begin(), header.end(), column) - header.begin();
        return csv.rows()[5].cells.at(static_cast<std::size_t>(k));
    };
    EXPECT_EQ(cell("start_text"), "$C10000");
    EXPECT_EQ(cell("start_text_label"), "G[pause 5][jump $EF1234]");
    EXPECT_EQ(cell("death_text"), "$C10000");
    EXPECT_EQ(cell("death_text_label"), "not a text address"); // byte 52 is 2

    for (const Format format : {Format::Csv, Format::Json}) {
        std::string text = TableIo::exportText(Table::Enemies, format, readerOf(bytes), endOf(bytes));
        const std::string label = "G[pause 5][jump $EF1234]";
        // Replaces the first place where the label stands. If the export did not hold it, find()
        // would give npos and replace() would throw, so the test cannot pass without a changed
        // label.
        text.replace(text.find(label), label.size(), "something else");
        FormatError error;
        const auto patch = import(Table::Enemies, format, text, bytes, error);
        ASSERT_TRUE(patch) << error.message;
        EXPECT_TRUE(patch->empty());
    }
}

// A spreadsheet runs a cell that begins with '=', '-', '@' or '+' as a formula. In CSV such a
// name begins with its stand-in instead, which reads back to the same byte; JSON keeps it.
TEST(TableIo, CsvCellsNeverStartAFormula)
{
    Bytes bytes = image();
    putText(bytes, itemAt(12), 25, "=A1*2");
    putText(bytes, enemyAt(5) + 1, 25, "-5 Crow");
    putText(bytes, psiAt(2), 25, "@home");
    // Slot 1 is the store's first byte. The name of item 12 reaches this table as a label, which
    // checks that labels are guarded in the same way as names.
    bytes[static_cast<std::size_t>(storeAt(3))] = 12; // its slot's label is item 12's name
    // The same cell in its two forms, found by row index: item 12 is row 11, while enemy 5, PSI 2
    // and store 3 are the rows of their own number.
    struct Case {
        Table table;
        int row;
        const char *column;
        const char *csv;
        const char *json;
    };
    const Case cases[] = {
        {Table::Items, 11, "name", "\\x6DA1*2", "=A1*2"},
        {Table::Enemies, 5, "name", "\\x5D5 Crow", "-5 Crow"},
        {Table::Psi, 2, "name", "\\x70home", "@home"},
        {Table::Stores, 3, "slot_1_label", "\\x6DA1*2", "=A1*2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.csv);
        const CsvTable csv = TableIo::exportCsv(c.table, readerOf(bytes), endOf(bytes));
        EXPECT_EQ(
            csv.rows()[static_cast<std::size_t>(c.row)].cells[static_cast<std::size_t>(csv.column(c.column))],
            c.csv);
        const JsonValue json = TableIo::exportJson(c.table, readerOf(bytes), endOf(bytes));
        EXPECT_EQ(json.items()[static_cast<std::size_t>(c.row)].find(c.column)->string(), c.json);
        // Byte for byte back, as exported; and the name itself, as typed, stores the same bytes.
        for (const Format format : {Format::Csv, Format::Json}) {
            FormatError error;
            const auto patch =
                import(c.table, format, TableIo::exportText(c.table, format, readerOf(bytes), endOf(bytes)),
                       bytes, error);
            ASSERT_TRUE(patch) << error.message;
            EXPECT_TRUE(patch->empty());
        }
    }
    FormatError error;
    // Item 12 gets the name as a user would type it, item 13 the guarded form. An import has to
    // accept both and store the same bytes.
    const auto typed = import(Table::Items, Format::Csv, "item,name\n12,=A1*2\n13,\\x6DA1*2\n", bytes, error);
    ASSERT_TRUE(typed) << error.message;
    const Bytes after = applied(bytes, *typed);
    // The comparison is with item 12 in the image before the import, where putText() wrote the
    // name, so it does not depend on the import having treated item 12 rightly.
    EXPECT_TRUE(
        std::equal(after.begin() + itemAt(13), after.begin() + itemAt(13) + 25, bytes.begin() + itemAt(12)));
    EXPECT_EQ(after[static_cast<std::size_t>(itemAt(13))], 0x6D);

    // Labels are not game text only: a fixed label with a '+' gets the apostrophe that marks text.
    const struct {
        const char *cell;
        const char *written;
    } cells[] = {{"=A1", "\\x6DA1"}, {"-1", "\\x5D1"}, {"@x", "\\x70x"},   {"+1", "'+1"},
                 {"", ""},           {"a=b", "a=b"},   {"\\x6D", "\\x6D"}, {"$C5000A", "$C5000A"}};
    for (const auto &c : cells) {
        std::string cell = c.cell;
        // Changes the string in place, so a copy of the case's text is made first.
        RecordTable::safeForSpreadsheet(cell);
        EXPECT_EQ(cell, c.written) << c.cell;
    }
}

// A label is for reading: a file whose label cells differ from the export's says which, and
// its other cells are imported as ever.
TEST(TableIo, ChangedLabelsAreNamedNotImported)
{
    const Bytes bytes = image();
    for (const Format format : {Format::Csv, Format::Json}) {
        SCOPED_TRACE(format == Format::Csv ? "CSV" : "JSON");
        const std::string exported = TableIo::exportText(Table::Items, format, readerOf(bytes), endOf(bytes));
        // Edits item 12 in whichever format the loop is at. It takes the text as an argument so
        // that calls can be nested, each working on the result of the one inside it.
        const auto edit = [&](const std::string &text, const char *column, const char *csv,
                              const char *json) {
            return format == Format::Csv ? editCsv(text, 12, column, csv)
                                         : editJson(text, "item", 12, column, json);
        };
        // labels are the columns the notes must name, in table order; changes says whether the
        // patch should hold anything.
        struct Case {
            const char *what;
            std::string file;
            std::vector<std::string> labels;
            bool changes;
        };
        const Case cases[] = {
            {"as exported", exported, {}, false},
            {"a label changed",
             edit(exported, "effect_label", "Heal 1000", "\"Heal 1000\""),
             {"effect_label"},
             false},
            {"two labels and a cost",
             edit(edit(edit(exported, "effect_label", "x", "\"x\""), "help_text_address_label", "y", "\"y\""),
                  "cost", "4660", "4660"),
             {"effect_label", "help_text_address_label"},
             true},
        };
        for (const Case &c : cases) {
            FormatError error;
            TableIo::ImportNotes notes;
            // Uses the longer call, which also takes the end of the image and a place for the
            // notes. The notes are fresh for each case, so nothing is carried over from the one
            // before.
            const auto patch = TableIo::importText(Table::Items, format, c.file, readerOf(bytes),
                                                   endOf(bytes), error, &notes);
            ASSERT_TRUE(patch) << c.what << ": " << error.message;
            // A changed label alone gives an empty patch. With the cost edited as well, the patch
            // has bytes in it, so a note about labels does not hold up the rest of the import.
            EXPECT_EQ(!patch->empty(), c.changes) << c.what;
            EXPECT_EQ(notes.changedLabels, c.labels) << c.what;
        }
    }
    TableIo::ImportNotes notes;
    notes.changedLabels = {"item_label"};
    EXPECT_EQ(notes.text(), "item_label: label columns are for reading and are not imported");
}

// A file of another table is named as such in one line, not refused column by column.
TEST(TableIo, ATableOfAnotherKindIsNamed)
{
    const Bytes bytes = image();
    // The table asked for, and the table the file was really exported from.
    struct Case {
        Table table;
        Format format;
        Table exported;
        const char *message;
    };
    const Case cases[] = {
        {Table::Enemies, Format::Csv, Table::Items,
         "line 1: this is an items table, not an enemies table: import it as items"},
        {Table::Psi, Format::Json, Table::Stores,
         "line 2, column 3: this is a stores table, not a psi table: import it as stores"},
        {Table::Items, Format::Csv, Table::Psi,
         "line 1: this is a psi table, not an items table: import it as psi"},
        {Table::Stores, Format::Json, Table::Enemies,
         "line 2, column 3: this is an enemies table, not a stores table: import it as enemies"},
    };
    for (const Case &c : cases) {
        FormatError error;
        EXPECT_FALSE(import(c.table, c.format,
                            TableIo::exportText(c.exported, c.format, readerOf(bytes), endOf(bytes)), bytes,
                            error));
        // Compared in full, so no list of columns may follow the one sentence.
        EXPECT_EQ(error.message, c.message);
    }
    // Without its own number column, a file whose columns are all another table's is that table.
    const struct {
        Format format;
        const char *file;
        const char *message;
    } unnumbered[] = {
        {Format::Csv, "item,name\n1,A\n",
         "line 1: this is an items table, not an enemies table: import it as items"},
        {Format::Json, "[{\"item\": 1, \"name\": \"A\"}]",
         "line 1, column 2: this is an items table, not an enemies table: import it as items"},
        {Format::Json, "[{\"psi\": 1, \"name\": \"A\"}]",
         "line 1, column 2: this is a psi table, not an enemies table: import it as psi"},
        {Format::Csv, "name,hp\nA,2\n", "line 1: there is no column \"enemy\""},
    };
    for (const auto &u : unnumbered) {
        FormatError error;
        EXPECT_FALSE(import(Table::Enemies, u.format, u.file, bytes, error));
        EXPECT_EQ(error.message.rfind(u.message, 0), 0u) << error.message;
    }
    // A column no table has is still named with the columns there are.
    FormatError error;
    // "wings" belongs to no table, so "psi" is not enough to call this a PSI table. The error
    // falls back to the first unknown column, which is "psi" itself in column 1.
    EXPECT_FALSE(import(Table::Enemies, Format::Csv, "psi,hp,wings\n1,2,3\n", bytes, error));
    EXPECT_EQ(error.message.rfind(
                  "line 1, column 1: unknown column \"psi\"; the enemies table has the columns enemy, ", 0),
              0u)
        << error.message;
}

namespace
{

// The whole file as a string, read in binary so that its bytes arrive unchanged. A file that
// cannot be opened gives an empty string, and so does an empty one; the test below takes either as
// a reason to skip.
std::string realGameFile(const std::string &name)
{
    std::ifstream in(std::string(OXWING_REALGAME) + "/" + name, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : std::string();
}

// An integer member of a record, or 0 when the key is missing or its value is no integer. The
// caller cannot tell such a 0 from a stored one.
std::int64_t member(const JsonValue &object, const char *key)
{
    const JsonValue *value = object.find(key);
    return value ? value->integer().value_or(0) : 0;
}

// A list of numbers as bytes. A missing key gives an empty vector, which put() below writes as
// nothing. An element that is no integer becomes 0 and keeps its place, so the bytes after it do
// not shift.
std::vector<std::uint8_t> bytesOf(const JsonValue &object, const char *key)
{
    std::vector<std::uint8_t> bytes;
    if (const JsonValue *list = object.find(key)) {
        for (const JsonValue &b : list->items())
            bytes.push_back(static_cast<std::uint8_t>(b.integer().value_or(0)));
    }
    return bytes;
}

} // namespace

// The game's own records, laid where the game keeps them in an image of zeros: every table goes
// out and back in byte for byte, in either format, and no CSV cell starts a formula.
TEST(TableIo, TheGamesRecordsGoOutAndBackUnchanged)
{
    const std::string items = realGameFile("realgame-items.json");
    const std::string enemies = realGameFile("realgame-enemy-configuration.json");
    const std::string stores = realGameFile("realgame-stores.json");
    const std::string psi = realGameFile("realgame-psi-names.json");
    // One missing file skips the whole test, since the loops below go through all four tables.
    if (items.empty() || enemies.empty() || stores.empty() || psi.empty())
        GTEST_SKIP()
            << "the game's tables (realgame-items.json and the others) do not lie beside the checkout";
    // Zeros instead of noise: here the point is the game's own values, and places that no record
    // covers should hold nothing of their own.
    Bytes bytes(kImageSize, 0);
    const auto put = [&bytes](std::int64_t at, const std::vector<std::uint8_t> &run) {
        // A fatal assertion leaves only this lambda, not the test. It still returns before the
        // copy, so a run that does not fit is reported and not written.
        ASSERT_LE(static_cast<std::size_t>(at) + run.size(), bytes.size());
        std::copy(run.begin(), run.end(), bytes.begin() + at);
    };
    FormatError error;
    const auto parsed = [&error](const std::string &text) {
        auto value = JsonValue::parse(text, error);
        EXPECT_TRUE(value) << error.message;
        // Text that does not parse records a failure and gives a default value, so the test goes
        // on without that table's records.
        return value.value_or(JsonValue());
    };
    const JsonValue enemyRecords = parsed(enemies), storeRecords = parsed(stores), psiRecords = parsed(psi),
                    itemRecords = parsed(items);
    for (const JsonValue &enemy : enemyRecords.items())
        put(member(enemy, "file_offset"), bytesOf(enemy, "bytes"));
    for (const JsonValue &store : storeRecords.items())
        put(member(store, "file_offset"), bytesOf(store, "items"));
    for (const JsonValue &name : psiRecords.items())
        put(member(name, "file_offset"), bytesOf(name, "name_bytes"));
    // An item's record from its fields, as the item table lays them out.
    for (const JsonValue &item : itemRecords.items()) {
        std::vector<std::uint8_t> record = bytesOf(item, "name_bytes");
        // The name is the start of the record; the rest is filled with zeros up to the item size
        // of 39, and the calls below write their fields into it.
        record.resize(39, 0);
        // Writes a value low byte first: 4660 with width 2 gives 0x34 and then 0x12. Bits above
        // the width are dropped. The offset plus the width must stay within the 39 bytes, as
        // nothing checks it here.
        const auto at = [&record](int offset, std::int64_t value, int width) {
            for (int k = 0; k < width; ++k)
                record[static_cast<std::size_t>(offset + k)] = static_cast<std::uint8_t>(value >> (8 * k));
        };
        at(25, member(item, "type"), 1);
        at(26, member(item, "cost"), 2);
        at(28, member(item, "flags"), 1);
        at(29, member(item, "effect"), 2);
        at(31, member(item, "strength"), 1);
        // "epi" goes to byte 32 and "ep" to byte 33. These are the bytes of the ep_increase and
        // extra_power columns, in that order, and swapping them would not show in the round trip
        // below.
        at(32, member(item, "epi"), 1);
        at(33, member(item, "ep"), 1);
        at(34, member(item, "special"), 1);
        at(35, member(item, "help_text"), 4);
        put(member(item, "file_offset"), record);
    }
    // The names are the game's, as its own table decodes them.
    const CsvTable itemTable = TableIo::exportCsv(Table::Items, readerOf(bytes), endOf(bytes));
    ASSERT_EQ(itemTable.rows().size(), 253u);
    for (const JsonValue &item : itemRecords.items()) {
        const std::int64_t id = member(item, "id");
        // Row id - 1 exists for items 1 to 253 only, as the export leaves item 0 out. Records with
        // another number, or without a name, are passed over.
        if (id >= 1 && id <= 253 && item.find("name")) {
            EXPECT_EQ(itemTable.rows()[static_cast<std::size_t>(id - 1)].cells[1],
                      item.find("name")->string());
        }
    }
    for (const TableCase &t : kTables) {
        for (const Format format : {Format::Csv, Format::Json}) {
            SCOPED_TRACE(TableIo::name(t.table) + (format == Format::Csv ? " as CSV" : " as JSON"));
            const std::string text = TableIo::exportText(t.table, format, readerOf(bytes), endOf(bytes));
            TableIo::ImportNotes notes;
            const auto patch =
                TableIo::importText(t.table, format, text, readerOf(bytes), endOf(bytes), error, &notes);
            ASSERT_TRUE(patch) << error.message;
            EXPECT_TRUE(patch->empty()) << patch->byteCount() << " bytes would change";
            // An export imported into its own image must not be reported as having changed labels,
            // or every plain import would come with a false note.
            EXPECT_TRUE(notes.changedLabels.empty()) << notes.text();
        }
        const CsvTable csv = TableIo::exportCsv(t.table, readerOf(bytes), endOf(bytes));
        for (const CsvTable::Row &row : csv.rows()) {
            for (const std::string &cell : row.cells)
                EXPECT_TRUE(cell.empty() || std::string("=@+").find(cell[0]) == std::string::npos ||
                            (cell[0] == '-' && cell.find_first_not_of("0123456789", 1) == std::string::npos))
                    << cell;
        }
    }
}

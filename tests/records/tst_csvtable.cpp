/*
 * Checks that CsvTable writes a table as CSV text and reads it back without loss, and that it
 * refuses malformed text and says where the fault is. A failed read fills a FormatError, which the
 * helper turns into a test failure and the last test inspects field by field. Rows carry the
 * number of the line they start on, so the tests compare these numbers as well as the cells, and
 * writer and reader must count them alike.
 */
#include "records/tables/CsvTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Cells = std::vector<std::string>;

// A failed read is recorded together with its message, and the test goes on with an empty table.
CsvTable readOrFail(const std::string &bytes)
{
    FormatError error;
    const std::optional<CsvTable> table = CsvTable::read(bytes, error);
    EXPECT_TRUE(table.has_value()) << error.message;
    return table.value_or(CsvTable());
}

// Leaves out the line numbers, so that tables can be compared by their cells alone.
std::vector<Cells> cellsOf(const CsvTable &table)
{
    std::vector<Cells> cells;
    for (const CsvTable::Row &row : table.rows())
        cells.push_back(row.cells);
    return cells;
}

} // namespace

TEST(CsvTable, WritesQuotesOnlyWhereNeededWithCrlf)
{
    CsvTable table({"enemy", "name", "note"});
    ASSERT_TRUE(table.addRow({"0", "Foo, the \"big\"", ""}));
    ASSERT_TRUE(table.addRow({"1", " padded ", "two\nlines"}));
    ASSERT_TRUE(table.addRow({"2", "Caf\xC3\xA9", "tab\tinside"}));
    // Two cells for three columns are refused and nothing is added, as the text and the row count
    // below confirm.
    EXPECT_FALSE(table.addRow({"3", "too few"}));

    // A comma, a double quote, a line end or spaces around the text call for quotes, and inner
    // quotes are doubled. A tab inside the text or a non-ASCII letter needs none.
    EXPECT_EQ(table.write(), "enemy,name,note\r\n"
                             "0,\"Foo, the \"\"big\"\"\",\r\n"
                             "1,\" padded \",\"two\nlines\"\r\n"
                             "2,Caf\xC3\xA9,tab\tinside\r\n");
    // The row after a cell with a line end starts one line further on.
    ASSERT_EQ(table.rows().size(), 3u);
    EXPECT_EQ(table.rows()[0].line, 2);
    EXPECT_EQ(table.rows()[1].line, 3);
    EXPECT_EQ(table.rows()[2].line, 5);
}

TEST(CsvTable, AwkwardCellsSurviveWriteAndRead)
{
    // The first header cell itself begins with the bytes of a byte-order mark. They must come back
    // as part of the cell, although read drops such a mark from the start of a file.
    const Cells header = {"\xEF\xBB\xBFnumber", "text", "more text"};
    const std::vector<Cells> rows = {
        {"1", "", ""},
        {"2", ",", "\""},
        {"3", "\"\"", "\"quoted\""},
        {"4", "a,b,c", "say \"hi\", then go"},
        {"5", "line\r\nbreak", "lf\nonly"},
        {"6", "lone\rcr", "\n"},
        {"7", " lead", "trail\t"},
        {"8",
         "Stra\xC3\x9F"
         "e \xE2\x82\xAC",
         "\xF0\x9F\x98\x80"},
        {"9", "  ", "x"},
    };
    CsvTable written(header);
    for (const Cells &row : rows)
        ASSERT_TRUE(written.addRow(row));

    const CsvTable read = readOrFail(written.write());
    EXPECT_EQ(read.header(), header);
    EXPECT_EQ(cellsOf(read), rows);
    // Line numbers as the reader counts them match the writer's, multi-line cells included.
    EXPECT_EQ(read.rows(), written.rows());
    EXPECT_EQ(read.rows().back().line, 14);
    EXPECT_EQ(read.column("more text"), 2);
    EXPECT_EQ(read.column("missing"), -1);
}

TEST(CsvTable, WhatASpreadsheetSavesBackReadsTheSame)
{
    const Cells header = {"enemy", "name", "hp", "address"};
    const std::vector<Cells> rows = {
        {"0", "Big Foo", "7", "$C5000A"},
        {"1", "A, B", "12", "$C50010"},
        {"2", "", "0", "$000000"},
    };
    // The variants hold the same three rows. A byte-order mark, extra quotes, other line ends and
    // empty lines at the end must neither alter a cell nor shift a line number.
    const std::string variants[] = {
        // as written by the program
        "enemy,name,hp,address\r\n0,Big Foo,7,$C5000A\r\n1,\"A, B\",12,$C50010\r\n2,,0,$000000\r\n",
        // byte-order mark, quotes around every cell, no line end after the last row
        "\xEF\xBB\xBF\"enemy\",\"name\",\"hp\",\"address\"\r\n\"0\",\"Big Foo\",\"7\",\"$C5000A\"\r\n"
        "\"1\",\"A, B\",\"12\",\"$C50010\"\r\n\"2\",\"\",\"0\",\"$000000\"",
        // LF line ends and a trailing empty line
        "enemy,name,hp,address\n0,Big Foo,7,$C5000A\n1,\"A, B\",12,$C50010\n2,,0,$000000\n\n",
        // quotes only where a spreadsheet keeps them, some extra, several empty lines at the end
        "\xEF\xBB\xBF"
        "enemy,\"name\",hp,address\r\n0,\"Big Foo\",7,$C5000A\r\n1,\"A, "
        "B\",\"12\",$C50010\r\n2,\"\",0,$000000\r\n"
        "\r\n\r\n",
        // a lone CR as the line end, as old spreadsheets on some systems save
        "enemy,name,hp,address\r0,Big Foo,7,$C5000A\r1,\"A, B\",12,$C50010\r2,,0,$000000\r",
    };
    for (const std::string &bytes : variants) {
        const CsvTable table = readOrFail(bytes);
        EXPECT_EQ(table.header(), header) << bytes;
        EXPECT_EQ(cellsOf(table), rows) << bytes;
        ASSERT_EQ(table.rows().size(), 3u);
        EXPECT_EQ(table.rows()[2].line, 4) << bytes;
    }
}

TEST(CsvTable, OneColumnTableKeepsEmptyCellsButNotTrailingEmptyLines)
{
    const CsvTable table = readOrFail("name\r\nA\r\n\"\"\r\n\r\nB\r\n\r\n\r\n");
    EXPECT_EQ(cellsOf(table), (std::vector<Cells>{{"A"}, {""}, {""}, {"B"}}));
    EXPECT_EQ(table.rows()[3].line, 5);

    // Written back, an empty last cell is quoted so that it is not taken for an empty line.
    CsvTable written({"name"});
    ASSERT_TRUE(written.addRow({"A"}));
    ASSERT_TRUE(written.addRow({""}));
    EXPECT_EQ(written.write(), "name\r\nA\r\n\"\"\r\n");
    EXPECT_EQ(readOrFail(written.write()).rows(), written.rows());
}

TEST(CsvTable, MalformedFilesAreRefusedNamingTheLine)
{
    // Lines and columns count from 1, and column is 0 when the error is not tied to one cell. The
    // text in says need only occur somewhere in the message.
    struct Case {
        const char *name;
        std::string bytes;
        int line;
        int column;
        const char *says;
    };
    const Case cases[] = {
        {"empty", "", 1, 0, "line 1: the file is empty"},
        {"only a byte-order mark", "\xEF\xBB\xBF", 1, 0, "empty"},
        {"only line ends", "\r\n\r\n", 1, 0, "empty"},
        {"empty header line", "\na,b\n1,2\n", 1, 0, "line 1: the header row is empty"},
        {"unclosed quote", "a,b\r\n1,\"x\r\ny\r\n", 2, 2,
         "line 2, column 2 (b): the quote that opens this cell is never closed"},
        {"unclosed quote in header", "a,\"b\n1,2\n", 1, 2, "line 1, column 2: the quote"},
        {"text after closing quote", "a,b\n1,\"x\"y\n", 2, 2,
         "line 2, column 2 (b): 'y' after the closing quote"},
        {"space after closing quote", "a,b\n\"x\" ,1\n", 2, 1, "line 2, column 1 (a): ' ' after"},
        {"after a quote closed on a later line", "a,b\n\"x\ny\"z,1\n", 3, 1,
         "line 3, column 1 (a): 'z' after"},
        {"quote inside unquoted cell", "a,b\n1,x\"y\"\n", 2, 2,
         "line 2, column 2 (b): a double quote inside a cell"},
        {"space before opening quote", "a,b\n1, \"y\"\n", 2, 2, "line 2, column 2 (b): a double quote"},
        {"too few cells", "a,b\n1,2\n3\n", 3, 0, "line 3: 1 cell found, 2 cells expected as in the header"},
        {"too many cells", "a,b\n1,2,3\n", 2, 0, "line 2: 3 cells found, 2 cells expected"},
        {"wrong count after multi-line cell", "a,b\n\"x\r\ny\",1\r\n1,2,3\r\n", 4, 0,
         "line 4: 3 cells found"},
        {"empty line between rows", "a,b\n1,2\n\n3,4\n", 3, 0,
         "line 3: 1 cell found, 2 cells expected as in the header (an empty line)"},
        {"lone CR counted as a line", "a,b\r1,2\r3\r", 3, 0, "line 3: 1 cell found"},
        {"byte not UTF-8", "a,b\n1,2\nab\xFF,1\n", 3, 0, "line 3, byte 3: not UTF-8 (0xFF)"},
        {"Latin-1 after a byte-order mark",
         "\xEF\xBB\xBF"
         "a,b\r\n1,Caf\xE9\r\n",
         2, 0, "line 2, byte 6: not UTF-8 (0xE9)"},
        {"overlong form", "a\n\xC0\xAF\n", 2, 0, "line 2, byte 1: not UTF-8 (0xC0)"},
        {"encoded surrogate", "a\n\"x\ny\xED\xA0\x80\"\n", 3, 0, "line 3, byte 2: not UTF-8 (0xED)"},
        {"sequence cut off at the end", "a\nx\xE2\x82", 2, 0, "line 2, byte 2: not UTF-8 (0xE2)"},
        {"continuation byte alone", "a\n\x80\n", 2, 0, "byte 1: not UTF-8 (0x80)"},
        {"beyond U+10FFFF", "a\n\xF4\x90\x80\x80\n", 2, 0, "(0xF4)"},
    };
    for (const Case &c : cases) {
        FormatError error;
        EXPECT_FALSE(CsvTable::read(c.bytes, error).has_value()) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.message;
        EXPECT_EQ(error.column, c.column) << c.name << ": " << error.message;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.name << ": " << error.message;
    }
}

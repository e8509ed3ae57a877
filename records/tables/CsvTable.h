#pragma once

#include "records/tables/FormatError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table as CSV (RFC 4180): a header row, then rows with one cell per header cell. Cells
// are UTF-8 text; what they mean is the caller's business.
//
// Written with CRLF after every row, the line end RFC 4180 gives and the one spreadsheets
// write themselves. A cell is quoted only when it must be: when it holds a comma, a double
// quote, CR or LF, or begins or ends with a blank (which some programs trim otherwise),
// or is the only cell of its row and empty; quotes inside are doubled.
//
// Read as a spreadsheet saves it back: a UTF-8 byte-order mark at the start is skipped;
// CRLF, LF and a lone CR all end a line; cells may be quoted or not; empty lines at the
// end are ignored. Everything else that is not well-formed is refused with the line and,
// where there is one, the cell: a quote never closed, anything but a comma or a line end
// after a closing quote, a double quote inside an unquoted cell, a row with more or fewer
// cells than the header, bytes that are not UTF-8, and a file with no header row.
class CsvTable
{
public:
    struct Row {
        int line = 0; // the physical line the row starts on, from 1 (the header is line 1)
        std::vector<std::string> cells;

        bool operator==(const Row &other) const { return line == other.line && cells == other.cells; }
    };

    CsvTable() = default;
    explicit CsvTable(std::vector<std::string> header);

    const std::vector<std::string> &header() const { return m_header; }
    const std::vector<Row> &rows() const { return m_rows; }
    // The index of the header cell that reads exactly name, or -1.
    int column(std::string_view name) const;

    // Adds a row, numbered with the line it will start on when written. A row without one
    // cell per header cell is not added (false).
    bool addRow(std::vector<std::string> cells);

    // The table as CSV bytes (no byte-order mark).
    std::string write() const;
    // The cell as it is written, at the end of out: quoted and its quotes doubled where it
    // needs it.
    static void appendCell(std::string &out, std::string_view cell);
    // A row as it is written, its line end too: for a writer of a table too long to hold as
    // cells first.
    static void appendRow(std::string &out, const std::vector<std::string> &cells);

    // Reads a whole file's bytes; nothing and the reason (see FormatError) when refused.
    static std::optional<CsvTable> read(std::string_view bytes, FormatError &error);
    // Reads them the same way, but hands the header to onHeader and then each row to onRow
    // as it is read, keeping only that row: a long file never lies in memory as cells. False
    // when refused (error says why) or when a callback returned false (it says why itself,
    // in the same error). A header or a row of more than maxColumns cells is refused as soon
    // as it has that many, not once millions of them are read.
    static bool readEach(std::string_view bytes, FormatError &error,
                         const std::function<bool(const std::vector<std::string> &header)> &onHeader,
                         const std::function<bool(const Row &row)> &onRow, std::size_t maxColumns = SIZE_MAX);

private:
    std::vector<std::string> m_header;
    std::vector<Row> m_rows;
    int m_nextLine = 2; // the line the next added row starts on
};

/*
 * Turns CSV bytes into a header and rows, and rows back into CSV bytes. Reading goes through
 * readEach, which drops a byte-order mark, checks the whole input as UTF-8 and lets Reader walk
 * the text once, handing over one reused row at a time; read is readEach with callbacks that
 * collect copies. Reader's methods share one position and one line counter, and malformed text
 * fills the caller's FormatError before false goes back up. Writing goes from write through
 * appendRow to appendCell, which decides on quotes.
 */
#include "records/tables/CsvTable.h"

#include "records/tables/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The physical lines a cell's text adds when written: CRLF, LF and a lone CR each end one.
int lineEndsIn(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CRLF counts once, at its LF: the text a, CR, LF, b, CR gives 2. The CR at the end
        // counts because a cell holding one is written in quotes, so a quote and not an LF follows
        // it.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++count;
    }
    return count;
}

// The physical lines a row takes when written.
int linesOf(const std::vector<std::string> &cells)
{
    int lines = 1;
    for (const std::string &cell : cells)
        lines += lineEndsIn(cell);
    return lines;
}

// Good for one pass: m_pos and m_line only move forward. The text is a view and the error a
// reference, so what they refer to must outlive the reader.
class Reader
{
public:
    Reader(std::string_view text, FormatError &error, std::size_t maxColumns)
        : m_text(text), m_error(error), m_maxColumns(maxColumns)
    {
    }

    // The header, then each row in turn to onRow, one row in memory at a time.
    bool read(std::vector<std::string> &header, const std::function<bool(CsvTable::Row &row)> &onRow)
    {
        // True for an empty text as well, so past this test m_text[0] exists.
        if (onlyLineEndsLeft()) {
            fail(1, 0, "line 1: the file is empty; it needs a header row");
            return false;
        }
        if (isLineEnd(m_text[0])) {
            fail(1, 0, "line 1: the header row is empty; the first line names the columns");
            return false;
        }
        if (!readRow(header))
            return false;
        // Set only once the header is complete: while it is null, readRow applies the header's own
        // limit and place leaves out the column name.
        m_header = &header;
        CsvTable::Row row;
        while (!onlyLineEndsLeft()) {
            // Taken before the row is read, because a line end inside a quoted cell moves m_line
            // on.
            row.line = m_line;
            if (!readRow(row.cells))
                return false;
            if (row.cells.size() != header.size()) {
                std::string message = "line " + std::to_string(row.line) + ": " +
                                      cellCount(row.cells.size()) + " found, " + cellCount(header.size()) +
                                      " expected as in the header";
                // An empty line reads as one empty cell. With a one-column header that matches, so
                // there an empty line before a later row is a row and not an error.
                if (row.cells.size() == 1 && row.cells[0].empty())
                    message += " (an empty line)";
                fail(row.line, 0, std::move(message));
                return false;
            }
            if (!onRow(row))
                return false;
        }
        return true;
    }

private:
    static std::string cellCount(std::size_t count)
    {
        return std::to_string(count) + (count == 1 ? " cell" : " cells");
    }

    void fail(int line, int column, std::string message)
    {
        m_error = FormatError{line, column, std::move(message)};
    }

    // "line 3, column 2 (hp)": the cell as a person finds it, by number and by its header.
    std::string place(int line, std::size_t cell) const
    {
        std::string text = "line " + std::to_string(line) + ", column " + std::to_string(cell + 1);
        if (m_header && cell < m_header->size() && !(*m_header)[cell].empty())
            text += " (" + (*m_header)[cell] + ")";
        return text;
    }

    bool onlyLineEndsLeft() const
    {
        return std::all_of(m_text.begin() + static_cast<std::ptrdiff_t>(m_pos), m_text.end(), isLineEnd);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Steps over the line end at m_pos (CRLF as one) and counts it.
    void skipLineEnd()
    {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    // One row's cells, up to and over the line end that ends it (or the end of the text).
    // Into the cells of the row before, reused: their strings keep their room from row to row.
    bool readRow(std::vector<std::string> &cells)
    {
        const int line = m_line;
        for (std::size_t count = 0;;) {
            if (count == cells.size())
                cells.emplace_back();
            if (!readCell(count, cells[count]))
                return false;
            ++count;
            // Refused as soon as it is too long, not once a row of millions of cells is read.
            if (!m_header && count > m_maxColumns) {
                fail(line, 0,
                     "line " + std::to_string(line) + ": the header has more than " +
                         std::to_string(m_maxColumns) + " cells, far more than a table has columns");
                return false;
            }
            // A row that is too long but within m_maxColumns is read to its end, so that read can
            // give its exact count. With 3 header cells and a limit of 5, a row of 4 is refused
            // there, and a longer one here at its sixth cell.
            if (m_header && count > m_header->size() && count > m_maxColumns) {
                fail(line, 0,
                     "line " + std::to_string(line) + ": more than " + cellCount(m_maxColumns) + " found, " +
                         cellCount(m_header->size()) + " expected as in the header");
                return false;
            }
            // readCell stops at a comma, a line end or the end of the text. A comma just before
            // the line end brings one more round and an empty last cell: "a," is two cells.
            if (atEnd() || isLineEnd(m_text[m_pos])) {
                if (!atEnd())
                    skipLineEnd();
                cells.resize(count);
                return true;
            }
            ++m_pos; // the comma
        }
    }

    bool readCell(std::size_t index, std::string &cell)
    {
        if (!atEnd() && m_text[m_pos] == '"')
            return readQuotedCell(index, cell);
        const std::size_t start = m_pos;
        for (; m_pos < m_text.size(); ++m_pos) {
            const char c = m_text[m_pos];
            if (c == ',' || c == '\r' || c == '\n')
                break;
            if (c == '"') {
                fail(m_line, static_cast<int>(index) + 1,
                     place(m_line, index) +
                         ": a double quote inside a cell that does not begin with one; quote the whole "
                         "cell and double the quotes inside it");
                return false;
            }
        }
        // Blanks around the text are kept. Between two commas the length is 0, and the assignment
        // clears what the row before left in the cell.
        cell.assign(m_text.data() + start, m_pos - start);
        return true;
    }

    bool readQuotedCell(std::size_t index, std::string &cell)
    {
        const int openLine = m_line;
        cell.clear();
        ++m_pos; // the opening quote
        for (;;) {
            if (atEnd()) {
                fail(openLine, static_cast<int>(index) + 1,
                     place(openLine, index) + ": the quote that opens this cell is never closed");
                return false;
            }
            const char c = m_text[m_pos];
            if (c == '"') {
                // A pair of quotes is one quote of text, a single one closes the cell. Of four
                // quotes in a row, the first opens, the middle two add one quote and the last
                // closes.
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                    cell += '"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (isLineEnd(c)) {
                // Kept as written: a cell's own line ends are its text.
                const std::size_t from = m_pos;
                // Taken as a whole line end, so that a CRLF raises m_line once and later rows keep
                // their right numbers.
                skipLineEnd();
                cell.append(m_text.substr(from, m_pos - from));
                continue;
            }
            cell += c;
            ++m_pos;
        }
        // The character after the closing quote is only looked at here; readRow steps over it.
        if (!atEnd() && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos])) {
            fail(m_line, static_cast<int>(index) + 1,
                 place(m_line, index) + ": " + Utf8::describe(m_text, m_pos) +
                     " after the closing quote; a quoted cell ends at its closing quote, which a comma or "
                     "the line end follows (a quote inside the cell is written twice)");
            return false;
        }
        return true;
    }

    std::string_view m_text;
    FormatError &m_error;
    std::size_t m_maxColumns;
    const std::vector<std::string> *m_header = nullptr;
    std::size_t m_pos = 0;
    int m_line = 1;
};

} // namespace

// m_header is declared before m_nextLine, so it is already filled when linesOf reads it. A header
// on one physical line gives 2.
CsvTable::CsvTable(std::vector<std::string> header)
    : m_header(std::move(header)), m_nextLine(1 + linesOf(m_header))
{
}

int CsvTable::column(std::string_view name) const
{
    const auto found = std::find(m_header.begin(), m_header.end(), name);
    return found == m_header.end() ? -1 : static_cast<int>(found - m_header.begin());
}

bool CsvTable::addRow(std::vector<std::string> cells)
{
    if (cells.size() != m_header.size())
        return false;
    const int lines = linesOf(cells);
    m_rows.push_back(Row{m_nextLine, std::move(cells)});
    m_nextLine += lines;
    return true;
}

void CsvTable::appendCell(std::string &out, std::string_view cell)
{
    // A cell that begins with U+FEFF is quoted too: at the start of the file, a reader would
    // skip it as the byte-order mark.
    const bool needsQuotes =
        std::any_of(cell.begin(), cell.end(), [](char c) { return c == ',' || c == '"' || isLineEnd(c); }) ||
        (!cell.empty() && (isBlank(cell.front()) || isBlank(cell.back()))) ||
        cell.substr(0, Utf8::kByteOrderMark.size()) == Utf8::kByteOrderMark;
    if (!needsQuotes) {
        out += cell;
        return;
    }
    out += '"';
    // Each round copies up to and including a quote, adds its double and drops that part from the
    // view: a"b gives a"" first, and the rest, b, follows after the loop.
    for (std::size_t quote = cell.find('"'); quote != std::string_view::npos; quote = cell.find('"')) {
        out.append(cell.substr(0, quote + 1));
        out += '"';
        cell.remove_prefix(quote + 1);
    }
    out += cell;
    out += '"';
}

void CsvTable::appendRow(std::string &out, const std::vector<std::string> &cells)
{
    // A lone empty cell would leave an empty line, which a reader takes for nothing at the
    // end of the file.
    if (cells.size() == 1 && cells[0].empty()) {
        out += "\"\"\r\n";
        return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCell(out, cells[i]);
    }
    out += "\r\n";
}

std::string CsvTable::write() const
{
    std::string out;
    appendRow(out, m_header);
    for (const Row &row : m_rows)
        appendRow(out, row.cells);
    return out;
}

bool CsvTable::readEach(std::string_view bytes, FormatError &error,
                        const std::function<bool(const std::vector<std::string> &header)> &onHeader,
                        const std::function<bool(const Row &row)> &onRow, std::size_t maxColumns)
{
    if (bytes.substr(0, Utf8::kByteOrderMark.size()) == Utf8::kByteOrderMark)
        bytes.remove_prefix(Utf8::kByteOrderMark.size());
    // The whole input is checked first, so a bad byte near the end refuses the file before either
    // callback runs.
    const std::size_t bad = Utf8::firstInvalid(bytes);
    if (bad != std::string_view::npos) {
        // Lines as the reader counts them; the byte is counted from the start of its line.
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < bad; ++i) {
            // i + 1 is at most bad, so it stays inside bytes. A CR right before the bad byte
            // counts, since that byte is not an LF.
            if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) {
                ++line;
                lineStart = i + 1;
            }
        }
        char value[8];
        // Without the cast, a byte above 0x7F would be sign-extended where char is signed and
        // print as more than two digits.
        std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned char>(bytes[bad]));
        error = FormatError{line, 0,
                            "line " + std::to_string(line) + ", byte " + std::to_string(bad - lineStart + 1) +
                                ": not UTF-8 (" + value + "); save the file as UTF-8 text"};
        return false;
    }
    std::vector<std::string> header;
    // onHeader waits until the first row has been read with the right number of cells, so a
    // malformed first row is reported without it being called. With no rows at all, the last
    // operand below calls it once reading has succeeded.
    bool headerTold = false;
    return Reader(bytes, error, maxColumns).read(header, [&](Row &row) {
        if (!headerTold && !onHeader(header))
            return false;
        headerTold = true;
        return onRow(row);
    }) && (headerTold || onHeader(header));
}

std::optional<CsvTable> CsvTable::read(std::string_view bytes, FormatError &error)
{
    std::vector<std::string> header;
    std::vector<Row> rows;
    if (!readEach(
            bytes, error,
            [&header](const std::vector<std::string> &cells) {
                header = cells;
                return true;
            },
            [&rows](const Row &row) {
                // A copy is needed, as the reader fills the same Row again for the next line.
                rows.push_back(row);
                return true;
            }))
        return std::nullopt;
    CsvTable table(std::move(header));
    table.m_rows = std::move(rows);
    if (!table.m_rows.empty())
        table.m_nextLine = table.m_rows.back().line + linesOf(table.m_rows.back().cells);
    return table;
}

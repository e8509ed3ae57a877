/*
 * Appends pretty-printed JSON to the caller's string as each call arrives, building no tree of
 * values. A stack holds one flag per open array or object: its depth gives the indent, its top
 * flag tells whether a comma is due. Writing a name sets m_keyed, and the next value clears it and
 * stays on that line. The order of calls is not checked.
 */
#include "records/tables/JsonWriter.h"

#include <algorithm>
#include <cstdio>

void JsonWriter::newLine(bool comma)
{
    // The comma, the line end and two spaces a level copied at once from a line of them,
    // not added byte by byte: a table writes one such line for every member of every record.
    static const std::string line = ",\n" + std::string(62, ' ');
    constexpr std::size_t kSpaces = 62;
    std::size_t indent = m_filled.size() * 2;
    const std::size_t first = std::min(indent, kSpaces);
    m_out.append(line, comma ? 0 : 1, (comma ? 2 : 1) + first);
    // At 40 levels the indent is 80: 62 spaces went out with the line end, and this loop adds the
    // other 18.
    for (indent -= first; indent > 0;) {
        const std::size_t part = std::min(indent, kSpaces);
        m_out.append(line, 2, part);
        indent -= part;
    }
}

void JsonWriter::nextItem()
{
    if (m_filled.empty())
        return;
    const bool comma = m_filled.back();
    m_filled.back() = true;
    newLine(comma);
}

void JsonWriter::beforeValue()
{
    if (m_keyed)
        m_keyed = false;
    else
        nextItem();
}

void JsonWriter::open(char bracket)
{
    // Comes before the push, so that the enclosing level's flag and indent place the bracket.
    beforeValue();
    m_out += bracket;
    m_filled.push_back(false);
}

void JsonWriter::close(char bracket)
{
    const bool filled = !m_filled.empty() && m_filled.back();
    if (!m_filled.empty())
        m_filled.pop_back();
    // The level is already popped, so the bracket lines up with the line that opened it; an empty
    // one stays closed up as [] or {}.
    if (filled)
        newLine(false);
    m_out += bracket;
}

void JsonWriter::key(std::string_view name)
{
    nextItem();
    appendName(m_out, name);
    m_keyed = true;
}

void JsonWriter::appendName(std::string &out, std::string_view name)
{
    appendString(out, name);
    out += ':';
    out += ' ';
}

std::string JsonWriter::nameText(std::string_view name)
{
    std::string text;
    appendName(text, name);
    return text;
}

std::vector<std::string> JsonWriter::memberLines(const std::vector<std::string> &nameTexts) const
{
    // Taken from the current depth, so the lines suit only objects nested exactly as deep.
    const std::string indent(m_filled.size() * 2, ' ');
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < nameTexts.size(); ++k)
        lines.push_back((k == 0 ? "\n" : ",\n") + indent + nameTexts[k]);
    return lines;
}

void JsonWriter::member(std::string_view line)
{
    // The line brings its own comma and line end, so nextItem() is bypassed; without the flag,
    // close() would leave the bracket on the last member's line.
    if (!m_filled.empty())
        m_filled.back() = true;
    m_out += line;
    m_keyed = true;
}

void JsonWriter::null()
{
    beforeValue();
    m_out += "null";
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    m_out += value ? "true" : "false";
}

void JsonWriter::number(std::string_view text)
{
    beforeValue();
    m_out += text;
}

void JsonWriter::string(std::string_view text)
{
    beforeValue();
    appendString(m_out, text);
}

void JsonWriter::appendString(std::string &out, std::string_view text)
{
    out += '"';
    std::size_t plain = 0; // the start of the characters not yet written, which need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            continue;
        // For a"b the quote is met at i = 1: the a is copied, and plain moves to 2.
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        }
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

/*
 * Reads JSON text into a tree of values, and builds, compares and writes such trees. Text is first
 * checked as UTF-8 and stripped of its byte-order mark, then one parser object walks it once,
 * tracking line and column so that a refusal can name its place. A caller takes either the whole
 * tree or, for a top-level array, one element at a time through a callback, which keeps only the
 * current element in memory. Numbers stay as the text they were written in and are converted on
 * request. Writing goes through JsonWriter.
 */
#include "records/tables/JsonValue.h"

#include <algorithm>

#include "records/tables/JsonWriter.h"

#include "records/tables/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII letters, digits and underscore, compared directly so that the locale plays no part. It
// decides how far a bare word reaches and whether something is stuck to the end of a number.
bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
}

// Gives 0 to 15 for a hex digit of either case, and -1 for another character, which readHex4 takes
// as a malformed escape.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the JSON number at the start of text and, when it is malformed, why.
// RFC 8259: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
std::size_t scanNumber(std::string_view text, const char *&problem)
{
    problem = nullptr;
    // The running length, which is also what is returned. On a problem it stops at the offending
    // character, so parseNumber can advance by it and report that column. For "-12.5e3," it goes
    // 1, 3, 4, 5, 6, 7, and the comma is left for the caller.
    std::size_t i = 0;
    // Moves i over a run of digits and returns how many there were, so 0 means that a required
    // digit is missing.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0') {
        ++i;
        // For "012" this returns 1 with a problem set, which places the error on the 1. A lone
        // "0", or one followed by a point or an exponent, goes on.
        if (i < text.size() && isDigit(text[i])) {
            problem = "a number does not begin with 0 followed by more digits";
            return i;
        }
    } else if (digits() == 0) {
        problem = "a digit must follow the minus sign";
        return i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) {
            problem = "a digit must follow the decimal point";
            return i;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0) {
            problem = "a digit must follow the exponent's E";
            return i;
        }
    }
    return i;
}

// The line and column of text[offset], counted as the parser counts them: CRLF, LF and a
// lone CR end a line, and a column is a character (the bytes before offset are UTF-8).
void locate(std::string_view text, std::size_t offset, int &line, int &column)
{
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The CR of a CRLF pair is passed over here and its LF counts the line, so "a\r\nb" ends
        // one line. Reading text[i + 1] stays in range because i is below offset, and offset lies
        // inside the text.
        if (c == '\n' || (c == '\r' && text[i + 1] != '\n')) {
            ++line;
            column = 1;
        } else if (c != '\r' && (c & 0xC0) != 0x80) {
            ++column;
        }
    }
}

} // namespace

// A recursive descent over the text; the depth is counted so that hostile nesting is
// refused long before the stack could run out.
class JsonParser
{
public:
    // Keeps a view of the text and a reference to the error, so both must outlive the parser. The
    // position is not reset between calls, so one parser serves one reading.
    JsonParser(std::string_view text, FormatError &error) : m_text(text), m_error(error) {}

    // The top value, an array's elements handed to each as they are read.
    bool parseEach(const std::function<bool(const JsonValue &)> &each, bool &isArray, JsonValue &whole,
                   std::size_t maxValues)
    {
        skipWhitespace();
        if (atEnd())
            return fail("the file is empty; it needs a JSON value");
        // Only a top-level array is handed out piece by piece. Another value goes into whole
        // through parse, where the limit on values per element does not apply.
        isArray = peek() == '[';
        if (!isArray)
            return parse(whole);
        advance(); // [
        skipWhitespace();
        if (!atEnd() && peek() == ']') {
            advance();
        } else {
            for (;;) {
                skipWhitespace();
                if (atEnd())
                    return failEnd("an array");
                JsonValue item;
                // The count starts again for each element, so maxValues bounds one element and not
                // the file. The element itself counts as one: [1, 2] as an element makes three
                // values.
                m_values = 0;
                m_maxValues = maxValues;
                // Depth 1, because the enclosing array is already one level, though this loop and
                // not parseArray reads it.
                if (!parseValue(item, 1))
                    return false;
                m_maxValues = SIZE_MAX;
                // The element is handed over before the rest of the text has been parsed, so a
                // caller may have received several elements when a later one is refused. When each
                // returns false, reading stops and m_error is left as it is, so the callback has
                // to record its own reason.
                if (!each(item))
                    return false;
                skipWhitespace();
                if (atEnd())
                    return failEnd("an array");
                if (peek() == ']') {
                    advance();
                    break;
                }
                if (peek() != ',')
                    return fail(Utf8::describe(m_text, m_pos) + " where a comma or ']' was expected");
                // After a comma the loop requires a value, so a trailing comma as in [1,] is
                // refused at the ']'.
                advance();
            }
        }
        skipWhitespace();
        if (!atEnd())
            return fail(Utf8::describe(m_text, m_pos) + " after the end of the JSON value");
        return true;
    }

    bool parse(JsonValue &value)
    {
        skipWhitespace();
        if (atEnd())
            return fail("the file is empty; it needs a JSON value");
        if (!parseValue(value, 0))
            return false;
        skipWhitespace();
        if (!atEnd())
            return fail(Utf8::describe(m_text, m_pos) + " after the end of the JSON value");
        return true;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }

    // Moves over one byte, keeping the line and the column (in characters) of m_pos.
    void advance()
    {
        const unsigned char c = static_cast<unsigned char>(m_text[m_pos++]);
        // The CR already ended the line, so the LF of a CRLF pair must change neither line nor
        // column. Without this, each CRLF would count as two lines.
        if (c == '\n' && m_lastWasCr) {
            m_lastWasCr = false;
            return;
        }
        m_lastWasCr = c == '\r';
        if (c == '\n' || c == '\r') {
            ++m_line;
            // Outside line ends, only the first byte of a UTF-8 character raises the column. A
            // three-byte character therefore moves m_pos by 3 and m_column by 1.
            m_column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++m_column;
        }
    }

    void advance(std::size_t count)
    {
        while (count-- > 0)
            advance();
    }

    // Fills in the error and returns false, so that a parse method can refuse with a single return
    // statement. It takes the place explicitly for errors that belong to an earlier position, such
    // as the opening quote of an unclosed string.
    bool failAt(int line, int column, const std::string &reason)
    {
        m_error = FormatError{line, column,
                              "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                                  reason};
        return false;
    }

    // Reports the current position, so a caller must first have moved to the character it
    // complains about, and not past it.
    bool fail(const std::string &reason) { return failAt(m_line, m_column, reason); }

    bool failEnd(const char *inside) { return fail(std::string("the file ends inside ") + inside); }

    void skipWhitespace()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            advance();
        }
    }

    // Reads one value of any type. The caller must have skipped whitespace and checked atEnd,
    // since peek reads without a bounds check. depth is the number of arrays and objects already
    // open around this value.
    bool parseValue(JsonValue &value, int depth)
    {
        // The place is taken before anything is consumed, so the value remembers where its first
        // character stands.
        value.m_line = m_line;
        value.m_column = m_column;
        if (++m_values > m_maxValues)
            return fail("an element of the array holds more than " + std::to_string(m_maxValues) +
                        " values, far more than a record has");
        const char c = peek();
        if (c == '{' || c == '[') {
            // The outermost container arrives with depth 0, so exactly kMaxDepth nested containers
            // are accepted and the next one is refused. Scalars are not checked, as they do not
            // recurse.
            if (depth >= JsonValue::kMaxDepth)
                return fail("arrays and objects nested deeper than " + std::to_string(JsonValue::kMaxDepth) +
                            " levels");
            return c == '{' ? parseObject(value, depth + 1) : parseArray(value, depth + 1);
        }
        if (c == '"') {
            value.m_type = JsonValue::Type::String;
            return parseString(value.m_text);
        }
        if (c == '-' || isDigit(c))
            return parseNumber(value);
        if (isWordCharacter(c))
            return parseWord(value);
        return fail(Utf8::describe(m_text, m_pos) + " where a value was expected");
    }

    bool parseWord(JsonValue &value)
    {
        // The whole word is collected before it is compared, so "nullx" is not taken as null
        // followed by an x, and the message can quote all of it. m_pos stays at the word's start
        // until the word is accepted.
        std::size_t end = m_pos;
        while (end < m_text.size() && isWordCharacter(m_text[end]))
            ++end;
        const std::string_view word = m_text.substr(m_pos, end - m_pos);
        if (word == "null") {
            value.m_type = JsonValue::Type::Null;
        } else if (word == "true" || word == "false") {
            value.m_type = JsonValue::Type::Bool;
            value.m_bool = word == "true";
        } else {
            return fail("unknown word '" + std::string(word) +
                        "' where a value was expected (true, false and null are written in lower case, "
                        "strings in double quotes)");
        }
        advance(word.size());
        return true;
    }

    bool parseNumber(JsonValue &value)
    {
        const char *problem = nullptr;
        const std::size_t length = scanNumber(m_text.substr(m_pos), problem);
        if (problem) {
            advance(length);
            return fail(problem);
        }
        // Catches text stuck to a number. "0x10" scans as the number 0, and the refusal then
        // points at the x.
        if (m_pos + length < m_text.size() && isWordCharacter(m_text[m_pos + length])) {
            advance(length);
            return fail(Utf8::describe(m_text, m_pos) + " inside a number");
        }
        value.m_type = JsonValue::Type::Number;
        // The literal is kept unconverted, so long integers and decimals lose no digits and are
        // written back as they were read.
        value.m_text.assign(m_text.substr(m_pos, length));
        advance(length);
        return true;
    }

    // Four hex digits after "\u" at m_pos (which points at the backslash); -1 if not.
    int readHex4(std::size_t at) const
    {
        // The subtraction is unsigned, so at must not lie past the end of the text. parseEscape
        // meets this: it asks for m_pos + 6 only after the first escape has proved that six bytes
        // are there.
        if (m_text.size() - at < 6 || m_text[at] != '\\' || m_text[at + 1] != 'u')
            return -1;
        int code = 0;
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            const int digit = hexValue(m_text[i]);
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    // Appends the decoded text to out, which callers pass in empty. m_pos must be at the opening
    // quote, and on success it ends just past the closing one.
    bool parseString(std::string &out)
    {
        // An unclosed string is noticed only at the end of its line, so the opening place is kept
        // for the message.
        const int openLine = m_line, openColumn = m_column;
        advance(); // the opening quote
        for (;;) {
            if (atEnd() || peek() == '\n' || peek() == '\r')
                return failAt(openLine, openColumn,
                              "the string that begins here is not closed on its line (a line break inside a "
                              "string is written \\n)");
            const char c = peek();
            if (c == '"') {
                advance();
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                char shown[8];
                std::snprintf(shown, sizeof shown, "\\u%04X", static_cast<unsigned>(c));
                return fail(Utf8::describe(m_text, m_pos) +
                            " inside a string; a control character is written " + shown);
            }
            if (c != '\\') {
                const std::size_t from = m_pos;
                // Copies a whole character at once. The text was checked as UTF-8 before parsing,
                // so the sequence is complete and no quote or backslash can be part of it.
                const std::size_t length = Utf8::sequenceLength(m_text, m_pos);
                advance(length);
                out.append(m_text.substr(from, length));
                continue;
            }
            if (!parseEscape(out))
                return false;
        }
    }

    bool parseEscape(std::string &out)
    {
        // m_pos stays on the backslash until the escape is accepted, so the refusals below point
        // at the start of the escape.
        if (m_pos + 1 >= m_text.size())
            return failEnd("a string");
        const char kind = m_text[m_pos + 1];
        // The two strings are parallel: the letter found at an index in simple stands for the
        // character at the same index in meaning. For \n the index is 5, which gives a line feed.
        // Any change must keep them aligned.
        static constexpr std::string_view simple = "\"\\/bfnrt";
        static constexpr std::string_view meaning = "\"\\/\b\f\n\r\t";
        const std::size_t simpleIndex = simple.find(kind);
        if (simpleIndex != std::string_view::npos) {
            out += meaning[simpleIndex];
            advance(2);
            return true;
        }
        if (kind != 'u') {
            // Only a printable ASCII character is quoted directly. Anything else may be a control
            // character or the first byte of a longer sequence, which would leave broken UTF-8 in
            // the message.
            const std::string escape = kind > ' ' && kind < 0x7F
                                           ? "'\\" + std::string(1, kind) + "'"
                                           : "'\\' followed by " + Utf8::describe(m_text, m_pos + 1);
            return fail(
                "unknown escape " + escape +
                " in a string (JSON has \\\" \\\\ \\/ \\b \\f \\n \\r \\t and \\u with four hex digits)");
        }
        const int code = readHex4(m_pos);
        if (code < 0)
            return fail("\\u must be followed by four hex digits");
        // Surrogates are not characters by themselves. A second half met here has no first half
        // before it, because a proper pair is consumed whole further down.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return fail(hex4(code) +
                        " is the second half of a surrogate pair without the first half before it");
        if (code < 0xD800 || code > 0xDBFF) {
            Utf8::append(out, static_cast<char32_t>(code));
            advance(6);
            return true;
        }
        const int low = readHex4(m_pos + 6);
        if (low < 0xDC00 || low > 0xDFFF)
            return fail(hex4(code) +
                        " is the first half of a surrogate pair; a \\u escape from \\uDC00 to \\uDFFF must "
                        "follow it");
        Utf8::append(out, 0x10000 + ((static_cast<char32_t>(code) - 0xD800) << 10) +
                              (static_cast<char32_t>(low) - 0xDC00));
        advance(12);
        return true;
    }

    static std::string hex4(int code)
    {
        char text[8];
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(code));
        return text;
    }

    // depth already counts this array, so its elements are parsed with it unchanged. On failure
    // the items read so far stay in value, and the false result tells the caller to drop them.
    bool parseArray(JsonValue &value, int depth)
    {
        value.m_type = JsonValue::Type::Array;
        advance(); // [
        skipWhitespace();
        if (!atEnd() && peek() == ']') {
            advance();
            return true;
        }
        for (;;) {
            skipWhitespace();
            if (atEnd())
                return failEnd("an array");
            JsonValue item;
            if (!parseValue(item, depth))
                return false;
            value.m_items.push_back(std::move(item));
            skipWhitespace();
            if (atEnd())
                return failEnd("an array");
            if (peek() == ']') {
                advance();
                return true;
            }
            if (peek() != ',')
                return fail(Utf8::describe(m_text, m_pos) + " where a comma or ']' was expected");
            advance();
        }
    }

    bool parseObject(JsonValue &value, int depth)
    {
        value.m_type = JsonValue::Type::Object;
        advance(); // {
        skipWhitespace();
        if (!atEnd() && peek() == '}') {
            advance();
            return true;
        }
        // Holds the names seen in this object only, so a nested object may reuse them. The set
        // spares a scan of all earlier members for each new one.
        std::unordered_set<std::string> keys;
        for (;;) {
            skipWhitespace();
            if (atEnd())
                return failEnd("an object");
            if (peek() != '"')
                return fail(Utf8::describe(m_text, m_pos) +
                            " where a member's name in double quotes was expected");
            // Saved before parseString moves on, so that a repeated name is reported at its own
            // opening quote.
            const int keyLine = m_line, keyColumn = m_column;
            JsonValue::Member member;
            if (!parseString(member.key))
                return false;
            if (!keys.insert(member.key).second)
                return failAt(keyLine, keyColumn,
                              "the member " + JsonValue::writeShort(member.key) +
                                  " is given twice in one object");
            skipWhitespace();
            if (atEnd())
                return failEnd("an object");
            if (peek() != ':')
                return fail(Utf8::describe(m_text, m_pos) +
                            " where a colon after the member's name was expected");
            advance();
            skipWhitespace();
            if (atEnd())
                return failEnd("an object");
            if (!parseValue(member.value, depth))
                return false;
            value.m_members.push_back(std::move(member));
            skipWhitespace();
            if (atEnd())
                return failEnd("an object");
            if (peek() == '}') {
                advance();
                return true;
            }
            if (peek() != ',')
                return fail(Utf8::describe(m_text, m_pos) + " where a comma or '}' was expected");
            advance();
        }
    }

    std::string_view m_text;
    FormatError &m_error;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    bool m_lastWasCr = false;
    // The values read in the element parseEach is reading, and how many it may hold.
    std::size_t m_values = 0;
    // No limit unless parseEach sets one for the element being read.
    std::size_t m_maxValues = SIZE_MAX;
};

const std::string &JsonValue::empty()
{
    // One string that lives as long as the program, so the returned reference does not dangle.
    static const std::string nothing;
    return nothing;
}

bool JsonValue::isNumberText(std::string_view text)
{
    // Digits alone, without a leading zero, are a number: what a table's number cells are.
    if (!text.empty() && text.size() <= 20 && (text[0] != '0' || text.size() == 1) &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    const char *problem = nullptr;
    // The scan must also reach the end of the text: "12 " scans 2 of its 3 characters and is no
    // number. Longer digit runs and texts such as "007" come here too, and the latter fails on its
    // leading zero.
    return !text.empty() && scanNumber(text, problem) == text.size() && !problem;
}

std::optional<JsonValue> JsonValue::fromNumberText(std::string_view text)
{
    // The check keeps the rule that a number value holds valid JSON number text, which writeTo
    // puts out as it stands.
    if (!isNumberText(text))
        return std::nullopt;
    JsonValue value(Type::Number);
    value.m_text.assign(text);
    return value;
}

// The names carry their article because they are worded to fit into a sentence.
const char *JsonValue::typeName(Type type)
{
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "true or false";
    case Type::Number:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "";
}

double JsonValue::number() const
{
    if (m_type != Type::Number)
        return 0;
    double result = 0;
    // from_chars, not strtod: the program runs under the user's locale, whose decimal
    // separator may be a comma.
    const auto [end, status] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), result);
    (void)end;
    if (status == std::errc::result_out_of_range) {
        // Too small rounds to zero, too large to infinity, as a reader of JSON expects.
        const std::size_t e = m_text.find_first_of("eE");
        const bool tiny = e != std::string::npos && m_text[e + 1] == '-';
        const bool negative = m_text[0] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return result;
}

std::optional<std::int64_t> JsonValue::integer() const
{
    // Judged by spelling and not by value: 1e3 and 5.0 are whole numbers but give nothing here.
    if (m_type != Type::Number || m_text.find_first_of(".eE") != std::string::npos)
        return std::nullopt;
    std::int64_t result = 0;
    const auto [end, status] = std::from_chars(m_text.data(), m_text.data() + m_text.size(), result);
    // An integer beyond 64 bits is refused rather than clamped: 9223372036854775808, one above the
    // largest, gives nothing.
    if (status != std::errc() || end != m_text.data() + m_text.size())
        return std::nullopt;
    return result;
}

// A null value turns into an array on the first append. On any other type that is not an array the
// call does nothing, and the caller is not told.
void JsonValue::append(JsonValue value)
{
    if (m_type == Type::Null)
        m_type = Type::Array;
    if (m_type == Type::Array)
        m_items.push_back(std::move(value));
}

// Returns a pointer into this value, or null when the key is absent. Do not keep it across a
// change to the members, which may move or replace them.
const JsonValue *JsonValue::find(std::string_view key) const
{
    for (const Member &member : m_members) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

void JsonValue::set(std::string_view key, JsonValue value)
{
    if (m_type == Type::Null)
        m_type = Type::Object;
    if (m_type != Type::Object)
        return;
    // An existing member is replaced where it stands, so the written order stays and no name
    // appears twice. A new one goes to the end.
    for (Member &member : m_members) {
        if (member.key == key) {
            member.value = std::move(value);
            return;
        }
    }
    m_members.push_back(Member{std::string(key), std::move(value)});
}

bool JsonValue::operator==(const JsonValue &other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Null:
        return true;
    case Type::Bool:
        return m_bool == other.m_bool;
    case Type::Number:
    case Type::String:
        // Numbers compare as text, so 1 and 1.0 are different values here.
        return m_text == other.m_text;
    case Type::Array:
        return m_items == other.m_items;
    case Type::Object:
        return m_members == other.m_members;
    }
    return false;
}

std::string JsonValue::writeShort(std::string_view text)
{
    std::size_t characters = 0;
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are skipped, so characters are counted and the cut falls on the start
        // of one, never inside a sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // The cut is set only when a character beyond the limit turns up, so a text of exactly
        // kShownCharacters is written whole. The loop then runs on, because the message gives the
        // full count.
        if (characters == kShownCharacters && cut == std::string_view::npos)
            cut = i;
        ++characters;
    }
    if (cut == std::string_view::npos)
        return writeString(text);
    return writeString(text.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(characters) + " characters)";
}

std::string JsonValue::writeString(std::string_view text)
{
    std::string out;
    // Room for the text and its two quotes; escapes may still make it grow.
    out.reserve(text.size() + 2);
    JsonWriter::appendString(out, text);
    return out;
}

// Recurses through arrays and objects, with every begin call matched by its end call and each
// member's key written just before its value.
void JsonValue::writeTo(JsonWriter &out) const
{
    switch (m_type) {
    case Type::Null:
        out.null();
        break;
    case Type::Bool:
        out.boolean(m_bool);
        break;
    case Type::Number:
        out.number(m_text);
        break;
    case Type::String:
        out.string(m_text);
        break;
    case Type::Array:
        out.beginArray();
        for (const JsonValue &item : m_items)
            item.writeTo(out);
        out.endArray();
        break;
    case Type::Object:
        out.beginObject();
        for (const Member &member : m_members) {
            out.key(member.key);
            member.value.writeTo(out);
        }
        out.endObject();
        break;
    }
}

std::string JsonValue::write() const
{
    std::string text;
    JsonWriter out(text);
    writeTo(out);
    // Called once, after the whole tree has been written and before the text is returned.
    out.finish();
    return text;
}

namespace
{

// The bytes without a byte-order mark, when they are UTF-8; otherwise false with the place.
bool checkedText(std::string_view &bytes, FormatError &error)
{
    // Shortens the caller's own view, so the parser starts after the mark and columns are counted
    // without it.
    if (bytes.substr(0, Utf8::kByteOrderMark.size()) == Utf8::kByteOrderMark)
        bytes.remove_prefix(Utf8::kByteOrderMark.size());
    // Checked first, so that every later step may take the text as well-formed UTF-8.
    const std::size_t bad = Utf8::firstInvalid(bytes);
    if (bad != std::string_view::npos) {
        int line = 1, column = 1;
        locate(bytes, bad, line, column);
        error =
            FormatError{line, column,
                        "line " + std::to_string(line) + ", column " + std::to_string(column) +
                            ": not UTF-8 (" + Utf8::describe(bytes, bad) + "); save the file as UTF-8 text"};
        return false;
    }
    return true;
}

} // namespace

bool JsonValue::parseEach(std::string_view bytes, FormatError &error,
                          const std::function<bool(const JsonValue &element)> &each, bool &isArray,
                          JsonValue &notArray, std::size_t maxValues)
{
    // Set first, so the caller has a definite answer even when the text is refused before its
    // first character is looked at.
    isArray = false;
    // The order matters: checkedText may move the start of bytes, and the parser is built only
    // afterwards, from the adjusted view and only if the check passed.
    return checkedText(bytes, error) &&
           JsonParser(bytes, error).parseEach(each, isArray, notArray, maxValues);
}

std::optional<JsonValue> JsonValue::parse(std::string_view bytes, FormatError &error)
{
    if (!checkedText(bytes, error))
        return std::nullopt;
    JsonValue value;
    // A value that was only partly read is dropped, so the caller gets either the complete tree or
    // nothing and the reason in error.
    if (!JsonParser(bytes, error).parse(value))
        return std::nullopt;
    return value;
}

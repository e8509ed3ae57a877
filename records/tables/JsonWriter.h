#pragma once

#include <string>
#include <string_view>
#include <vector>

// JSON written as it goes, value by value, pretty-printed as JsonValue::write() writes a
// value: two spaces per level, one member or element a line, "key": value, [] and {} when
// empty. An exporter writes a whole table this way without building its values first, and
// JsonValue writes itself through it, so there is one way JSON is laid out.
//
// The caller keeps the structure sound: a key before each member's value, a value after
// each key, every array and object ended.
class JsonWriter
{
public:
    explicit JsonWriter(std::string &out) : m_out(out) {}

    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    // The name of an object's member; its value comes next.
    void key(std::string_view name);
    // A member's name made into its text once (in quotes, then the colon and a space): a
    // table's records all name the same members, so each name is escaped once, not once a
    // record (see memberLines()).
    static std::string nameText(std::string_view name);
    // For objects that name the same members in the same order, one after another (the
    // records of a table): each member's whole start, its comma after the first, its line,
    // its indent and its name (from nameText()), made once for the object just begun, so
    // that member() writes it at once. Every member of each such object goes through
    // member(), in order, the first right after beginObject().
    std::vector<std::string> memberLines(const std::vector<std::string> &nameTexts) const;
    void member(std::string_view line);

    void null();
    void boolean(bool value);
    // text is a JSON number (JsonValue::isNumberText), written as it is.
    void number(std::string_view text);
    void string(std::string_view text);
    // The newline after the top value, which ends the file.
    void finish() { m_out += '\n'; }

    // A string's JSON text with its quotes: the quote, the backslash and the control
    // characters escaped (\b \f \n \r \t by name, the rest as \u00XX), everything else,
    // beyond ASCII too, as its UTF-8.
    static void appendString(std::string &out, std::string_view text);

private:
    static void appendName(std::string &out, std::string_view name);
    // The comma and the line a value or a member of the open array or object starts with.
    void nextItem();
    // After a comma when comma.
    void newLine(bool comma);
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string &m_out;
    std::vector<char> m_filled; // each open array or object: it has an element or a member
    bool m_keyed = false;       // a member's name is written, its value not yet
};

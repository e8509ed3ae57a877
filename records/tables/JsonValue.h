#pragma once

#include "records/tables/FormatError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class JsonWriter;

// A JSON value (RFC 8259): null, true or false, a number, a string, an array, or an object
// whose members keep the order they were read or added in.
//
// A number keeps the text it was written with, so a caller can tell 12 from 12.0 or 1.2e1
// and take a whole number exactly however large (integer()); numbers are written back as
// that text. Strings are UTF-8.
//
// Read strictly: a UTF-8 byte-order mark at the start is skipped, and everything RFC 8259
// does not allow is refused with its line and column (see FormatError): an unexpected
// character, a string not closed on its line, a raw control character or an unknown escape
// in a string, a \u escape without four hex digits or with half a surrogate pair, a
// malformed number, an object naming a member twice, text after the value, bytes that are
// not UTF-8, and arrays and objects nested deeper than kMaxDepth (refused rather than
// read by a recursion that could run out of stack).
//
// Written pretty-printed, through JsonWriter: two spaces per level, one member or element a
// line, "key": value, a newline at the end. Strings escape the quote, the backslash and the
// control characters (\b \f \n \r \t by name, the rest as \u00XX); everything else,
// beyond ASCII too, is written as its UTF-8.
class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    struct Member;

    static constexpr int kMaxDepth = 64;

    // The constructors are defined below Member: a vector of members needs it whole.
    JsonValue();
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    // Any whole number type but bool (which the constructor above takes).
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                               int> = 0>
    JsonValue(T value);
    JsonValue(const char *text);
    JsonValue(std::string text);
    JsonValue(std::string_view text);
    JsonValue(const JsonValue &other);
    JsonValue(JsonValue &&other) noexcept;
    JsonValue &operator=(const JsonValue &other);
    JsonValue &operator=(JsonValue &&other) noexcept;
    ~JsonValue();
    // Any other pointer would otherwise become true.
    JsonValue(const void *) = delete;

    static JsonValue array();
    static JsonValue object();
    // A number from its JSON text; nothing when text is not a JSON number.
    static std::optional<JsonValue> fromNumberText(std::string_view text);
    // Whether text is a JSON number as it stands.
    static bool isNumberText(std::string_view text);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }
    // "null", "true or false", "a number", "a string", "an array", "an object", for messages.
    static const char *typeName(Type type);

    // Each of these is meant for its own type; on another type it gives false, 0 or "".
    bool boolean() const { return m_type == Type::Bool && m_bool; }
    // The number's text as written ("12", "-0.5", "1E3").
    const std::string &numberText() const { return m_type == Type::Number ? m_text : empty(); }
    // The nearest double (infinite when beyond the range of double).
    double number() const;
    // The number exactly, when its text is a whole number without fraction or exponent
    // ("12", "-3"; not "12.0" or "1e3") and it fits in 64 bits.
    std::optional<std::int64_t> integer() const;
    const std::string &string() const { return m_type == Type::String ? m_text : empty(); }

    // An array's elements, an object's members; empty for other types.
    const std::vector<JsonValue> &items() const { return m_items; }
    const std::vector<Member> &members() const { return m_members; }
    // Appends to an array (a null value becomes an empty array first; other types are left
    // as they are).
    void append(JsonValue value);
    // The value of an object's member, or nullptr.
    const JsonValue *find(std::string_view key) const;
    // Sets an object's member: in its place when it has one, else at the end (a null value
    // becomes an empty object first; other types are left as they are).
    void set(std::string_view key, JsonValue value);

    // Where a value read by parse() begins, from 1; 0 for a value built in code.
    int line() const { return m_line; }
    int column() const { return m_column; }

    // Same type and content; numbers compare by their text, positions are not compared.
    bool operator==(const JsonValue &other) const;
    bool operator!=(const JsonValue &other) const { return !(*this == other); }

    std::string write() const;
    // A string's JSON text with its quotes.
    static std::string writeString(std::string_view text);
    // The same for a message: at most kShownCharacters characters of it, then "…" and its
    // length, so that a refusal of a huge cell stays a line a person can read (and a
    // message box can lay out).
    static constexpr std::size_t kShownCharacters = 40;
    static std::string writeShort(std::string_view text);

    // Reads a whole file's bytes; nothing and the reason (see FormatError) when refused.
    static std::optional<JsonValue> parse(std::string_view bytes, FormatError &error);
    // Reads a file the same way, but an array at the top one element at a time: each goes
    // to each as soon as it is read, and is dropped once each returns, so that a long array
    // never lies in memory whole. A top value that is not an array is given whole in
    // notArray (and isArray false). False when refused (error says why) or when each
    // returned false (it says why itself, in the same error). An element of more than
    // maxValues values (counting every value inside it) is refused as it is read, so that
    // no one element can grow far beyond its share of the file either.
    static bool parseEach(std::string_view bytes, FormatError &error,
                          const std::function<bool(const JsonValue &element)> &each, bool &isArray,
                          JsonValue &notArray, std::size_t maxValues = SIZE_MAX);

private:
    friend class JsonParser;
    explicit JsonValue(Type type);
    static const std::string &empty();
    void writeTo(JsonWriter &out) const;

    Type m_type = Type::Null;
    bool m_bool = false;
    std::string m_text; // a string's text or a number's
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
    int m_line = 0;
    int m_column = 0;
};

struct JsonValue::Member {
    std::string key;
    JsonValue value;

    bool operator==(const Member &other) const { return key == other.key && value == other.value; }
};

inline JsonValue::JsonValue() = default;
inline JsonValue::JsonValue(std::nullptr_t) {}
inline JsonValue::JsonValue(bool value) : m_type(Type::Bool), m_bool(value) {}
template <typename T, std::enable_if_t<
                          std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>, int>>
JsonValue::JsonValue(T value) : m_type(Type::Number), m_text(std::to_string(value))
{
}
inline JsonValue::JsonValue(const char *text) : m_type(Type::String), m_text(text) {}
inline JsonValue::JsonValue(std::string text) : m_type(Type::String), m_text(std::move(text)) {}
inline JsonValue::JsonValue(std::string_view text) : m_type(Type::String), m_text(text) {}
inline JsonValue::JsonValue(Type type) : m_type(type) {}
inline JsonValue::JsonValue(const JsonValue &other) = default;
inline JsonValue::JsonValue(JsonValue &&other) noexcept = default;
inline JsonValue &JsonValue::operator=(const JsonValue &other) = default;
inline JsonValue &JsonValue::operator=(JsonValue &&other) noexcept = default;
inline JsonValue::~JsonValue() = default;
inline JsonValue JsonValue::array()
{
    return JsonValue(Type::Array);
}
inline JsonValue JsonValue::object()
{
    return JsonValue(Type::Object);
}

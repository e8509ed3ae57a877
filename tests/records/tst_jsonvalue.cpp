/*
 * Exercises JsonValue from both ends: values built in code are written out, and texts are parsed
 * back. One document exists twice, as the literal kEnemyTable and as the tree from enemyTable(),
 * so writer and parser are each measured against something the other did not produce. Valid texts
 * go through parseOrFail, while the refusal tests call JsonValue::parse directly and look at the
 * line, column and message left in FormatError. The remaining tests pin down number text, string
 * escapes, member order and the nesting limit.
 */
#include "records/tables/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// A failed parse is recorded with EXPECT, which does not stop the test, so the caller goes on with
// a default JsonValue. Callers that index into the result should therefore assert its type or size
// first.
JsonValue parseOrFail(const std::string &bytes)
{
    FormatError error;
    std::optional<JsonValue> value = JsonValue::parse(bytes, error);
    EXPECT_TRUE(value.has_value()) << error.message;
    return value.value_or(JsonValue());
}

// Written by hand: two-space indent, one element a line, UTF-8 kept, control characters
// escaped.
const std::string kEnemyTable = "[\n"
                                "  {\n"
                                "    \"enemy\": 0,\n"
                                "    \"name\": \"Caf\xC3\xA9 \\\"big\\\" \\\\ /\",\n"
                                "    \"note\": \"a\\nb\\tc\\r\\u0001\\u001F\\b\\f\",\n"
                                "    \"flags\": [\n"
                                "      true,\n"
                                "      false,\n"
                                "      null\n"
                                "    ],\n"
                                "    \"none\": {},\n"
                                "    \"nothing\": []\n"
                                "  },\n"
                                "  12345678901\n"
                                "]\n";

// Must match kEnemyTable member for member, in the same order, because members are written in the
// order they were first set. A change to one of the two needs the same change to the other.
JsonValue enemyTable()
{
    JsonValue enemy = JsonValue::object();
    enemy.set("enemy", 0);
    enemy.set("name", "Caf\xC3\xA9 \"big\" \\ /");
    enemy.set("note", "a\nb\tc\r\x01\x1F\b\f");
    JsonValue flags = JsonValue::array();
    flags.append(true);
    flags.append(false);
    flags.append(nullptr);
    enemy.set("flags", flags);
    enemy.set("none", JsonValue::object());
    enemy.set("nothing", JsonValue::array());
    JsonValue table = JsonValue::array();
    table.append(enemy);
    // Needs 64 bits: 12345678901 is above the 32-bit maximum of 2147483647.
    table.append(std::int64_t{12345678901});
    return table;
}

} // namespace

TEST(JsonValue, WritesPrettyPrintedAsExpected)
{
    EXPECT_EQ(enemyTable().write(), kEnemyTable);
}

TEST(JsonValue, ReadsWhatItWrites)
{
    const JsonValue read = parseOrFail(kEnemyTable);
    // The parsed values carry positions in the text and the built ones were not read from any, so
    // this equality also shows that line and column take no part in comparing.
    EXPECT_EQ(read, enemyTable());
    EXPECT_EQ(read.write(), kEnemyTable);

    const JsonValue &enemy = read.items()[0];
    ASSERT_TRUE(enemy.isObject());
    // Asserted, not just expected, because the next line dereferences the pointer that find
    // returns.
    ASSERT_NE(enemy.find("name"), nullptr);
    EXPECT_EQ(enemy.find("name")->string(), "Caf\xC3\xA9 \"big\" \\ /");
    EXPECT_EQ(enemy.find("note")->string(), "a\nb\tc\r\x01\x1F\b\f");
    EXPECT_EQ(enemy.find("missing"), nullptr);
    // Members in the order of the file.
    std::string keys;
    for (const JsonValue::Member &member : enemy.members())
        keys += member.key + " ";
    EXPECT_EQ(keys, "enemy name note flags none nothing ");
    // Where each value begins, for messages about its field.
    EXPECT_EQ(enemy.line(), 2);
    // Lines and columns count from 1, so the brace after two spaces on the second line is at
    // column 3.
    EXPECT_EQ(enemy.column(), 3);
    EXPECT_EQ(enemy.find("flags")->items()[2].line(), 9);
    EXPECT_EQ(enemy.find("flags")->items()[2].column(), 7);
}

// Nested deeper than one line of spaces is long, in objects and arrays alike: still two
// spaces a level, every level.
TEST(JsonValue, WritesDeepNestingTwoSpacesALevel)
{
    // Has to stay within JsonValue::kMaxDepth, since the text is parsed again at the end. At 40
    // levels the innermost line starts with 80 spaces.
    constexpr int kDepth = 40;
    JsonValue value = 1;
    // Builds from the inside out, wrapping the value so far once per round. Odd levels are objects
    // and even ones arrays, so level 39 is the innermost object and level 0 the outermost array.
    for (int level = kDepth - 1; level >= 0; --level) {
        JsonValue outer = level % 2 ? JsonValue::object() : JsonValue::array();
        if (level % 2)
            outer.set("k", value);
        else
            outer.append(value);
        value = outer;
    }
    std::string expected;
    // Each level adds its opening bracket, a line break and the indent of its content: level 0
    // gives "[" and two spaces, level 1 gives "{", four spaces and the key.
    for (int level = 0; level < kDepth; ++level)
        expected += std::string(level % 2 ? "{" : "[") + "\n" + std::string(2 * (level + 1), ' ') +
                    (level % 2 ? "\"k\": " : "");
    expected += "1";
    // Closing brackets come in reverse order, each indented like the line its opening one stands
    // on: 78 spaces for level 39, none for level 0.
    for (int level = kDepth - 1; level >= 0; --level)
        expected += "\n" + std::string(2 * level, ' ') + (level % 2 ? "}" : "]");
    EXPECT_EQ(value.write(), expected + "\n");
    // Parsed without the final line break that write adds, so the parser must not depend on it.
    EXPECT_EQ(parseOrFail(expected), value);
}

TEST(JsonValue, SetReplacesInPlace)
{
    // A default JsonValue becomes an object through its first set.
    JsonValue object;
    object.set("a", 1);
    object.set("b", 2);
    // The second "a" keeps its place before "b" although its value turns from a number into a
    // string.
    object.set("a", "one");
    EXPECT_EQ(object.write(), "{\n  \"a\": \"one\",\n  \"b\": 2\n}\n");
}

TEST(JsonValue, EscapesAndSurrogatePairs)
{
    // Starts with a UTF-8 byte order mark, which the parser must skip, and gives hex digits in
    // both cases. The pair D83D DE00 joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const JsonValue value = parseOrFail(
        "\xEF\xBB\xBF[\"\\u00e9\\u00C9\", \"\\uD83D\\uDE00\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u0000\", "
        "\"\xE2\x82\xAC\"]");
    ASSERT_EQ(value.items().size(), 5u);
    EXPECT_EQ(value.items()[0].string(), "\xC3\xA9\xC3\x89");
    EXPECT_EQ(value.items()[1].string(), "\xF0\x9F\x98\x80"); // U+1F600
    EXPECT_EQ(value.items()[2].string(), "\"\\/\b\f\n\r\t");
    // Built by count because a plain "\0" literal would end at its first byte and compare as an
    // empty string.
    EXPECT_EQ(value.items()[3].string(), std::string(1, '\0'));
    EXPECT_EQ(value.items()[4].string(), "\xE2\x82\xAC");
    // Beyond ASCII written as UTF-8, never as escapes; the slash needs none.
    EXPECT_EQ(JsonValue::writeString(value.items()[1].string()), "\"\xF0\x9F\x98\x80\"");
    EXPECT_EQ(JsonValue::writeString(value.items()[2].string()), "\"\\\"\\\\/\\b\\f\\n\\r\\t\"");
    EXPECT_EQ(JsonValue::writeString(value.items()[3].string()), "\"\\u0000\"");
    EXPECT_EQ(parseOrFail(value.write()), value);
}

TEST(JsonValue, NumbersKeepTheirText)
{
    struct Case {
        const char *text;
        // Whether integer() gives a value: the text has no fraction or exponent and fits 64 signed
        // bits.
        bool whole;
        std::int64_t integer;
        double number;
    };
    // 1.0 and 1e2 have no integer although their values are whole, because the spelling decides.
    // 9223372036854775808 is one above INT64_MAX, so it is left with a double alone. Too large an
    // exponent gives infinity and too small a one gives zero, neither being a parse error.
    const Case cases[] = {
        {"0", true, 0, 0},
        {"-0", true, 0, 0},
        {"12345678901", true, 12345678901, 12345678901.0},
        {"9223372036854775807", true, INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", true, INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", false, 0, 9223372036854775808.0},
        {"1.0", false, 0, 1.0},
        {"1e2", false, 0, 100.0},
        {"-2.5E-3", false, 0, -0.0025},
        {"1e400", false, 0, HUGE_VAL},
        {"-1e400", false, 0, -HUGE_VAL},
        {"1e-400", false, 0, 0.0},
    };
    for (const Case &c : cases) {
        // Wrapped in an array so that the number ends at a bracket and not at the end of the text.
        // The element is copied, as the parsed array is gone after this statement.
        const JsonValue value = parseOrFail(std::string("[") + c.text + "]").items().at(0);
        ASSERT_TRUE(value.isNumber()) << c.text;
        EXPECT_EQ(value.numberText(), c.text);
        EXPECT_EQ(value.integer().has_value(), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(*value.integer(), c.integer) << c.text;
        }
        // For "-0" this holds because -0.0 equals 0.0; the sign is checked through numberText and
        // write.
        EXPECT_EQ(value.number(), c.number) << c.text;
        EXPECT_EQ(value.write(), std::string(c.text) + "\n");
    }
    // The whole text must be one JSON number: a leading zero, a trailing blank or no text at all
    // gives no value.
    EXPECT_TRUE(JsonValue::fromNumberText("-1.5e3").has_value());
    EXPECT_FALSE(JsonValue::fromNumberText("01").has_value());
    EXPECT_FALSE(JsonValue::fromNumberText("1 ").has_value());
    EXPECT_FALSE(JsonValue::fromNumberText("").has_value());
    // A number and a string of the same digits differ.
    EXPECT_NE(JsonValue(12), JsonValue("12"));
    // An 8-bit value must be taken as a number, not as a character.
    EXPECT_EQ(JsonValue(std::uint8_t{200}).numberText(), "200");
}

TEST(JsonValue, MalformedTextIsRefusedNamingLineAndColumn)
{
    struct Case {
        std::string text;
        int line;
        int column;
        // A part of the message, found anywhere in it, so rows may quote just the words that
        // matter to them.
        const char *says;
    };
    const Case cases[] = {
        {"", 1, 1, "line 1, column 1: the file is empty"},
        {"\xEF\xBB\xBF \r\n", 2, 1, "empty"},
        {"[1,]", 1, 4, "line 1, column 4: ']' where a value was expected"},
        {"[1 2]", 1, 4, "'2' where a comma or ']' was expected"},
        {"{\"a\" 1}", 1, 6, "'1' where a colon"},
        {"{\"a\":1,}", 1, 8, "'}' where a member's name in double quotes was expected"},
        {"{'a':1}", 1, 2, "\"'\" where a member's name"},
        {"[\"abc", 1, 2, "line 1, column 2: the string that begins here is not closed on its line"},
        {"[\r\n  \"abc\r\n\"]", 2, 3, "line 2, column 3: the string that begins here"},
        {"[\"a\\xb\"]", 1, 4, "unknown escape '\\x'"},
        {"[\"a\\", 1, 4, "the file ends inside a string"},
        {"[\"\\u12G4\"]", 1, 3, "\\u must be followed by four hex digits"},
        {"[\"\\u12\"]", 1, 3, "four hex digits"},
        {"[\"\\uD83D\"]", 1, 3, "\\uD83D is the first half of a surrogate pair"},
        {"[\"\\uD83D\\u0041\"]", 1, 3, "first half of a surrogate pair"},
        {"[\"\\uD83D\\uD83D\"]", 1, 3, "first half of a surrogate pair"},
        {"[\"x\\uDE00\"]", 1, 4, "\\uDE00 is the second half of a surrogate pair"},
        {"[\"a\tb\"]", 1, 4, "U+0009 inside a string; a control character is written \\u0009"},
        {"[1] x", 1, 5, "'x' after the end of the JSON value"},
        {"{}\n{}", 2, 1, "line 2, column 1: '{' after the end"},
        {"[True]", 1, 2, "unknown word 'True'"},
        {"nul", 1, 1, "unknown word 'nul'"},
        {"[01]", 1, 3, "does not begin with 0 followed by more digits"},
        {"[1.]", 1, 4, "a digit must follow the decimal point"},
        {"[-]", 1, 3, "a digit must follow the minus sign"},
        {"[+1]", 1, 2, "'+' where a value was expected"},
        {"[1e]", 1, 4, "exponent"},
        {"[12abc]", 1, 4, "'a' inside a number"},
        {"[.5]", 1, 2, "'.' where a value"},
        // Columns count characters, not bytes.
        {"[\"\xC3\xA9\xE2\x82\xAC\", @]", 1, 8, "'@' where a value"},
        {"[\"\xC3\xA9\", \xC3\xA9]", 1, 7, "'\xC3\xA9' (U+00E9) where a value"},
        {"[\"ab\xFF\"]", 1, 5, "line 1, column 5: not UTF-8 (byte 0xFF)"},
        {"[\r\n\"\xED\xA0\x80\"]", 2, 2, "not UTF-8 (byte 0xED)"},
        {"[\"\xC0\xAF\"]", 1, 3, "byte 0xC0"},
        {"{\"a\":1,\n \"a\":2}", 2, 2, "line 2, column 2: the member \"a\" is given twice"},
        {"[1,\r\n2,\r\n}", 3, 1, "line 3, column 1: '}' where a value"},
        {"\r\r[x]", 3, 2, "unknown word 'x'"},
        {"[", 1, 2, "the file ends inside an array"},
        {"[1", 1, 3, "the file ends inside an array"},
        {"{\"a\":", 1, 6, "the file ends inside an object"},
        {"{\"a\"", 1, 5, "the file ends inside an object"},
    };
    for (const Case &c : cases) {
        // Fresh for each row, so a position left by the row before cannot pass for this one's.
        FormatError error;
        EXPECT_FALSE(JsonValue::parse(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << ": " << error.message;
        EXPECT_EQ(error.column, c.column) << c.text << ": " << error.message;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << ": " << error.message;
    }
}

TEST(JsonValue, DeepNestingIsRefusedWithoutRecursingFurther)
{
    // nested(2) is "[[]]", so the argument is the number of arrays inside one another.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseOrFail(nested(JsonValue::kMaxDepth)).isArray());

    // The first text is one level too deep but otherwise well formed. The long ones are not closed
    // either, yet must be refused for their depth: the limit has to be checked on the way in,
    // before the stack grows with the input.
    for (const std::string &text : {nested(JsonValue::kMaxDepth + 1), std::string(1000000, '['),
                                    "{\"a\":" + std::string(100000, '[')}) {
        FormatError error;
        EXPECT_FALSE(JsonValue::parse(text, error).has_value());
        EXPECT_EQ(error.line, 1);
        EXPECT_NE(error.message.find("nested deeper than 64 levels"), std::string::npos) << error.message;
    }
    FormatError error;
    JsonValue::parse(std::string(1000000, '['), error);
    // Each bracket takes one column, so the error sits on the first bracket beyond the limit, and
    // the rest of the million is not examined.
    EXPECT_EQ(error.column, JsonValue::kMaxDepth + 1);
}

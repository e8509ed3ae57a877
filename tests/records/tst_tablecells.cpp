/*
 * Tests the parsers that turn the text of one table cell into a whole number, a flag or an
 * address, and the formatter that writes an address back. Each test runs a list of cells through
 * one parser, where an empty optional stands for a refusal. The parsers also report through an
 * error string, which must be filled exactly when no value comes back. One refused cell per parser
 * then pins the full wording.
 */
#include "records/tables/TableCells.h"

#include <gtest/gtest.h>

#include <string>

TEST(TableCells, WholeNumbers)
{
    struct Case {
        const char *cell;
        std::int64_t min;
        std::int64_t max;
        std::optional<std::int64_t> value;
    };
    // The range applies to the value, not to the number of digits: a long row of zeros before 42
    // still gives 42, while 256 fails for a maximum of 255. Blanks around the number are dropped,
    // a blank inside it is refused.
    const Case cases[] = {
        {"0", 0, 255, 0},
        {"255", 0, 255, 255},
        {"256", 0, 255, std::nullopt},
        {"007", 0, 255, 7},
        {"0000000000000000000000000000042", 0, 255, 42},
        {"  12\t", 0, 255, 12},
        {"", 0, 255, std::nullopt},
        {"   ", 0, 255, std::nullopt},
        {"-1", 0, 255, std::nullopt},
        {"-0", 0, 255, std::nullopt},
        {"-5", -128, 127, -5},
        {"-129", -128, 127, std::nullopt},
        {"-", -128, 127, std::nullopt},
        {"+5", 0, 255, std::nullopt},
        // A fraction of zeros is a whole number (Python and pandas write them so); no other is.
        {"12.0", 0, 255, 12},
        {"555.00", 0, 65535, 555},
        {" 7.0 ", 0, 255, 7},
        {"-5.0", -128, 127, -5},
        {"256.0", 0, 255, std::nullopt},
        {"12.5", 0, 255, std::nullopt},
        {"12.01", 0, 255, std::nullopt},
        {"12.", 0, 255, std::nullopt},
        {".0", 0, 255, std::nullopt},
        {"-.0", -128, 127, std::nullopt},
        {"12.0.0", 0, 255, std::nullopt},
        {"1.0e2", 0, 255, std::nullopt},
        {"1e2", 0, 255, std::nullopt},
        {"1,000", 0, 65535, std::nullopt},
        {"1 000", 0, 65535, std::nullopt},
        {"0x10", 0, 255, std::nullopt},
        {"\xEF\xBC\x91", 0, 255, std::nullopt}, // a full-width digit one
        {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
        {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
        // 2^64 + 5 would come back as 5 if the digits wrapped around.
        {"18446744073709551621", 0, 255, std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh string for each cell, so a message left by an earlier refusal cannot make a good
        // cell look refused.
        std::string error;
        EXPECT_EQ(TableCells::parseWhole(c.cell, c.min, c.max, error), c.value) << '"' << c.cell << '"';
        EXPECT_EQ(error.empty(), c.value.has_value()) << c.cell;
    }
    std::string error;
    TableCells::parseWhole("300", 0, 255, error);
    EXPECT_EQ(error, "accepts a whole number from 0 to 255");
}

TEST(TableCells, Flags)
{
    struct Case {
        const char *cell;
        std::optional<bool> value;
    };
    // Stricter than a whole number from 0 to 1: "01" is refused here, though parseWhole takes
    // "007". A fraction of zeros may follow a digit but not a word.
    const Case cases[] = {
        {"0", false},          {"1", true},
        {" 1 ", true},         {"TRUE", true},
        {"true", true},        {"False", false},
        {"2", std::nullopt},   {"01", std::nullopt},
        {"", std::nullopt},    {"yes", std::nullopt},
        {"1.0", true},         {"0.00", false},
        {"1.5", std::nullopt}, {"TRUE.0", std::nullopt},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(TableCells::parseFlag(c.cell, error), c.value) << '"' << c.cell << '"';
        EXPECT_EQ(error.empty(), c.value.has_value()) << c.cell;
    }
    std::string error;
    TableCells::parseFlag("2", error);
    EXPECT_EQ(error, "accepts 0 or 1 (FALSE or TRUE)");
}

TEST(TableCells, Addresses)
{
    struct Case {
        const char *cell;
        std::optional<std::uint32_t> value;
    };
    // Exactly six hex digits, with or without one $. "1E0000" is read as hex and not as a number
    // with an exponent, and a short "1" is refused, not padded.
    const Case cases[] = {
        {"$C5000A", 0xC5000A},      {"$c5000a", 0xC5000A},     {"C5000A", 0xC5000A},
        {" $000000 ", 0},           {"$FFFFFF", 0xFFFFFF},     {"1E0000", 0x1E0000},
        {"1", std::nullopt},        {"$C500", std::nullopt},   {"$C5000A0", std::nullopt},
        {"$$C5000A", std::nullopt}, {"$C5000G", std::nullopt}, {"$ C5000A", std::nullopt},
        {"0xC5000A", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(TableCells::parseAddress(c.cell, error), c.value) << '"' << c.cell << '"';
        EXPECT_EQ(error.empty(), c.value.has_value()) << c.cell;
    }
    std::string error;
    TableCells::parseAddress("1", error);
    EXPECT_EQ(error, "accepts an address written as $ and six hex digits, such as $C5000A");

    EXPECT_EQ(TableCells::formatAddress(0xC5000A), "$C5000A");
    EXPECT_EQ(TableCells::formatAddress(0x00001F), "$00001F");
    // Whatever formatAddress writes has to be readable again. 0 checks that the leading zeros are
    // kept, since fewer than six digits would be refused.
    for (const std::uint32_t address : {0u, 0xABCDEFu, 0x123456u})
        EXPECT_EQ(TableCells::parseAddress(TableCells::formatAddress(address), error), address);
}

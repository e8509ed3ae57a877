#include "records/tables/TableCells.h"

#include <algorithm>

namespace TableCells
{

namespace
{

std::string_view trimmed(std::string_view cell)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!cell.empty() && blank(cell.front()))
        cell.remove_prefix(1);
    while (!cell.empty() && blank(cell.back()))
        cell.remove_suffix(1);
    return cell;
}

bool equalsIgnoringCase(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != upper[i])
            return false;
    }
    return true;
}

// "555" of "555.0" or "555.00", as Python and pandas write whole numbers; any other text as
// it is, so that a real fraction ("555.5"), or a point with nothing on one side of it, is
// refused by the digits' own check.
std::string_view withoutZeroFraction(std::string_view text)
{
    const auto point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point + 1 == text.size() ||
        !(text[point - 1] >= '0' && text[point - 1] <= '9'))
        return text;
    if (text.find_first_not_of('0', point + 1) != std::string_view::npos)
        return text;
    return text.substr(0, point);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int64_t> wholeIn(std::string_view cell, std::int64_t min, std::int64_t max)
{
    std::string_view text = withoutZeroFraction(trimmed(cell));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        if (min >= 0)
            return std::nullopt;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Counted in the magnitude, held just past every range once it gets there, so that a
    // cell of a thousand digits neither overflows nor wraps round to a small number.
    constexpr std::uint64_t kBeyond = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (magnitude > kBeyond / 10)
            magnitude = kBeyond + 1;
        else
            magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(c - '0'), kBeyond + 1);
    }
    if (magnitude > kBeyond)
        return std::nullopt;
    std::int64_t value = 0;
    if (negative)
        value = magnitude == kBeyond ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    else if (magnitude == kBeyond)
        return std::nullopt;
    else
        value = static_cast<std::int64_t>(magnitude);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> addressIn(std::string_view cell)
{
    std::string_view text = trimmed(cell);
    if (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    if (text.size() != 6)
        return std::nullopt;
    std::uint32_t address = 0;
    for (const char c : text) {
        const int digit = hexValue(c);
        if (digit < 0)
            return std::nullopt;
        address = address * 16 + static_cast<std::uint32_t>(digit);
    }
    return address;
}

} // namespace

// The refusals are worded only when a cell is refused: an import reads every cell of every
// record, and wording each one's message beforehand was a good part of the import.
std::optional<std::int64_t> parseWhole(std::string_view cell, std::int64_t min, std::int64_t max,
                                       std::string &error)
{
    const auto value = wholeIn(cell, min, max);
    if (value)
        error.clear();
    else
        error = "accepts a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return value;
}

std::optional<bool> parseFlag(std::string_view cell, std::string &error)
{
    const std::string_view text = withoutZeroFraction(trimmed(cell));
    if (text == "0" || equalsIgnoringCase(text, "FALSE")) {
        error.clear();
        return false;
    }
    if (text == "1" || equalsIgnoringCase(text, "TRUE")) {
        error.clear();
        return true;
    }
    error = "accepts 0 or 1 (FALSE or TRUE)";
    return std::nullopt;
}

std::optional<std::uint32_t> parseAddress(std::string_view cell, std::string &error)
{
    const auto address = addressIn(cell);
    if (address)
        error.clear();
    else
        error = "accepts an address written as $ and six hex digits, such as $C5000A";
    return address;
}

std::string formatAddress(std::uint32_t address)
{
    // By hand: a table has two addresses in every record, and snprintf was most of them.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "$000000";
    for (int k = 6; k >= 1; --k, address >>= 4)
        text[static_cast<std::size_t>(k)] = kDigits[address & 0xF];
    return text;
}

} // namespace TableCells

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The cells of an exported table as a spreadsheet hands them back. Each reader trims
// spaces and tabs around the cell and, when it refuses, says in error what the cell
// accepts ("accepts a whole number from 0 to 255"), for the caller to put after the file,
// line, column and value.
namespace TableCells
{

// Digits only, leading zeros allowed (a spreadsheet drops them, a person may type them),
// a minus sign only where min is below zero. A fraction of zeros only is the whole number
// ("555.0" and "555.00" are 555, as Python and pandas write whole numbers); any other
// fraction is refused, and so are a plus sign, an exponent and digit grouping: a number a
// spreadsheet shows differently from what it saves is refused, never guessed at.
std::optional<std::int64_t> parseWhole(std::string_view cell, std::int64_t min, std::int64_t max,
                                       std::string &error);

// 0 or 1 ("1.0" too, as a whole number above), or FALSE or TRUE in any case (a
// spreadsheet's check boxes save those).
std::optional<bool> parseFlag(std::string_view cell, std::string &error);

// A 24-bit address: "$" and exactly six hex digits in either case ("$C5000A", "$c5000a"),
// or the six digits alone. Exactly six, since a spreadsheet turns bare digits such as
// 1E0000 into a shorter number; such a cell is refused rather than read as another address.
std::optional<std::uint32_t> parseAddress(std::string_view cell, std::string &error);
// "$" and six upper-case hex digits of the low 24 bits ("$C5000A").
std::string formatAddress(std::uint32_t address);

} // namespace TableCells

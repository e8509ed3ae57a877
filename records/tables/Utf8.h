#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the file formats need of UTF-8: checking it strictly (no overlong forms, no
// surrogates, nothing above U+10FFFF), writing a code point, and showing a character in
// a message.
namespace Utf8
{

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the well-formed sequence that starts at text[pos], or 0 when there is
// none (pos must be inside text).
std::size_t sequenceLength(std::string_view text, std::size_t pos);
// The offset of the first byte that does not begin a well-formed sequence, or npos.
std::size_t firstInvalid(std::string_view text);
// The code point of the well-formed sequence at text[pos] (see sequenceLength).
char32_t decode(std::string_view text, std::size_t pos);
// Appends code point cp (at most U+10FFFF, not a surrogate) as UTF-8.
void append(std::string &out, char32_t cp);
// The character at text[pos] as a message shows it: 'x' for printable ASCII ("'" for the apostrophe), 'é'
// (U+00E9) beyond ASCII, U+0009 for a control character, byte 0xFF for a byte that is not UTF-8.
std::string describe(std::string_view text, std::size_t pos);

} // namespace Utf8

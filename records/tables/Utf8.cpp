/*
 * Checks, reads and writes UTF-8 held in byte strings, by byte offset and with no shared state.
 * sequenceLength alone decides what is well formed: firstInvalid steps through a text by its
 * answers, and decode and describe ask it how many bytes belong to a character. append goes the
 * other way and checks nothing, so its caller answers for the code point.
 */
#include "records/tables/Utf8.h"

#include <cstdio>

namespace Utf8
{

namespace
{

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

std::size_t sequenceLength(std::string_view text, std::size_t pos)
{
    // The cast matters where char is signed: without it a second byte from 0x80 up would be
    // negative and compare below low.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range rules out overlong forms, surrogates and code points past
    // U+10FFFF (the table of well-formed sequences in the Unicode standard, 3.9).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must come before at(1) is read: a sequence cut off by the end of the text counts as
    // malformed. With pos inside the text the subtraction cannot wrap.
    if (text.size() - pos < length)
        return 0;
    if (at(1) < low || at(1) > high)
        return 0;
    // Only the second byte has a narrowed range; the later ones may be any continuation byte.
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i)))
            return 0;
    }
    return length;
}

std::size_t firstInvalid(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Runs of ASCII are most of every file; skip them without the full check.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = sequenceLength(text, pos);
        if (length == 0)
            return pos;
        pos += length;
    }
    return std::string_view::npos;
}

char32_t decode(std::string_view text, std::size_t pos)
{
    const std::size_t length = sequenceLength(text, pos);
    const auto b = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i]));
    };
    switch (length) {
    case 1:
        return b(0);
    case 2:
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
        // For E2 82 AC this is 0x2000 | 0x80 | 0x2C = 0x20AC.
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    // Length 0, a malformed sequence, gives the replacement character, so the result alone does
    // not tell it from a real U+FFFD.
    default:
        return 0xFFFD;
    }
}

void append(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string describe(std::string_view text, std::size_t pos)
{
    char buffer[32];
    const std::size_t length = sequenceLength(text, pos);
    if (length == 0) {
        std::snprintf(buffer, sizeof buffer, "byte 0x%02X", static_cast<unsigned char>(text[pos]));
        return buffer;
    }
    const char32_t cp = decode(text, pos);
    // Control characters are shown by number only; copied as they are, they could break up the
    // message.
    if (cp < 0x20 || cp == 0x7F) {
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
        return buffer;
    }
    if (cp == '\'')
        return "\"'\"";
    std::string shown = "'" + std::string(text.substr(pos, length)) + "'";
    if (cp >= 0x80) {
        std::snprintf(buffer, sizeof buffer, " (U+%04X)", static_cast<unsigned>(cp));
        shown += buffer;
    }
    return shown;
}

} // namespace Utf8

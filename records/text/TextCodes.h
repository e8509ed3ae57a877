#pragma once

#include <cstddef>
#include <cstdint>

// The control codes of the game's script: the bytes 0x00-0x1F begin them. Each is one byte,
// or for 0x18-0x1F two (the second says which code), then its arguments. Most have a fixed
// length; a few run on by a rule of their own. Fixed data, one row per code.
class TextCodes
{
public:
    // How a code's length is found.
    enum class Rule {
        Fixed,      // `length` bytes
        Choice,     // the code, a count n, then n 4-byte addresses
        LoadedText, // game text up to 02, or up to 01 and a 4-byte address
    };

    struct Code {
        std::uint8_t first;
        int second; // -1 for a one-byte code
        int length; // the whole code, its own bytes included; for Rule::Fixed
        Rule rule;
        // A short name of what the game does, in the program's own words; nullptr for a code
        // whose use is not known (it shows as its bytes).
        const char *token;
        // Its arguments after the code's own bytes, read in order: 'b' a byte, 'w' a 16-bit
        // word, 'd' a 32-bit number, 'a' a 4-byte text address. Empty: each byte as a number.
        const char *arguments;
    };

    static const Code *begin();
    static const Code *end();
    static std::size_t count();

    // The code the bytes begin: second is the byte after first (-1 where the image ends).
    // nullptr when no code begins with them.
    static const Code *find(std::uint8_t first, int second);
    // Whether a code's meaning depends on its second byte.
    static bool takesSecondByte(std::uint8_t first) { return first >= 0x18 && first <= 0x1F; }
};

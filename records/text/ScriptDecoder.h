#pragma once

#include "rom/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads one block of the game's script: from a text address to the code that ends it (02),
// or to a jump (0A), into characters, the dictionary's words (read from the image) and a
// bracketed token for every other control code ("[pause 30]", "[call $EF1234]"). Line
// breaks are lines. It stops early, and says why, at a byte that begins no code, where the
// image ends, or after kCap bytes; it never reads outside the image.
class ScriptDecoder
{
public:
    // Bytes of one block decoded at most.
    static constexpr int kCap = 4096;
    // The dictionary: 768 entries whose 4-byte text addresses lie from this file offset on.
    static constexpr long kDictionaryPointers = 0x8CFED;
    static constexpr int kDictionaryEntries = 768;
    // Bytes of one dictionary word read at most (the game's are far shorter).
    static constexpr int kWordCap = 64;

    // A stretch of the decoded text; an address a code names is a piece of its own, which
    // the windows let the user follow.
    struct Piece {
        std::string text;
        std::optional<std::uint32_t> address;
    };
    // One code as it lies in the image: a control code, a dictionary word, or a run of
    // characters.
    struct Code {
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
    };
    struct Block {
        std::uint32_t address = 0;
        bool textAddress = false;
        std::vector<Piece> pieces;
        std::vector<Code> codes;
        // Why decoding stopped before the block's end; empty when it ended.
        std::string stop;

        // The pieces as one text, the stop reason on a line after them; "not a text
        // address" alone where the address leads nowhere.
        std::string text() const;
    };

    // imageEnd: the file offset just past the image's last byte (copier header counted).
    ScriptDecoder(ByteReader rom, long imageEnd);

    // The file offset of a 4-byte text address as BankMap maps it; nothing when it maps to
    // no byte of the image.
    std::optional<long> fileOffset(std::uint32_t pointer) const;
    // longestText: where text that only has to be long enough to be cut (a table's label)
    // stops, once the pieces hold more bytes than that; a block of dictionary words each of
    // stand-ins runs to half a megabyte.
    Block decode(std::uint32_t pointer, std::size_t longestText = static_cast<std::size_t>(-1)) const;
    // A dictionary word; nothing when its entry does not lead to text in the image.
    std::optional<std::string> word(int entry) const;

    // "$C5000A"; eight digits when the fourth byte is not 0.
    static std::string formatAddress(std::uint32_t pointer);

private:
    bool inside(long offset) const { return offset >= 0 && offset < m_end; }
    std::uint32_t pointerAt(long offset) const;

    ByteReader m_rom;
    long m_end;
};

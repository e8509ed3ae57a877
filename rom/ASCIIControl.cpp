#include "rom/ASCIIControl.h"

#include <array>
#include <cctype>

namespace
{

constexpr int kFirst = 0x50;
constexpr int kLast = 0xAD;

// The characters the game's font draws for the bytes 0x50 to 0xAD, sixteen to a row; nullptr
// where a byte draws nothing of its own. 0xAB and 0xAD draw "[" and "]" as 0x8D and 0x8E do,
// so they keep their stand-ins and typing a bracket gives 0x8D or 0x8E.
constexpr std::array<const char *, kLast - kFirst + 1> kTable = {
    // 0x50-0x5F
    " ", "!", "&", "{", "$", "%", "}", "'", "(", ")", "*", nullptr, ",", "-", ".", nullptr,
    // 0x60-0x6F
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    // 0x70-0x7F
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    // 0x80-0x8F
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "~", "^", "[", "]", "#",
    // 0x90-0x9F
    "_", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    // 0xA0-0xAD
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", nullptr, "|", nullptr};

const char *tableCharacter(std::uint8_t b)
{
    return b >= kFirst && b <= kLast ? kTable[static_cast<std::size_t>(b - kFirst)] : nullptr;
}

// The byte's character, or its stand-in \xNN, at the end of text.
void appendGameByte(std::string &text, std::uint8_t b)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (const char *c = tableCharacter(b))
        text += c;
    else
        text.append({'\\', 'x', kDigits[b >> 4], kDigits[b & 0x0F]});
}

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether a stand-in "\xNN" starts at text[at].
bool standInAt(const std::string &text, std::size_t at)
{
    return at + 4 <= text.size() && text[at] == '\\' && text[at + 1] == 'x' && isHex(text[at + 2]) &&
           isHex(text[at + 3]);
}

// The length of the UTF-8 code point at text[at]; a malformed byte counts as one.
std::size_t codePointLength(const std::string &text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (at + length > text.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

} // namespace

std::string GameByteToChar(std::uint8_t b)
{
    std::string character;
    appendGameByte(character, b);
    return character;
}

std::optional<std::uint8_t> CharToGameByte(const std::string &character)
{
    if (character.size() == 4 && standInAt(character, 0))
        return static_cast<std::uint8_t>(std::stoi(character.substr(2), nullptr, 16));
    if (character.size() != 1)
        return std::nullopt;
    // The first byte of the table for each one-letter character, looked up once: a name's
    // every letter was a walk through the table, a tenth of a table's import.
    static const std::array<std::int16_t, 256> byLetter = [] {
        std::array<std::int16_t, 256> bytes{};
        bytes.fill(-1);
        for (int b = kLast; b >= kFirst; --b) {
            const char *c = kTable[static_cast<std::size_t>(b - kFirst)];
            if (c && c[0] != '\0' && c[1] == '\0')
                bytes[static_cast<unsigned char>(c[0])] = static_cast<std::int16_t>(b);
        }
        return bytes;
    }();
    const std::int16_t b = byLetter[static_cast<unsigned char>(character[0])];
    if (b < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(b);
}

std::size_t GameTextUnitLength(const std::string &text, std::size_t at)
{
    return standInAt(text, at) ? 4 : codePointLength(text, at);
}

std::vector<std::string> SplitGameText(const std::string &text)
{
    std::vector<std::string> units;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = GameTextUnitLength(text, at);
        units.push_back(text.substr(at, length));
        at += length;
    }
    return units;
}

std::string DecodeGameText(const std::uint8_t *bytes, std::size_t count)
{
    while (count > 0 && bytes[count - 1] == 0)
        --count;
    // Appended in place, not a string made for each byte: every list of names and every
    // table export decodes hundreds of them.
    std::string text;
    text.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        appendGameByte(text, bytes[k]);
    return text;
}

std::string ReadROMString(const ByteReader &rom, long offset, std::int16_t lastIndex)
{
    std::vector<std::uint8_t> bytes;
    for (long k = 0; k <= lastIndex; ++k)
        bytes.push_back(rom(offset + k));
    return DecodeGameText(bytes);
}

std::vector<std::uint8_t> EncodeROMString(std::int16_t lastIndex, const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    if (lastIndex < 0)
        return bytes;
    const std::size_t size = static_cast<std::size_t>(lastIndex) + 1;
    bytes.reserve(size);
    for (const std::string &unit : SplitGameText(text)) {
        if (bytes.size() == size)
            break;
        if (const auto b = CharToGameByte(unit))
            bytes.push_back(*b);
    }
    bytes.resize(size, 0);
    return bytes;
}

void WriteROMString(Patch &patch, long offset, std::int16_t lastIndex, const std::string &text)
{
    const std::vector<std::uint8_t> bytes = EncodeROMString(lastIndex, text);
    if (offset >= 0 && !bytes.empty())
        patch.add(static_cast<std::uint32_t>(offset), bytes);
}

std::vector<std::string> SplitCharacters(const std::string &text)
{
    std::vector<std::string> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = codePointLength(text, at);
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

#include "rom/ASCIIControl.h"

namespace
{

bool hasGameByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '(' || c == ')' || c == '.' || c == '?';
}

} // namespace

std::string GameByteToChar(std::uint8_t b)
{
    if (b < 0x30)
        return std::string();
    const char c = static_cast<char>(b - 0x30);
    return hasGameByte(c) ? std::string(1, c) : std::string();
}

std::optional<std::uint8_t> CharToGameByte(const std::string &character)
{
    if (character.size() != 1 || !hasGameByte(character[0]))
        return std::nullopt;
    return static_cast<std::uint8_t>(character[0] + 0x30);
}

std::string ReadROMString(const ByteReader &rom, long offset, std::int16_t lastIndex)
{
    std::string text;
    for (long k = 0; k <= lastIndex; ++k)
        text += GameByteToChar(rom(offset + k));
    return text;
}

std::vector<std::uint8_t> EncodeROMString(std::int16_t lastIndex, const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    if (lastIndex < 0)
        return bytes;
    const std::vector<std::string> characters = SplitCharacters(text);
    bytes.reserve(static_cast<std::size_t>(lastIndex) + 1);
    for (std::size_t k = 0; k <= static_cast<std::size_t>(lastIndex); ++k)
        bytes.push_back(k < characters.size() ? CharToGameByte(characters[k]).value_or(0) : 0);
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
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        if (i + length > text.size())
            length = 1;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// The script decoder on arbitrary images: it never reads outside the image, its codes lie
// end to end from the address within the cap, in the address's bank (wrapping from its end to
// its start, as the game's 16-bit pointer does), and every address it names is a piece.
#include "records/text/ScriptDecoder.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 5)
        return 0;
    // The address from the first bytes: mostly one in bank C0-C8 of the image (the fourth
    // bit of the fourth byte says which), otherwise all four bytes as they are.
    std::uint32_t pointer =
        data[0] | data[1] << 8 | std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24;
    if (!(data[3] & 0x10))
        pointer = 0xC00000 | (pointer & 0x08FFFF);
    // The image repeats the input up to past the dictionary's pointers, so that the words
    // come from the input too.
    const std::vector<std::uint8_t> body(data + 4, data + size);
    const long end = 0x90000;
    const ByteReader rom = [&](long offset) -> std::uint8_t {
        FUZZ_CHECK(offset >= 0 && offset < end);
        return body[static_cast<std::size_t>(offset) % body.size()];
    };
    const ScriptDecoder decoder(rom, end);
    const ScriptDecoder::Block block = decoder.decode(pointer);
    FUZZ_CHECK(block.textAddress == decoder.fileOffset(pointer).has_value());
    FUZZ_CHECK(!block.text().empty() || block.stop.empty());
    std::uint32_t at = pointer;
    std::size_t read = 0;
    for (const ScriptDecoder::Code &code : block.codes) {
        FUZZ_CHECK(code.address == at && !code.bytes.empty());
        at = (pointer & 0xFF0000u) | ((at + static_cast<std::uint32_t>(code.bytes.size())) & 0xFFFFu);
        read += code.bytes.size();
    }
    FUZZ_CHECK(read <= static_cast<std::size_t>(ScriptDecoder::kCap));
    for (const ScriptDecoder::Piece &piece : block.pieces)
        FUZZ_CHECK(!piece.address || piece.text == ScriptDecoder::formatAddress(*piece.address));
    return 0;
}

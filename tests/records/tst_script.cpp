// The script decoder on small made-up images, and against the game's own tables where they
// lie beside the checkout.
#include "records/tables/JsonValue.h"
#include "records/text/ScriptDecoder.h"
#include "records/text/TextCodes.h"
#include "rom/ASCIIControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Stated here rather than taken from the decoder: where the address $C10000 lies in a
// headered image, and the dictionary's pointer table.
constexpr long kBlock = 0x10200;
constexpr std::uint32_t kAddress = 0xC10000;
constexpr long kPointers = 0x8CFED;

// A headered 3 MiB image; any read outside it fails the test.
struct Image {
    Bytes bytes = Bytes(0x300200, 0);

    ByteReader reader() const
    {
        return [this](long offset) -> std::uint8_t {
            EXPECT_TRUE(offset >= 0 && offset < static_cast<long>(bytes.size())) << "read at " << offset;
            return offset >= 0 && offset < static_cast<long>(bytes.size())
                       ? bytes[static_cast<std::size_t>(offset)]
                       : 0;
        };
    }
    ScriptDecoder decoder() const { return ScriptDecoder(reader(), static_cast<long>(bytes.size())); }
    void put(long at, const Bytes &values) { std::copy(values.begin(), values.end(), bytes.begin() + at); }
    void pointer(long at, std::uint32_t value)
    {
        put(at, {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                 std::uint8_t(value >> 24)});
    }
};

std::string decoded(const Bytes &block)
{
    Image image;
    image.put(kBlock, block);
    return image.decoder().decode(kAddress).text();
}

std::string readFile(const std::string &name)
{
    std::ifstream in(std::string(OXWING_REALGAME) + "/" + name, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : std::string();
}

long number(const JsonValue &object, const char *key)
{
    const JsonValue *value = object.find(key);
    return value ? static_cast<long>(value->integer().value_or(-1)) : -1L;
}

} // namespace

TEST(Script, CharactersLineBreaksAndTheEnd)
{
    Image image;
    // 01 at the start of the block and after a line break adds no empty line.
    image.put(kBlock, {0x01, 0x71, 0x92, 0x00, 0x93, 0x01, 0x01, 0x94, 0x5B, 0xAE, 0xFF, 0x02, 0x95});
    const ScriptDecoder::Block block = image.decoder().decode(kAddress);
    EXPECT_TRUE(block.textAddress);
    EXPECT_EQ(block.text(), "Ab\nc\nd\\x5B\\xAE\\xFF");
    EXPECT_EQ(block.stop, "");
}

TEST(Script, TokensOfTheControlCodes)
{
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{0x10, 0x1E, 0x02}, "[pause 30]"},
        {{0x04, 0x34, 0x12, 0x05, 0x01, 0x00, 0x07, 0xFF, 0xFF, 0x02},
         "[set flag 4660][clear flag 1][test flag 65535]"},
        {{0x08, 0x34, 0x12, 0xEF, 0x00, 0x71, 0x02}, "[call $EF1234]A"},
        {{0x06, 0x01, 0x00, 0x00, 0x00, 0xC7, 0x00, 0x02}, "[if flag 1 $C70000]"},
        {{0x1B, 0x02, 0x00, 0x10, 0xC5, 0x00, 0x1B, 0x03, 0x01, 0x00, 0xC5, 0x00, 0x02},
         "[if not jump $C51000][if so jump $C50001]"},
        {{0x03, 0x13, 0x14, 0x0F, 0x11, 0x12, 0x02}, "[wait][halt][wait always][count up][menu][clear line]"},
        {{0x1F, 0x02, 0x05, 0x1F, 0x00, 0x00, 0x2A, 0x02}, "[sound 5][music 0 42]"},
        {{0x1C, 0x0A, 0x40, 0xE2, 0x01, 0x00, 0x1D, 0x08, 0x10, 0x27, 0x02},
         "[number 123456][add money 10000]"},
        {{0x1E, 0x00, 0x01, 0x32, 0x1A, 0x06, 0x07, 0x02}, "[heal % 1 50][shop 7]"},
        // Codes whose use is not known show as their bytes.
        {{0x18, 0x02, 0x19, 0x1C, 0x04, 0x05, 0x02}, "[code 18 02][code 19 1C 4 5]"},
        // A jump ends the block: what follows is not read.
        {{0x0A, 0x00, 0x00, 0xC6, 0x00, 0x71}, "[jump $C60000]"},
        // Variable lengths: n addresses after 09 n and 1F C0 n; loaded text up to 02, or up
        // to 01 and an address.
        {{0x09, 0x02, 0x00, 0x00, 0xC1, 0x00, 0x10, 0x00, 0xC1, 0x00, 0x71, 0x02},
         "[jump by result $C10000 $C10010]A"},
        {{0x09, 0x00, 0x72, 0x02}, "[jump by result]B"},
        {{0x1F, 0xC0, 0x01, 0x00, 0x00, 0xC2, 0x00, 0x73, 0x02}, "[jump by result $C20000]C"},
        {{0x19, 0x02, 0x71, 0x72, 0x02, 0x74, 0x02}, "[load text \"AB\"]D"},
        {{0x19, 0x02, 0x71, 0x01, 0x00, 0x00, 0xC3, 0x00, 0x75, 0x02}, "[load text \"A\" then $C30000]E"},
        {{0x19, 0x02, 0x02, 0x02}, "[load text \"\"]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoded(c.bytes), c.text) << c.text;
}

// Every code that names an address gives it as a piece of its own, to be followed.
TEST(Script, AddressesArePiecesOfTheirOwn)
{
    Image image;
    image.put(kBlock, {0x71, 0x08, 0x34, 0x12, 0xEF, 0x00, 0x09, 0x01, 0x00, 0x00, 0xC1, 0x00, 0x08, 0x00,
                       0x00, 0xC1, 0x01, 0x02});
    const ScriptDecoder::Block block = image.decoder().decode(kAddress);
    std::vector<std::uint32_t> addresses;
    for (const ScriptDecoder::Piece &piece : block.pieces) {
        if (piece.address) {
            addresses.push_back(*piece.address);
            EXPECT_EQ(piece.text, ScriptDecoder::formatAddress(*piece.address));
        }
    }
    EXPECT_EQ(addresses, (std::vector<std::uint32_t>{0xEF1234, 0xC10000, 0x01C10000}));
    EXPECT_EQ(block.text(), "A[call $EF1234][jump by result $C10000][call $01C10000]");

    // The codes as they lie: a run of characters, then each control code.
    ASSERT_EQ(block.codes.size(), 5u);
    EXPECT_EQ(block.codes[0].address, kAddress);
    EXPECT_EQ(block.codes[0].bytes, Bytes{0x71});
    EXPECT_EQ(block.codes[1].address, kAddress + 1);
    EXPECT_EQ(block.codes[1].bytes, (Bytes{0x08, 0x34, 0x12, 0xEF, 0x00}));
    EXPECT_EQ(block.codes[2].bytes.size(), 6u);
    EXPECT_EQ(block.codes[4].bytes, Bytes{0x02});
}

TEST(Script, DictionaryWordsComeFromTheImage)
{
    Image image;
    const std::map<int, std::pair<std::uint32_t, Bytes>> words = {
        {0, {0xC8BC2D, {0x50, 0x99, 0x9E, 0x50, 0x00}}}, // " in "
        {300, {0xC8BC40, {0x7E, 0x71, 0x00}}},           // "NA"
        {767, {0xC8BC50, {0xA4, 0x98, 0x95, 0x00}}},     // "the"
        {5, {0x01C8BC60, {0x71, 0x00}}},                 // a fourth byte: no text address
        {6, {0xC8BC70, Bytes(80, 0x71)}},                // no end within the word's cap
    };
    for (const auto &[entry, word] : words) {
        image.pointer(kPointers + 4 * entry, word.first);
        image.put(static_cast<long>(word.first & 0x3FFFFF) + 0x200, word.second);
    }
    image.put(kBlock, {0x15, 0x00, 0x16, 0x2C, 0x17, 0xFF, 0x15, 0x05, 0x15, 0x06, 0x15, 0x07, 0x02});
    const ScriptDecoder decoder = image.decoder();
    // Entry 7 points at $000000, bank 0: no text address either.
    EXPECT_EQ(decoder.decode(kAddress).text(), " in NAthe[word 5][word 6][word 7]");
    EXPECT_EQ(decoder.word(767), "the");
    EXPECT_EQ(decoder.word(768), std::nullopt);
    EXPECT_EQ(decoder.word(-1), std::nullopt);
}

TEST(Script, DamagedDataStopsWithTheReason)
{
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{0x71, 0x72, 0x3A, 0x02}, "AB\n(stops: byte 3A at $C10002 begins no code)"},
        {{0x20}, "(stops: byte 20 at $C10000 begins no code)"},
        {{0x71, 0x18, 0xFF, 0x02}, "A\n(stops: bytes 18 FF at $C10001 begin no code)"},
        {{0x1C, 0x10, 0x02}, "(stops: bytes 1C 10 at $C10000 begin no code)"},
        {{0x19, 0x02, 0x71, 0x05, 0x02}, "(stops: byte 05 at $C10003 inside a loaded text)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoded(c.bytes), c.text) << c.text;
}

// The image's end, inside the text, inside a fixed code and inside each variable one, is
// never read past.
TEST(Script, TheImageEndIsNeverReadPast)
{
    const Bytes tails[] = {
        {0x71, 0x72},
        {0x71, 0x08, 0x00},
        {0x18},
        {0x09},
        {0x09, 0x03, 0x00, 0x00, 0xC1, 0x00},
        {0x1F, 0xC0},
        {0x19, 0x02, 0x71, 0x72},
        {0x19, 0x02, 0x71, 0x01, 0x00, 0x00},
    };
    for (const Bytes &tail : tails) {
        // The image ends inside bank EF (at $EF7FFF), where a block does not wrap to the
        // bank's start but runs into the image's end.
        Image image;
        image.bytes.resize(0x2F8200);
        const long at = static_cast<long>(image.bytes.size() - tail.size());
        image.put(at, tail);
        const std::uint32_t address = 0xC00000 + static_cast<std::uint32_t>(at - 0x200);
        const ScriptDecoder::Block block = image.decoder().decode(address);
        EXPECT_TRUE(block.textAddress);
        EXPECT_EQ(block.stop, "the image ends before the block does") << block.text();
    }
}

// The game advances its text pointer in the low 16 bits: a block that runs over its bank's
// end goes on at the start of the same bank, with the place marked, and never into the next
// bank (at $FFFFFF of a 6 MiB image that would be bank 40's bytes, above 4 MiB).
TEST(Script, ABlockWrapsToTheStartOfItsBank)
{
    const struct {
        const char *name;
        long imageSize;
        std::uint32_t address;
        Bytes before; // from the address to the bank's end
        Bytes after;  // from the bank's start on
        std::string text;
        std::vector<std::pair<std::uint32_t, Bytes>> codes;
    } cases[] = {
        {"characters",
         0x300200,
         0xC5FFFE,
         {0x71, 0x72},
         {0x73, 0x02},
         "AB[bank ends: on at $C50000]C",
         {{0xC5FFFE, {0x71, 0x72}}, {0xC50000, {0x73}}, {0xC50001, {0x02}}}},
        {"a code across the end",
         0x300200,
         0xC5FFFF,
         {0x10},
         {0x1E, 0x02},
         "[bank ends: on at $C50000][pause 30]",
         {{0xC5FFFF, {0x10, 0x1E}}, {0xC50001, {0x02}}}},
        {"the end code after it",
         0x300200,
         0xEFFFFF,
         {0x71},
         {0x02},
         "A[bank ends: on at $EF0000]",
         {{0xEFFFFF, {0x71}}, {0xEF0000, {0x02}}}},
        {"$FFFFFF of a 6 MiB image",
         0x600200,
         0xFFFFFF,
         {0x71},
         {0x72, 0x02},
         "A[bank ends: on at $FF0000]B",
         {{0xFFFFFF, {0x71}}, {0xFF0000, {0x72}}, {0xFF0001, {0x02}}}},
        {"the last bank above 4 MiB",
         0x600200,
         0x5FFFFE,
         {0x71, 0x00},
         {0x72, 0x02},
         "A\n[bank ends: on at $5F0000]B",
         {{0x5FFFFE, {0x71}}, {0x5FFFFF, {0x00}}, {0x5F0000, {0x72}}, {0x5F0001, {0x02}}}},
        {"a loaded text across the end",
         0x300200,
         0xC5FFFD,
         {0x19, 0x02, 0x71},
         {0x72, 0x02, 0x02},
         "[bank ends: on at $C50000][load text \"AB\"]",
         {{0xC5FFFD, {0x19, 0x02, 0x71, 0x72, 0x02}}, {0xC50002, {0x02}}}},
    };
    for (const auto &c : cases) {
        Image image;
        image.bytes.assign(static_cast<std::size_t>(c.imageSize), 0);
        const long bankStart =
            static_cast<long>(c.address & 0x3F0000) + 0x200 + ((c.address >> 16) < 0xC0 ? 0x400000 : 0);
        const long at = bankStart + static_cast<long>(c.address & 0xFFFF);
        image.put(at, c.before);
        image.put(bankStart, c.after);
        // What follows the bank in the file would read as text if the decoder ran on.
        const long next = bankStart + 0x10000;
        if (next + 2 <= c.imageSize)
            image.put(next, {0x7F, 0x7F});
        const ScriptDecoder::Block block = image.decoder().decode(c.address);
        EXPECT_EQ(block.text(), c.text) << c.name;
        EXPECT_EQ(block.stop, "") << c.name;
        std::vector<std::pair<std::uint32_t, Bytes>> codes;
        for (const ScriptDecoder::Code &code : block.codes) {
            codes.emplace_back(code.address, code.bytes);
            EXPECT_EQ(code.address >> 16, c.address >> 16)
                << c.name << ": " << ScriptDecoder::formatAddress(code.address);
        }
        EXPECT_EQ(codes, c.codes) << c.name;
    }

    // Read to the cap, the block goes round its bank and is marked once.
    Image image;
    image.put(0x50200, Bytes(0x10000, 0x91));
    const ScriptDecoder::Block block = image.decoder().decode(0xC5F800);
    EXPECT_EQ(block.stop, "no end within 4096 bytes");
    EXPECT_EQ(block.text(), std::string(4096, 'a').insert(0x800, "[bank ends: on at $C50000]") +
                                "\n(stops: no end within 4096 bytes)");
}

TEST(Script, TheCapEndsABlockWithoutAnEnd)
{
    Image image;
    image.put(kBlock, Bytes(5000, 0x91));
    const ScriptDecoder::Block block = image.decoder().decode(kAddress);
    EXPECT_EQ(block.stop, "no end within 4096 bytes");
    EXPECT_EQ(block.text(), std::string(4096, 'a') + "\n(stops: no end within 4096 bytes)");

    // A code that would run past the cap is not taken either; one ending on it is.
    Image edge;
    edge.put(kBlock, Bytes(4093, 0x91));
    edge.put(kBlock + 4093, {0x08, 0x00, 0x00, 0xC1, 0x00});
    EXPECT_EQ(edge.decoder().decode(kAddress).stop, "no end within 4096 bytes");
    edge.put(kBlock + 4093, {0x10, 0x01, 0x02});
    EXPECT_EQ(edge.decoder().decode(kAddress).stop, "");
}

TEST(Script, TextAddresses)
{
    Image small; // 3 MiB and a header
    Image large;
    large.bytes.assign(0x600200, 0);
    const struct {
        std::uint32_t pointer;
        long small;
        long large;
    } cases[] = {
        {0xC00000, 0x200, 0x200},
        {0xC10000, 0x10200, 0x10200},
        {0xEFFFFF, 0x2FFFFF + 0x200, 0x2FFFFF + 0x200},
        {0xF00000, -1, 0x300200}, // past the end of the smaller image
        {0x400000, -1, 0x400200}, // banks 0x40-0x7D lie above 4 MiB in a larger image
        {0x5F1234, -1, 0x5F1434},
        {0x7D0000, -1, -1}, // past the end of this one
        {0x7E0000, -1, -1}, // work memory
        {0x3F0000, -1, -1},
        {0x800000, -1, -1},
        {0xBFFFFF, -1, -1},
        {0x01C10000, -1, -1}, // a fourth byte
        {0xFFC10000, -1, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(small.decoder().fileOffset(c.pointer).value_or(-1), c.small) << std::hex << c.pointer;
        EXPECT_EQ(large.decoder().fileOffset(c.pointer).value_or(-1), c.large) << std::hex << c.pointer;
    }
    const ScriptDecoder::Block block = small.decoder().decode(0x01C10000);
    EXPECT_FALSE(block.textAddress);
    EXPECT_EQ(block.text(), "not a text address");
    EXPECT_EQ(ScriptDecoder::formatAddress(0xC5000A), "$C5000A");
    EXPECT_EQ(ScriptDecoder::formatAddress(0x01C5000A), "$01C5000A");
}

// The program's own code table against the game's: every code there, with its length or its
// variable rule, and nothing else.
TEST(Script, CodeTableMatchesTheGame)
{
    const std::string text = readFile("realgame-text-control-codes.json");
    if (text.empty())
        GTEST_SKIP()
            << "the game's control codes (realgame-text-control-codes.json) do not lie beside the checkout";
    FormatError error;
    const std::optional<JsonValue> json = JsonValue::parse(text, error);
    ASSERT_TRUE(json && json->isArray()) << error.message;
    std::set<std::pair<int, int>> seen;
    for (const JsonValue &row : json->items()) {
        const std::vector<JsonValue> &code = row.find("code")->items();
        const int first = static_cast<int>(code.at(0).integer().value_or(-1));
        const int second = code.size() > 1 ? static_cast<int>(code.at(1).integer().value_or(-1)) : -1;
        ASSERT_EQ(TextCodes::takesSecondByte(static_cast<std::uint8_t>(first)), second >= 0) << first;
        const TextCodes::Code *mine = TextCodes::find(static_cast<std::uint8_t>(first), second);
        ASSERT_NE(mine, nullptr) << first << " " << second;
        EXPECT_EQ(mine->second, second);
        const JsonValue *length = row.find("length");
        if (length && length->isNumber()) {
            EXPECT_EQ(mine->rule, TextCodes::Rule::Fixed) << first << " " << second;
            EXPECT_EQ(mine->length, length->integer()) << first << " " << second;
        } else {
            EXPECT_NE(mine->rule, TextCodes::Rule::Fixed) << first << " " << second;
        }
        seen.insert({first, second});
    }
    EXPECT_EQ(seen.size(), TextCodes::count());
    for (const TextCodes::Code *code = TextCodes::begin(); code != TextCodes::end(); ++code) {
        EXPECT_TRUE(seen.count({code->first, code->second})) << int(code->first) << " " << code->second;
        // The arguments a row reads fit in its length.
        int width = code->second < 0 ? 1 : 2;
        for (const char *kind = code->arguments; *kind; ++kind)
            width += *kind == 'b' ? 1 : *kind == 'w' ? 2 : 4;
        if (code->rule == TextCodes::Rule::Fixed) {
            EXPECT_LE(width, code->length) << int(code->first) << " " << code->second;
        }
    }
}

// The game's dictionary laid into an image where the game has it: every entry's pointer
// leads where the game's does and reads as the game's word.
TEST(Script, ReadsTheGamesDictionary)
{
    const std::string text = readFile("realgame-text-dictionary.json");
    if (text.empty())
        GTEST_SKIP()
            << "the game's dictionary (realgame-text-dictionary.json) does not lie beside the checkout";
    FormatError error;
    const std::optional<JsonValue> json = JsonValue::parse(text, error);
    ASSERT_TRUE(json && json->isArray()) << error.message;
    ASSERT_EQ(json->items().size(), 768u);
    Image image;
    for (const JsonValue &entry : json->items()) {
        const long id = number(entry, "id");
        EXPECT_EQ(number(entry, "pointer_file_offset"), kPointers + 4 * id);
        image.pointer(number(entry, "pointer_file_offset"),
                      static_cast<std::uint32_t>(number(entry, "address")));
        Bytes bytes;
        for (const std::string &c : SplitGameText(entry.find("text")->string()))
            bytes.push_back(CharToGameByte(c).value_or(0x20));
        bytes.push_back(0);
        image.put(number(entry, "file_offset"), bytes);
    }
    const ScriptDecoder decoder = image.decoder();
    for (const JsonValue &entry : json->items()) {
        const long id = number(entry, "id");
        EXPECT_EQ(decoder.fileOffset(static_cast<std::uint32_t>(number(entry, "address"))),
                  number(entry, "file_offset"));
        EXPECT_EQ(decoder.word(static_cast<int>(id)), entry.find("text")->string()) << id;
        const std::vector<JsonValue> &code = entry.find("code")->items();
        image.put(kBlock, {static_cast<std::uint8_t>(code.at(0).integer().value_or(0)),
                           static_cast<std::uint8_t>(code.at(1).integer().value_or(0)), 0x02});
        EXPECT_EQ(image.decoder().decode(kAddress).text(), entry.find("text")->string()) << id;
    }
}

// Every text address the game's items and enemies hold leads to text in an image of the
// game's size: bank C0-FF, the fourth byte 0.
TEST(Script, TheGamesTextAddressesAreTextAddresses)
{
    const std::string items = readFile("realgame-items.json");
    const std::string enemies = readFile("realgame-enemy-configuration.json");
    if (items.empty() || enemies.empty())
        GTEST_SKIP()
            << "the game's items and enemies (realgame-items.json, realgame-enemy-configuration.json) do "
               "not lie beside the checkout";
    const Image image;
    const ScriptDecoder decoder = image.decoder();
    int addresses = 0;
    for (const auto &[text, keys] : {std::pair<std::string, std::vector<const char *>>{items, {"help_text"}},
                                     {enemies, {"encounter_text_ptr", "death_text_ptr"}}}) {
        FormatError error;
        const std::optional<JsonValue> json = JsonValue::parse(text, error);
        ASSERT_TRUE(json && json->isArray()) << error.message;
        for (const JsonValue &record : json->items()) {
            for (const char *key : keys) {
                const long pointer = number(record, key);
                if (pointer <= 0)
                    continue; // the empty record 0
                EXPECT_EQ(decoder.fileOffset(static_cast<std::uint32_t>(pointer)),
                          (pointer & 0x3FFFFF) + 0x200)
                    << key << " of " << number(record, "id");
                ++addresses;
            }
        }
    }
    EXPECT_GT(addresses, 600);
}

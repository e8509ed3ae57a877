#include "records/text/ScriptDecoder.h"

#include "records/text/TextCodes.h"
#include "rom/ASCIIControl.h"
#include "rom/BankMap.h"

#include <cstdio>
#include <utility>

namespace
{

std::string hexByte(std::uint8_t b)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    return buffer;
}

// What decoding has produced so far: the pieces of text and the codes they came from.
class Output
{
public:
    explicit Output(ScriptDecoder::Block &block) : m_block(block) {}

    void text(const std::string &text)
    {
        if (text.empty())
            return;
        m_size += text.size();
        if (m_block.pieces.empty() || m_block.pieces.back().address)
            m_block.pieces.push_back({text, std::nullopt});
        else
            m_block.pieces.back().text += text;
    }
    void address(std::uint32_t pointer)
    {
        m_block.pieces.push_back({ScriptDecoder::formatAddress(pointer), pointer});
        m_size += m_block.pieces.back().text.size();
    }
    // The bytes of text so far.
    std::size_t size() const { return m_size; }
    // Starts a new line unless the text is at the start of one.
    void freshLine()
    {
        if (!m_block.pieces.empty() && m_block.pieces.back().text.back() != '\n')
            text("\n");
    }

    void character(std::uint32_t at, std::uint8_t b)
    {
        if (m_run.bytes.empty())
            m_run.address = at;
        m_run.bytes.push_back(b);
        text(GameByteToChar(b));
    }
    void code(std::uint32_t at, std::vector<std::uint8_t> bytes)
    {
        // The run of characters before this code is stored first, which keeps codes in image
        // order.
        endRun();
        m_block.codes.push_back({at, std::move(bytes)});
    }
    void endRun()
    {
        if (!m_run.bytes.empty())
            m_block.codes.push_back(std::move(m_run));
        // A moved-from run has no guaranteed content; the reset makes the next character start a
        // new run with its own address.
        m_run = {};
    }

private:
    ScriptDecoder::Block &m_block;
    ScriptDecoder::Code m_run{0, {}};
    std::size_t m_size = 0;
};

// The way the game reads on from a text address: its low 16 bits count up and wrap, the bank
// stays, so a block (or a word) that reaches its bank's end goes on at the bank's start.
class BankWalk
{
public:
    // pointer: the text address; offset: its file offset.
    BankWalk(std::uint32_t pointer, long offset)
        : m_bank(pointer & 0xFF0000u), m_low(pointer & 0xFFFFu),
          m_bankOffset(offset - static_cast<long>(m_low))
    {
    }
    // The address and file offset of the byte n bytes on.
    std::uint32_t address(long n) const
    {
        return m_bank | ((m_low + static_cast<std::uint32_t>(n)) & 0xFFFFu);
    }
    long offset(long n) const
    {
        return m_bankOffset + static_cast<long>((m_low + static_cast<std::uint32_t>(n)) & 0xFFFFu);
    }
    std::uint32_t bankStart() const { return m_bank; }
    // Whether the bytes [n, n + length) hold one after the first wrap.
    bool wraps(long n, long length) const { return static_cast<long>(m_low) + n + length > 0x10000; }

private:
    std::uint32_t m_bank;
    std::uint32_t m_low;
    long m_bankOffset;
};

std::uint32_t little(const std::vector<std::uint8_t> &bytes, std::size_t at, int count)
{
    // The lowest byte comes first in the image, so the loop goes from the last byte down: 34 12
    // gives 0x1234.
    std::uint32_t value = 0;
    for (int k = count - 1; k >= 0; --k)
        value = value << 8 | bytes[at + static_cast<std::size_t>(k)];
    return value;
}

// A fixed-length code as its token: the name, then its arguments.
void token(Output &out, const TextCodes::Code &code, const std::vector<std::uint8_t> &bytes)
{
    std::size_t at = code.second < 0 ? 1 : 2;
    if (code.token) {
        out.text(std::string("[") + code.token);
    } else {
        out.text("[code " + hexByte(bytes[0]));
        if (code.second >= 0)
            out.text(" " + hexByte(bytes[1]));
    }
    for (const char *kind = code.arguments; *kind; ++kind) {
        const int width = *kind == 'b' ? 1 : *kind == 'w' ? 2 : 4;
        // Arguments the bytes cannot fill end the loop; what remains is printed byte by byte
        // below, as are all the bytes of a code with no argument list.
        if (at + static_cast<std::size_t>(width) > bytes.size())
            break;
        const std::uint32_t value = little(bytes, at, width);
        out.text(" ");
        if (*kind == 'a')
            out.address(value);
        else
            out.text(std::to_string(value));
        at += static_cast<std::size_t>(width);
    }
    for (; at < bytes.size(); ++at)
        out.text(" " + std::to_string(bytes[at]));
    out.text("]");
}

} // namespace

std::string ScriptDecoder::Block::text() const
{
    if (!textAddress)
        return stop;
    std::string all;
    for (const Piece &piece : pieces)
        all += piece.text;
    if (!stop.empty())
        all += (all.empty() || all.back() == '\n' ? "" : "\n") + std::string("(stops: ") + stop + ")";
    return all;
}

ScriptDecoder::ScriptDecoder(ByteReader rom, long imageEnd) : m_rom(std::move(rom)), m_end(imageEnd) {}

std::optional<long> ScriptDecoder::fileOffset(std::uint32_t pointer) const
{
    return BankMap::fileOffset(pointer, m_end);
}

// Reads four bytes, lowest first, without a check: the caller makes sure that offset + 3 is inside
// the image.
std::uint32_t ScriptDecoder::pointerAt(long offset) const
{
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | m_rom(offset + k);
    return value;
}

std::optional<std::string> ScriptDecoder::word(int entry) const
{
    if (entry < 0 || entry >= kDictionaryEntries)
        return std::nullopt;
    const long pointer = kDictionaryPointers + 4L * entry;
    if (!inside(pointer + 3))
        return std::nullopt;
    const auto start = fileOffset(pointerAt(pointer));
    if (!start)
        return std::nullopt;
    const std::uint32_t address = pointerAt(pointer);
    const BankWalk walk(address, *start);
    std::string text;
    for (long n = 0; n < kWordCap && inside(walk.offset(n)); ++n) {
        const std::uint8_t b = m_rom(walk.offset(n));
        if (b == 0)
            return text;
        text += GameByteToChar(b);
    }
    return std::nullopt; // no end within the image or the cap
}

std::string ScriptDecoder::formatAddress(std::uint32_t pointer)
{
    return BankMap::format(pointer);
}

ScriptDecoder::Block ScriptDecoder::decode(std::uint32_t pointer, std::size_t longestText) const
{
    Block block;
    block.address = pointer;
    const auto start = fileOffset(pointer);
    if (!start) {
        block.stop = "not a text address";
        return block;
    }
    block.textAddress = true;
    Output out(block);
    // The game moves its text pointer on in the low 16 bits alone: a block read past the
    // end of its bank goes on at the start of the same bank ($C5FFFF, then $C50000), never
    // into the next one. n counts the bytes read from the block's start.
    const BankWalk walk(pointer, *start);
    const auto offsetOf = [&walk](long n) { return walk.offset(n); };
    const auto here = [&walk](long n) { return formatAddress(walk.address(n)); };
    const auto has = [&](long n) { return inside(offsetOf(n)); };
    const auto byteAt = [&](long n) { return m_rom(offsetOf(n)); };
    const std::string imageEnds = "the image ends before the block does";
    bool wrapped = false;
    // Said in the text where the block runs over its bank's end: before the first thing
    // read (a character, or a code) that holds a byte after the wrap.
    const auto markWrap = [&](long n, long length) {
        if (wrapped || !walk.wraps(n, length))
            return;
        wrapped = true;
        out.endRun();
        out.text("[bank ends: on at " + formatAddress(walk.bankStart()) + "]");
    };

    long n = 0;
    while (true) {
        if (out.size() > longestText) {
            block.stop = "the text runs on past " + std::to_string(longestText) + " bytes";
            break;
        }
        if (n >= kCap) {
            block.stop = "no end within " + std::to_string(kCap) + " bytes";
            break;
        }
        if (!has(n)) {
            block.stop = imageEnds;
            break;
        }
        const std::uint8_t first = byteAt(n);
        if (first >= 0x50) {
            markWrap(n, 1);
            out.character(walk.address(n), first);
            ++n;
            continue;
        }
        if (first >= 0x20) {
            block.stop = "byte " + hexByte(first) + " at " + here(n) + " begins no code";
            break;
        }
        int second = -1;
        if (TextCodes::takesSecondByte(first)) {
            if (!has(n + 1)) {
                block.stop = imageEnds;
                break;
            }
            second = byteAt(n + 1);
        }
        const TextCodes::Code *code = TextCodes::find(first, second);
        if (!code) {
            block.stop = "bytes " + hexByte(first) + " " + hexByte(static_cast<std::uint8_t>(second)) +
                         " at " + here(n) + " begin no code";
            break;
        }

        // How long the code is.
        long length = code->length;
        std::string damage;
        bool follows = false; // a loaded text that ends in 01 and an address
        if (code->rule == TextCodes::Rule::Choice) {
            const long count = n + (second < 0 ? 1 : 2);
            length = has(count) ? count - n + 1 + 4L * byteAt(count) : kCap + 1;
        } else if (code->rule == TextCodes::Rule::LoadedText) {
            length = 0;
            for (long k = n + 2; k < kCap && has(k); ++k) {
                const std::uint8_t b = byteAt(k);
                if (b == 0x02 || b == 0x01) {
                    follows = b == 0x01;
                    length = k - n + (follows ? 5 : 1);
                    break;
                }
                if (b < 0x50) {
                    damage = "byte " + hexByte(b) + " at " + here(k) + " inside a loaded text";
                    break;
                }
            }
            if (length == 0 && damage.empty())
                length = kCap - n + 1; // runs on past the cap or the image's end
        }
        if (!damage.empty()) {
            block.stop = damage;
            break;
        }
        if (n + length > kCap) {
            // Past the cap, or past the image's end before it.
            long k = n;
            while (k < kCap && has(k))
                ++k;
            block.stop = k < kCap ? imageEnds : "no end within " + std::to_string(kCap) + " bytes";
            break;
        }
        bool whole = true;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        for (long k = 0; k < length && whole; ++k) {
            whole = has(n + k);
            if (whole)
                bytes[static_cast<std::size_t>(k)] = byteAt(n + k);
        }
        if (!whole) {
            block.stop = imageEnds;
            break;
        }
        markWrap(n, length);
        out.code(walk.address(n), bytes);
        n += length;

        switch (first) {
        case 0x00:
            out.text("\n");
            break;
        case 0x01:
            out.freshLine();
            break;
        case 0x02:
            return block;
        case 0x15:
        case 0x16:
        case 0x17: {
            const int entry = (first - 0x15) * 256 + bytes[1];
            if (const auto text = word(entry))
                out.text(*text);
            else
                out.text("[word " + std::to_string(entry) + "]");
            break;
        }
        default:
            if (code->rule == TextCodes::Rule::Choice) {
                out.text(std::string("[") + code->token);
                for (std::size_t k = second < 0 ? 2 : 3; k + 4 <= bytes.size(); k += 4) {
                    out.text(" ");
                    out.address(little(bytes, k, 4));
                }
                out.text("]");
            } else if (code->rule == TextCodes::Rule::LoadedText) {
                const std::size_t textEnd = follows ? bytes.size() - 5 : bytes.size() - 1;
                std::string loaded;
                for (std::size_t k = 2; k < textEnd; ++k)
                    loaded += GameByteToChar(bytes[k]);
                out.text(std::string("[") + code->token + " \"" + loaded + "\"");
                if (follows) {
                    out.text(" then ");
                    out.address(little(bytes, bytes.size() - 4, 4));
                }
                out.text("]");
            } else {
                token(out, *code, bytes);
            }
        }
        if (first == 0x0A)
            break;
    }
    out.endRun();
    return block;
}

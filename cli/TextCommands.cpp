/*
 * Prints the game text at one address, either as readable text or, with --raw, as one line per
 * code with its bytes. The address is checked first, then the image is loaded and a ScriptDecoder
 * turns the bytes there into a Block that both forms print from.
 */
#include "cli/Commands.h"

#include "records/kinds/FieldText.h"
#include "records/text/ScriptDecoder.h"
#include "rom/ImageBuffer.h"

#include <cstdio>
#include <ostream>

namespace Commands
{

Cli::Status text(const std::vector<std::string> &args, Cli::Io &io)
{
    std::vector<std::string> names;
    bool raw = false;
    for (const std::string &arg : args) {
        if (arg == "--raw")
            raw = true;
        else
            names.push_back(arg);
    }
    // The lambda returns a copy of the command, and binding it to a const reference keeps that
    // copy alive to the end of the function.
    const Cli::Command &command = [] {
        for (const Cli::Command &c : Cli::commands()) {
            if (c.words == std::vector<std::string>{"text"})
                return c;
        }
        return Cli::commands().front();
    }();
    if (names.size() != 2)
        return Cli::usageError(io, command, "text takes an IMAGE and an ADDRESS");
    // The dollar sign is optional: "$C7A0F2" and "C7A0F2" both leave six digits, while "C7A0"
    // fails the length test below.
    std::string written = names[1];
    if (!written.empty() && written[0] == '$')
        written.erase(0, 1);
    const auto address = FieldText::parseAddress(written);
    if (!address || written.size() != 6)
        return Cli::usageError(io, command,
                               "\"" + names[1] + "\" is no text address: give six hex digits, as $C7A0F2");

    std::string error;
    const auto image = ImageBuffer::load(names[0], error);
    if (!image)
        return Cli::fail(io, names[0], error);
    const ScriptDecoder decoder(image->reader(), image->endOffset());
    const ScriptDecoder::Block block = decoder.decode(*address);
    if (!block.textAddress)
        return Cli::fail(io, names[0], ScriptDecoder::formatAddress(*address) + " is not a text address");
    if (raw) {
        for (const ScriptDecoder::Code &code : block.codes) {
            io.out << ScriptDecoder::formatAddress(code.address) << ' ';
            for (const std::uint8_t b : code.bytes) {
                // Room for a space, two digits and the closing zero; a byte never needs more.
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", b);
                io.out << hex;
            }
            io.out << '\n';
        }
        // Tells why decoding ended, when the block gives a reason.
        if (!block.stop.empty())
            io.out << "(stops: " << block.stop << ")\n";
    } else {
        io.out << block.text() << '\n';
    }
    return Cli::Done;
}

} // namespace Commands

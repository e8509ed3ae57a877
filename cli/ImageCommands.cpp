#include "cli/Commands.h"

#include "rom/ImageBuffer.h"
#include "rom/RomFile.h"

#include <ostream>

namespace Commands
{

namespace
{

const Cli::Command &command(const char *word)
{
    for (const Cli::Command &c : Cli::commands()) {
        if (c.words.size() == 1 && c.words[0] == word)
            return c;
    }
    return Cli::commands().front();
}

std::string title(const ImageBuffer &image)
{
    std::string text;
    for (int i = 0; i < RomFile::kTitleLength; ++i) {
        const std::uint8_t b = image.at(RomFile::kTitleOffset + i);
        text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '?';
    }
    return text;
}

} // namespace

Cli::Status info(const std::vector<std::string> &args, Cli::Io &io)
{
    if (args.size() != 1)
        return Cli::usageError(io, command("info"), "info takes one IMAGE");
    std::string error;
    const auto image = ImageBuffer::load(args[0], error);
    if (!image)
        return Cli::fail(io, args[0], error);
    io.out << "file: " << args[0] << '\n';
    io.out << "layout: " << (image->headered() ? "headered (a 512-byte copier header)" : "headerless")
           << '\n';
    io.out << "size: " << image->file().size() << " bytes (game data "
           << image->file().size() - image->headerSize() << " bytes)\n";
    io.out << "title: " << title(*image) << '\n';
    return Cli::Done;
}

} // namespace Commands

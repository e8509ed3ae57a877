#include "cli/Commands.h"

namespace Cli
{

const std::vector<Command> &commands()
{
    static const std::vector<Command> all = {
        {{"info"},
         "IMAGE",
         "layout (headered/headerless), size, title, checksum",
         "Prints one line per fact, as \"name: value\".",
         Commands::info},
        {{"diff"},
         "ORIGINAL IMAGE",
         "the records that differ, one line each",
         "Names each changed record and its fields, then counts the bytes changed outside the\n"
         "tables the editor edits. Prints nothing when the two hold the same game data.",
         Commands::diff},
        {{"patch", "make"},
         "ORIGINAL IMAGE OUT",
         "write the changes from ORIGINAL to IMAGE as OUT (.ips or .bps)",
         "The patch is made for the game data without the 512-byte copier header, as patch tools\n"
         "and emulators expect; either image may have the header.",
         Commands::patchMake},
        {{"patch", "apply"},
         "IMAGE PATCH [-o OUT]",
         "apply an .ips or .bps patch to IMAGE in place, or into a new file OUT",
         "The patch is read and checked whole before anything is written; an image is never made\n"
         "longer or shorter. In place, IMAGE is backed up first (IMAGE.bak).",
         Commands::patchApply},
        {{"checksum"},
         "IMAGE [--fix]",
         "show (or write) the cartridge's internal checksum",
         "The checksum is the sum of the game data's bytes modulo 65536, as emulators compute it;\n"
         "--fix writes it and its complement when they do not match.",
         Commands::checksum},
    };
    return all;
}

} // namespace Cli

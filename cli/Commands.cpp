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
        {{"export"},
         "TABLE IMAGE OUT",
         "write a table (enemies, items, stores, psi) as OUT, .csv or .json (- for CSV on stdout)",
         "Every record of the table, one row (or JSON object) each: its number, then one column per\n"
         "field, and after a field chosen from a list a column NAME_label with the row's text.\n"
         "Numbers are decimal, text addresses $ and six hex digits ($C5000A).",
         Commands::tableExport},
        {{"import"},
         "TABLE IMAGE IN",
         "read a table from IN (.csv or .json) into IMAGE as one step",
         "Any of the records in any order and any of the columns besides the number; a missing\n"
         "column keeps the field as it is, and the label columns are ignored. Every cell is checked\n"
         "as the editor checks what is typed, and nothing is written unless all of them fit; a\n"
         "refusal names the line, the column, the value and what the column accepts. IMAGE is\n"
         "backed up first (IMAGE.bak).",
         Commands::tableImport},
    };
    return all;
}

} // namespace Cli

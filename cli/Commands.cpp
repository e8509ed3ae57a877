/*
 * Holds the table that ties the words typed after the program's name to the function that carries
 * them out, with the usage, summary and help shown for them. Each entry is a Cli::Command filled
 * by position; its run member points at a handler declared in Commands.h. The handlers come back
 * to the table: the command() helpers in GroupCommands.cpp and ImageCommands.cpp search it by
 * words for the entry they pass to Cli::usageError(). A command's words thus stand twice, here and
 * in its handler's lookup, and the two must agree.
 */
#include "cli/Commands.h"

namespace Cli
{

// Builds the table on the first call and hands out the same one afterwards, so a reference to an
// entry stays valid until static objects are destroyed. The command() helpers depend on that, as
// they return a reference to the entry they found. They also fall back on the first entry when no
// words match, so the table must not be empty. Words have to be compared whole: {"sprite",
// "export"}, {"sprite", "group", "export"} and {"sprite", "battle", "export"} share their first
// and last words and differ only in between.
const std::vector<Command> &commands()
{
    // The initialisers go by position: words, arguments, summary, help, run, options,
    // valueOptions. The last two may be left out, but a command with value options alone needs an
    // empty {} before them, as patch apply has; without it -o and --output would land among the
    // options that take no value. sprite battle import fills both: --nearest stands alone,
    // --palette takes the next argument. An option that a handler reads but its entry does not
    // list is refused before the handler runs. Ranges in the help, such as group-463.png, are
    // plain text and do not follow a count changed in the code.
    static const std::vector<Command> all = {
        {{"info"},
         "IMAGE",
         "layout (headered/headerless), size, title, checksum",
         "Prints one line per fact, as \"name: value\". A file of a size no image of the game has is\n"
         "refused; an image with another internal title is shown, title and all.",
         Commands::info},
        {{"diff"},
         "ORIGINAL IMAGE",
         "the records that differ, one line each",
         "Names each changed record and its fields, then counts the bytes changed outside the\n"
         "tables the editor edits. Prints nothing when the two hold the same game data.\n\n"
         "Exit status, as diff and cmp give it (unlike the other commands): 0 the two hold the\n"
         "same game data, 1 they differ, 2 they cannot be compared (wrong usage, a file that\n"
         "cannot be read or is not an image, or game data of different sizes).",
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
         Commands::patchApply,
         {},
         {"-o", "--output"}},
        {{"checksum"},
         "IMAGE [--fix]",
         "show (or write) the cartridge's internal checksum",
         "The checksum is the sum of the game data's bytes modulo 65536, as emulators compute it;\n"
         "--fix writes it and its complement when they do not match.\n\n"
         "Exit status, as cmp gives it (unlike the other commands): 0 the stored checksum matches\n"
         "(with --fix: matches now, written or not), 1 it does not match, 2 it cannot be told (wrong\n"
         "usage, a file that cannot be read or is not an image) or --fix could not write it.",
         Commands::checksum,
         {"--fix"}},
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
         "column keeps the field as it is. Label columns are for reading and are not imported (a\n"
         "changed one is named). Every cell is checked as the editor checks what is typed, and\n"
         "nothing is written unless all of them fit; a refusal names the line, the column, the\n"
         "record and field, and the editor's words for what the field accepts. IMAGE is backed up\n"
         "first (IMAGE.bak).",
         Commands::tableImport},
        {{"sprite", "export"},
         "IMAGE N|all OUT",
         "sprite N as a PNG picture OUT, or every sprite into the folder OUT",
         "A sprite's picture is its size in pixels, indexed with its palette's 16 colours in order\n"
         "and colour 0 transparent. A folder gets sprite-0000.png to sprite-1143.png and\n"
         "sprites-sheet.png, one picture of them all for looking at.",
         Commands::spriteExport},
        {{"sprite", "import"},
         "IMAGE N|all IN [--nearest]",
         "sprite N from the PNG picture IN, or every sprite picture in the folder IN",
         "A picture must be the sprite's size, each pixel one of its palette's 16 colours (matched by\n"
         "colour, so a re-ordered palette or an RGB picture will do) or fully transparent for colour\n"
         "0. A folder's sprite-NNNN.png files are all checked before anything is written, and\n"
         "written as one step; its other files are ignored.\n\n"
         "--nearest takes any colour: one the palette has not becomes the palette colour nearest to\n"
         "it (never colour 0, which the game draws transparent), a pixel at least half transparent\n"
         "colour 0 and one more opaque its colour. The pixels so changed are counted.",
         Commands::spriteImport,
         {"--nearest"}},
        {{"sprite", "group", "export"},
         "IMAGE G|all OUT",
         "sprite grouping G as a PNG sheet OUT, or every grouping into the folder OUT",
         "A sheet holds each distinct frame of the grouping once, as stored (not mirrored), side by\n"
         "side in the order its pointers first name them, indexed with the grouping's palette from\n"
         "the image and colour 0 transparent. A folder gets group-000.png to group-463.png.",
         Commands::groupExport},
        {{"sprite", "group", "import"},
         "IMAGE G|all IN [--nearest]",
         "sprite grouping G from the PNG sheet IN, or every sheet in the folder IN",
         "A sheet must be the grouping's size, each pixel one of its palette's 16 colours or fully\n"
         "transparent for colour 0. A frame that groupings share is one frame: a sheet that changes\n"
         "it changes it for all of them, and two sheets that change it otherwise are refused. A\n"
         "folder's group-NNN.png files are all checked before anything is written, as one step.\n"
         "--nearest gives a colour outside the palette the palette's nearest colour.",
         Commands::groupImport,
         {"--nearest"}},
        {{"sprite", "battle", "export"},
         "IMAGE N|all OUT [--palette P]",
         "battle sprite N (1-110) as a PNG picture OUT, or every battle sprite into the folder OUT",
         "A picture is the sprite's size in pixels (32 x 32 to 128 x 128), indexed with a battle\n"
         "palette's 16 colours from the image and colour 0 transparent: the palette of the first enemy\n"
         "that uses the sprite (palette 0 when none does), or battle palette P (0-31). A folder gets\n"
         "battle-sprite-001.png to battle-sprite-110.png.",
         Commands::battleExport,
         {},
         {"--palette"}},
        {{"sprite", "battle", "import"},
         "IMAGE N|all IN [--palette P] [--nearest]",
         "battle sprite N from the PNG picture IN, or every battle sprite picture in the folder IN",
         "A picture must be the sprite's size, each pixel one of the palette's 16 colours (the first\n"
         "enemy's, or battle palette P) or fully transparent for colour 0. It is compressed and written\n"
         "over the sprite's old stream when it fits there; one that does not fit is refused, saying by\n"
         "how many bytes it is too long. A folder's battle-sprite-NNN.png files are all checked before\n"
         "anything is written, as one step. --nearest gives a colour outside the palette the palette's\n"
         "nearest colour.",
         Commands::battleImport,
         {"--nearest"},
         {"--palette"}},
        {{"text"},
         "IMAGE ADDRESS [--raw]",
         "the script's block at a text address, decoded (--raw: its bytes, one code per line)",
         "ADDRESS is six hex digits as the editor shows it, the $ optional ($C7A0F2). The block is\n"
         "read up to its end or a jump: characters, the dictionary's words, and a bracketed token for\n"
         "every other control code ([pause 30], [call $EF1234]); line breaks are lines. Where the\n"
         "bytes stop making sense first (a byte that begins no code, the image's end, 4096 bytes\n"
         "without an end), a last line says why. A block read over its bank's end goes on at the\n"
         "bank's start, as the game reads it, marked [bank ends: on at $C50000]. --raw prints each\n"
         "code's address and its bytes in hexadecimal, a run of characters as one code.",
         Commands::text,
         {"--raw"}},
    };
    // Returned by reference, not by value: a helper that looped over a temporary copy and returned
    // one of its entries would hand its caller a reference to a destroyed object, and each lookup
    // would copy the strings and functions of the whole table.
    return all;
}

} // namespace Cli

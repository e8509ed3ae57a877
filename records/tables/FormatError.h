#pragma once

#include <string>

// Why a text file was refused, and where. Lines count from 1 and are physical lines (a
// quoted CSV cell that spans lines counts each of them). The column is what a person looks
// for in that format: the cell number for CSV, the character (code point, from 1) for
// JSON; 0 when the refusal is about the line as a whole (a CSV byte that is not UTF-8 is
// named in the message by its place in the line). The message already starts with
// the place ("line 4, column 2: ..."), so a caller only puts the file's name before it.
struct FormatError {
    int line = 0;
    int column = 0;
    std::string message;
};

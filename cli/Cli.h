#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The command-line tool's frame: subcommands with their usage, --help on each (and on a
// group word: "patch --help"), --version, messages on standard error as "oxwing-cli: FILE:
// reason", and the exit status (0 done, 1 refused or failed with nothing written, 2 a usage
// error; diff says 1 for "they differ" and checksum 1 for "it does not match", as cmp does,
// and both 2 for a failure to tell). An option a command does not
// take is a usage error before the command runs.
namespace Cli
{

enum Status { Done = 0, Failed = 1, Usage = 2 };

struct Io {
    std::ostream &out;
    std::ostream &err;
};

struct Command {
    std::vector<std::string> words; // "patch", "make"
    std::string arguments;          // "ORIGINAL IMAGE OUT"
    std::string summary;            // one line for the command list
    std::string help;               // what --help adds below the usage
    // Takes the arguments after the command's words; says usage errors itself with
    // usageError().
    std::function<Status(const std::vector<std::string> &args, Io &io)> run;
    // The options it takes ("--fix"), and those that take the next argument as their value
    // ("-o"). Anything else that starts with '-' (but "-" alone) is refused.
    std::vector<std::string> options = {};
    std::vector<std::string> valueOptions = {};
};

// Every command of the tool, in the order the help lists them.
const std::vector<Command> &commands();

int run(const std::vector<std::string> &args, Io &io);

// "oxwing-cli: FILE: reason" (or "oxwing-cli: reason" without a file).
Status fail(Io &io, const std::string &file, const std::string &reason);
// fail() for a refusal after which nothing was written (neither the image nor an output):
// the reason then ends with the words every such refusal ends with, "; nothing was
// written", unless it says so already.
Status failWroteNothing(Io &io, const std::string &file, const std::string &reason);
// reason, ending as failWroteNothing() ends it.
std::string wroteNothing(const std::string &reason);
// The same form for what the user must hear of that is no failure (a change put back).
void note(Io &io, const std::string &file, const std::string &text);
Status usageError(Io &io, const Command &command, const std::string &reason);
std::string usageLine(const Command &command);
// "1 byte", "2 bytes": a count and its noun, the noun taking an s unless the count is one.
std::string counted(std::size_t count, const std::string &noun);
// A number below count written in decimal digits (no more of them than count - 1 has), or
// "all", which leaves number empty; false when the word is neither.
bool numberOrAll(const std::string &word, int count, std::optional<int> &number);

} // namespace Cli

/*
 * Turns the command line's words into a call of one command, and holds the helpers that commands
 * use to read numbers and report errors. run() answers help and version first, then picks the
 * entry of commands() that matches the most leading words, checks what follows for help and
 * unknown options, and hands it to that entry's own run. Matching, group listings and help all
 * work from the commands() list, so a new entry there appears in each of them. Asked-for text goes
 * to io.out and complaints to io.err, while the returned Status becomes the result of run().
 */
#include "cli/Cli.h"

#include "rom/Wording.h"

#include <algorithm>
#include <ostream>

namespace Cli
{

namespace
{

const char *const kProgram = "oxwing-cli";

std::string joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

void printHelp(std::ostream &out)
{
    out << "Usage: " << kProgram << " COMMAND [ARGUMENTS]\n"
        << "Reads and changes Earthbound ROM images from scripts, with the same checks as the editor:\n"
        << "a backup before the first write, checked writes, and nothing written when a step is refused.\n\n"
        << "Commands:\n";
    for (const Command &c : commands()) {
        const std::string usage = joined(c.words) + " " + c.arguments;
        out << "  " << usage;
        // Pads to 40 columns so that the summaries line up: a usage of 30 characters gets 10
        // blanks. A longer one gets none, and the single blank written next still keeps the two
        // apart.
        for (std::size_t n = usage.size(); n < 40; ++n)
            out << ' ';
        out << ' ' << c.summary << '\n';
    }
    out << "\nOptions:\n  --help      show this help, or a command's help after its name\n"
        << "  --version   show the program's version\n\n"
        << "Exit status: 0 done, 1 refused or failed (nothing written), 2 wrong usage.\n"
        << "diff and checksum follow cmp: 0 the same (the checksum matches), 1 they differ (it does\n"
        << "not match), 2 they cannot be compared (the checksum cannot be told or fixed).\n";
}

// The commands whose words start with the group's and go on ("patch make" and "patch apply"
// for "patch"; "sprite group export" for "sprite group").
std::vector<const Command *> groupOf(const std::vector<std::string> &group)
{
    // The pointers lead into the commands() list, which must stay in place while they are used.
    std::vector<const Command *> members;
    for (const Command &c : commands()) {
        // The size test leaves out a command that is the group itself, and keeps std::equal from
        // reading past the end of a shorter command's words.
        if (c.words.size() > group.size() && std::equal(group.begin(), group.end(), c.words.begin()))
            members.push_back(&c);
    }
    return members;
}

void printCommandHelp(std::ostream &out, const Command &command)
{
    out << usageLine(command) << "\n" << command.summary << "\n";
    if (!command.help.empty())
        out << "\n" << command.help << "\n";
}

bool listed(const std::vector<std::string> &names, const std::string &arg)
{
    for (const std::string &name : names) {
        if (name == arg)
            return true;
    }
    return false;
}

// The first argument that looks like an option the command does not take, or nothing.
const std::string *unknownOption(const Command &command, const std::vector<std::string> &args)
{
    // Counts by index because an option's value has to be skipped. The pointer returned leads into
    // args and is good only as long as args is.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // "-" is standard output, and "-3" a number out of range, for the command to say so.
        if (arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9'))
            continue;
        // After an option that takes a value, the next word is not looked at, even if it starts
        // with a dash; judging it is left to the command.
        if (listed(command.valueOptions, arg))
            ++i; // its value may look like anything
        else if (!listed(command.options, arg))
            return &arg;
    }
    return nullptr;
}

bool isHelp(const std::string &arg)
{
    return arg == "--help" || arg == "-h";
}

} // namespace

// Adds a plain "s" for every count but 1, so 0 gives "0 pixels"; nouns with another plural do not
// fit.
std::string counted(std::size_t count, const std::string &noun)
{
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

// Accepts "all" or a number from 0 to count - 1. After false, number is left as it was.
bool numberOrAll(const std::string &word, int count, std::optional<int> &number)
{
    if (word == "all") {
        // Empty is how "all" is told from a number, so callers must look at number as well as at
        // the result.
        number.reset();
        return true;
    }
    // With count 32 the longest word has two digits: "07" is read as 7, "007" is refused for its
    // length, and "32" falls to the range test. Signs, blanks and letters are refused before stoi,
    // which would throw on a word without a number.
    const std::size_t digits = std::to_string(count - 1).size();
    if (word.empty() || word.size() > digits || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::stoi(word);
    if (n >= count)
        return false;
    number = n;
    return true;
}

std::string usageLine(const Command &command)
{
    return std::string("Usage: ") + kProgram + " " + joined(command.words) + " " + command.arguments;
}

// Returns Failed so that a caller can report and leave in one statement. An empty file name leaves
// out that part of the message.
Status fail(Io &io, const std::string &file, const std::string &reason)
{
    io.err << kProgram << ": ";
    if (!file.empty())
        io.err << file << ": ";
    io.err << reason << '\n';
    return Failed;
}

std::string wroteNothing(const std::string &reason)
{
    // A reason that already says so is passed on unchanged, so the phrase does not appear twice.
    if (reason.find(Wording::kNothingWritten) != std::string::npos)
        return reason;
    return reason + "; " + Wording::kNothingWritten;
}

Status failWroteNothing(Io &io, const std::string &file, const std::string &reason)
{
    return fail(io, file, wroteNothing(reason));
}

// Unlike fail, gives no Status: the command may carry on after it.
void note(Io &io, const std::string &file, const std::string &text)
{
    io.err << kProgram << ": " << file << ": " << text << '\n';
}

Status usageError(Io &io, const Command &command, const std::string &reason)
{
    io.err << kProgram << ": " << reason << '\n' << usageLine(command) << '\n';
    io.err << "Try '" << kProgram << ' ' << joined(command.words) << " --help' for more information.\n";
    return Usage;
}

// Expects the arguments without the program's own name: args[0] is the first word of the command.
int run(const std::vector<std::string> &args, Io &io)
{
    if (args.empty()) {
        io.err << kProgram << ": no command given\n";
        io.err << "Try '" << kProgram << " --help' for the list of commands.\n";
        return Usage;
    }
    if (isHelp(args[0])) {
        printHelp(io.out);
        return Done;
    }
    if (args[0] == "--version") {
        io.out << kProgram << ' ' << OXWING_VERSION << '\n';
        return Done;
    }
    // The command with the most words that the arguments start with.
    const Command *best = nullptr;
    // The longest match wins whatever the order of the list, so a command of two words gives way
    // to one of three that starts with the same two. Commands longer than args are passed over
    // first, which keeps args[i] in range.
    for (const Command &c : commands()) {
        if (c.words.size() > args.size())
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < c.words.size() && matches; ++i)
            matches = args[i] == c.words[i];
        if (matches && (!best || c.words.size() > best->words.size()))
            best = &c;
    }
    if (!best) {
        // Group words ("patch", "sprite group") list what follows them: as their help, or
        // as a usage error when nothing fitting follows.
        std::vector<std::string> words;
        std::vector<const Command *> group;
        for (const std::string &arg : args) {
            // Tried on a copy, so that words and group still belong together when the next word
            // does not fit. For "sprite battle foo", "sprite" and "sprite battle" have members and
            // the third step has none, so words stays "sprite battle".
            std::vector<std::string> longer = words;
            longer.push_back(arg);
            std::vector<const Command *> members = groupOf(longer);
            if (members.empty())
                break;
            words = std::move(longer);
            group = std::move(members);
        }
        // Only the word straight after the group counts as a call for help; the size test makes
        // sure there is one.
        if (!group.empty() && args.size() > words.size() && isHelp(args[words.size()])) {
            for (std::size_t k = 0; k < group.size(); ++k) {
                io.out << (k == 0 ? "" : "\n");
                printCommandHelp(io.out, *group[k]);
            }
            return Done;
        }
        // Not even the first word starts a longer command here. A lone "-" is called a command,
        // not an option.
        if (group.empty()) {
            const bool option = args[0].size() > 1 && args[0][0] == '-';
            io.err << kProgram << ": unknown " << (option ? "option" : "command") << " '" << args[0] << "'\n";
            io.err << "Try '" << kProgram << " --help' for the list of commands.\n";
            return Usage;
        }
        io.err << kProgram << ": '" << joined(words) << "' needs a further word:\n";
        for (const Command *c : group)
            io.err << "  " << joined(c->words) << ' ' << c->arguments << '\n';
        io.err << "Try '" << kProgram << ' ' << joined(words) << " --help' for more information.\n";
        return Usage;
    }
    // The matched words are cut off, so a command sees its own arguments from index 0.
    std::vector<std::string> rest(args.begin() + static_cast<long>(best->words.size()), args.end());
    // Searched in full before the option check, so --help wins over a wrong option beside it. It
    // also wins where it stands as an option's value.
    for (const std::string &arg : rest) {
        if (isHelp(arg)) {
            printCommandHelp(io.out, *best);
            return Done;
        }
    }
    // The option points into rest, which lives until run() returns.
    if (const std::string *option = unknownOption(*best, rest))
        return usageError(io, *best, "unknown option '" + *option + "'");
    return best->run(rest, io);
}

} // namespace Cli

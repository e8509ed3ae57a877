#include "cli/Cli.h"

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
        for (std::size_t n = usage.size(); n < 40; ++n)
            out << ' ';
        out << ' ' << c.summary << '\n';
    }
    out << "\nOptions:\n  --help      show this help, or a command's help after its name\n"
        << "  --version   show the program's version\n\n"
        << "Exit status: 0 done, 1 refused or failed (nothing written), 2 wrong usage.\n";
}

bool isHelp(const std::string &arg)
{
    return arg == "--help" || arg == "-h";
}

} // namespace

std::string usageLine(const Command &command)
{
    return std::string("Usage: ") + kProgram + " " + joined(command.words) + " " + command.arguments;
}

Status fail(Io &io, const std::string &file, const std::string &reason)
{
    io.err << kProgram << ": ";
    if (!file.empty())
        io.err << file << ": ";
    io.err << reason << '\n';
    return Failed;
}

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
        // A group word alone ("patch") lists what follows it.
        bool group = false;
        for (const Command &c : commands())
            group = group || (c.words.size() > 1 && c.words[0] == args[0]);
        io.err << kProgram << ": "
               << (group ? "'" + args[0] + "' needs a further word: " : "unknown command '")
               << (group ? "" : args[0] + "'") << '\n';
        if (group) {
            for (const Command &c : commands()) {
                if (c.words.size() > 1 && c.words[0] == args[0])
                    io.err << "  " << joined(c.words) << ' ' << c.arguments << '\n';
            }
        } else {
            io.err << "Try '" << kProgram << " --help' for the list of commands.\n";
        }
        return Usage;
    }
    std::vector<std::string> rest(args.begin() + static_cast<long>(best->words.size()), args.end());
    for (const std::string &arg : rest) {
        if (isHelp(arg)) {
            io.out << usageLine(*best) << "\n" << best->summary << "\n";
            if (!best->help.empty())
                io.out << "\n" << best->help << "\n";
            return Done;
        }
    }
    return best->run(rest, io);
}

} // namespace Cli

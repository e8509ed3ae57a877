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
    };
    return all;
}

} // namespace Cli

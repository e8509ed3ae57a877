#include "cli/Cli.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char *argv[])
{
    // A core application only: the tool runs without a display.
    QCoreApplication app(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    Cli::Io io{std::cout, std::cerr};
    return Cli::run(args, io);
}

/*
 * Declares the handlers that the command table calls, all of one signature so that each fits
 * Cli::Command::run: args is what follows the command's words, results go to io, and the status
 * returned tells how it went.
 */
#pragma once

#include "cli/Cli.h"

// The commands of oxwing-cli, one function each; Cli::commands() lists them.
namespace Commands
{

Cli::Status info(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status diff(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status checksum(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status patchMake(const std::vector<std::string> &args, Cli::Io &io);
// args still holds the options: patchApply() itself picks -o and its value out from among the file
// names.
Cli::Status patchApply(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status tableExport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status tableImport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status spriteExport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status spriteImport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status groupExport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status groupImport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status battleExport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status battleImport(const std::vector<std::string> &args, Cli::Io &io);
Cli::Status text(const std::vector<std::string> &args, Cli::Io &io);

} // namespace Commands

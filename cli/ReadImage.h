#pragma once

#include "cli/Cli.h"
#include "rom/ImageBuffer.h"

#include <optional>
#include <string>

namespace Cli
{

// The image at path, whole, for a command that only reads it. A change to it that was cut
// off (its journal lies beside it) is first put back, as opening it for writing would, and
// said on standard error; where that cannot be done (the journal is not the file's, the
// change is still being written by another program) nothing is read. Nothing, after
// saying why, when the image cannot be read.
std::optional<ImageBuffer> readImage(const std::string &path, Io &io);
// The same, leaving the reason it was not read in error for the caller to say.
std::optional<ImageBuffer> readImage(const std::string &path, Io &io, std::string &error);
// readImage, and refused as the writing commands refuse a file that is no image of the game
// (too short to hold the edited tables, too large, or another title): for what exports the
// game's records, which such a file does not hold; that refusal ends "so nothing was written".
std::optional<ImageBuffer> readGameImage(const std::string &path, Io &io);

} // namespace Cli

#pragma once

// Words the program's messages share, so that the same outcome always reads the same.
namespace Wording
{

// Ends every refusal, of every command and window, after which the image (and any file the
// step would have made) is as it was: "...; nothing was written".
inline constexpr const char *kNothingWritten = "nothing was written";

} // namespace Wording

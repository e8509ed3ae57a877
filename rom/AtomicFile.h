#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a whole new file (a patch, an exported table, an image made from a patch) under a
// temporary name in the same folder, syncs it and renames it over the target, so a reader
// never sees half of it and a failure leaves any older file of that name as it was. False,
// with the reason, when it could not be written.
bool WriteFileAtomically(const std::string &path, const std::vector<std::uint8_t> &bytes, std::string &error);

// A whole file; false with the reason. Refuses a folder and anything larger than limit.
bool ReadWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes, std::string &error,
                   std::uint64_t limit = 64u << 20);

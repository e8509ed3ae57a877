#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A whole file from outside (a patch, a table, a picture, an image to compare with) read
// the one safe way: opened without blocking, so that a pipe or a device at the name cannot
// hold the program up; refused unless it is a regular file; refused before a byte is read
// when it is larger than limit, so that a huge (or sparse) file costs nothing; and never
// read past limit, also when it grows while it is read.
namespace InputFile
{

// False with the reason. what names the kind of file for the message ("a table"): "it is
// 62,914,560 bytes, more than a table can be (at most 4194304 bytes)".
bool read(const std::string &path, std::uint64_t limit, const std::string &what,
          std::vector<std::uint8_t> &bytes, std::string &error);

// "4 MiB", "320 kB", "17 bytes": a size as a person reads it.
std::string sizeText(std::uint64_t bytes);

} // namespace InputFile

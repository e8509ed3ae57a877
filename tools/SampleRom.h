#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A synthetic headered image of the real size (3 MiB + the 512-byte copier header) with
// invented but readable content in every region the program edits: names in game text,
// plausible numbers, and a small picture in every sprite of the sprite table. Everything else is seeded
// noise, so a test can tell a byte that was touched from one that was not.
namespace SampleRom
{

constexpr std::size_t kSize = 0x300000 + 0x200;

std::vector<std::uint8_t> make(std::uint32_t seed = 1);
// Writes make(seed) to path; false with the reason in error when that fails.
bool write(const std::string &path, std::string &error, std::uint32_t seed = 1);

// Helpers for tests that build their own bytes.
void putGameText(std::vector<std::uint8_t> &image, std::size_t offset, std::size_t width,
                 const std::string &text);

} // namespace SampleRom

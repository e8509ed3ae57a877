#pragma once

#include "rom/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A whole image file held in memory, for what compares or exports images without opening
// them for writing (an original to make a patch from, the image a command reads). File
// offsets count the 512-byte copier header as everywhere else; in a headerless image the
// same byte lies 0x200 lower. A size that is a multiple of 0x8000 means no header.
class ImageBuffer
{
public:
    static constexpr std::uint32_t kHeaderSize = 0x200;
    // Larger than any cartridge image; anything bigger is refused before it is read.
    static constexpr std::uint64_t kLargest = 16u << 20;

    ImageBuffer() = default;
    explicit ImageBuffer(std::vector<std::uint8_t> file);

    // The file at path, whole; nothing (with the reason) when it cannot be read, is not a
    // regular file or is too large to be an image.
    static std::optional<ImageBuffer> load(const std::string &path, std::string &error);

    bool headered() const { return m_headered; }
    std::size_t headerSize() const { return m_headered ? kHeaderSize : 0; }
    const std::vector<std::uint8_t> &file() const { return m_file; }
    // The game data: the file without its copier header.
    std::vector<std::uint8_t> gameData() const;

    // The byte at a file offset; 0 before the game data of a headerless image and past the
    // end.
    std::uint8_t at(long offset) const;
    ByteReader reader() const;
    // The file offset just past the image's last byte (the copier header counted, as in
    // every offset, even where the file has none).
    long endOffset() const { return static_cast<long>(m_file.size() + kHeaderSize - headerSize()); }
    // The file position of a file offset, or -1 when it has none.
    long position(long offset) const;

private:
    std::vector<std::uint8_t> m_file;
    bool m_headered = true;
};

/*
 * Holds an image in memory and maps file offsets, which count a copier header, to positions in the
 * bytes held. Reads through at and reader both pass through position, which settles header and
 * bounds.
 */
#include "rom/ImageBuffer.h"

#include "rom/InputFile.h"

#include <algorithm>

// m_headered is computed from m_file, so m_file must stay declared first.
ImageBuffer::ImageBuffer(std::vector<std::uint8_t> file)
    : m_file(std::move(file)), m_headered(m_file.size() % 0x8000 != 0)
{
}

std::optional<ImageBuffer> ImageBuffer::load(const std::string &path, std::string &error)
{
    std::vector<std::uint8_t> bytes;
    if (!InputFile::read(path, kLargest, "an Earthbound ROM", bytes, error))
        return std::nullopt;
    return ImageBuffer(std::move(bytes));
}

std::vector<std::uint8_t> ImageBuffer::gameData() const
{
    const std::size_t skip = std::min(headerSize(), m_file.size());
    return std::vector<std::uint8_t>(m_file.begin() + static_cast<long>(skip), m_file.end());
}

long ImageBuffer::position(long offset) const
{
    // Without a header, offset 0x200 is position 0 and 0x1FF has none.
    const long pos = m_headered ? offset : offset - static_cast<long>(kHeaderSize);
    if (offset < 0 || pos < 0 || static_cast<std::size_t>(pos) >= m_file.size())
        return -1;
    return pos;
}

std::uint8_t ImageBuffer::at(long offset) const
{
    const long pos = position(offset);
    return pos < 0 ? 0 : m_file[static_cast<std::size_t>(pos)];
}

ByteReader ImageBuffer::reader() const
{
    // The reader keeps a pointer to this buffer, which must outlive it.
    return [this](long offset) { return at(offset); };
}

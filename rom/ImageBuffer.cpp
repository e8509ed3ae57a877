#include "rom/ImageBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ImageBuffer::ImageBuffer(std::vector<std::uint8_t> file)
    : m_file(std::move(file)), m_headered(m_file.size() % 0x8000 != 0)
{
}

std::optional<ImageBuffer> ImageBuffer::load(const std::string &path, std::string &error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {
    };
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = "it is a folder, not a file";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kLargest) {
        ::close(fd);
        error = "it is too large to be an Earthbound ROM (" + std::to_string(info.st_size) + " bytes)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = "it cannot be read (" + std::string(std::strerror(errno)) + ")";
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break; // shortened while it was read: what was there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    ::close(fd);
    return ImageBuffer(std::move(bytes));
}

std::vector<std::uint8_t> ImageBuffer::gameData() const
{
    const std::size_t skip = std::min(headerSize(), m_file.size());
    return std::vector<std::uint8_t>(m_file.begin() + static_cast<long>(skip), m_file.end());
}

long ImageBuffer::position(long offset) const
{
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
    return [this](long offset) { return at(offset); };
}

#pragma once

#include "rom/FileIo.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

// The copy of the image's bytes that reads are served from, since a system call per byte
// made the windows that read hundreds of names slow. It is checked against the file's size
// and times whenever a millisecond has passed since the last check: a file that another
// program shortens or rewrites is read again. No copy is ever longer than the limit: a file
// that grows past it (another program made it huge) is copied only as far as the limit.
class ImageCopy
{
public:
    explicit ImageCopy(std::uint64_t limit) : m_limit(limit) {}

    // Reads the file afresh. False (errno set) when it cannot be read.
    bool load(FileIo &io, int fd);
    // Reloads the copy if the file changed since it was made, or was announced changed.
    // Before a write only a new size or an announced change counts: our own writes keep the
    // copy up to date and change only the file's times. Gives the file's size now, or -1
    // (errno set) when it cannot be told or read; the copy is empty then. reloaded tells
    // whether the copy was read again.
    std::int64_t check(FileIo &io, int fd, bool beforeWrite, bool &reloaded);
    // Reads count bytes from position afresh (as far as the copy reaches), the rest of the
    // copy left to the checks above: for bytes about to be compared or written over, which
    // another program may have changed within a tick of the file's clock. When the file's
    // size has changed, or the copy was announced changed, the whole file is read again
    // (reloaded tells). Gives the file's size, or -1 (errno set) when it cannot be told or
    // read; the whole copy is read again at the next check then.
    std::int64_t reread(FileIo &io, int fd, std::uint64_t position, std::size_t count, bool &reloaded);
    // Whether a read should check first.
    bool due() const;

    void markStale() { m_stale = true; }
    bool stale() const { return m_stale; }
    void clear();

    std::size_t size() const { return m_bytes.size(); }
    bool holds(std::uint64_t position) const { return position < m_bytes.size(); }
    std::uint8_t at(std::uint64_t position) const { return m_bytes[static_cast<std::size_t>(position)]; }
    const std::uint8_t *data() const { return m_bytes.data(); }
    void set(std::uint64_t position, std::uint8_t value)
    {
        if (holds(position))
            m_bytes[static_cast<std::size_t>(position)] = value;
    }
    // The file's size when it was last looked at, which may be past the limit.
    std::int64_t fileSize() const { return m_seen.size; }
    std::uint64_t limit() const { return m_limit; }

private:
    struct FileState {
        std::int64_t size = -1;
        std::timespec modified{};
        std::timespec changed{};
    };

    std::uint64_t m_limit;
    std::vector<std::uint8_t> m_bytes;
    FileState m_seen;
    // False while the copy was made from a file changed too recently to trust its times.
    bool m_settled = false;
    bool m_stale = false;
    std::chrono::steady_clock::time_point m_checked{};
};

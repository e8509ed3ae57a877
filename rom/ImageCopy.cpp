#include "rom/ImageCopy.h"

#include <algorithm>
#include <cerrno>

namespace
{

bool sameTime(const std::timespec &a, const std::timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t nanoseconds(const std::timespec &t)
{
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

} // namespace

void ImageCopy::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_seen = FileState{};
    m_stale = false;
}

bool ImageCopy::load(FileIo &io, int fd)
{
    struct stat info {
    };
    if (io.fstat(fd, info) != 0)
        return false;
    m_checked = std::chrono::steady_clock::now();
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    m_bytes.resize(static_cast<std::size_t>(std::min(size, m_limit))); // every byte is read over next
    const ssize_t got = io.readAll(fd, m_bytes.data(), m_bytes.size(), 0);
    if (got < 0)
        return false;
    m_bytes.resize(static_cast<std::size_t>(got)); // shortened while we read
    m_seen.size = info.st_size;
    m_seen.modified = info.st_mtim;
    m_seen.changed = info.st_ctim;
    m_stale = false;
    // File times tick coarsely: a change made in the same tick as the one just read would
    // leave them as they are. So a copy of a file changed only just now is read again at
    // the next check, until the file has been still for longer than a tick.
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t lastChange = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    m_settled = nanoseconds(now) - lastChange > 20 * 1000000;
    return true;
}

std::int64_t ImageCopy::check(FileIo &io, int fd, bool beforeWrite, bool &reloaded)
{
    reloaded = false;
    struct stat info {
    };
    if (io.fstat(fd, info) != 0)
        return -1;
    m_checked = std::chrono::steady_clock::now();
    const bool sameSize = info.st_size == m_seen.size;
    const bool sameTimes = sameTime(info.st_mtim, m_seen.modified) && sameTime(info.st_ctim, m_seen.changed);
    const bool current = beforeWrite ? sameSize : sameSize && sameTimes && m_settled;
    if (current && !m_stale)
        return info.st_size;
    reloaded = true;
    if (!load(io, fd)) {
        // Reads give 0 from now on, and no write goes on from bytes that could not be read.
        const int reason = errno;
        m_bytes.clear();
        m_stale = true;
        errno = reason;
        return -1;
    }
    return m_seen.size;
}

std::int64_t ImageCopy::reread(FileIo &io, int fd, std::uint64_t position, std::size_t count, bool &reloaded)
{
    reloaded = false;
    std::int64_t size = -1;
    if (due()) {
        // What a read would do now anyway; when it reads the whole file, that is all.
        size = check(io, fd, false, reloaded);
        if (size < 0 || reloaded)
            return size;
    } else {
        struct stat info {
        };
        if (io.fstat(fd, info) != 0)
            return -1;
        if (info.st_size != m_seen.size)
            return check(io, fd, true, reloaded);
        size = info.st_size;
    }
    if (position >= m_bytes.size())
        return size;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_bytes.size() - position));
    const ssize_t got = io.readAll(fd, m_bytes.data() + position, n, static_cast<off_t>(position));
    if (got != static_cast<ssize_t>(n)) {
        // Shortened while it was read, or unreadable: nothing in the copy is trusted.
        const int reason = got < 0 ? errno : EIO;
        m_stale = true;
        errno = reason;
        return -1;
    }
    return size;
}

bool ImageCopy::due() const
{
    return m_stale || std::chrono::steady_clock::now() - m_checked > std::chrono::milliseconds(1);
}

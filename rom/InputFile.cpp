/*
 * Loads a regular file into memory under a size limit and words the reason when it can't. The
 * checks run on the open descriptor, not on the path, so they describe the very file that is then
 * read. The size found there only sets the first buffer; the read loop decides how many bytes the
 * caller gets.
 */
#include "rom/InputFile.h"

#include "rom/ByteCount.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace InputFile
{

std::string sizeText(std::uint64_t bytes)
{
    // Only whole multiples get MiB: 4194304 gives "4 MiB", but 1572864 gives "1536 kB". Below
    // 10000 the count is exact; above, kB is rounded to the nearest 1024.
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 10000)
        return std::to_string((bytes + 512) / 1024) + " kB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool read(const std::string &path, std::uint64_t limit, const std::string &what,
          std::vector<std::uint8_t> &bytes, std::string &error)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because the lstat below may overwrite errno.
        const int reason = errno;
        struct stat entry {
        };
        if (reason == ENOENT && ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
            error = "it is a symbolic link to a file that does not exist";
        else
            error = std::strerror(reason);
        return false;
    }
    // The reason is built before the call, so close cannot change the errno it was made from.
    const auto refuse = [&](const std::string &reason) {
        ::close(fd);
        error = reason;
        return false;
    };
    struct stat info {
    };
    if (::fstat(fd, &info) != 0)
        return refuse(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return refuse("it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        return refuse(
            "it is not a regular file (a pipe, a device or a socket has the name), so it is not read");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit)
        return refuse("it is " + byteCount(size) + ", more than " + what + " can be (at most " +
                      sizeText(limit) + ")");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // One byte more than the size, to see whether it grew since.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.clear();
            return refuse("it cannot be read (" + std::string(std::strerror(errno)) + ")");
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
        // With limit 150 and a size of 100, the buffer starts at 101; once full it becomes 151.
        // Filling that too makes done exceed limit, which ends the loop and is refused below.
        if (done == bytes.size() && done <= limit)
            bytes.resize(std::min<std::uint64_t>(limit + 1, bytes.size() * 2)); // it grew; up to the limit
    }
    if (done > limit) {
        bytes.clear();
        return refuse("it grew while it was read, to more than " + what + " can be (at most " +
                      sizeText(limit) + ")");
    }
    // Drops the spare byte, and more if the file shrank meanwhile.
    bytes.resize(done);
    ::close(fd);
    return true;
}

} // namespace InputFile

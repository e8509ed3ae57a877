/*
 * Writes and reads whole files through plain system calls. Writing fills a temporary file, syncs
 * and closes it, and only then renames it over the target; a failure at one of these steps skips
 * the later ones that depend on it and ends in removing the temporary. Reading checks the type and
 * size on the open descriptor before it allocates memory. Both report failure as false with a text
 * in error.
 */
#include "rom/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string folderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "/a.bin" gives "/" rather than an empty string, and "roms/a.bin" gives "roms".
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool WriteFileAtomically(const std::string &path, const std::vector<std::uint8_t> &bytes, std::string &error)
{
    struct stat info {
    };
    // Refused before any bytes are written, since the rename would fail on a folder only at the
    // end. A target that does not exist fails stat and goes on.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "it is a folder";
        return false;
    }
    // A short name in the same folder: the rename cannot cross file systems, and a long
    // target name cannot make it too long.
    std::string temporary = folderOf(path) + "/.oxwing-XXXXXX";
    // mkstemp replaces the X's in place, so temporary holds the real name from here on.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk.
            error = std::strerror(put < 0 ? errno : ENOSPC);
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    // Readable as any new file of the user's would be.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (ok && ::fsync(fd) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    // Closed even after a failure so the descriptor is not leaked; ok is tested so the first
    // error's text stays.
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool ReadWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes, std::string &error,
                   std::uint64_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {
    };
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        error = "it is too large (" + std::to_string(info.st_size) + " bytes)";
        ::close(fd);
        return false;
    }
    // The size is fixed here: bytes appended during the read are left out.
    bytes.assign(static_cast<std::size_t>(info.st_size), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = "it cannot be read (" + std::string(std::strerror(errno)) + ")";
            ::close(fd);
            return false;
        }
        // The file became shorter since fstat; the resize below drops the zeros that were not read
        // over.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    ::close(fd);
    return true;
}

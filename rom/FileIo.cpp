/*
 * Passes file calls straight to the system and builds three sturdier operations on them. writeAll,
 * readAll and syncFolderOf go through the virtual members, so a subclass that overrides those also
 * changes what these loops see. Errors travel in errno, as with the calls themselves.
 */
#include "rom/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int FileIo::open(const std::string &path, int flags, mode_t mode)
{
    return ::open(path.c_str(), flags, mode);
}

int FileIo::close(int fd)
{
    return ::close(fd);
}

ssize_t FileIo::pread(int fd, void *buffer, std::size_t count, off_t position)
{
    return ::pread(fd, buffer, count, position);
}

ssize_t FileIo::pwrite(int fd, const void *buffer, std::size_t count, off_t position)
{
    return ::pwrite(fd, buffer, count, position);
}

int FileIo::fstat(int fd, struct stat &info)
{
    return ::fstat(fd, &info);
}

int FileIo::fsync(int fd)
{
    return ::fsync(fd);
}

int FileIo::syncfs(int fd)
{
    return ::syncfs(fd);
}

// If 10 bytes are to go to position 100 and the first write takes 4, the next asks for 6 at 104. A
// count of 0 succeeds without a call.
bool FileIo::writeAll(int fd, const void *buffer, std::size_t count, off_t position, std::size_t &done)
{
    done = 0;
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    while (done < count) {
        const ssize_t written = pwrite(fd, bytes + done, count - done, position + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            // done keeps the bytes already written, so the caller can tell how far the file was
            // changed.
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A result below count means the file ended early; an error gives -1 even when some bytes were
// already read into buffer.
ssize_t FileIo::readAll(int fd, void *buffer, std::size_t count, off_t position)
{
    std::size_t done = 0;
    auto *bytes = static_cast<unsigned char *>(buffer);
    while (done < count) {
        const ssize_t got = pread(fd, bytes + done, count - done, position + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

int FileIo::syncFolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = fsync(fd);
    // Saved because close may overwrite errno; it means something only when result is not 0.
    const int reason = errno;
    close(fd);
    errno = reason;
    // Some file systems cannot sync a folder; there is nothing more to make last then.
    return result != 0 && (reason == EINVAL || reason == EROFS) ? 0 : result;
}

std::shared_ptr<FileIo> FileIo::system()
{
    static const std::shared_ptr<FileIo> io = std::make_shared<FileIo>();
    return io;
}

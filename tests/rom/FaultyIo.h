#pragma once

#include "rom/FileIo.h"
#include "rom/RomFile.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <sys/stat.h>

// The system's file calls, except that writes to one file (named by its path; the image,
// its journal, a backup's temporary; an empty path: every file) fail or stop the process
// at a chosen byte, as a full disk or a power cut would. Bytes are counted across calls; of a call that
// reaches the chosen byte, the bytes before it are written and the call reports them as a short write, so the
// caller's next call is the one that fails.
class FaultyIo : public FileIo
{
public:
    explicit FaultyIo(std::string path) : m_path(std::move(path)) {}

    // The n-th byte written from now fails with EIO, and so do the count - 1 bytes after it.
    void failNthWrite(int n, int count = 1)
    {
        m_countdown = n;
        m_repeat = count;
        m_die = false;
    }
    // The process is killed at the n-th byte written from now.
    void dieAtNthWrite(int n)
    {
        m_countdown = n;
        m_repeat = 1;
        m_die = true;
    }
    // The n-th sync of the file from now fails with EIO.
    void failNthSync(int n) { m_syncCountdown = n; }
    // Every sync of a whole file system fails with EIO.
    void failFileSystemSyncs() { m_failFileSystemSyncs = true; }
    // Syncs of single files (a folder's too) and of whole file systems, made so far.
    int fileSyncs() const { return m_fileSyncs; }
    int fileSystemSyncs() const { return m_fileSystemSyncs; }
    long bytesWritten() const { return m_written; }

    ssize_t pwrite(int fd, const void *buffer, std::size_t count, off_t position) override
    {
        if (!targets(fd))
            return FileIo::pwrite(fd, buffer, count, position);
        if (m_countdown <= 0 || std::size_t(m_countdown) > count) {
            if (m_countdown > 0)
                m_countdown -= int(count);
            return counted(FileIo::pwrite(fd, buffer, count, position));
        }
        const std::size_t before = std::size_t(m_countdown - 1);
        if (before > 0) {
            m_countdown = 1;
            return counted(FileIo::pwrite(fd, buffer, before, position));
        }
        if (m_die)
            ::raise(SIGKILL);
        m_countdown = --m_repeat > 0 ? 1 : 0;
        errno = EIO;
        return -1;
    }

    int fsync(int fd) override
    {
        ++m_fileSyncs;
        if (m_syncCountdown > 0 && targets(fd) && --m_syncCountdown == 0) {
            errno = EIO;
            return -1;
        }
        return FileIo::fsync(fd);
    }

    int syncfs(int fd) override
    {
        ++m_fileSystemSyncs;
        if (m_failFileSystemSyncs) {
            errno = EIO;
            return -1;
        }
        return FileIo::syncfs(fd);
    }

private:
    bool targets(int fd)
    {
        if (m_path.empty())
            return true;
        struct stat open {
        };
        struct stat named {
        };
        return FileIo::fstat(fd, open) == 0 && ::stat(m_path.c_str(), &named) == 0 &&
               open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    }
    ssize_t counted(ssize_t written)
    {
        if (written > 0)
            m_written += written;
        return written;
    }

    std::string m_path;
    int m_countdown = 0;
    int m_repeat = 1;
    bool m_die = false;
    int m_syncCountdown = 0;
    bool m_failFileSystemSyncs = false;
    int m_fileSyncs = 0;
    int m_fileSystemSyncs = 0;
    long m_written = 0;
};

// The image's n-th write from now fails, and the count - 1 after it: the double on rom.
inline std::shared_ptr<FaultyIo> failNthWrite(RomFile &rom, int n, int count = 1)
{
    auto io = std::make_shared<FaultyIo>(rom.path());
    io->failNthWrite(n, count);
    rom.setFileIo(io);
    return io;
}

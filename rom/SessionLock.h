#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The advisory lock held on an open image for the whole session, so that a second copy of
// the program (or another tool that asks for a lock) cannot write the image while this one
// has it open. It is an open-file-description lock (fcntl F_OFD_SETLK): it conflicts with
// the same lock and with the classic POSIX record locks other programs take, and it goes
// with the last handle, also when the process dies.
//
// The RomFiles of one process on one file share one lock: the desktop opens an image that
// is open already afresh (to go on with its session) before it closes the old handle.
class SessionLock
{
public:
    enum class Result { Taken, Shared, Held, Unsupported, Failed };

    ~SessionLock();
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

    // The lock for the file open as fd (device and inode of it): this process's own if it
    // has one, or a new one. Held: another program has it (lock stays empty). Unsupported:
    // the file system keeps no locks; the file opens without one.
    static Result take(int fd, std::uint64_t device, std::uint64_t inode, std::shared_ptr<SessionLock> &lock,
                       std::string &reason);
    // Whether the file open as fd (device and inode of it; open for reading is enough) is
    // held for editing: by a RomFile of this process or by another program's lock. What
    // the program writes beside an image never replaces one that is held.
    static bool isHeld(int fd, std::uint64_t device, std::uint64_t inode);

private:
    static Result takeLocked(int fd, std::uint64_t device, std::uint64_t inode,
                             std::shared_ptr<SessionLock> &lock, std::string &reason);
    SessionLock(int fd, std::uint64_t device, std::uint64_t inode)
        : m_fd(fd), m_device(device), m_inode(inode)
    {
    }

    int m_fd;
    std::uint64_t m_device;
    std::uint64_t m_inode;
};

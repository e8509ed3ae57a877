#include "rom/SessionLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace
{

struct Held {
    pid_t owner; // a child made by fork() inherits the table, not the right to the lock
    std::weak_ptr<SessionLock> lock;
};

std::mutex &tableMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::pair<std::uint64_t, std::uint64_t>, Held> &table()
{
    static std::map<std::pair<std::uint64_t, std::uint64_t>, Held> t;
    return t;
}

} // namespace

SessionLock::~SessionLock()
{
    {
        std::lock_guard<std::mutex> guard(tableMutex());
        const auto it = table().find({m_device, m_inode});
        if (it != table().end() && it->second.lock.expired())
            table().erase(it);
    }
    // Closing the last handle on the description releases the lock.
    ::close(m_fd);
}

SessionLock::Result SessionLock::take(int fd, std::uint64_t device, std::uint64_t inode,
                                      std::shared_ptr<SessionLock> &result, std::string &reason)
{
    result.reset(); // outside the table's mutex, which dropping a lock takes
    std::shared_ptr<SessionLock> lock;
    const Result taken = takeLocked(fd, device, inode, lock, reason);
    result = std::move(lock);
    return taken;
}

SessionLock::Result SessionLock::takeLocked(int fd, std::uint64_t device, std::uint64_t inode,
                                            std::shared_ptr<SessionLock> &lock, std::string &reason)
{
    std::lock_guard<std::mutex> guard(tableMutex());
    const auto key = std::make_pair(device, inode);
    const auto it = table().find(key);
    if (it != table().end() && it->second.owner == ::getpid()) {
        lock = it->second.lock.lock();
        if (lock)
            return Result::Shared;
    }
    // A handle of its own keeps the description, and with it the lock, as long as the
    // lock lives, whichever RomFile closes first.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        reason = std::strerror(errno);
        return Result::Failed;
    }
    struct flock whole {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0; // to the end, however long the file grows
    if (::fcntl(own, F_OFD_SETLK, &whole) != 0) {
        const int error = errno;
        ::close(own);
        if (error == EAGAIN || error == EACCES) {
            reason = "another program has it open for editing (it holds a lock on the file); close it there "
                     "first";
            return Result::Held;
        }
        if (error == EINVAL || error == ENOLCK || error == EOPNOTSUPP) {
            reason = std::strerror(error);
            return Result::Unsupported;
        }
        reason = std::strerror(error);
        return Result::Failed;
    }
    lock.reset(new SessionLock(own, device, inode));
    table()[key] = Held{::getpid(), lock};
    return Result::Taken;
}

bool SessionLock::isHeld(int fd, std::uint64_t device, std::uint64_t inode)
{
    {
        std::lock_guard<std::mutex> guard(tableMutex());
        const auto it = table().find({device, inode});
        if (it != table().end() && it->second.owner == ::getpid() && !it->second.lock.expired())
            return true;
    }
    // An open-file-description lock of any holder, this process's own included, conflicts
    // with the write lock asked about here, and so do the record locks of other programs.
    struct flock whole {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    return ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
}

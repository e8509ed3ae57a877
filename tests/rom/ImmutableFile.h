#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a file unwritable for as long as this lives, even for root, who ignores the
// permission bits: the file system's immutable attribute also stops writes through a handle
// opened before it was set. ok() is false where the attribute cannot be set (no capability,
// or a file system without it).
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString &path) : m_path(path.toLocal8Bit()) { m_ok = set(true); }
    ~ImmutableFile()
    {
        if (m_ok)
            set(false);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

    bool ok() const { return m_ok; }

private:
    bool set(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_ok = false;
};

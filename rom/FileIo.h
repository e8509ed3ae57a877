#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// The system calls through which the open image and the files kept beside it (backups,
// the rollback journal) are read and written. This class makes them as they are; a test
// puts a double in its place to make a write fail as a full disk would, or to end the
// process between two writes as a power cut would.
class FileIo
{
public:
    virtual ~FileIo() = default;

    virtual int open(const std::string &path, int flags, mode_t mode = 0);
    virtual int close(int fd);
    virtual ssize_t pread(int fd, void *buffer, std::size_t count, off_t position);
    virtual ssize_t pwrite(int fd, const void *buffer, std::size_t count, off_t position);
    virtual int fstat(int fd, struct stat &info);
    virtual int fsync(int fd);
    // Writes back everything written to the file system fd lies on and makes it last: one
    // wait for the disk where a sync of each of many files waits for it each time. Tells of
    // a write-back error anywhere on it since fd was opened.
    virtual int syncfs(int fd);

    // Writes all of count bytes at position, going on after a short write; false (errno
    // set, ENOSPC for a write that took nothing) when the system did not take them all.
    // done tells how many reached the file.
    bool writeAll(int fd, const void *buffer, std::size_t count, off_t position, std::size_t &done);
    // Reads up to count bytes from position until the end of the file; -1 on an error.
    ssize_t readAll(int fd, void *buffer, std::size_t count, off_t position);
    // Makes the entries of the folder holding path last, so a file created, renamed or
    // removed there is still so after a power cut.
    int syncFolderOf(const std::string &path);

    static std::shared_ptr<FileIo> system();
};

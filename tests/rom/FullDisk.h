#pragma once

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// A real full disk: a child process gets a mount namespace of its own with a small tmpfs
// at folder (which must exist and be empty), in which prepare puts the files the test
// needs; the rest of the space is then filled, so that the next write of more than a few
// bytes there fails with ENOSPC, and work runs. The child ends with work's status; 77 when
// the machine allows no such namespace (the test skips then). Everything in the tmpfs goes
// with the child, so work checks what it needs to itself.
inline int onFullDisk(const QString &folder, const std::function<bool(const std::string &)> &prepare,
                      const std::function<int(const std::string &)> &work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string dir = folder.toStdString();
        const auto writeMap = [](const char *file, const std::string &text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        if (::unshare(CLONE_NEWNS) != 0) {
            // Not privileged: a user namespace of its own gives the right to mount in it.
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeMap("/proc/self/setgroups", "deny") ||
                !writeMap("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeMap("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                ::_exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
            ::_exit(77);
        if (!prepare(dir))
            ::_exit(78);
        const std::string filler = dir + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            ::_exit(78);
        const char block[512] = {};
        for (std::size_t size = sizeof block; size > 0; size /= 2) {
            while (::write(fd, block, size) == ssize_t(size)) {
            }
        }
        ::fsync(fd);
        ::close(fd);
        ::_exit(work(dir));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

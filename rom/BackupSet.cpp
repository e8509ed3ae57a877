#include "rom/BackupSet.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

std::string BackupSet::path(int generation) const
{
    return m_names.named(generation == 0 ? ".bak" : ".bak." + std::to_string(generation));
}

void BackupSet::removeLeftover() const
{
    ::unlink(temporaryPath().c_str());
    ::unlink(originalTemporaryPath().c_str());
}

bool BackupSet::rotate(std::string &reason) const
{
    // Oldest first, so each rename finds its target already moved on; a generation that
    // does not exist is simply skipped.
    for (int generation = kKept - 1; generation >= 0; --generation) {
        const std::string from = path(generation);
        const std::string to = path(generation + 1);
        // Only what a backup could be is moved: a folder of that name is the user's.
        struct stat info {
        };
        if (::lstat(from.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            reason = "cannot keep the older backup " + from + ": a folder has its name";
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
            reason = "cannot keep the older backup " + from + " as " + to + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool BackupSet::copy(FileIo &io, int image, std::uint64_t limit, const std::string &temporary,
                     const std::string &target, std::string &reason) const
{
    ::unlink(temporary.c_str());
    const int out = io.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        reason = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> buffer(1 << 16);
    std::uint64_t pos = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = io.pread(image, buffer.data(), buffer.size(), static_cast<off_t>(pos));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = "cannot read the ROM: " + std::string(std::strerror(errno));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (pos + static_cast<std::uint64_t>(got) > limit) {
            // It grew past any cartridge image since it was checked: not a copy to keep.
            reason = "the ROM grew to more than " + std::to_string(limit) + " bytes while it was copied";
            ok = false;
            break;
        }
        std::size_t done = 0;
        if (!io.writeAll(out, buffer.data(), static_cast<std::size_t>(got), static_cast<off_t>(pos), done)) {
            reason = "cannot write " + target + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        pos += static_cast<std::uint64_t>(got);
    }
    // The backup may be read by whoever may read the image.
    struct stat info {
    };
    if (ok && io.fstat(image, info) == 0)
        ::fchmod(out, info.st_mode & 0777);
    if (ok && io.fsync(out) != 0) {
        reason = "cannot write " + target + ": " + std::strerror(errno);
        ok = false;
    }
    if (io.close(out) != 0 && ok) {
        reason = "cannot write " + target + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool BackupSet::make(FileIo &io, int image, std::uint64_t limit, std::string &reason) const
{
    // The copy is made under a name of its own and only then renamed over NAME.bak: an
    // existing NAME.bak that is a link to the image itself is replaced, never written
    // through (truncating it would empty the image), and an older backup stays until the
    // new one is complete. The temporary is short, so a long image name still gets one.
    const std::string target = path();
    const std::string temporary = temporaryPath();
    removeLeftover();
    struct stat entry {
    };
    const std::string original = originalPath();
    if (::lstat(original.c_str(), &entry) != 0 && errno == ENOENT) {
        const std::string kept = originalTemporaryPath();
        if (!copy(io, image, limit, kept, original, reason))
            return false;
        if (::rename(kept.c_str(), original.c_str()) != 0) {
            reason = "cannot keep " + original + ": " + std::strerror(errno);
            ::unlink(kept.c_str());
            return false;
        }
    }
    bool ok = copy(io, image, limit, temporary, target, reason);
    if (ok)
        ok = rotate(reason);
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = "cannot replace " + target + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && io.syncFolderOf(target) != 0) {
        reason = "cannot write " + target + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

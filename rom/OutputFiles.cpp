#include "rom/OutputFiles.h"

#include "rom/SessionLock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string folderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// The permissions a new file of the user's gets.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name in folder that is the program's own and no one else's: hidden, short (a long
// target name cannot make it too long) and different for every file of every process.
std::string temporaryIn(const std::string &folder)
{
    static std::atomic<unsigned> counter{0};
    const auto now =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char name[64];
    std::snprintf(name, sizeof name, "/.oxwing-%d-%u-%llx.tmp", static_cast<int>(::getpid()), counter++,
                  now & 0xFFFFFFu);
    return (folder == "/" ? "" : folder) + name;
}

// Whether the process is still there (one of another user's that cannot be signalled is).
bool processAlive(long process)
{
    return process == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(process), 0) == 0 ||
           errno == EPERM;
}

// The file open as fd (status info) is an image held for editing.
bool heldImage(const std::string &path, int followFlags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | followFlags);
    if (fd < 0)
        return false;
    struct stat info {
    };
    const bool held = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      SessionLock::isHeld(fd, static_cast<std::uint64_t>(info.st_dev),
                                          static_cast<std::uint64_t>(info.st_ino));
    ::close(fd);
    return held;
}

// What a failure leaves at the target's name, for its message.
std::string kept(const std::string &target)
{
    struct stat entry {
    };
    return ::lstat(target.c_str(), &entry) == 0 ? " (the file of that name is left as it was)" : "";
}

} // namespace

OutputFiles::OutputFiles(std::shared_ptr<FileIo> io) : m_io(io ? std::move(io) : FileIo::system()) {}

OutputFiles::~OutputFiles()
{
    for (const File &file : m_files) {
        if (!file.renamed)
            ::unlink(file.temporary.c_str());
    }
    for (const FileSystem &system : m_fileSystems)
        m_io->close(system.fd);
}

void OutputFiles::watch(const std::string &folder)
{
    struct stat info {
    };
    if (::stat(folder.c_str(), &info) != 0) {
        m_unwatched = true;
        return;
    }
    for (const FileSystem &system : m_fileSystems) {
        if (system.device == info.st_dev)
            return;
    }
    const int fd = m_io->open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_unwatched = true;
        return;
    }
    m_fileSystems.push_back(FileSystem{folder, info.st_dev, fd});
}

bool OutputFiles::makeLast()
{
    // Every file is on the disk before any of them takes a name: a power cut then leaves
    // either the old files or whole new ones, never an empty file under the target's name.
    if (m_files.size() >= kOneSync && !m_unwatched) {
        for (const FileSystem &system : m_fileSystems) {
            if (m_io->syncfs(system.fd) != 0) {
                return fail(system.folder, "the new files cannot be made to last on the disk (" +
                                               reasonOf(errno) +
                                               "), so none of them was put in place: every file of the "
                                               "same name is left as it was");
            }
        }
        return true;
    }
    for (const File &file : m_files) {
        if (file.renamed)
            continue;
        const int fd = m_io->open(file.temporary, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return fail(file.target, reasonOf(errno));
        const int synced = m_io->fsync(fd);
        const int reason = errno;
        m_io->close(fd);
        if (synced != 0)
            return fail(file.target, reasonOf(reason) + kept(file.target));
    }
    return true;
}

bool OutputFiles::temporaryName(const std::string &name, long &process)
{
    // ".oxwing-PID-COUNT-HEX.tmp", as temporaryIn makes it, and nothing else.
    static const std::string prefix = ".oxwing-", suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto firstDash = middle.find('-');
    const auto secondDash = firstDash == std::string::npos ? firstDash : middle.find('-', firstDash + 1);
    if (secondDash == std::string::npos)
        return false;
    const std::string pid = middle.substr(0, firstDash),
                      count = middle.substr(firstDash + 1, secondDash - firstDash - 1),
                      stamp = middle.substr(secondDash + 1);
    const auto all = [](const std::string &part, const char *characters, std::size_t longest) {
        return !part.empty() && part.size() <= longest &&
               part.find_first_not_of(characters) == std::string::npos;
    };
    if (!all(pid, "0123456789", 9) || !all(count, "0123456789", 10) || !all(stamp, "0123456789abcdef", 16) ||
        pid[0] == '0')
        return false;
    process = std::stol(pid);
    return true;
}

void OutputFiles::removeLeftovers(const std::string &folder)
{
    for (const std::string &done : m_cleaned) {
        if (done == folder)
            return;
    }
    m_cleaned.push_back(folder);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string base = folder == "/" ? "" : folder;
    while (const dirent *entry = ::readdir(dir)) {
        long process = 0;
        if (!temporaryName(entry->d_name, process) || processAlive(process))
            continue;
        // Only a plain file of the user's, as this program makes them; a link, a folder or
        // another user's file of that name is not its own.
        const std::string path = base + "/" + entry->d_name;
        struct stat info {
        };
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

bool OutputFiles::fail(const std::string &path, const std::string &reason)
{
    m_failedPath = path;
    m_error = reason;
    return false;
}

std::string OutputFiles::refusalFor(const std::string &path)
{
    struct stat entry {
    };
    if (::lstat(path.c_str(), &entry) != 0)
        return {}; // a new name
    if (S_ISDIR(entry.st_mode))
        return "it is a folder";
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
        return "it is not a regular file (a device, a pipe or a socket has the name), so it is not replaced";
    // The name itself (and so every hard link of that file), or the file a link leads to.
    if ((S_ISREG(entry.st_mode) && heldImage(path, O_NOFOLLOW)) ||
        (S_ISLNK(entry.st_mode) && heldImage(path, 0)))
        return "it is a ROM image open for editing (in this program or another one), which is never written "
               "over; choose another name";
    return {};
}

bool OutputFiles::add(const std::string &path, const void *bytes, std::size_t count)
{
    if (path.empty())
        return fail(path, "no file name was given");
    if (const std::string refusal = refusalFor(path); !refusal.empty())
        return fail(path, refusal);
    struct stat entry {
    };
    const bool replacesFile = ::lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
    const std::string keptNote = replacesFile ? "; the file of that name is left as it was" : "";
    const std::string folder = folderOf(path);
    watch(folder);
    removeLeftovers(folder);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryIn(folder);
        fd = m_io->open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(path, "no file can be made in " + folder + " (" + reasonOf(errno) + ")");
    m_files.push_back(File{path, temporary, false});
    std::size_t done = 0;
    if (!m_io->writeAll(fd, bytes, count, 0, done)) {
        const int reason = errno;
        m_io->close(fd);
        return fail(path, reasonOf(reason) + " (after " + std::to_string(done) + " of " +
                              std::to_string(count) + " bytes" + keptNote + ")");
    }
    // The permissions of the file it replaces (a link is replaced, so a new file's).
    const mode_t mode = replacesFile ? (entry.st_mode & 07777) : newFileMode();
    if (::fchmod(fd, mode) != 0) {
        const int reason = errno;
        m_io->close(fd);
        return fail(path, "its permissions cannot be set (" + reasonOf(reason) + ")");
    }
    if (replacesFile && geteuid() == 0)
        (void)::fchown(fd, entry.st_uid, entry.st_gid); // root writing a user's file keeps it theirs
    if (m_io->close(fd) != 0)
        return fail(path, reasonOf(errno) + kept(path));
    return true;
}

bool OutputFiles::commit()
{
    if (!makeLast())
        return false;
    // Checked again at the last moment: an image may have been opened under the name since.
    for (const File &file : m_files) {
        if (const std::string refusal = refusalFor(file.target); !file.renamed && !refusal.empty())
            return fail(file.target, refusal);
    }
    std::set<std::string> folders;
    for (File &file : m_files) {
        if (file.renamed)
            continue;
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            return fail(file.target, "it cannot be replaced (" + reasonOf(errno) + ")");
        file.renamed = true;
        folders.insert(folderOf(file.target));
    }
    for (const std::string &folder : folders) {
        if (m_io->syncFolderOf(folder + "/.") != 0)
            return fail(folder, "the new files are in place, but the folder cannot be synced (" +
                                    reasonOf(errno) + "), so they may not last a power cut");
    }
    return true;
}

bool OutputFiles::write(const std::string &path, const void *bytes, std::size_t count, std::string &error,
                        std::shared_ptr<FileIo> io)
{
    OutputFiles files(std::move(io));
    if (files.add(path, bytes, count) && files.commit())
        return true;
    error = files.error();
    return false;
}

#include "rom/RomFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const RomFile::kExpectedTitle = "EARTH BOUND          ";

namespace
{

std::string systemReason(int error)
{
    return std::strerror(error);
}

} // namespace

RomFile::~RomFile()
{
    close();
}

bool RomFile::open(const std::string &path, std::string &error)
{
    struct stat info {
    };
    if (::stat(path.c_str(), &info) != 0) {
        error = systemReason(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "it is a folder, not a file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = errno == EACCES || errno == EROFS || errno == EPERM
                    ? "it cannot be opened for writing (" + systemReason(errno) + ")"
                    : systemReason(errno);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const Layout layout = size % 0x8000 == 0 ? Layout::Headerless : Layout::Headered;
    const std::uint64_t needed = kEditedEnd - (layout == Layout::Headerless ? kHeaderSize : 0);
    if (size < needed) {
        ::close(fd);
        error = "it is too short to be an Earthbound ROM (" + std::to_string(size) +
                " bytes; the edited tables need at least " + std::to_string(needed) + ")";
        return false;
    }
    // The largest cartridge images are 8 MiB; anything far larger is not one (and would all
    // be copied into memory).
    constexpr std::uint64_t kLargest = 16u << 20;
    if (size > kLargest) {
        ::close(fd);
        error = "it is too large to be an Earthbound ROM (" + std::to_string(size) + " bytes)";
        return false;
    }
    close();
    m_fd = fd;
    m_path = path;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_seen = FileState{};
    if (!loadCopy(static_cast<std::int64_t>(size))) {
        error = "it cannot be read (" + systemReason(errno) + ")";
        ::close(fd);
        m_fd = -1;
        return false;
    }
    m_checked = std::chrono::steady_clock::now();
    m_layout = layout;
    m_lastError.clear();
    m_backupChecked = false;
    m_backupMade = false;
    m_editing = false;
    m_editFailed = false;
    m_journal.clear();
    return true;
}

bool RomFile::isSameFile(const RomFile &other) const
{
    return !m_path.empty() && !other.m_path.empty() && m_device == other.m_device && m_inode == other.m_inode;
}

void RomFile::continueSessionOf(const RomFile &other)
{
    if (!isSameFile(other) || !other.isOpen())
        return;
    m_backupChecked = other.m_backupChecked;
    m_backupMade = other.m_backupMade;
}

void RomFile::close()
{
    if (m_fd >= 0 && m_editing && !m_editFailed)
        writeRun(); // an edit cut short by closing keeps what it wrote, as byte writes did
    m_run.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_editing = false;
    m_journal.clear();
    m_journalWritten = 0;
    m_copy.clear();
    m_copy.shrink_to_fit();
}

namespace
{

bool sameTime(const std::timespec &a, const std::timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool RomFile::loadCopy(std::int64_t size) const
{
    struct stat info {
    };
    if (::fstat(m_fd, &info) != 0)
        return false;
    size = info.st_size;
    m_copy.resize(static_cast<std::size_t>(size)); // every byte is read over next
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, m_copy.data() + done, static_cast<std::size_t>(size - done), done);
        if (got < 0)
            return false;
        if (got == 0) {
            m_copy.resize(static_cast<std::size_t>(done)); // shortened while we read
            break;
        }
        done += got;
    }
    // The run of an open edit is not in the file yet, but reads must see it.
    for (std::size_t i = 0; i < m_run.size(); ++i) {
        if (m_runStart + i < m_copy.size())
            m_copy[m_runStart + i] = m_run[i];
    }
    m_seen.size = info.st_size;
    m_seen.modified = info.st_mtim;
    m_seen.changed = info.st_ctim;
    m_staleCopy = false;
    // File times tick coarsely: a change made in the same tick as the one just read would
    // leave them as they are. So a copy of a file changed only just now is read again at
    // the next check, until the file has been still for longer than a tick.
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const std::timespec &t) {
        return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
    };
    const std::int64_t lastChange = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    m_copySettled = nanoseconds(now) - lastChange > 20 * 1000000;
    return true;
}

std::int64_t RomFile::checkFile(bool beforeWrite) const
{
    struct stat info {
    };
    if (::fstat(m_fd, &info) != 0)
        return -1;
    m_checked = std::chrono::steady_clock::now();
    const bool sameSize = info.st_size == m_seen.size;
    const bool sameTimes = sameTime(info.st_mtim, m_seen.modified) && sameTime(info.st_ctim, m_seen.changed);
    // Our own writes keep the copy up to date and change only the file's times, so before
    // a write only a new size or an announced change makes the copy be read again.
    const bool current = beforeWrite ? sameSize : sameSize && sameTimes && m_copySettled;
    if (current && !m_staleCopy)
        return info.st_size;
    if (!loadCopy(info.st_size)) {
        // Reads give 0 from now on, and no write goes on from bytes that could not be read.
        const int reason = errno;
        m_copy.clear();
        m_staleCopy = true;
        errno = reason;
        return -1;
    }
    return info.st_size;
}

std::string RomFile::internalTitle() const
{
    std::string title;
    for (int i = 0; i < kTitleLength; ++i) {
        const std::uint8_t b = read(kTitleOffset + i);
        title += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '?';
    }
    return title;
}

std::int64_t RomFile::position(std::uint32_t offset) const
{
    if (m_layout == Layout::Headered)
        return offset;
    return offset < kHeaderSize ? -1 : static_cast<std::int64_t>(offset) - kHeaderSize;
}

std::uint8_t RomFile::read(std::uint32_t offset) const
{
    const std::int64_t pos = position(offset);
    if (m_fd < 0 || pos < 0)
        return 0;
    if (m_staleCopy || std::chrono::steady_clock::now() - m_checked > std::chrono::milliseconds(1))
        checkFile(false);
    return static_cast<std::uint64_t>(pos) < m_copy.size() ? m_copy[static_cast<std::size_t>(pos)] : 0;
}

bool RomFile::write(std::uint32_t offset, std::uint8_t value)
{
    if (m_fd < 0) {
        m_lastError = "no ROM is open";
        return false;
    }
    if (m_editing && m_editFailed)
        return false;
    const std::int64_t pos = position(offset);
    const std::int64_t size = checkFile(true);
    if (size < 0) {
        m_lastError = systemReason(errno);
        m_editFailed = m_editing;
        return false;
    }
    if (pos < 0 || pos >= size) {
        m_lastError = "offset 0x" + [offset] {
            char text[16];
            std::snprintf(text, sizeof text, "%X", offset);
            return std::string(text);
        }() + " lies past the end of the file (it may have been shortened by another program)";
        m_editFailed = m_editing;
        return false;
    }
    if (!m_backupChecked) {
        std::string reason;
        if (makeBackup(reason)) {
            m_backupMade = true;
        } else if (!confirmWithoutBackup || !confirmWithoutBackup(reason)) {
            m_lastError = "no backup could be made (" + reason + "), so nothing was written";
            m_editFailed = m_editing;
            return false;
        }
        m_backupChecked = true;
    }
    const std::uint8_t before = read(offset);
    if (!m_editing)
        return systemWrite(static_cast<std::uint32_t>(pos), value);
    const auto at = static_cast<std::uint32_t>(pos);
    if (!m_run.empty() && at != m_runStart + m_run.size() && !writeRun()) {
        m_editFailed = true;
        return false;
    }
    if (m_run.empty())
        m_runStart = at;
    m_run.push_back(value);
    if (at < m_copy.size())
        m_copy[at] = value;
    m_journal.emplace_back(offset, before);
    return true;
}

bool RomFile::writeRun()
{
    // For tests, the n-th byte from now fails: the bytes before it in the run are written.
    std::size_t count = m_run.size();
    bool failHere = false;
    if (m_failCountdown > 0) {
        if (static_cast<std::size_t>(m_failCountdown) > count) {
            m_failCountdown -= static_cast<int>(count);
        } else {
            count = static_cast<std::size_t>(m_failCountdown - 1);
            failHere = true;
        }
    }
    std::size_t done = 0;
    bool ok = true;
    // Each byte was inside the file when it was taken, but another program may have cut the
    // file since; pwrite past the end would make it longer again.
    struct stat info;
    if (::fstat(m_fd, &info) != 0) {
        m_lastError = systemReason(errno);
        ok = false;
        count = 0;
    } else if (static_cast<std::int64_t>(m_runStart) + static_cast<std::int64_t>(m_run.size()) >
               info.st_size) {
        m_lastError = "the file was shortened while the record was being written (by another "
                      "program?), and nothing is written past the end of the file";
        ok = false;
        count = 0;
    }
    while (ok && done < count) {
        const ssize_t written = ::pwrite(m_fd, m_run.data() + done, count - done, m_runStart + done);
        if (written <= 0) {
            m_lastError = written < 0 ? systemReason(errno) : "the disk took no data";
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    if (ok && failHere) {
        m_failCountdown = 0;
        if (m_failRepeat > 1) {
            --m_failRepeat;
            m_failCountdown = 1; // the next one fails too
        }
        m_lastError = systemReason(EIO);
        ok = false;
    }
    // A call that fails writes nothing; what the calls before it wrote is put back.
    m_journalWritten += done;
    m_run.clear();
    return ok;
}

bool RomFile::systemWrite(std::uint32_t pos, std::uint8_t value)
{
    if (m_failCountdown > 0 && --m_failCountdown == 0) {
        if (m_failRepeat > 1) {
            --m_failRepeat;
            m_failCountdown = 1; // the next one fails too
        }
        m_lastError = systemReason(EIO);
        return false;
    }
    const ssize_t written = ::pwrite(m_fd, &value, 1, pos);
    if (written != 1) {
        m_lastError = written < 0 ? systemReason(errno) : "the disk took no data";
        return false;
    }
    if (pos < m_copy.size())
        m_copy[pos] = value;
    return true;
}

bool RomFile::makeBackup(std::string &reason) const
{
    // The copy is made under a name of its own and only then renamed over NAME.bak: an
    // existing NAME.bak that is a link to the image itself is replaced, never written
    // through (truncating it would empty the image), and an older backup stays until the
    // new one is complete.
    const std::string target = backupPath();
    std::string temporary = target + ".XXXXXX";
    const int out = ::mkstemp(temporary.data());
    if (out < 0) {
        reason = "cannot create " + target + ": " + systemReason(errno);
        return false;
    }
    char buffer[1 << 16];
    off_t pos = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, pos);
        if (got < 0) {
            reason = "cannot read the ROM: " + systemReason(errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put <= 0) {
                reason = "cannot write " + target + ": " + systemReason(put < 0 ? errno : ENOSPC);
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
        pos += got;
    }
    // The backup may be read by whoever may read the image.
    struct stat info;
    if (ok && ::fstat(m_fd, &info) == 0)
        ::fchmod(out, info.st_mode & 0777);
    if (ok && ::fsync(out) != 0) {
        reason = "cannot write " + target + ": " + systemReason(errno);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        reason = "cannot write " + target + ": " + systemReason(errno);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = "cannot replace " + target + ": " + systemReason(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

void RomFile::beginEdit()
{
    // An Apply reads what it writes back: let it see the file as it is now.
    m_staleCopy = true;
    m_editing = true;
    m_editFailed = false;
    m_journal.clear();
    m_journalWritten = 0;
    m_run.clear();
}

bool RomFile::finishEdit()
{
    if (m_editing && !m_editFailed && !m_run.empty() && !writeRun())
        m_editFailed = true;
    const bool failed = m_editFailed;
    m_editing = false;
    m_editFailed = false;
    m_restoreFailed = false;
    if (failed) {
        // Bytes of the run that never reached the file only have the copy to put back
        // (newest first, as below).
        m_run.clear();
        for (std::size_t i = m_journal.size(); i > m_journalWritten; --i) {
            const std::int64_t pos = position(m_journal[i - 1].first);
            if (pos >= 0 && static_cast<std::uint64_t>(pos) < m_copy.size())
                m_copy[static_cast<std::size_t>(pos)] = m_journal[i - 1].second;
        }
        m_journal.resize(m_journalWritten);
        const std::string reason = m_lastError;
        // What another program cut off cannot be put back, and writing there would make the
        // file longer again.
        struct stat info;
        const std::int64_t size = ::fstat(m_fd, &info) == 0 ? info.st_size : -1;
        std::string restoreError;
        if (size < 0 && m_journalWritten > 0)
            restoreError = systemReason(errno);
        // Put back, newest first, so a byte written twice ends as it was before the edit.
        for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
            const std::int64_t pos = position(it->first);
            if (pos < 0 || pos >= size)
                continue;
            if (!systemWrite(static_cast<std::uint32_t>(pos), it->second) && restoreError.empty())
                restoreError = m_lastError;
        }
        m_lastError = reason;
        // Reads then see the file as the put-back left it, also where it could not.
        m_staleCopy = true;
        if (!restoreError.empty()) {
            m_restoreFailed = true;
            m_lastError += "; putting back the bytes already written also failed (" + restoreError + ")";
        }
    }
    m_journal.clear();
    m_journalWritten = 0;
    return !failed;
}

std::vector<std::uint8_t> RomFile::readRange(std::uint32_t offset, std::size_t count) const
{
    std::vector<std::uint8_t> bytes(count);
    if (count == 0)
        return bytes;
    read(offset); // brings the copy up to date
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t pos = position(static_cast<std::uint32_t>(offset + i));
        bytes[i] = m_fd >= 0 && pos >= 0 && static_cast<std::uint64_t>(pos) < m_copy.size()
                       ? m_copy[static_cast<std::size_t>(pos)]
                       : 0;
    }
    return bytes;
}

bool RomFile::writePatch(const Patch &patch)
{
    beginEdit();
    for (const PatchRun &run : patch.runs()) {
        for (std::size_t i = 0; i < run.bytes.size(); ++i) {
            if (!write(static_cast<std::uint32_t>(run.offset + i), run.bytes[i]))
                break;
        }
    }
    return finishEdit();
}

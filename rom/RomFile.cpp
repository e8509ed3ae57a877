#include "rom/RomFile.h"

#include "rom/ByteCount.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

const char *const kJournalSuffix = ".oxj";

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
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
    // Not blocking, in case something other than a file has taken the name since.
    const int fd = m_io->open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int reason = errno;
        if (reason == EACCES || reason == EPERM || reason == EROFS) {
            error = ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0
                        ? "it cannot be read (" + systemReason(reason) + ")"
                        : "it cannot be opened for writing (" + systemReason(reason) + ")";
        } else {
            error = systemReason(reason);
        }
        return false;
    }
    const auto refuse = [&](const std::string &reason) {
        m_io->close(fd);
        error = reason;
        return false;
    };
    // From here on everything is judged by the file that was opened: another one may have
    // been saved over the name since it was looked at.
    if (m_io->fstat(fd, info) != 0)
        return refuse(systemReason(errno));
    if (!S_ISREG(info.st_mode))
        return refuse("it is not a regular file");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const Layout layout = size % 0x8000 == 0 ? Layout::Headerless : Layout::Headered;
    if (const Outcome fits = checkSize(size); !fits.ok())
        return refuse(fits.error);

    std::shared_ptr<SessionLock> lock;
    std::string reason;
    const SessionLock::Result locked = SessionLock::take(fd, info.st_dev, info.st_ino, lock, reason);
    if (locked == SessionLock::Result::Held)
        return refuse(reason);
    if (locked == SessionLock::Result::Failed)
        return refuse("it cannot be locked for editing (" + reason + ")");

    const ImageSiblings names(path, info);
    BackupSet backups(names);
    RollbackJournal journal(names.named(kJournalSuffix));
    std::string notice;
    // Another RomFile of this program has the file open already, and with it the session:
    // what lies beside the file is its business.
    if (locked != SessionLock::Result::Shared) {
        backups.removeLeftover();
        if (!putBackJournal(journal, path, fd, info.st_size, reason, notice))
            return refuse(reason);
    }

    close();
    m_fd = fd;
    m_path = path;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_lock = std::move(lock);
    m_backups = backups;
    m_journal = std::move(journal);
    if (!m_copy.load(*m_io, fd)) {
        error = "it cannot be read (" + systemReason(errno) + ")";
        close();
        return false;
    }
    m_layout = layout;
    m_recovered = notice;
    m_lastError.clear();
    m_failure = Failure::None;
    m_backupChecked = false;
    m_backupMade = false;
    m_readOnlyConfirmed = false;
    m_journalPending = false;
    m_editing = false;
    m_editFailed = false;
    m_undo.clear();
    return true;
}

bool RomFile::putBackJournal(const RollbackJournal &file, const std::string &image, int fd, std::int64_t size,
                             std::string &reason, std::string &notice)
{
    const std::string &journal = file.path();
    const RollbackJournal::Leftover left = file.read(*m_io);
    switch (left.found) {
    case RollbackJournal::Found::Nothing:
        return true;
    case RollbackJournal::Found::Unreadable:
        reason = "the journal " + journal + " of an unfinished change lies beside it and cannot be read (" +
                 left.reason + "); nothing was changed";
        return false;
    case RollbackJournal::Found::Unused:
        // Cut short while it was being written, so before any byte of its change was.
        if (!file.remove(*m_io, reason))
            return false;
        notice = "The last change to " + image + " was cut off before it reached the file (its journal " +
                 journal + " was incomplete). The file is as it was before that change.";
        return true;
    case RollbackJournal::Found::Runs:
        break;
    }
    const auto refuse = [&](const std::string &why) {
        reason = "the journal " + journal + " of an unfinished change lies beside it, but " + why +
                 "; nothing was changed (move the journal away to open the file as it is)";
        return false;
    };
    for (const RollbackJournal::Run &run : left.runs) {
        if (left.image.size != static_cast<std::uint64_t>(size) ||
            run.position + run.old.size() > static_cast<std::uint64_t>(size)) {
            return refuse("it was made for a file of " + byteCount(left.image.size) + " and this one has " +
                          byteCount(size));
        }
    }
    // The file is judged whole before a byte of it is written.
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size));
    struct stat info {
    };
    if (m_io->readAll(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size()) ||
        m_io->fstat(fd, info) != 0) {
        reason = "the journal " + journal +
                 " of an unfinished change lies beside it, and the file cannot be read (" +
                 systemReason(errno) + "); nothing was changed";
        return false;
    }
    // Only where the change left its bytes: each byte of a run is still what the change
    // replaced, or what it wrote there (in this run, or in another one over the same byte).
    const auto leftByChange = [&](std::uint64_t at, std::uint8_t value) {
        for (const RollbackJournal::Run &run : left.runs) {
            if (at >= run.position && at < run.position + run.old.size()) {
                const auto i = static_cast<std::size_t>(at - run.position);
                if (value == run.old[i] || value == run.now[i])
                    return true;
            }
        }
        return false;
    };
    for (const RollbackJournal::Run &run : left.runs) {
        for (std::size_t i = 0; i < run.old.size(); ++i) {
            const std::uint64_t at = run.position + i;
            const std::uint8_t value = content[static_cast<std::size_t>(at)];
            if (value != run.old[i] && value != run.now[i] && !leftByChange(at, value)) {
                return refuse("the file does not hold what that change left: byte 0x" +
                              hex(static_cast<std::uint32_t>(at)) +
                              " of the file is neither what it wrote there nor what it replaced (the file "
                              "was changed or replaced since)");
            }
        }
    }
    // Only into the file it was made for: the same file, or (moved, copied, on a disk
    // mounted again) one that the put-back makes byte for byte the image it was made of.
    for (auto it = left.runs.rbegin(); it != left.runs.rend(); ++it)
        std::copy(it->old.begin(), it->old.end(),
                  content.begin() + static_cast<std::ptrdiff_t>(it->position));
    const bool sameFile = info.st_dev == left.image.device && info.st_ino == left.image.inode;
    if (!sameFile && RollbackJournal::fingerprint(content.data(), content.size()) != left.image.before)
        return refuse("it was made for another file (the change it holds was not cut off in this one)");
    // Newest first, so a byte written twice ends as it was before the change.
    std::size_t bytes = 0;
    for (auto it = left.runs.rbegin(); it != left.runs.rend(); ++it) {
        std::size_t done = 0;
        if (!m_io->writeAll(fd, it->old.data(), it->old.size(), static_cast<off_t>(it->position), done)) {
            reason = "the change cut off in it could not be taken back from the journal " + journal + " (" +
                     systemReason(errno) + ")";
            return false;
        }
        bytes += it->old.size();
    }
    if (m_io->fsync(fd) != 0) {
        reason = "the change cut off in it could not be taken back from the journal " + journal + " (" +
                 systemReason(errno) + ")";
        return false;
    }
    if (!file.remove(*m_io, reason))
        return false;
    notice = "The last change to " + image + " was cut off before it was wholly written (the program " +
             "stopped or the power went). The " + std::to_string(bytes) +
             " bytes it was changing were put back as they were before it, from its journal " + journal + ".";
    return true;
}

std::string RomFile::journalPathOf(const std::string &path)
{
    struct stat info {
    };
    if (::stat(path.c_str(), &info) != 0)
        return std::string();
    return ImageSiblings(path, info).named(kJournalSuffix);
}

Outcome RomFile::checkSize(std::uint64_t size)
{
    const std::uint64_t needed = kEditedEnd - (size % 0x8000 == 0 ? kHeaderSize : 0);
    if (size < needed)
        return Outcome::refused("it is too short to be an Earthbound ROM (" + byteCount(size) +
                                "; the edited tables need at least " + byteCount(needed) + ")");
    if (size > kLargestImage)
        return Outcome::refused("it is too large to be an Earthbound ROM (" + byteCount(size) + ")");
    return Outcome::done();
}

std::string RomFile::titleRefusal(const std::string &title)
{
    return "it does not look like an Earthbound ROM (its internal title reads \"" + title + "\")";
}

bool RomFile::isSameFile(const RomFile &other) const
{
    return !m_path.empty() && !other.m_path.empty() && m_device == other.m_device && m_inode == other.m_inode;
}

void RomFile::continueSessionOf(const RomFile &other)
{
    if (!isSameFile(other))
        return;
    m_backupChecked = other.m_backupChecked;
    m_backupMade = other.m_backupMade;
    m_readOnlyConfirmed = other.m_readOnlyConfirmed;
    // A journal left by a closed session was dealt with when this one opened the file.
    if (other.isOpen())
        m_journalPending = other.m_journalPending;
}

bool RomFile::pathStillNamesFile() const
{
    struct stat info {
    };
    return m_fd >= 0 && ::stat(m_path.c_str(), &info) == 0 && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

void RomFile::close()
{
    if (m_fd >= 0 && m_editing && !m_editFailed)
        writeRun(); // an edit cut short by closing keeps what it wrote, as byte writes did
    if (m_fd >= 0 && m_journal.isOpen()) {
        std::string ignored;
        // A failed edit that was never finished is left to the journal: the next open puts
        // it back.
        if (!m_editFailed && m_io->fsync(m_fd) == 0)
            m_journal.finish(*m_io, ignored);
        else
            m_journal.abandon(*m_io);
    }
    m_run.clear();
    if (m_fd >= 0)
        m_io->close(m_fd);
    m_fd = -1;
    m_lock.reset();
    m_editing = false;
    m_editFailed = false;
    m_journalCovers = false;
    m_undo.clear();
    m_undoWritten = 0;
    m_copy.clear();
}

std::int64_t RomFile::checkFile(bool beforeWrite) const
{
    bool reloaded = false;
    const std::int64_t size = m_copy.check(*m_io, m_fd, beforeWrite, reloaded);
    if (reloaded && size >= 0)
        overlayRun();
    return size;
}

void RomFile::overlayRun() const
{
    // The run of an open edit is not in the file yet, but reads must see it.
    for (std::size_t i = 0; i < m_run.size(); ++i)
        m_copy.set(m_runStart + i, m_run[i]);
}

void RomFile::noticeOutsideChanges(std::uint32_t offset, std::size_t count)
{
    if (m_fd < 0 || count == 0)
        return;
    // In a headerless image the offsets of the copier header have no place in the file.
    if (position(offset) < 0) {
        const std::size_t skip = std::min<std::size_t>(count, kHeaderSize - offset);
        offset += static_cast<std::uint32_t>(skip);
        count -= skip;
        if (count == 0)
            return;
    }
    bool reloaded = false;
    const auto at = static_cast<std::uint64_t>(position(offset));
    if (m_copy.reread(*m_io, m_fd, at, count, reloaded) >= 0 || reloaded)
        overlayRun();
}

std::string RomFile::internalTitle() const
{
    if (m_fd < 0)
        return std::string();
    const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(m_copy.fileSize(), 0));
    const std::uint64_t header =
        m_layout == Layout::Headered ? std::min<std::uint64_t>(size, kHeaderSize) : 0;
    return titleIn([this](long offset) { return read(static_cast<std::uint32_t>(offset)); }, size - header);
}

std::string RomFile::titleIn(const ByteReader &rom, std::uint64_t gameSize)
{
    std::string title;
    const std::uint32_t at = titleOffset(gameSize);
    for (int i = 0; i < kTitleLength; ++i) {
        const std::uint8_t b = rom(static_cast<long>(at) + i);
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
    if (m_reads > 0 ? m_copy.stale() : m_copy.due())
        checkFile(false);
    return m_copy.holds(static_cast<std::uint64_t>(pos)) ? m_copy.at(static_cast<std::uint64_t>(pos)) : 0;
}

void RomFile::beginReads() const
{
    if (m_reads++ == 0 && m_fd >= 0 && m_copy.due())
        checkFile(false);
}

void RomFile::endReads() const
{
    if (m_reads > 0)
        --m_reads;
}

bool RomFile::fail(Failure kind, const std::string &message)
{
    m_failure = kind;
    m_lastError = message;
    return false;
}

bool RomFile::failPastEnd(std::uint32_t offset)
{
    return fail(Failure::PastEnd, "offset 0x" + hex(offset) +
                                      " lies past the end of the file (it may have been shortened by another "
                                      "program)");
}

bool RomFile::checkBeforeWrite()
{
    struct stat named {
    };
    if (::stat(m_path.c_str(), &named) != 0) {
        return fail(Failure::PathChanged,
                    m_path + " is no longer there (another program deleted or renamed it while it was open), "
                             "so nothing was written");
    }
    if (named.st_dev != m_device || named.st_ino != m_inode) {
        return fail(Failure::PathChanged,
                    m_path + " is no longer the file that was opened: another file has taken its name (saved "
                             "over it by another program?), so nothing was written to either");
    }
    struct stat info {
    };
    if (m_io->fstat(m_fd, info) != 0)
        return fail(Failure::System, systemReason(errno));
    if (static_cast<std::uint64_t>(info.st_size) > kLargestImage) {
        return fail(Failure::Grown, "the file has grown to " +
                                        byteCount(static_cast<std::uint64_t>(info.st_size)) +
                                        " since it was opened (another program changed it), more than "
                                        "any cartridge image holds, so nothing was written");
    }
    if ((info.st_mode & 0222) == 0 && !m_readOnlyConfirmed) {
        const std::string reason = m_path + " is read-only: its permissions allow no one to write it";
        if (!confirmReadOnlyWrite || !confirmReadOnlyWrite(reason))
            return fail(Failure::ReadOnly, reason + ", so nothing was written");
        m_readOnlyConfirmed = true;
    }
    if (m_journalPending) {
        // An earlier edit could not put its bytes back; its journal can, before anything
        // new is written over them.
        std::string reason;
        std::string notice;
        if (!putBackJournal(m_journal, m_path, m_fd, info.st_size, reason, notice)) {
            return fail(Failure::Journal, "an earlier change that failed is still not taken back (" + reason +
                                              "), so nothing was written");
        }
        m_journalPending = false;
        m_copy.markStale();
    }
    if (!m_backupChecked) {
        std::string reason;
        if (m_backups.make(*m_io, m_fd, kLargestImage, reason)) {
            m_backupMade = true;
        } else if (!confirmWithoutBackup || !confirmWithoutBackup(reason)) {
            return fail(Failure::NoBackup,
                        "no backup could be made (" + reason + "), so nothing was written");
        }
        m_backupChecked = true;
    }
    return true;
}

bool RomFile::write(std::uint32_t offset, std::uint8_t value)
{
    if (m_fd < 0)
        return fail(Failure::NotOpen, "no ROM is open");
    if (m_editing && m_editFailed)
        return false;
    const std::int64_t pos = position(offset);
    const std::int64_t size = checkFile(true);
    if (size < 0) {
        m_editFailed = m_editing;
        return fail(Failure::System, systemReason(errno));
    }
    if (pos < 0 || pos >= size) {
        m_editFailed = m_editing;
        return failPastEnd(offset);
    }
    if (!m_editing || !m_editChecked) {
        if (!checkBeforeWrite()) {
            m_editFailed = m_editing;
            return false;
        }
        m_editChecked = m_editing;
    }
    if (!m_editing)
        return systemWrite(static_cast<std::uint32_t>(pos), value);
    return take(offset, static_cast<std::uint32_t>(pos), value);
}

bool RomFile::take(std::uint32_t offset, std::uint32_t at, std::uint8_t value)
{
    // The copy was checked against the file before the byte was taken, and holds the run
    // taken so far: what it has at the byte is what the byte replaces.
    const std::uint8_t before = m_copy.holds(at) ? m_copy.at(at) : 0;
    if (!m_run.empty() && at != m_runStart + m_run.size() && !writeRun()) {
        m_editFailed = true;
        return false;
    }
    if (m_run.empty())
        m_runStart = at;
    m_run.push_back(value);
    m_copy.set(at, value);
    m_undo.emplace_back(offset, before);
    return true;
}

bool RomFile::journalRuns(const std::vector<RollbackJournal::Run> &runs)
{
    std::string reason;
    if (!m_journal.isOpen()) {
        // The image as it was before the change: the copy, with what the runs replace (the
        // copy may already show this edit's run not yet written, and a whole patch is
        // journalled before any of it). The bytes the runs replace are set beside the copy,
        // not put into a copy of the whole image; where runs overlap, the first one's count.
        RollbackJournal::Replaced before;
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            for (std::size_t i = 0; i < it->old.size() && m_copy.holds(it->position + i); ++i)
                before.emplace_back(static_cast<std::size_t>(it->position + i), it->old[i]);
        }
        std::stable_sort(before.begin(), before.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
        RollbackJournal::Image image;
        image.size = static_cast<std::uint64_t>(m_copy.fileSize());
        image.device = m_device;
        image.inode = m_inode;
        image.before = RollbackJournal::fingerprint(m_copy.data(), m_copy.size(), before);
        if (!m_journal.start(*m_io, image, reason))
            return fail(Failure::Journal, reason + ", so nothing was written");
    }
    if (!m_journal.add(*m_io, runs, reason))
        return fail(Failure::Journal, reason + ", so nothing more was written");
    return true;
}

bool RomFile::writeRun()
{
    const std::size_t count = m_run.size();
    bool ok = true;
    // Each byte was inside the file when it was taken, but another program may have cut the
    // file since; pwrite past the end would make it longer again.
    struct stat info {
    };
    if (m_io->fstat(m_fd, info) != 0) {
        ok = fail(Failure::System, systemReason(errno));
    } else if (static_cast<std::int64_t>(m_runStart) + static_cast<std::int64_t>(count) > info.st_size) {
        ok = fail(Failure::PastEnd, "the file was shortened while the record was being written (by another "
                                    "program?), and nothing is written past the end of the file");
    }
    if (ok && !m_journalCovers) {
        RollbackJournal::Run run;
        run.position = m_runStart;
        for (std::size_t i = m_undoWritten; i < m_undo.size(); ++i)
            run.old.push_back(m_undo[i].second);
        run.now = m_run;
        ok = journalRuns({run});
    }
    std::size_t done = 0;
    if (ok && !m_io->writeAll(m_fd, m_run.data(), count, m_runStart, done))
        ok = fail(Failure::System, systemReason(errno));
    // A call that fails writes nothing; what the calls before it wrote is put back.
    m_undoWritten += done;
    m_run.clear();
    return ok;
}

bool RomFile::systemWrite(std::uint32_t pos, std::uint8_t value)
{
    const ssize_t written = m_io->pwrite(m_fd, &value, 1, pos);
    if (written != 1)
        return fail(Failure::System, written < 0 ? systemReason(errno) : "the disk took no data");
    m_copy.set(pos, value);
    return true;
}

void RomFile::beginEdit()
{
    // An Apply reads what it writes back: let it see the file as it is now.
    m_copy.markStale();
    openEdit();
}

void RomFile::openEdit()
{
    m_editing = true;
    m_editFailed = false;
    m_editChecked = false;
    m_journalCovers = false;
    m_undo.clear();
    m_undoWritten = 0;
    m_run.clear();
}

bool RomFile::finishEdit()
{
    if (m_editing && !m_editFailed && !m_run.empty() && !writeRun())
        m_editFailed = true;
    // The change must be on the disk before its journal goes.
    if (m_editing && !m_editFailed && m_journal.isOpen() && m_io->fsync(m_fd) != 0) {
        fail(Failure::System,
             "the change could not be made to last on the disk (" + systemReason(errno) + ")");
        m_editFailed = true;
    }
    const bool failed = m_editFailed;
    m_editing = false;
    m_editFailed = false;
    m_journalCovers = false;
    m_restoreFailed = false;
    m_failedEditWrote = failed && m_undoWritten > 0;
    if (failed) {
        // Bytes of the run that never reached the file only have the copy to put back
        // (newest first, as below).
        m_run.clear();
        for (std::size_t i = m_undo.size(); i > m_undoWritten; --i) {
            const std::int64_t pos = position(m_undo[i - 1].first);
            if (pos >= 0)
                m_copy.set(static_cast<std::uint64_t>(pos), m_undo[i - 1].second);
        }
        m_undo.resize(m_undoWritten);
        const std::string reason = m_lastError;
        const Failure kind = m_failure;
        // What another program cut off cannot be put back, and writing there would make the
        // file longer again.
        struct stat info {
        };
        const std::int64_t size = m_io->fstat(m_fd, info) == 0 ? info.st_size : -1;
        std::string restoreError;
        if (size < 0 && m_undoWritten > 0)
            restoreError = systemReason(errno);
        // Put back, newest first, so a byte written twice ends as it was before the edit.
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
            const std::int64_t pos = position(it->first);
            if (pos < 0 || pos >= size)
                continue;
            if (!systemWrite(static_cast<std::uint32_t>(pos), it->second) && restoreError.empty())
                restoreError = m_lastError;
        }
        if (restoreError.empty() && m_undoWritten > 0 && m_io->fsync(m_fd) != 0)
            restoreError = systemReason(errno);
        m_lastError = reason;
        m_failure = kind;
        // Reads then see the file as the put-back left it, also where it could not.
        m_copy.markStale();
        if (!restoreError.empty()) {
            m_restoreFailed = true;
            m_lastError += "; putting back the bytes already written also failed (" + restoreError + ")";
        }
    }
    if (m_journal.isOpen()) {
        std::string reason;
        if (m_restoreFailed) {
            // The journal still holds what the edit overwrote: the next write, or the next
            // open, puts it back from there.
            m_journal.abandon(*m_io);
            m_journalPending = true;
        } else if (!m_journal.finish(*m_io, reason) && !failed) {
            // Left behind, the journal would take the change back at the next open.
            fail(Failure::Journal, reason);
            m_journalPending = true;
        }
    }
    m_undo.clear();
    m_undoWritten = 0;
    return !failed;
}

long RomFile::endOffset() const
{
    if (m_fd < 0)
        return 0;
    if (m_reads > 0 ? m_copy.stale() : m_copy.due())
        checkFile(false);
    return static_cast<long>(m_copy.size()) +
           (m_layout == Layout::Headered ? 0 : static_cast<long>(kHeaderSize));
}

std::vector<std::uint8_t> RomFile::readRange(std::uint32_t offset, std::size_t count) const
{
    std::vector<std::uint8_t> bytes(count);
    if (count == 0)
        return bytes;
    read(offset); // brings the copy up to date
    if (m_fd < 0)
        return bytes;
    // Offsets map to file positions in one piece; in a headerless image the offsets of the
    // copier header have none and read as 0, like those past the end.
    std::size_t skip = 0;
    if (position(offset) < 0)
        skip = std::min<std::size_t>(count, kHeaderSize - offset);
    if (skip == count)
        return bytes;
    const auto first = static_cast<std::uint64_t>(position(static_cast<std::uint32_t>(offset + skip)));
    if (!m_copy.holds(first))
        return bytes;
    const std::size_t held = std::min<std::uint64_t>(count - skip, m_copy.size() - first);
    std::memcpy(bytes.data() + skip, m_copy.data() + first, held);
    return bytes;
}

void RomFile::lookAtGameData(const std::function<void(ByteSpan gameData)> &see) const
{
    if (m_fd >= 0 && (m_reads > 0 ? m_copy.stale() : m_copy.due()))
        checkFile(false);
    const ByteSpan file = m_fd < 0 ? ByteSpan() : ByteSpan(m_copy.data(), m_copy.size());
    see(m_layout == Layout::Headered ? file.from(std::min<std::size_t>(file.size, kHeaderSize)) : file);
}

bool RomFile::writePatch(const Patch &patch)
{
    openEdit();
    if (patch.empty())
        return finishEdit();
    if (m_fd < 0) {
        finishEdit();
        return fail(Failure::NotOpen, "no ROM is open");
    }
    // Every check before the first byte, so the journal is made of the file as it is then
    // (checking may have put back an earlier change).
    if (!checkBeforeWrite()) {
        m_editFailed = true;
        return finishEdit();
    }
    m_editChecked = true;
    // What the patch writes over is read afresh, so that the journal and what is put back
    // after a failure hold the file's bytes of this moment.
    noticeOutsideChanges(patch.lowest(), patch.highest() - patch.lowest());
    const std::int64_t size = checkFile(true);
    if (size < 0) {
        fail(Failure::System, systemReason(errno));
        m_editFailed = true;
        return finishEdit();
    }
    std::vector<RollbackJournal::Run> runs;
    for (const PatchRun &run : patch.runs()) {
        for (std::size_t i = 0; i < run.bytes.size(); ++i) {
            const std::int64_t pos = position(static_cast<std::uint32_t>(run.offset + i));
            if (pos < 0 || pos >= size || !m_copy.holds(static_cast<std::uint64_t>(pos)))
                continue; // refused when it is written
            const auto at = static_cast<std::uint64_t>(pos);
            if (runs.empty() || runs.back().position + runs.back().old.size() != at)
                runs.push_back(RollbackJournal::Run{at, {}, {}});
            runs.back().old.push_back(m_copy.at(at));
            runs.back().now.push_back(run.bytes[i]);
        }
    }
    if (!runs.empty() && !journalRuns(runs)) {
        m_editFailed = true;
        return finishEdit();
    }
    m_journalCovers = true;
    // Each byte is checked against the size the file had when the edit was checked, as
    // write() checks it, without looking at the file again for every byte: a system call a
    // byte made writing a patch of thousands of bytes take several times what writing them
    // does. Each run's own write looks at the file's size again just before it is made.
    for (const PatchRun &run : patch.runs()) {
        for (std::size_t i = 0; i < run.bytes.size() && !m_editFailed; ++i) {
            const auto offset = static_cast<std::uint32_t>(run.offset + i);
            const std::int64_t pos = position(offset);
            if (pos < 0 || pos >= size) {
                m_editFailed = true;
                failPastEnd(offset);
            } else {
                take(offset, static_cast<std::uint32_t>(pos), run.bytes[i]);
            }
        }
    }
    return finishEdit();
}

#pragma once

#include "rom/Patch.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The one open image file. Offsets always count the 512-byte copier header, as a headered
// .smc image lays them out; in a headerless image the same game data lies 0x200 lower, and
// this is the one place that knows it. Every write goes to the file itself and is seen by
// the next read of any window at once.
//
// Within an edit (one Apply), a run of writes to consecutive bytes goes to the file in one
// system call, when the run ends or the edit finishes: a system call per byte made saving
// the largest sprite (2560 bytes) take longer than a frame. Each byte is still checked as
// it is written (the file open, the offset inside it, the backup made), and so is each
// run's system call; a run that fails fails the edit, which then puts back what reached
// the file. Outside an edit each write is a system call of its own.
//
// Reads are served from a copy of the file's bytes that every write updates, since a
// system call per byte made the windows that read hundreds of names slow. The copy is
// checked against the file's size and times whenever a millisecond has passed since the
// last check, and read afresh at the start of every edit: a file that another program
// shortens or rewrites is read again, so reads past its new end give 0.
class RomFile
{
public:
    enum class Layout { Headered, Headerless };

    static constexpr std::uint32_t kHeaderSize = 0x200;
    // One past the last byte the program edits (the end of the enemy table), a file offset.
    static constexpr std::uint32_t kEditedEnd = 0x15EC5B;
    // The cartridge header's 21-byte title, at 0xFFC0 of the game data.
    static constexpr std::uint32_t kTitleOffset = 0x101C0;
    static constexpr int kTitleLength = 21;
    static const char *const kExpectedTitle;

    RomFile() = default;
    ~RomFile();
    RomFile(const RomFile &) = delete;
    RomFile &operator=(const RomFile &) = delete;

    // Opens the file for reading and writing. Refuses (false, with the reason in error) a
    // file that is missing, a directory, not writable, or too short to hold every region
    // the program edits. A file whose size is a multiple of 0x8000 has no copier header.
    bool open(const std::string &path, std::string &error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const std::string &path() const { return m_path; }
    Layout layout() const { return m_layout; }
    // True when both were opened on one and the same file (whatever names led to it).
    bool isSameFile(const RomFile &other) const;
    // Opened again on the file that other still has open: the session goes on, and with it
    // the backup already made (NAME.bak keeps the state before the first edit).
    void continueSessionOf(const RomFile &other);

    // The cartridge title as the file holds it (bytes outside printable ASCII as '?').
    std::string internalTitle() const;
    bool hasExpectedTitle() const { return internalTitle() == kExpectedTitle; }

    // The byte at a file offset; 0 when the file is closed or the offset lies past its end
    // (another program may have shortened it).
    std::uint8_t read(std::uint32_t offset) const;
    // count bytes from a file offset, each as read() gives it.
    std::vector<std::uint8_t> readRange(std::uint32_t offset, std::size_t count) const;
    // Stores one byte. Refused (false, with lastError()) when no file is open, the offset
    // lies past the end of the file (it is never extended) or the system fails the write.
    // Within an edit a byte that continues the run before it is written with that run:
    // true then says it was taken, and finishEdit says whether it reached the file.
    bool write(std::uint32_t offset, std::uint8_t value);
    const std::string &lastError() const { return m_lastError; }

    // Before the first write after open, the whole file is copied beside it as NAME.bak.
    // When that copy fails, this asks (with the reason) whether to write anyway; without
    // an answer, nothing is written.
    std::function<bool(const std::string &reason)> confirmWithoutBackup;
    std::string backupPath() const { return m_path + ".bak"; }
    bool backupMade() const { return m_backupMade; }

    // One Apply's writes: while an edit is open every write is journaled; after the first
    // failed write the rest are refused, and finishEdit puts the written bytes back.
    void beginEdit();
    // True when every write of the edit went through. Otherwise restores what was written
    // and returns false; lastError() keeps the reason of the first failure.
    bool finishEdit();
    // After a failed edit: true when some written byte could not be put back as it was.
    bool restoreFailed() const { return m_restoreFailed; }
    // Every run of the patch as one edit, in the patch's order: true when all of it reached
    // the file; otherwise what was written is put back as finishEdit does.
    bool writePatch(const Patch &patch);

    // For tests: the n-th write from now fails as a disk error would, and so do the
    // count - 1 writes after it (0: none fails).
    void failNthWrite(int n, int count = 1)
    {
        m_failCountdown = n;
        m_failRepeat = count;
    }
    // The file was changed behind the program's back just now: read it afresh at the next
    // read. (The file's times tell of most changes, but they tick coarsely.)
    void noticeOutsideChanges() { m_staleCopy = true; }

private:
    struct FileState {
        std::int64_t size = -1;
        std::timespec modified{};
        std::timespec changed{};
    };
    bool systemWrite(std::uint32_t position, std::uint8_t value);
    // Writes the run of an edit taken so far; false (with lastError()) when the system
    // did not take all of it.
    bool writeRun();
    // Compares the file with what the copy was made from; reloads the copy when another
    // program changed it. Gives the file's size now (-1 when it cannot be told).
    std::int64_t checkFile(bool beforeWrite) const;
    bool loadCopy(std::int64_t size) const;
    bool makeBackup(std::string &reason) const;
    std::int64_t position(std::uint32_t offset) const;

    int m_fd = -1;
    std::string m_path;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    Layout m_layout = Layout::Headered;
    std::string m_lastError;
    bool m_backupChecked = false;
    bool m_backupMade = false;
    bool m_editing = false;
    bool m_editFailed = false;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_journal;
    // How many of the journal's bytes have reached the file; the rest are the run.
    std::size_t m_journalWritten = 0;
    // The run: bytes taken for consecutive file positions from m_runStart, not yet written.
    std::vector<std::uint8_t> m_run;
    std::uint32_t m_runStart = 0;
    bool m_restoreFailed = false;
    int m_failCountdown = 0;
    int m_failRepeat = 1;

    mutable std::vector<std::uint8_t> m_copy;
    mutable FileState m_seen;
    // False while the copy was made from a file changed too recently to trust its times.
    mutable bool m_copySettled = false;
    mutable bool m_staleCopy = false;
    mutable std::chrono::steady_clock::time_point m_checked{};
};

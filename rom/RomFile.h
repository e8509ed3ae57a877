#pragma once

#include "rom/BackupSet.h"
#include "rom/ByteReader.h"
#include "rom/ByteSpan.h"
#include "rom/FileIo.h"
#include "rom/ImageCopy.h"
#include "rom/ImageSiblings.h"
#include "rom/Outcome.h"
#include "rom/Patch.h"
#include "rom/RollbackJournal.h"
#include "rom/SessionLock.h"

#include <cstdint>
#include <functional>
#include <memory>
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
// it is written (the file open, the offset inside it), and so is each run's system call;
// a run that fails fails the edit, which then puts back what reached the file. Outside an
// edit each write is a system call of its own.
//
// What keeps the file safe lives in units of its own: the copy reads are served from
// (ImageCopy), the backups (BackupSet), the rollback journal that takes back a change cut
// off by a crash (RollbackJournal) and the lock held for the session (SessionLock). All
// of them reach the disk through one FileIo, which tests replace.
class RomFile
{
public:
    enum class Layout { Headered, Headerless };

    // Why the last write was refused or failed, for callers that offer a way out.
    enum class Failure {
        None,
        NotOpen,
        PastEnd,     // the offset lies past the end of the file (it may have been shortened)
        System,      // the system failed a write or a sync
        NoBackup,    // no backup could be made and writing without one was not confirmed
        PathChanged, // the path no longer names the open file (replaced, deleted, renamed)
        Grown,       // the file grew past kLargestImage while open
        ReadOnly,    // the file's permissions allow no writing and that was not overridden
        Journal      // the rollback journal could not be written, or an earlier change put back
    };

    static constexpr std::uint32_t kHeaderSize = 0x200;
    // One past the last byte the program edits (the end of the enemy table), a file offset.
    static constexpr std::uint32_t kEditedEnd = 0x15EC5B;
    // The cartridge header's 21-byte title, at 0xFFC0 of the game data; in an image of more
    // than 4 MiB of game data (ExHiROM) the console reads it at 0x40FFC0 instead.
    static constexpr std::uint32_t kTitleOffset = 0x101C0;
    static constexpr std::uint32_t kExHiRomTitleOffset = 0x4101C0;
    // The title's file offset in an image of that much game data.
    static constexpr std::uint32_t titleOffset(std::uint64_t gameSize)
    {
        return gameSize > 0x400000 ? kExHiRomTitleOffset : kTitleOffset;
    }
    static constexpr int kTitleLength = 21;
    static const char *const kExpectedTitle;
    // The largest cartridge images are 8 MiB; anything far larger is not one, and is
    // neither opened nor ever copied into memory or into a backup.
    static constexpr std::uint64_t kLargestImage = 16u << 20;

    RomFile() = default;
    ~RomFile();
    RomFile(const RomFile &) = delete;
    RomFile &operator=(const RomFile &) = delete;

    // Opens the file for reading and writing. Refuses (false, with the reason in error) a
    // file that is missing, a directory, cannot be read, is not writable, is too short to
    // hold every region the program edits or too large to be an image, or that another
    // program holds the lock of. A file whose size is a multiple of 0x8000 has no copier
    // header.
    //
    // Before anything else it looks for a rollback journal left by a change that was cut
    // off (a crash, a power cut) and puts back what that change overwrote; then
    // recoveredMessage() says so. A journal that cannot be put back refuses the open.
    bool open(const std::string &path, std::string &error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const std::string &path() const { return m_path; }
    Layout layout() const { return m_layout; }
    // True when both were opened on one and the same file (whatever names led to it).
    bool isSameFile(const RomFile &other) const;
    // Opened again on the file that other has open, or had open until it was closed: the
    // session goes on, and with it the backup already made (NAME.bak keeps the state before
    // the first edit, and no new one is made) and the answer to writing a read-only file.
    // Whether the file is still as other left it is the caller's to know.
    void continueSessionOf(const RomFile &other);
    // Empty, or what the last open() found and put back: a change cut off before it was
    // wholly written, or one cut off before it reached the file. For the user to read.
    const std::string &recoveredMessage() const { return m_recovered; }
    // Whether the path still names the file that is open (device and inode); false once
    // another program has saved a new file over it, renamed or deleted it.
    bool pathStillNamesFile() const;

    // Whether a file of size bytes can be an image the program edits: refused when too short
    // to hold the edited tables or too large to be a cartridge image. open() refuses those.
    static Outcome checkSize(std::uint64_t size);
    // title (as internalTitle gives it) as a refusal: "it does not look like an Earthbound ROM
    // (its internal title reads "...")".
    static std::string titleRefusal(const std::string &title);

    // The cartridge title as the file holds it (bytes outside printable ASCII as '?').
    std::string internalTitle() const;
    // The same of any image's bytes, gameSize bytes of game data.
    static std::string titleIn(const ByteReader &rom, std::uint64_t gameSize);
    bool hasExpectedTitle() const { return internalTitle() == kExpectedTitle; }

    // The byte at a file offset; 0 when the file is closed or the offset lies past its end
    // (another program may have shortened it).
    std::uint8_t read(std::uint32_t offset) const;
    // The file offset just past the file's last byte (the copier header counted, as in every
    // offset, even where the file has none); 0 when the file is closed.
    long endOffset() const;
    // count bytes from a file offset, each as read() gives it.
    std::vector<std::uint8_t> readRange(std::uint32_t offset, std::size_t count) const;
    // The game data (the file without its copier header) as reads find it, looked at where
    // the copy reads are served from holds it rather than copied: for work over every byte
    // after every change, such as the status bar's checksum, whose copy of the image was
    // most of what an import held. see is called once and reads nothing else of the file;
    // the bytes are good within it only. Empty when the file is closed.
    void lookAtGameData(const std::function<void(ByteSpan gameData)> &see) const;
    // Between these, reads (and endOffset) take the copy as one check of the file found it
    // at the start (and again after any announced change), without a look at the clock for
    // every byte: for work that reads thousands of bytes one at a time, such as a table's
    // export, which the clock made several times slower than writing the table. They nest.
    void beginReads() const;
    void endReads() const;
    // Stores one byte. Refused (false, with lastError()) when no file is open, the offset
    // lies past the end of the file (it is never extended), the path no longer names the
    // open file, the file grew too large, or the system fails the write.
    // Within an edit a byte that continues the run before it is written with that run:
    // true then says it was taken, and finishEdit says whether it reached the file.
    bool write(std::uint32_t offset, std::uint8_t value);
    const std::string &lastError() const { return m_lastError; }
    Failure lastFailure() const { return m_failure; }

    // Before the first write after open, the whole file is copied beside it as NAME.bak,
    // and the backups of the sessions before move down to NAME.bak.1 ... NAME.bak.5.
    // When that copy fails, this asks (with the reason) whether to write anyway; without
    // an answer, nothing is written.
    std::function<bool(const std::string &reason)> confirmWithoutBackup;
    // Before the first write of a session to a file whose permissions allow no one to write
    // it (root may write it all the same), this asks (with the reason) whether to write
    // anyway; without an answer, nothing is written. A no is asked again at the next write.
    std::function<bool(const std::string &reason)> confirmReadOnlyWrite;
    std::string backupPath() const { return m_backups.path(0); }
    // NAME.bak.orig: the image as it was before the program's first write to it.
    std::string originalPath() const { return m_backups.originalPath(); }
    // NAME.bak for 0, NAME.bak.n for the backup of n sessions before.
    std::string backupPath(int generation) const { return m_backups.path(generation); }
    static constexpr int kBackupsKept = BackupSet::kKept;
    bool backupMade() const { return m_backupMade; }
    // The user let the session write without a backup, since none could be made.
    bool writingWithoutBackup() const { return m_backupChecked && !m_backupMade; }
    // Where the rollback journal of a change lies while the change is written (NAME.oxj).
    std::string journalPath() const { return m_journal.path(); }
    // Where the journal of the image at path lies (beside the file a symbolic link leads
    // to); empty when there is no file at path.
    static std::string journalPathOf(const std::string &path);

    // One Apply's writes: while an edit is open every write is kept to be put back; after
    // the first failed write the rest are refused, and finishEdit puts the written bytes
    // back. Each run's old bytes reach the rollback journal before the run reaches the file.
    void beginEdit();
    // True when every write of the edit went through and the file was synced. Otherwise
    // restores what was written and returns false; lastError() keeps the reason of the
    // first failure.
    bool finishEdit();
    // After a failed edit: true when some written byte could not be put back as it was.
    bool restoreFailed() const { return m_restoreFailed; }
    // After a failed edit: true when some of its bytes had reached the file (and were put
    // back, or restoreFailed()); false when it failed before it wrote anything.
    bool failedEditWrote() const { return m_failedEditWrote; }
    // Every run of the patch as one edit, in the patch's order: true when all of it reached
    // the file; otherwise what was written is put back as finishEdit does. The old bytes of
    // every run are in the rollback journal, synced, before the first of them is written.
    bool writePatch(const Patch &patch);

    // The system calls every part of the file goes through (for tests: a double that fails
    // or stops at a given write). Null puts back the system's own.
    void setFileIo(std::shared_ptr<FileIo> io) { m_io = io ? std::move(io) : FileIo::system(); }
    // The file was changed behind the program's back just now: read it afresh at the next
    // read. (The file's times tell of most changes, but they tick coarsely.)
    void noticeOutsideChanges() { m_copy.markStale(); }
    // The same for count bytes from offset alone, which are read afresh now: what is about
    // to be compared with them or written over them sees the file as it is this moment.
    // Reading the whole image again for a record made every change read it several times.
    // A file whose size has changed is read again whole.
    void noticeOutsideChanges(std::uint32_t offset, std::size_t count);

private:
    bool fail(Failure kind, const std::string &message);
    // The checks made before the first write of an edit, and before every write outside
    // one: the path, the size, the permissions, the backup, an earlier journal.
    bool checkBeforeWrite();
    bool failPastEnd(std::uint32_t offset);
    bool systemWrite(std::uint32_t position, std::uint8_t value);
    // Takes one byte of an edit at file position at, into the run or after writing the run
    // before it; false (with lastError()) when that run's write failed.
    bool take(std::uint32_t offset, std::uint32_t at, std::uint8_t value);
    // Writes the run of an edit taken so far; false (with lastError()) when the system
    // did not take all of it.
    bool writeRun();
    bool journalRuns(const std::vector<RollbackJournal::Run> &runs);
    // Puts back what a journal left at its path holds; false with the reason.
    bool putBackJournal(const RollbackJournal &journal, const std::string &image, int fd, std::int64_t size,
                        std::string &reason, std::string &notice);
    std::int64_t checkFile(bool beforeWrite) const;
    // Lays the run of an open edit, not in the file yet, over a copy read again.
    void overlayRun() const;
    // Starts an edit without reading the file again (beginEdit does, writePatch reads what
    // it writes over).
    void openEdit();
    std::int64_t position(std::uint32_t offset) const;

    std::shared_ptr<FileIo> m_io = FileIo::system();
    int m_fd = -1;
    std::string m_path;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    Layout m_layout = Layout::Headered;
    std::shared_ptr<SessionLock> m_lock;
    BackupSet m_backups;
    RollbackJournal m_journal;
    std::string m_recovered;
    std::string m_lastError;
    Failure m_failure = Failure::None;
    bool m_backupChecked = false;
    bool m_backupMade = false;
    bool m_readOnlyConfirmed = false;
    // A journal of a failed edit whose bytes could not all be put back lies beside the file.
    bool m_journalPending = false;

    bool m_editing = false;
    bool m_editFailed = false;
    bool m_editChecked = false;
    // writePatch put every run into the journal before the first write.
    bool m_journalCovers = false;
    // Every byte taken in the edit with what it replaced, to put back newest first.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_undo;
    // How many of those bytes have reached the file; the rest are the run.
    std::size_t m_undoWritten = 0;
    // The run: bytes taken for consecutive file positions from m_runStart, not yet written.
    std::vector<std::uint8_t> m_run;
    std::uint32_t m_runStart = 0;
    bool m_restoreFailed = false;
    bool m_failedEditWrote = false;

    mutable ImageCopy m_copy{kLargestImage};
    mutable int m_reads = 0; // beginReads less endReads
};

#pragma once

// What the benchmark measures with: counts of the image bytes the program reads and writes,
// the system calls the open image and the files beside it take, the floors on the file (the
// same bytes in one system call, a change made as safe as the program makes it), timing
// with medians, memory figures of the process, and the table of results.

#include "rom/FileIo.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace BenchKit
{

// Bytes the program read from and wrote to the open image since it started: every call
// into RomFile's read, readRange, write and writePatch from outside it (the benchmark's
// link routes each through a counter), as many bytes as each call asked for.
std::int64_t bytesRead();
std::int64_t bytesWritten();

struct Access {
    std::int64_t reads = 0;
    std::int64_t writes = 0;
};
// Counts the accesses from now on, until since() is asked.
class AccessCount
{
public:
    AccessCount() : m_reads(bytesRead()), m_writes(bytesWritten()) {}
    Access since() const { return {bytesRead() - m_reads, bytesWritten() - m_writes}; }

private:
    std::int64_t m_reads, m_writes;
};

// The system calls of the open image, its journal, its backups and its folder, counted and
// timed on their way to the system's own: put into the desktop's RomFile after every open.
class CountingIo : public FileIo
{
public:
    enum Kind { Image, Journal, Backup, Folder, Other, Kinds };
    struct Calls {
        std::int64_t reads = 0, readBytes = 0;
        std::int64_t writes = 0, writeBytes = 0;
        std::int64_t syncs = 0;
        double syncMs = 0, writeMs = 0, readMs = 0;
    };
    struct Totals {
        Calls kind[Kinds];
        Totals since(const Totals &start) const;
        // The journal's writes and every sync: what the program does to make a change safe.
        double safetyMs() const;
    };

    // The image is known by its device and inode: it was opened before this came in.
    explicit CountingIo(const std::string &image);
    void setImage(const std::string &image);
    const Totals &totals() const { return m_totals; }

    int open(const std::string &path, int flags, mode_t mode = 0) override;
    int close(int fd) override;
    ssize_t pread(int fd, void *buffer, std::size_t count, off_t position) override;
    ssize_t pwrite(int fd, const void *buffer, std::size_t count, off_t position) override;
    int fsync(int fd) override;

private:
    Kind kindOf(int fd);

    std::uint64_t m_device = 0, m_inode = 0;
    std::map<int, Kind> m_kinds;
    Totals m_totals;
};

// The file half of a floor: the same number of bytes in one call. Reads come from the image
// itself (a second descriptor, so the program's own copy never sees a change); writes go to
// a copy of it beside it, of the same bytes it holds, so they change nothing.
class FileFloor
{
public:
    FileFloor(const QString &image, const QString &scratch, const QString &backup);
    ~FileFloor();
    FileFloor(const FileFloor &) = delete;
    FileFloor &operator=(const FileFloor &) = delete;

    void read(std::int64_t bytes);
    void write(std::int64_t bytes);
    // A change written as safely as the program writes one, in the fewest calls: the
    // journal's bytes in one write to a new file beside the image, that file and the folder
    // synced, the change's bytes in one write, the image synced, the journal removed and
    // the folder synced again.
    void safeWrite(std::int64_t journalBytes, std::int64_t bytes);
    // The same with the change's bytes as runs, one write for each (at those offsets).
    struct Run {
        std::uint32_t offset;
        std::uint32_t length;
    };
    void safeWrite(std::int64_t journalBytes, const std::vector<Run> &runs);
    // A copy of the whole image in one read and one write to a new file, synced, renamed
    // into place and the folder synced: the least a backup before the first write can cost.
    void backup();
    // A new file of as many bytes at path, as a file is written safely: a temporary file
    // beside it, written in one call and synced, renamed over path.
    void durableFile(const QString &path, std::size_t bytes);

private:
    void journalled(std::int64_t journalBytes, const std::function<void()> &change);

    int m_image = -1;
    int m_scratch = -1;
    int m_folder = -1;
    QString m_backup;
    QString m_journal;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_whole;
};

using Clock = std::chrono::steady_clock;
inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
template <typename Work> double timeMs(Work &&work)
{
    const auto start = Clock::now();
    work();
    return msSince(start);
}

double median(std::vector<double> values);

// One run of something measured: an untimed setup, the timed work, an untimed tidy-up.
struct Run {
    std::function<void()> setup;
    std::function<void()> work;
    std::function<void()> teardown;
};

struct Medians {
    double measure = 0;
    double floor = 0;
    double worst = 0; // the slowest run of the measure
};
// Runs the measure and its floor in turn, `runs` times each, and gives their medians.
Medians measurePair(int runs, const Run &measure, const Run &floor);

// The most memory the program held through new at once, beyond what it held when this
// began, until it ends: every operator new and delete of the benchmark is counted (by its
// block's usable size) while one lives. Qt's own buffers (QString, QByteArray) are taken
// with malloc and not counted. Not available under the sanitizers, whose allocator keeps
// its own books.
class AllocationPeak
{
public:
    AllocationPeak();
    ~AllocationPeak();
    AllocationPeak(const AllocationPeak &) = delete;
    AllocationPeak &operator=(const AllocationPeak &) = delete;
    std::int64_t bytes() const;
    static bool available();
};

// Memory of the process from /proc/self/status, in KiB (-1 when not told).
long statusKiB(const char *field);
// Starts the peak resident size (VmHWM) over from the size now; false when the kernel
// does not let it.
bool resetPeak();

// The table printed at the end of the run.
enum class Unit { Ms, MiB };
void addResult(const QString &measure, double median, double floor, Unit unit = Unit::Ms);
void addNote(const QString &note);
void printTable();

} // namespace BenchKit

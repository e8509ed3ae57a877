#pragma once

// What the benchmark measures with: counts of the image bytes the program reads and writes,
// the floors on the file (the same bytes in one system call), timing with medians, memory
// figures of the process, and the table of results.

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace BenchKit
{

// Bytes read and written through ReadROMByte / WriteROMByte since the program started (the
// benchmark's link routes every call through a counter).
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
    // A copy of the whole image in one read and one write, made durable: the least a
    // backup before the first write can cost.
    void backup();

private:
    int m_image = -1;
    int m_scratch = -1;
    QString m_backup;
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

/*
 * Counts what the benchmarked program costs and measures floors to hold it against. Wrapped calls
 * into RomFile add to the byte totals, replaced new and delete operators track live heap bytes
 * while an AllocationPeak exists, and CountingIo sorts system calls by kind of file as it forwards
 * them. FileFloor moves comparable amounts of data with direct system calls, which therefore stay
 * out of CountingIo's totals. measurePair times a measure and its floor alternately, and
 * printTable writes out the results and notes gathered until then. The counters, results and notes
 * are globals of this unit, so they hold for the whole process.
 */
#include "bench/BenchKit.h"

#include "rom/Patch.h"
#include "rom/RomFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Plain integers, unlike the allocation counters below: nothing synchronises them, so the wrapped
// calls have to come from one thread at a time.
std::int64_t g_reads = 0;
std::int64_t g_writes = 0;

// Atomic because any thread may allocate. All three start from constants, so they are ready even
// for allocations made by static constructors before main.
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};
} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Leaves out the replacement operators below and makes AllocationPeak::available answer false. The
// second definition is the same text, so a compiler that meets both conditions accepts it.
#define OXWING_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OXWING_OWN_ALLOCATOR 1
#endif

#ifndef OXWING_OWN_ALLOCATOR
namespace
{

// Takes a block from malloc and, while counting is on, adds its usable size to the live total.
// Nothing in here may allocate through new, or it would call itself without end.
void *counted(std::size_t size) noexcept
{
    // malloc may answer a size of 0 with null, while new has to return a real pointer, so one byte
    // is asked for instead.
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block && g_counting.load(std::memory_order_relaxed)) {
        // The usable size can exceed the request, but it can be asked again from the bare pointer
        // when the block is freed, so both sides count the same number without a header of their
        // own.
        const auto usable = static_cast<std::int64_t>(::malloc_usable_size(block));
        const std::int64_t live = g_live.fetch_add(usable) + usable;
        std::int64_t peak = g_peak.load();
        // Raises the peak without a lock. With 100 live, a block of 24 gives 124; if the peak is
        // 110 it becomes 124. When another thread gets in between, the failed exchange loads the
        // newer peak and the test runs again, so a higher peak is never overwritten.
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
        }
    }
    return block;
}

// Blocks taken before counting began are subtracted too, so the live total can fall below zero.
// The peak then stays where it was until live passes it again.
void uncounted(void *block) noexcept
{
    // The size has to be read before free, since the pointer means nothing to the allocator
    // afterwards.
    if (block && g_counting.load(std::memory_order_relaxed))
        g_live.fetch_sub(static_cast<std::int64_t>(::malloc_usable_size(block)));
    std::free(block);
}

} // namespace

// The library's array form of new calls this one, so arrays are counted as well.
void *operator new(std::size_t size)
{
    if (void *block = counted(size))
        return block;
    throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return counted(size);
}
void operator delete(void *block) noexcept
{
    uncounted(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    uncounted(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept
{
    uncounted(block);
}
#endif

// The benchmark is linked with --wrap for these (see CMakeLists.txt): every call into
// the file from outside RomFile.cpp passes here, is counted, and goes on to the real member.
// Calls inside RomFile.cpp (readRange's own read, writePatch's writes) are not routed, so
// a byte is counted once, where it crosses into the file. The object comes first, as it
// does in a member's call; a member returning a class hands back its result the way a free
// function returning it does, which clang warns of for C linkage.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
// The part after the prefix is the mangled member name, which encodes the parameter types (j is
// unsigned int, m is unsigned long). When a signature in RomFile changes, the names here and in
// the link options have to change with it.
std::uint8_t __real__ZNK7RomFile4readEj(const RomFile *rom, std::uint32_t offset);
std::vector<std::uint8_t> __real__ZNK7RomFile9readRangeEjm(const RomFile *rom, std::uint32_t offset,
                                                           std::size_t count);
bool __real__ZN7RomFile5writeEjh(RomFile *rom, std::uint32_t offset, std::uint8_t value);
bool __real__ZN7RomFile10writePatchERK5Patch(RomFile *rom, const Patch &patch);
void __real__ZNK7RomFile14lookAtGameDataERKSt8functionIFv8ByteSpanEE(
    const RomFile *rom, const std::function<void(ByteSpan)> &see);

std::uint8_t __wrap__ZNK7RomFile4readEj(const RomFile *rom, std::uint32_t offset)
{
    ++g_reads;
    return __real__ZNK7RomFile4readEj(rom, offset);
}

std::vector<std::uint8_t> __wrap__ZNK7RomFile9readRangeEjm(const RomFile *rom, std::uint32_t offset,
                                                           std::size_t count)
{
    g_reads += static_cast<std::int64_t>(count);
    return __real__ZNK7RomFile9readRangeEjm(rom, offset, count);
}

bool __wrap__ZN7RomFile5writeEjh(RomFile *rom, std::uint32_t offset, std::uint8_t value)
{
    ++g_writes;
    return __real__ZN7RomFile5writeEjh(rom, offset, value);
}

bool __wrap__ZN7RomFile10writePatchERK5Patch(RomFile *rom, const Patch &patch)
{
    // Counted before the call, so the bytes of a patch add to the total whatever the real member
    // returns.
    g_writes += static_cast<std::int64_t>(patch.byteCount());
    return __real__ZN7RomFile10writePatchERK5Patch(rom, patch);
}

// Every byte looked at counts as read, as it did when the same bytes were copied out.
void __wrap__ZNK7RomFile14lookAtGameDataERKSt8functionIFv8ByteSpanEE(const RomFile *rom,
                                                                     const std::function<void(ByteSpan)> &see)
{
    // The size of the span is known only once the real member hands it out, so the count is taken
    // inside a callback that then passes the span on to the caller's own.
    __real__ZNK7RomFile14lookAtGameDataERKSt8functionIFv8ByteSpanEE(rom, [&](ByteSpan gameData) {
        g_reads += static_cast<std::int64_t>(gameData.size);
        see(gameData);
    });
}
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace BenchKit
{

std::int64_t bytesRead()
{
    return g_reads;
}

std::int64_t bytesWritten()
{
    return g_writes;
}

// Subtracts an earlier snapshot from this one, field by field and kind by kind, which leaves what
// happened between the two.
CountingIo::Totals CountingIo::Totals::since(const Totals &start) const
{
    Totals d;
    for (int k = 0; k < Kinds; ++k) {
        const Calls &a = kind[k], &b = start.kind[k];
        // Filled by position, so the order has to match the fields of Calls: the times run sync,
        // write, read. Two of them swapped would still compile.
        d.kind[k] = {a.reads - b.reads,           a.readBytes - b.readBytes, a.writes - b.writes,
                     a.writeBytes - b.writeBytes, a.syncs - b.syncs,         a.syncMs - b.syncMs,
                     a.writeMs - b.writeMs,       a.readMs - b.readMs};
    }
    return d;
}

// Writes to the image itself are left out, as they are the change and not its protection. A
// journal write of 0.2 ms with syncs of 3, 2 and 4 ms gives 9.2 ms.
double CountingIo::Totals::safetyMs() const
{
    double ms = kind[Journal].writeMs;
    for (const Calls &c : kind)
        ms += c.syncMs;
    return ms;
}

CountingIo::CountingIo(const std::string &image)
{
    setImage(image);
}

// Throws before anything is changed when the image can't be looked at. The totals carry on across
// a change of image.
void CountingIo::setImage(const std::string &image)
{
    struct stat info {
    };
    if (::stat(image.c_str(), &info) != 0)
        throw std::runtime_error("cannot look at the image " + image);
    m_device = info.st_dev;
    m_inode = info.st_ino;
    // Descriptors were sorted against the previous image, so what was remembered about them no
    // longer holds.
    m_kinds.clear();
}

// Sorts a descriptor that did not come through open here by comparing its device and inode with
// the image's. The answer is kept until close or setImage, so fstat runs once per descriptor; one
// that can't be looked at counts as Other.
CountingIo::Kind CountingIo::kindOf(int fd)
{
    const auto it = m_kinds.find(fd);
    if (it != m_kinds.end())
        return it->second;
    struct stat info {
    };
    const Kind kind =
        ::fstat(fd, &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode ? Image : Other;
    m_kinds[fd] = kind;
    return kind;
}

// Sorts the file as it opens, while its path and flags are still known. A failed open leaves no
// entry.
int CountingIo::open(const std::string &path, int flags, mode_t mode)
{
    const int fd = FileIo::open(path, flags, mode);
    if (fd >= 0) {
        // Whatever is neither a folder nor a journal counts as a backup, unless the check below
        // finds that it is the image under this or another path.
        Kind kind = Backup;
        if (flags & O_DIRECTORY)
            kind = Folder;
        else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".oxj") == 0)
            kind = Journal;
        m_kinds[fd] = kind;
        struct stat info {
        };
        if (kind == Backup && ::fstat(fd, &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
            m_kinds[fd] = Image;
    }
    return fd;
}

int CountingIo::close(int fd)
{
    // Forgotten before the close, because the system may give the same number to the next file
    // opened, which would then be counted under the old kind.
    m_kinds.erase(fd);
    return FileIo::close(fd);
}

ssize_t CountingIo::pread(int fd, void *buffer, std::size_t count, off_t position)
{
    // Looked up before the clock starts, so a first fstat is not charged to the read. The write
    // and the sync below keep the same order.
    Calls &c = m_totals.kind[kindOf(fd)];
    const auto start = Clock::now();
    const ssize_t got = FileIo::pread(fd, buffer, count, position);
    c.readMs += msSince(start);
    ++c.reads;
    // A failed call returns -1: it counts as a call and its time is kept, but it adds no bytes.
    c.readBytes += std::max<ssize_t>(got, 0);
    return got;
}

ssize_t CountingIo::pwrite(int fd, const void *buffer, std::size_t count, off_t position)
{
    Calls &c = m_totals.kind[kindOf(fd)];
    const auto start = Clock::now();
    const ssize_t put = FileIo::pwrite(fd, buffer, count, position);
    c.writeMs += msSince(start);
    ++c.writes;
    c.writeBytes += std::max<ssize_t>(put, 0);
    return put;
}

int CountingIo::fsync(int fd)
{
    Calls &c = m_totals.kind[kindOf(fd)];
    const auto start = Clock::now();
    const int result = FileIo::fsync(fd);
    c.syncMs += msSince(start);
    ++c.syncs;
    return result;
}

namespace
{
// Where the floors read and write: the start of the game data, past the copier header.
constexpr off_t kFloorOffset = 0x200;
} // namespace

// Opens the image, makes the scratch copy and keeps the image's bytes in m_buffer. Those bytes are
// not changed afterwards, so a later write to the scratch file at the matching offset puts back
// what is already there.
FileFloor::FileFloor(const QString &image, const QString &scratch, const QString &backup)
    : m_backup(backup), m_journal(scratch + QStringLiteral(".oxj"))
{
    // The copy is written as the image was, in one call, so that the system holds it in
    // memory in pieces of the same size: a small write into a large piece costs more than
    // one into a small piece, and a copy made a page at a time (as QFile::copy makes it)
    // would take small writes faster than the image ever can.
    QFile::remove(scratch);
    m_image = ::open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC);
    m_scratch = ::open(QFile::encodeName(scratch).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const QByteArray folder = QFile::encodeName(QFileInfo(scratch).absolutePath());
    m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_image < 0 || m_scratch < 0 || m_folder < 0)
        throw std::runtime_error("cannot open the image for the floors");
    const off_t size = ::lseek(m_image, 0, SEEK_END);
    // Resizing also fills the memory with zeros, so its pages exist before a timed read needs
    // them.
    m_whole.resize(static_cast<std::size_t>(size));
    m_buffer.resize(static_cast<std::size_t>(size));
    // The copy is synced here so that the first timed sync does not have to carry the whole image
    // to disk.
    if (::pread(m_image, m_buffer.data(), m_buffer.size(), 0) != static_cast<ssize_t>(size) ||
        ::pwrite(m_scratch, m_buffer.data(), m_buffer.size(), 0) != static_cast<ssize_t>(size) ||
        ::fsync(m_scratch) != 0)
        throw std::runtime_error("cannot copy the image for the floors");
}

FileFloor::~FileFloor()
{
    ::close(m_image);
    ::close(m_scratch);
    ::close(m_folder);
    QFile::remove(m_backup);
    QFile::remove(m_journal);
}

// Reads into m_whole and leaves m_buffer alone, as the image may have changed since the copy was
// made.
void FileFloor::read(std::int64_t bytes)
{
    if (bytes <= 0)
        return;
    // One call covers at most the bytes after the header. A program that read 3 MiB from an image
    // with 1 MiB of game data is set against a single read of 1 MiB.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(bytes), m_whole.size() - kFloorOffset);
    if (::pread(m_image, m_whole.data() + kFloorOffset, n, kFloorOffset) != static_cast<ssize_t>(n))
        throw std::runtime_error("floor read failed");
}

void FileFloor::write(std::int64_t bytes)
{
    if (bytes <= 0)
        return;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(bytes), m_buffer.size() - kFloorOffset);
    if (::pwrite(m_scratch, m_buffer.data() + kFloorOffset, n, kFloorOffset) != static_cast<ssize_t>(n))
        throw std::runtime_error("floor write failed");
}

// Runs a change between the making and the removal of a journal. The file is created with O_EXCL,
// so none of that name may exist when it starts.
void FileFloor::journalled(std::int64_t journalBytes, const std::function<void()> &change)
{
    const QByteArray name = QFile::encodeName(m_journal);
    const int journal = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(journalBytes, 0)),
                                         m_buffer.size());
    // Journal and folder are both synced before the change: the first makes the journal's bytes
    // durable, the second its name. Without either, a crash during the change could leave nothing
    // to recover from.
    if (journal < 0 || ::pwrite(journal, m_buffer.data(), n, 0) != static_cast<ssize_t>(n) ||
        ::fsync(journal) != 0 || ::fsync(m_folder) != 0)
        throw std::runtime_error("floor journal failed");
    change();
    // The changed file is synced before the journal goes, or a crash could lose both. The last
    // folder sync makes the removal itself durable.
    if (::fsync(m_scratch) != 0 || ::close(journal) != 0 || ::unlink(name.constData()) != 0 ||
        ::fsync(m_folder) != 0)
        throw std::runtime_error("floor journal removal failed");
}

void FileFloor::safeWrite(std::int64_t journalBytes, std::int64_t bytes)
{
    journalled(journalBytes, [&] { write(bytes); });
}

// Run is FileFloor's own pair of offset and length here, not the timed Run of the namespace.
// Offsets count from the start of the file, header included, and a run past the end throws where
// write would shorten it.
void FileFloor::safeWrite(std::int64_t journalBytes, const std::vector<Run> &runs)
{
    journalled(journalBytes, [&] {
        for (const Run &run : runs) {
            if (run.offset + run.length > m_buffer.size() ||
                ::pwrite(m_scratch, m_buffer.data() + run.offset, run.length, run.offset) !=
                    static_cast<ssize_t>(run.length))
                throw std::runtime_error("floor write failed");
        }
    });
}

// Reads the image afresh, so the copy holds its present bytes. The data is synced before the
// rename, which then puts a complete file in place of any older backup in one step.
void FileFloor::backup()
{
    if (::pread(m_image, m_whole.data(), m_whole.size(), 0) != static_cast<ssize_t>(m_whole.size()))
        throw std::runtime_error("floor backup read failed");
    const QByteArray temporary = QFile::encodeName(m_backup + QStringLiteral(".tmp"));
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || ::write(out, m_whole.data(), m_whole.size()) != static_cast<ssize_t>(m_whole.size()) ||
        ::fsync(out) != 0 || ::close(out) != 0 ||
        ::rename(temporary.constData(), QFile::encodeName(m_backup).constData()) != 0 ||
        ::fsync(m_folder) != 0)
        throw std::runtime_error("floor backup write failed");
}

// Takes its content from the start of m_buffer, so the file is never longer than the image. It
// ends at the rename, without the folder sync that backup pays for.
void FileFloor::durableFile(const QString &path, std::size_t bytes)
{
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".tmp"));
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::size_t n = std::min(bytes, m_buffer.size());
    if (out < 0 || ::write(out, m_buffer.data(), n) != static_cast<ssize_t>(n) || ::fsync(out) != 0 ||
        ::close(out) != 0 || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("floor file write failed");
}

// Works on its own copy, since nth_element reorders the values. No values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2)
        return upper;
    // After nth_element everything before mid is no larger than the upper middle, so the largest
    // there is the lower middle. For 4, 1, 3, 2 the upper is 3, the lower 2 and the median 2.5.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    return (lower + upper) / 2;
}

// Needs at least one run, because the worst is taken from the list of times. Alternating the two
// lets a slow spell of the machine fall on both rather than on one.
Medians measurePair(int runs, const Run &measure, const Run &floor)
{
    std::vector<double> measured, floors;
    auto once = [](const Run &run, std::vector<double> &into) {
        if (run.setup)
            run.setup();
        into.push_back(timeMs(run.work));
        if (run.teardown)
            run.teardown();
    };
    for (int i = 0; i < runs; ++i) {
        once(measure, measured);
        once(floor, floors);
    }
    Medians m;
    // Taken first, as the next line moves the times away.
    m.worst = *std::max_element(measured.begin(), measured.end());
    m.measure = median(std::move(measured));
    m.floor = median(std::move(floors));
    return m;
}

// The counters are shared by the whole process, so only one of these may live at a time: a second
// would set the first one's figures back to zero. They are cleared before counting is switched on.
AllocationPeak::AllocationPeak()
{
    g_live = 0;
    g_peak = 0;
    g_counting = true;
}

AllocationPeak::~AllocationPeak()
{
    g_counting = false;
}

std::int64_t AllocationPeak::bytes() const
{
    return g_peak.load();
}

bool AllocationPeak::available()
{
#ifdef OXWING_OWN_ALLOCATOR
    return false;
#else
    return true;
#endif
}

// Finds the line of the field and takes its first number: "VmHWM:   12345 kB" gives 12345.
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a name from matching a longer one that begins with it, such as Cpus_allowed
    // and Cpus_allowed_list.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool resetPeak()
{
    // Writing 5 to clear_refs starts VmHWM over from the resident size now.
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

namespace
{

struct Result {
    QString measure;
    double median;
    double floor;
    Unit unit;
};
std::vector<Result> g_results;
QStringList g_notes;

// Gives times about three significant digits, going over to microseconds below 1 ms: 0.0123 ms
// becomes 12.3 µs.
QString figure(double value, Unit unit)
{
    if (unit == Unit::MiB)
        return QString::asprintf("%.1f MiB", value);
    // The limits sit where rounding would add a digit. 99.96 with one decimal would read 100.0, so
    // it is printed as 100 ms; 9.995 and 0.9995 do the same for the steps below.
    if (value >= 99.95)
        return QString::asprintf("%.0f ms", value);
    if (value >= 9.995)
        return QString::asprintf("%.1f ms", value);
    if (value >= 0.9995)
        return QString::asprintf("%.2f ms", value);
    const double us = value * 1000;
    if (us >= 99.95)
        return QString::asprintf("%.0f µs", us);
    if (us >= 9.995)
        return QString::asprintf("%.1f µs", us);
    return QString::asprintf("%.2f µs", us);
}

} // namespace

void addResult(const QString &measure, double median, double floor, Unit unit)
{
    g_results.push_back({measure, median, floor, unit});
}

void addNote(const QString &note)
{
    g_notes << note;
}

// Prints nothing at all without results, notes included.
void printTable()
{
    if (g_results.empty())
        return;
    // The length of the heading "measure", the least the first column needs.
    int width = 7;
    for (const Result &r : g_results)
        width = std::max(width, static_cast<int>(r.measure.size()));
    // Padded as QString, before the change to UTF-8: a width given to printf counts bytes, and the
    // two bytes of µ would push the column out of line.
    auto line = [width](const QString &a, const QString &b, const QString &c, const QString &d) {
        std::printf("| %s | %s | %s | %s |\n", a.leftJustified(width).toUtf8().constData(),
                    b.rightJustified(9).toUtf8().constData(), c.rightJustified(9).toUtf8().constData(),
                    d.rightJustified(6).toUtf8().constData());
    };
    std::printf("\n");
    line(QStringLiteral("measure"), QStringLiteral("median"), QStringLiteral("floor"),
         QStringLiteral("ratio"));
    // Each dash group fills its column with the spaces at both sides; a colon takes the place of
    // one dash (10 + 1 = 9 + 2) and marks right alignment in Markdown.
    std::printf("|%s|%s:|%s:|%s:|\n", QByteArray(width + 2, '-').constData(), QByteArray(10, '-').constData(),
                QByteArray(10, '-').constData(), QByteArray(7, '-').constData());
    for (const Result &r : g_results) {
        // A floor of zero or less stands for no ratio and also avoids the division.
        const QString ratio =
            r.floor > 0 ? QString::asprintf("%.1f", r.median / r.floor) : QStringLiteral("-");
        line(r.measure, figure(r.median, r.unit), figure(r.floor, r.unit), ratio);
    }
    for (const QString &note : g_notes)
        std::printf("\n%s", note.toUtf8().constData());
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace BenchKit

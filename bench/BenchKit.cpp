#include "bench/BenchKit.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace
{
std::int64_t g_reads = 0;
std::int64_t g_writes = 0;
} // namespace

// The benchmark is linked with --wrap for these two (see CMakeLists.txt): every call the
// program makes passes here, is counted, and goes on to the real function.
extern "C" {
std::uint8_t __real__Z11ReadROMBytel(long offset);
bool __real__Z12WriteROMBytelh(long offset, std::uint8_t value);

std::uint8_t __wrap__Z11ReadROMBytel(long offset)
{
    ++g_reads;
    return __real__Z11ReadROMBytel(offset);
}

bool __wrap__Z12WriteROMBytelh(long offset, std::uint8_t value)
{
    ++g_writes;
    return __real__Z12WriteROMBytelh(offset, value);
}
}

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

namespace
{
// Where the floors read and write: the start of the game data, past the copier header.
constexpr off_t kFloorOffset = 0x200;
} // namespace

FileFloor::FileFloor(const QString &image, const QString &scratch, const QString &backup) : m_backup(backup)
{
    QFile::remove(scratch);
    if (!QFile::copy(image, scratch))
        throw std::runtime_error("cannot copy the image for the floors");
    m_image = ::open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC);
    m_scratch = ::open(QFile::encodeName(scratch).constData(), O_RDWR | O_CLOEXEC);
    if (m_image < 0 || m_scratch < 0)
        throw std::runtime_error("cannot open the image for the floors");
    const off_t size = ::lseek(m_image, 0, SEEK_END);
    m_whole.resize(static_cast<std::size_t>(size));
    m_buffer.resize(static_cast<std::size_t>(size));
    if (::pread(m_scratch, m_buffer.data(), m_buffer.size(), 0) != static_cast<ssize_t>(size))
        throw std::runtime_error("cannot read the image for the floors");
}

FileFloor::~FileFloor()
{
    ::close(m_image);
    ::close(m_scratch);
    QFile::remove(m_backup);
}

void FileFloor::read(std::int64_t bytes)
{
    if (bytes <= 0)
        return;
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

void FileFloor::backup()
{
    if (::pread(m_image, m_whole.data(), m_whole.size(), 0) != static_cast<ssize_t>(m_whole.size()))
        throw std::runtime_error("floor backup read failed");
    const int out =
        ::open(QFile::encodeName(m_backup).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || ::write(out, m_whole.data(), m_whole.size()) != static_cast<ssize_t>(m_whole.size()) ||
        ::fsync(out) != 0 || ::close(out) != 0)
        throw std::runtime_error("floor backup write failed");
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    return (lower + upper) / 2;
}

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
    m.worst = *std::max_element(measured.begin(), measured.end());
    m.measure = median(std::move(measured));
    m.floor = median(std::move(floors));
    return m;
}

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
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

QString figure(double value, Unit unit)
{
    if (unit == Unit::MiB)
        return QString::asprintf("%.1f MiB", value);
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

void printTable()
{
    if (g_results.empty())
        return;
    int width = 7;
    for (const Result &r : g_results)
        width = std::max(width, static_cast<int>(r.measure.size()));
    auto line = [width](const QString &a, const QString &b, const QString &c, const QString &d) {
        std::printf("| %s | %s | %s | %s |\n", a.leftJustified(width).toUtf8().constData(),
                    b.rightJustified(9).toUtf8().constData(), c.rightJustified(9).toUtf8().constData(),
                    d.rightJustified(6).toUtf8().constData());
    };
    std::printf("\n");
    line(QStringLiteral("measure"), QStringLiteral("median"), QStringLiteral("floor"),
         QStringLiteral("ratio"));
    std::printf("|%s|%s:|%s:|%s:|\n", QByteArray(width + 2, '-').constData(), QByteArray(10, '-').constData(),
                QByteArray(10, '-').constData(), QByteArray(7, '-').constData());
    for (const Result &r : g_results) {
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

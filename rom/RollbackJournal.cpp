#include "rom/RollbackJournal.h"

#include "rom/Crc32.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr char kMagic[4] = {'O', 'X', 'J', '2'};
// The first form, bound to nothing but the image's size.
constexpr char kOlderMagic[4] = {'O', 'X', 'J', '1'};
constexpr std::size_t kHeaderSize = 4 + 8 + 8 + 8 + 8 + 4;
constexpr std::size_t kRecordHead = 8 + 4;
// No run is longer than an image.
constexpr std::uint32_t kLongestRun = 64u << 20;

void put(std::vector<std::uint8_t> &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(const std::uint8_t *in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t{in[i]} << (8 * i);
    return value;
}

// Little-endian, written out so that the compiler makes it one load; inlined, or the
// fingerprint of an image makes four calls for every 32 bytes (a third of its time).
[[gnu::always_inline]] inline std::uint64_t word(const std::uint8_t *in)
{
    return std::uint64_t{in[0]} | std::uint64_t{in[1]} << 8 | std::uint64_t{in[2]} << 16 |
           std::uint64_t{in[3]} << 24 | std::uint64_t{in[4]} << 32 | std::uint64_t{in[5]} << 40 |
           std::uint64_t{in[6]} << 48 | std::uint64_t{in[7]} << 56;
}

std::string why(const std::string &path)
{
    return "cannot write the journal " + path + ": " + std::strerror(errno);
}

} // namespace

std::uint32_t RollbackJournal::crc32(const std::uint8_t *bytes, std::size_t count, std::uint32_t crc)
{
    Crc32 sum(crc);
    sum.update(bytes, count);
    return sum.value();
}

std::uint64_t RollbackJournal::fingerprint(const std::uint8_t *bytes, std::size_t count)
{
    return fingerprint(bytes, count, {});
}

std::uint64_t RollbackJournal::fingerprint(const std::uint8_t *bytes, std::size_t count,
                                           const Replaced &instead)
{
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    const auto mix = [](std::uint64_t state, std::uint64_t value) {
        state = (state ^ value) * kPrime;
        return state ^ (state >> 32);
    };
    // The bytes from at to at + n as they count: where a replaced byte falls among them, a
    // copy of just those with it put in.
    std::size_t next = 0;
    std::uint8_t block[32];
    const auto take = [&](std::size_t at, std::size_t n) -> const std::uint8_t * {
        if (next == instead.size() || instead[next].first >= at + n)
            return bytes + at;
        std::memcpy(block, bytes + at, n);
        for (; next < instead.size() && instead[next].first < at + n; ++next)
            block[instead[next].first - at] = instead[next].second;
        return block;
    };
    std::uint64_t a = 0xcbf29ce484222325ull, b = 1, c = 2, d = 3;
    std::size_t at = 0;
    for (; count - at >= 32; at += 32) {
        const std::uint8_t *in = take(at, 32);
        a = mix(a, word(in));
        b = mix(b, word(in + 8));
        c = mix(c, word(in + 16));
        d = mix(d, word(in + 24));
    }
    std::uint64_t state = mix(mix(mix(a, b), c), d);
    const std::uint8_t *tail = take(at, count - at);
    for (std::size_t k = 0; k < count - at; ++k)
        state = mix(state, tail[k]);
    return mix(state, count);
}

RollbackJournal::~RollbackJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

RollbackJournal::RollbackJournal(RollbackJournal &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(other.m_fd), m_size(other.m_size)
{
    other.m_fd = -1;
}

RollbackJournal &RollbackJournal::operator=(RollbackJournal &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        m_size = other.m_size;
        other.m_fd = -1;
    }
    return *this;
}

bool RollbackJournal::start(FileIo &io, const Image &image, std::string &reason)
{
    abandon(io);
    // Never opened with O_TRUNC: a journal name that is a link to the image must not empty
    // it. What is there was dealt with when the image was opened.
    ::unlink(m_path.c_str());
    m_fd = io.open(m_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        reason = why(m_path);
        return false;
    }
    std::vector<std::uint8_t> header(kMagic, kMagic + 4);
    put(header, image.size, 8);
    put(header, image.device, 8);
    put(header, image.inode, 8);
    put(header, image.before, 8);
    put(header, crc32(header.data(), header.size()), 4);
    std::size_t done = 0;
    if (!io.writeAll(m_fd, header.data(), header.size(), 0, done)) {
        reason = why(m_path);
        abandon(io);
        ::unlink(m_path.c_str());
        return false;
    }
    m_size = header.size();
    // The name must last before any run reaches the image: a synced journal that a power
    // cut takes out of its folder would leave the half-written image unnoticed.
    if (io.syncFolderOf(m_path) != 0) {
        reason = why(m_path);
        abandon(io);
        ::unlink(m_path.c_str());
        return false;
    }
    return true;
}

bool RollbackJournal::add(FileIo &io, const std::vector<Run> &runs, std::string &reason)
{
    if (m_fd < 0) {
        reason = "the journal " + m_path + " is not open";
        return false;
    }
    std::vector<std::uint8_t> out;
    for (const Run &run : runs) {
        const std::size_t start = out.size();
        put(out, run.position, 8);
        put(out, run.old.size(), 4);
        out.insert(out.end(), run.old.begin(), run.old.end());
        out.insert(out.end(), run.now.begin(), run.now.end());
        put(out, crc32(out.data() + start, out.size() - start), 4);
    }
    std::size_t done = 0;
    if (!io.writeAll(m_fd, out.data(), out.size(), static_cast<off_t>(m_size), done) || io.fsync(m_fd) != 0) {
        reason = why(m_path);
        return false;
    }
    m_size += out.size();
    return true;
}

bool RollbackJournal::finish(FileIo &io, std::string &reason)
{
    if (m_fd < 0)
        return true;
    io.close(m_fd);
    m_fd = -1;
    return remove(io, reason);
}

void RollbackJournal::abandon(FileIo &io)
{
    if (m_fd >= 0)
        io.close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool RollbackJournal::remove(FileIo &io, std::string &reason) const
{
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT) {
        reason = "cannot remove the journal " + m_path + ": " + std::strerror(errno);
        return false;
    }
    // Were the removal lost to a power cut, the next open would take back a finished change.
    if (io.syncFolderOf(m_path) != 0) {
        reason = "cannot remove the journal " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

RollbackJournal::Leftover RollbackJournal::read(FileIo &io) const
{
    Leftover left;
    const int fd = io.open(m_path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            left.found = Found::Unreadable;
            left.reason = std::strerror(errno);
        }
        return left;
    }
    struct stat info {
    };
    std::vector<std::uint8_t> bytes;
    bool readable = io.fstat(fd, info) == 0 && S_ISREG(info.st_mode);
    if (readable && info.st_size > static_cast<off_t>(2 * kLongestRun)) {
        readable = false;
        errno = EFBIG;
    }
    if (readable) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        const ssize_t got = io.readAll(fd, bytes.data(), bytes.size(), 0);
        readable = got >= 0;
        if (readable)
            bytes.resize(static_cast<std::size_t>(got));
    }
    const int reason = errno;
    io.close(fd);
    if (!readable) {
        left.found = Found::Unreadable;
        left.reason = std::strerror(reason);
        return left;
    }
    left.found = Found::Unused;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kOlderMagic, 4) == 0) {
        // It may hold runs, but nothing in it tells which file they were made for.
        left.found = Found::Unreadable;
        left.reason = "it is of an older form that does not say which file it was made for";
        return left;
    }
    const std::size_t sum = kHeaderSize - 4;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0 ||
        get(bytes.data() + sum, 4) != crc32(bytes.data(), sum))
        return left;
    left.image.size = get(bytes.data() + 4, 8);
    left.image.device = get(bytes.data() + 12, 8);
    left.image.inode = get(bytes.data() + 20, 8);
    left.image.before = get(bytes.data() + 28, 8);
    std::size_t at = kHeaderSize;
    while (bytes.size() - at >= kRecordHead + 4) {
        const std::uint64_t length = get(bytes.data() + at + 8, 4);
        // Cut short: the crash came while this record was written, before its run was.
        if (length > kLongestRun || (bytes.size() - at - kRecordHead - 4) / 2 < length)
            break;
        const auto count = static_cast<std::size_t>(length);
        const std::size_t end = at + kRecordHead + 2 * count;
        if (get(bytes.data() + end, 4) != crc32(bytes.data() + at, end - at)) {
            // Whole but not what was written: its bytes, or the position they go to, are not
            // to be trusted, and the change cannot be taken back without them.
            left.found = Found::Unreadable;
            left.reason = "its record " + std::to_string(left.runs.size() + 1) +
                          " is damaged (it does not match its checksum)";
            left.runs.clear();
            return left;
        }
        Run run;
        run.position = get(bytes.data() + at, 8);
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at + kRecordHead);
        run.old.assign(first, first + static_cast<std::ptrdiff_t>(count));
        run.now.assign(first + static_cast<std::ptrdiff_t>(count),
                       first + static_cast<std::ptrdiff_t>(2 * count));
        left.runs.push_back(std::move(run));
        at = end + 4;
    }
    if (!left.runs.empty())
        left.found = Found::Runs;
    return left;
}

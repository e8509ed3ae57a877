#include "records/battle/Compression.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <memory>

namespace Compression
{

namespace
{

std::string hex(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%06lX", value);
    return text;
}

std::string hex4(std::size_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%04zX", value);
    return text;
}

std::uint8_t reversedBits(std::uint8_t b)
{
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

const char *const kNames[8] = {"bytes",  "a repeated byte",     "a repeated pair", "a counting byte",
                               "a copy", "a bit-reversed copy", "a backward copy", "a copy"};

// One decoding: the stream read through get from start, never at or past end.
template <typename Get> Decoded run(const Get &get, long start, long end, std::size_t limit, bool exact)
{
    Decoded out;
    std::vector<std::uint8_t> &bytes = out.bytes;
    const std::string most = exact ? "the " + std::to_string(limit) + " bytes of its size"
                                   : std::to_string(limit) + " bytes (64 KiB, all a copy's offset reaches)";
    long at = start;
    while (true) {
        if (at >= end) {
            out.error =
                "the stream runs to the end of the image at " + hex(end) + " without its end marker (FF)";
            break;
        }
        const long header = at;
        const std::uint8_t first = get(at);
        if (first == kEnd) {
            if (exact && bytes.size() < limit)
                out.error = "the stream ends at " + hex(at) + " after " + std::to_string(bytes.size()) +
                            " bytes, before the " + std::to_string(limit) + " of its size";
            out.length = at + 1 - start;
            break;
        }
        if (exact && bytes.size() == limit) {
            char text[8];
            std::snprintf(text, sizeof text, "%02X", first);
            out.error = "no end marker (FF) after " + most + ": " + text + " at " + hex(at);
            break;
        }
        int command = first >> 5;
        std::size_t length = (first & 0x1Fu) + 1;
        if (command == 7) {
            if (at + 1 >= end) {
                out.error =
                    "the long header at " + hex(at) + " is cut by the end of the image at " + hex(end);
                break;
            }
            command = first >> 2 & 7;
            length = ((first & 3u) << 8 | get(at + 1)) + 1;
            at += 2;
        } else {
            at += 1;
        }
        const long arguments = command == 0                   ? static_cast<long>(length)
                               : command == 2 || command >= 4 ? 2
                                                              : 1;
        if (at + arguments > end) {
            out.error = "the command at " + hex(header) + " (" + kNames[command] + ", " +
                        std::to_string(length) + ") is cut by the end of the image at " + hex(end);
            break;
        }
        const std::size_t gives = command == 2 ? 2 * length : length;
        if (bytes.size() + gives > limit) {
            out.error = "the command at " + hex(header) + " (" + kNames[command] + ", " +
                        std::to_string(gives) + " bytes) gives more than " + most;
            break;
        }
        const std::size_t written = bytes.size();
        switch (command) {
        case 0:
            for (std::size_t k = 0; k < length; ++k)
                bytes.push_back(get(at + static_cast<long>(k)));
            break;
        case 1:
            bytes.insert(bytes.end(), length, get(at));
            break;
        case 2: {
            const std::uint8_t a = get(at), b = get(at + 1);
            for (std::size_t k = 0; k < length; ++k) {
                bytes.push_back(a);
                bytes.push_back(b);
            }
            break;
        }
        case 3: {
            const std::uint8_t a = get(at);
            for (std::size_t k = 0; k < length; ++k)
                bytes.push_back(static_cast<std::uint8_t>(a + k));
            break;
        }
        default: {
            const std::size_t from = static_cast<std::size_t>(get(at)) << 8 | get(at + 1);
            if (from >= written) {
                out.error = "the copy at " + hex(header) + " reads output byte " + hex4(from) +
                            ", at or past the " + hex4(written) + " bytes written so far";
                break;
            }
            if (command == 6 && length > from + 1) {
                out.error = "the backward copy at " + hex(header) + " reads " + std::to_string(length) +
                            " bytes down from output byte " + hex4(from) + ", before the output's start";
                break;
            }
            for (std::size_t k = 0; k < length; ++k) {
                if (command == 6)
                    bytes.push_back(bytes[from - k]);
                else if (command == 5)
                    bytes.push_back(reversedBits(bytes[from + k]));
                else
                    bytes.push_back(bytes[from + k]);
            }
            break;
        }
        }
        if (!out.error.empty())
            break;
        at += arguments;
    }
    if (!out.ok()) {
        out.bytes.clear();
        out.length = 0;
    }
    return out;
}

// --- The shortest stream ---------------------------------------------------------------
//
// A stream is a path through the output: each command takes the output from position i to
// i + (the bytes it gives), and what a command may do at i depends only on the output up to
// there, which is the data itself. So the shortest stream is the shortest path from 0 to n
// in the graph of positions whose edges are every command at every length that gives the
// data's next bytes, weighted by its size in the stream; the end marker adds one byte to
// every path. best[i], the fewest bytes that give data[i, n), follows from the positions
// after i (best[n] = 0), so one pass from the end finds it exactly, provided every edge is
// weighed.
//
// Every edge is weighed without listing them one by one: a command's size depends only on
// its kind and on whether its length needs a long header (33-1024) or not (1-32). And if a
// command of a kind can give L bytes at i, it can give every shorter length too (a copy
// that matches L bytes matches fewer; a run of L equal bytes holds shorter runs). So at i
// each kind reaches exactly the positions i+1 .. i+M for its longest length M (every other
// one for a repeated pair), in two stretches of one weight each, and the cheapest of each
// stretch is a range minimum: best[j] for the fills and copies, best[j] + j for plain bytes
// (whose size grows with their length). The kinds of one weight are taken together (a
// repeated or a counting byte: 1 byte after the header; the three copies: 2 bytes), and the
// longest of them is their M. A long header for a short length is never shorter, nor is
// command 7, which is command 4 with fewer lengths.
//
// The longest copy at i of each kind (forward, bit-reversed, backward) is the longest
// common prefix of data[i..] with a source suffix before i: with one suffix array over the
// data, its bit-reversed bytes and its reversal, the suffixes nearest to i's in sorted
// order among the sources already admitted give it, as the least common prefix between
// them (a sparse table of the array's prefix lengths).

constexpr int kKinds = 3; // forward, bit-reversed, backward copies

// The suffix array of s (values 0..upper) by induced sorting: the suffixes typed S (smaller
// than the one after them) or L, the leftmost S of each run (LMS) sorted by a smaller
// problem of their own, and every other suffix induced from them in two passes.
std::vector<int> suffixArray(const std::vector<int> &s, int upper)
{
    const int n = static_cast<int>(s.size());
    if (n == 0)
        return {};
    if (n == 1)
        return {0};
    if (n == 2)
        return s[0] < s[1] ? std::vector<int>{0, 1} : std::vector<int>{1, 0};
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    std::vector<int> sa(at(n));
    // S-type (smaller than the suffix after it) or L-type, from the end.
    std::vector<char> small(at(n), 0);
    for (int i = n - 2; i >= 0; --i)
        small[at(i)] = s[at(i)] == s[at(i + 1)] ? small[at(i + 1)] : s[at(i)] < s[at(i + 1)];
    // Where each value's L-type and S-type suffixes start in the array.
    std::vector<int> startL(at(upper + 1), 0), startS(at(upper + 1), 0);
    for (int i = 0; i < n; ++i) {
        if (!small[at(i)])
            ++startS[at(s[at(i)])];
        else
            ++startL[at(s[at(i)] + 1)];
    }
    for (int c = 0; c <= upper; ++c) {
        startS[at(c)] += startL[at(c)];
        if (c < upper)
            startL[at(c + 1)] += startS[at(c)];
    }
    std::vector<int> next(at(upper + 1));
    const auto induce = [&](const std::vector<int> &lms) {
        std::fill(sa.begin(), sa.end(), -1);
        std::copy(startS.begin(), startS.end(), next.begin());
        for (const int d : lms)
            if (d != n)
                sa[at(next[at(s[at(d)])]++)] = d;
        std::copy(startL.begin(), startL.end(), next.begin());
        sa[at(next[at(s[at(n - 1)])]++)] = n - 1;
        for (int i = 0; i < n; ++i) {
            const int v = sa[at(i)];
            if (v >= 1 && !small[at(v - 1)])
                sa[at(next[at(s[at(v - 1)])]++)] = v - 1;
        }
        std::copy(startL.begin(), startL.end(), next.begin());
        for (int i = n - 1; i >= 0; --i) {
            const int v = sa[at(i)];
            if (v >= 1 && small[at(v - 1)])
                sa[at(--next[at(s[at(v - 1)] + 1)])] = v - 1;
        }
    };
    std::vector<int> lmsIndex(at(n + 1), -1), lms;
    for (int i = 1; i < n; ++i)
        if (!small[at(i - 1)] && small[at(i)]) {
            lmsIndex[at(i)] = static_cast<int>(lms.size());
            lms.push_back(i);
        }
    const int m = static_cast<int>(lms.size());
    induce(lms);
    if (m) {
        std::vector<int> sorted;
        sorted.reserve(at(m));
        for (const int v : sa)
            if (lmsIndex[at(v)] != -1)
                sorted.push_back(v);
        std::vector<int> reduced(at(m));
        int names = 0;
        reduced[at(lmsIndex[at(sorted[0])])] = 0;
        for (int i = 1; i < m; ++i) {
            int l = sorted[at(i - 1)], r = sorted[at(i)];
            const int endL = lmsIndex[at(l)] + 1 < m ? lms[at(lmsIndex[at(l)] + 1)] : n;
            const int endR = lmsIndex[at(r)] + 1 < m ? lms[at(lmsIndex[at(r)] + 1)] : n;
            bool same = endL - l == endR - r;
            if (same) {
                while (l < endL && s[at(l)] == s[at(r)]) {
                    ++l;
                    ++r;
                }
                if (l == n || s[at(l)] != s[at(r)])
                    same = false;
            }
            if (!same)
                ++names;
            reduced[at(lmsIndex[at(sorted[at(i)])])] = names;
        }
        const std::vector<int> order = suffixArray(reduced, names);
        for (int i = 0; i < m; ++i)
            sorted[at(i)] = lms[at(order[at(i)])];
        induce(sorted);
    }
    return sa;
}

// Predecessor and successor among a set of ranks below a bound: a bit per rank, and a bit
// per word of them.
class RankSet
{
public:
    explicit RankSet(int size)
        : m_words(static_cast<std::size_t>(size / 64 + 1), 0), m_summary(m_words.size() / 64 + 1, 0)
    {
    }
    void insert(int r)
    {
        const auto w = static_cast<std::size_t>(r >> 6);
        m_words[w] |= std::uint64_t{1} << (r & 63);
        m_summary[w >> 6] |= std::uint64_t{1} << (w & 63);
    }
    // The largest member below r, or -1.
    int below(int r) const
    {
        auto w = static_cast<std::size_t>(r >> 6);
        const std::uint64_t here = m_words[w] & ((std::uint64_t{1} << (r & 63)) - 1);
        if (here)
            return static_cast<int>(w * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(here)));
        // The nearest word below w with a member.
        std::size_t s = w >> 6;
        std::uint64_t bits = m_summary[s] & ((std::uint64_t{1} << (w & 63)) - 1);
        while (!bits) {
            if (s == 0)
                return -1;
            bits = m_summary[--s];
        }
        w = s * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(bits));
        return static_cast<int>(w * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(m_words[w])));
    }
    // The smallest member above r, or -1.
    int above(int r) const
    {
        auto w = static_cast<std::size_t>(r >> 6);
        const int bit = r & 63;
        const std::uint64_t here = bit == 63 ? 0 : m_words[w] & ~((std::uint64_t{2} << bit) - 1);
        if (here)
            return static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(here)));
        std::size_t s = w >> 6;
        const int wbit = static_cast<int>(w & 63);
        std::uint64_t bits = wbit == 63 ? 0 : m_summary[s] & ~((std::uint64_t{2} << wbit) - 1);
        while (!bits) {
            if (++s >= m_summary.size())
                return -1;
            bits = m_summary[s];
        }
        w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        return static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(m_words[w])));
    }

private:
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint64_t> m_summary;
};

struct Copy {
    int length = 0; // the longest, at most kLongMost
    int source = 0; // the output offset it copies from
};

// The longest copy of each kind at every position of data.
std::array<std::vector<Copy>, kKinds> longestCopies(ByteSpan data)
{
    const int n = static_cast<int>(data.size);
    std::array<std::vector<Copy>, kKinds> out;
    for (auto &kind : out)
        kind.assign(static_cast<std::size_t>(n), Copy{});
    if (n < 2)
        return out;
    // data 256 reversed-bits 257 reversal 258: each separator once, so no common prefix
    // runs past its block.
    std::vector<int> s;
    s.reserve(static_cast<std::size_t>(3 * n + 3));
    for (int i = 0; i < n; ++i)
        s.push_back(data[static_cast<std::size_t>(i)]);
    s.push_back(256);
    for (int i = 0; i < n; ++i)
        s.push_back(reversedBits(data[static_cast<std::size_t>(i)]));
    s.push_back(257);
    for (int i = n - 1; i >= 0; --i)
        s.push_back(data[static_cast<std::size_t>(i)]);
    s.push_back(258);
    const int total = static_cast<int>(s.size());
    const std::vector<int> sa = suffixArray(s, 258);
    std::vector<int> rank(static_cast<std::size_t>(total));
    for (int r = 0; r < total; ++r)
        rank[static_cast<std::size_t>(sa[static_cast<std::size_t>(r)])] = r;
    // Kasai: lcp[r] is the common prefix of the suffixes at ranks r - 1 and r, at most
    // kLongMost (no copy is longer, and it keeps the table in 16 bits).
    std::vector<std::uint16_t> lcp(static_cast<std::size_t>(total), 0);
    for (int i = 0, h = 0; i < total; ++i) {
        const int r = rank[static_cast<std::size_t>(i)];
        if (r == 0) {
            h = 0;
            continue;
        }
        const int j = sa[static_cast<std::size_t>(r - 1)];
        while (i + h < total && j + h < total &&
               s[static_cast<std::size_t>(i + h)] == s[static_cast<std::size_t>(j + h)])
            ++h;
        lcp[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(std::min(h, kLongMost));
        if (h > 0)
            --h;
    }
    // Sparse table of minimums over lcp.
    std::vector<std::vector<std::uint16_t>> table{lcp};
    for (int span = 1; 2 * span <= total; span *= 2) {
        const std::vector<std::uint16_t> &last = table.back();
        std::vector<std::uint16_t> next(static_cast<std::size_t>(total - 2 * span + 1));
        for (std::size_t r = 0; r < next.size(); ++r)
            next[r] = std::min(last[r], last[r + static_cast<std::size_t>(span)]);
        table.push_back(std::move(next));
    }
    // The common prefix of the suffixes at ranks a < b.
    const auto common = [&](int a, int b) {
        const int from = a + 1, count = b - a;
        const int level = 31 - __builtin_clz(static_cast<unsigned>(count));
        const std::vector<std::uint16_t> &row = table[static_cast<std::size_t>(level)];
        return std::min(row[static_cast<std::size_t>(from)],
                        row[static_cast<std::size_t>(b - (1 << level) + 1)]);
    };
    // Where each kind's source suffix for output offset o starts in s.
    const auto sourceAt = [n](int kind, int o) {
        return kind == 0 ? o : kind == 1 ? n + 1 + o : 2 * n + 1 + (n - o);
    };
    std::array<RankSet, kKinds> admitted = {RankSet(total), RankSet(total), RankSet(total)};
    std::array<std::vector<int>, kKinds> owner; // rank: output offset of the source there
    for (auto &o : owner)
        o.assign(static_cast<std::size_t>(total), -1);
    for (int i = 1; i < n; ++i) {
        // The sources before i: output offset i - 1 joins them.
        for (int kind = 0; kind < kKinds; ++kind) {
            const int r = rank[static_cast<std::size_t>(sourceAt(kind, i - 1))];
            admitted[static_cast<std::size_t>(kind)].insert(r);
            owner[static_cast<std::size_t>(kind)][static_cast<std::size_t>(r)] = i - 1;
        }
        const int r = rank[static_cast<std::size_t>(i)];
        for (int kind = 0; kind < kKinds; ++kind) {
            Copy best;
            const RankSet &set = admitted[static_cast<std::size_t>(kind)];
            for (const int other : {set.below(r), set.above(r)}) {
                if (other < 0)
                    continue;
                const int length = other < r ? common(other, r) : common(r, other);
                if (length > best.length)
                    best = {length, owner[static_cast<std::size_t>(kind)][static_cast<std::size_t>(other)]};
            }
            out[static_cast<std::size_t>(kind)][static_cast<std::size_t>(i)] = best;
        }
    }
    return out;
}

// Range minimums of (weight, position) over stretches of at most kLongMost positions, each
// position set once, from the end: a sparse table whose level k at j holds the least of
// [j, j + 2^k), which is known as soon as j is set (everything after j is), so a query is
// two lookups.
class MinTable
{
public:
    // The levels are not filled: a place is read only after it is set.
    explicit MinTable(int count) : m_count(count)
    {
        for (auto &level : m_levels)
            level.reset(new std::int64_t[static_cast<std::size_t>(count)]);
    }
    void set(int at, std::int64_t value)
    {
        const auto j = static_cast<std::size_t>(at);
        m_levels[0][j] = value;
        for (std::size_t k = 1; k < kLevels; ++k) {
            const std::size_t half = std::size_t{1} << (k - 1);
            const std::int64_t here = m_levels[k - 1][j];
            m_levels[k][j] = j + half < static_cast<std::size_t>(m_count)
                                 ? std::min(here, m_levels[k - 1][j + half])
                                 : here;
        }
    }
    // The least over [from, to] (to - from < kLongMost, all set); kNone when it is empty.
    std::int64_t least(int from, int to) const
    {
        if (from > to)
            return kNone;
        const auto k = static_cast<std::size_t>(31 - __builtin_clz(static_cast<unsigned>(to - from + 1)));
        return std::min(m_levels[k][static_cast<std::size_t>(from)],
                        m_levels[k][static_cast<std::size_t>(to - (1 << k) + 1)]);
    }
    static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

private:
    static constexpr std::size_t kLevels = 11; // stretches of up to 1024 = 2^10
    int m_count;
    std::array<std::unique_ptr<std::int64_t[]>, kLevels> m_levels;
};

// A weight and a position in one number: the least weight first, then the furthest
// position (fewer commands for the same size).
constexpr int kPositionBits = 20;
std::int64_t packed(std::int64_t weight, int position)
{
    return weight << kPositionBits | ((1 << kPositionBits) - 1 - position);
}
int positionOf(std::int64_t value)
{
    return (1 << kPositionBits) - 1 - static_cast<int>(value & ((1 << kPositionBits) - 1));
}
std::int64_t weightOf(std::int64_t value)
{
    return value >> kPositionBits;
}

enum class Edge : std::uint8_t { Bytes, Fill, Pair, Copy };

void putHeader(std::vector<std::uint8_t> &out, int command, int length)
{
    if (length <= kShortMost) {
        out.push_back(static_cast<std::uint8_t>(command << 5 | (length - 1)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xE0 | command << 2 | (length - 1) >> 8));
        out.push_back(static_cast<std::uint8_t>((length - 1) & 0xFF));
    }
}

} // namespace

Decoded decode(const ByteReader &rom, long start, long end, std::size_t size)
{
    return run(rom, start, end, std::min(size, kMostOutput), true);
}

Decoded decode(ByteSpan stream, std::size_t limit)
{
    return run([&stream](long at) { return stream[static_cast<std::size_t>(at)]; }, 0,
               static_cast<long>(stream.size), std::min(limit, kMostOutput), false);
}

namespace
{

std::vector<std::uint8_t> shortest(ByteSpan data, bool copying)
{
    std::vector<std::uint8_t> out;
    if (data.size > kMostOutput)
        return out;
    const int n = static_cast<int>(data.size);
    const auto d = [&data](int i) { return data[static_cast<std::size_t>(i)]; };

    // The longest fill of each kind at each position, from the end.
    std::vector<int> same(static_cast<std::size_t>(n + 1), 0), counting(same), period(same);
    for (int i = n - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        const bool next = i + 1 < n;
        same[at] = next && d(i + 1) == d(i) ? same[at + 1] + 1 : 1;
        counting[at] = next && d(i + 1) == static_cast<std::uint8_t>(d(i) + 1) ? counting[at + 1] + 1 : 1;
        period[at] = i + 2 < n && d(i + 2) == d(i) ? period[at + 1] + 1 : std::min(2, n - i);
    }
    std::array<std::vector<Copy>, kKinds> copies;
    if (copying)
        copies = longestCopies(data);
    else
        for (auto &kind : copies)
            kind.assign(data.size, Copy{});

    std::vector<std::int64_t> best(static_cast<std::size_t>(n + 1), 0);
    struct Choice {
        Edge edge = Edge::Bytes;
        int next = 0;
    };
    std::vector<Choice> choice(static_cast<std::size_t>(n + 1));
    // For each settled position j, best[j] and best[j] + j with j packed in, as range
    // minimums; the repeated pairs' positions of each parity on their own.
    MinTable plain(n + 1), withLength(n + 1);
    std::array<MinTable, 2> byParity = {MinTable(n / 2 + 1), MinTable(n / 2 + 1)};
    const auto settle = [&](int j) {
        const std::int64_t b = best[static_cast<std::size_t>(j)];
        plain.set(j, packed(b, j));
        withLength.set(j, packed(b + j, j));
        byParity[static_cast<std::size_t>(j & 1)].set(j / 2, packed(b, j));
    };
    settle(n);
    for (int i = n - 1; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        const int rest = n - i;
        std::int64_t least = MinTable::kNone;
        Choice chosen;
        const auto consider = [&](std::int64_t found, std::int64_t extra, Edge edge) {
            if (found == MinTable::kNone)
                return;
            const std::int64_t weight = weightOf(found) + extra;
            if (least == MinTable::kNone || weight < least) {
                least = weight;
                chosen = {edge, positionOf(found)};
            }
        };
        // Stretches i+1 .. i+most of one weight for the short and the long header.
        const auto stretches = [&](int most, int argument, Edge edge, const MinTable &table) {
            most = std::min({most, rest, kLongMost});
            consider(table.least(i + 1, i + std::min(most, kShortMost)), 1 + argument, edge);
            consider(table.least(i + kShortMost + 1, i + most), 2 + argument, edge);
        };
        // Plain bytes weigh their header and their length: best[j] + j - i.
        stretches(rest, -i, Edge::Bytes, withLength);
        stretches(std::max(same[at], counting[at]), 1, Edge::Fill, plain);
        int copy = 0;
        for (const auto &kind : copies)
            copy = std::max(copy, kind[at].length);
        stretches(copy, 2, Edge::Copy, plain);
        // A pair of bytes repeated: positions i+2, i+4, ... among those of i's parity.
        const int pairs = std::min(period[at] / 2, kLongMost);
        if (pairs >= 1) {
            const MinTable &table = byParity[static_cast<std::size_t>(i & 1)];
            const int first = (i + 2) / 2;
            consider(table.least(first, first + std::min(pairs, kShortMost) - 1), 1 + 2, Edge::Pair);
            consider(table.least(first + kShortMost, first + pairs - 1), 2 + 2, Edge::Pair);
        }
        best[at] = least;
        choice[at] = chosen;
        settle(i);
    }

    out.reserve(static_cast<std::size_t>(best[0]) + 1);
    for (int i = 0; i < n;) {
        const auto at = static_cast<std::size_t>(i);
        const Choice c = choice[at];
        const int gives = c.next - i;
        switch (c.edge) {
        case Edge::Bytes:
            putHeader(out, 0, gives);
            for (int k = 0; k < gives; ++k)
                out.push_back(d(i + k));
            break;
        case Edge::Fill:
            putHeader(out, same[at] >= gives ? 1 : 3, gives);
            out.push_back(d(i));
            break;
        case Edge::Pair:
            putHeader(out, 2, gives / 2);
            out.push_back(d(i));
            out.push_back(d(i + 1));
            break;
        case Edge::Copy: {
            int kind = 0;
            while (copies[static_cast<std::size_t>(kind)][at].length < gives)
                ++kind;
            const int from = copies[static_cast<std::size_t>(kind)][at].source;
            putHeader(out, 4 + kind, gives);
            out.push_back(static_cast<std::uint8_t>(from >> 8));
            out.push_back(static_cast<std::uint8_t>(from & 0xFF));
            break;
        }
        }
        i = c.next;
    }
    out.push_back(kEnd);
    return out;
}

} // namespace

std::vector<std::uint8_t> encode(ByteSpan data)
{
    return shortest(data, true);
}

std::vector<std::uint8_t> encodeWithoutCopies(ByteSpan data)
{
    return shortest(data, false);
}

} // namespace Compression

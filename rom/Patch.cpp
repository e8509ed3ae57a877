/*
 * Collects byte runs in the order they are added and reports their total size and the span they
 * cover.
 */
#include "rom/Patch.h"

#include <algorithm>

void Patch::add(std::uint32_t offset, const std::vector<std::uint8_t> &bytes)
{
    add(offset, bytes.data(), bytes.size());
}

void Patch::add(std::uint32_t offset, const std::uint8_t *bytes, std::size_t count)
{
    if (count == 0)
        return;
    // Only the last run is tried: after 4 bytes at 0x100, an add at 0x104 extends that run, while
    // one at 0xFC starts a new run.
    if (!m_runs.empty() && m_runs.back().end() == offset) {
        m_runs.back().bytes.insert(m_runs.back().bytes.end(), bytes, bytes + count);
        return;
    }
    m_runs.push_back(PatchRun{offset, std::vector<std::uint8_t>(bytes, bytes + count)});
}

void Patch::add(const Patch &other)
{
    for (const PatchRun &run : other.m_runs)
        add(run.offset, run.bytes);
}

std::size_t Patch::byteCount() const
{
    // Bytes covered by two runs count twice.
    std::size_t count = 0;
    for (const PatchRun &run : m_runs)
        count += run.bytes.size();
    return count;
}

std::uint32_t Patch::lowest() const
{
    if (m_runs.empty())
        return 0;
    // Runs are not sorted by offset, so each one is looked at.
    std::uint32_t low = m_runs.front().offset;
    for (const PatchRun &run : m_runs)
        low = std::min(low, run.offset);
    return low;
}

std::uint32_t Patch::highest() const
{
    std::uint32_t high = 0;
    for (const PatchRun &run : m_runs)
        high = std::max(high, run.end());
    return high;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A change to the image: runs of new bytes, each at a file offset (copier header counted).
// Records turn their fields into one; the document checks it against the edit regions and
// writes it as one edit. Runs keep the order they were added in.
struct PatchRun {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;

    std::uint32_t end() const { return offset + static_cast<std::uint32_t>(bytes.size()); }
    bool operator==(const PatchRun &other) const { return offset == other.offset && bytes == other.bytes; }
};

class Patch
{
public:
    Patch() = default;

    // Adds a run; a run that starts where the last one ends is joined to it.
    void add(std::uint32_t offset, const std::vector<std::uint8_t> &bytes);
    void add(std::uint32_t offset, const std::uint8_t *bytes, std::size_t count);
    void add(const Patch &other);

    const std::vector<PatchRun> &runs() const { return m_runs; }
    bool empty() const { return m_runs.empty(); }
    std::size_t byteCount() const;
    // The lowest offset and one past the highest byte of every run (0, 0 when empty).
    std::uint32_t lowest() const;
    std::uint32_t highest() const;

    bool operator==(const Patch &other) const { return m_runs == other.m_runs; }

private:
    std::vector<PatchRun> m_runs;
};

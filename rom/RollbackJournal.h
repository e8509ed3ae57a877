#pragma once

#include "rom/FileIo.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a change is about to overwrite, kept in a file beside the image (NAME.oxj) until
// the change is wholly in the image, so that a change cut off by a crash or a power cut
// can be taken back when the image is next opened.
//
// The file is a header (magic, then what the journal was made for: the image's size, its
// device and inode, a fingerprint of the whole image as it was before the change; a checksum)
// and then one record per run: its position in the file, its length, the bytes it held
// before, the bytes the change writes there and a checksum. A run is written to the image
// only after its record is synced, so a record cut short at the end stands for a run that
// never reached the image. A whole record that does not match its checksum was damaged
// after it was written: nothing of such a journal is put back.
class RollbackJournal
{
public:
    struct Run {
        std::uint64_t position = 0; // in the file, header included
        std::vector<std::uint8_t> old;
        std::vector<std::uint8_t> now; // what the change writes there, as long as old
    };
    // The file a journal belongs to.
    struct Image {
        std::uint64_t size = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t before = 0; // fingerprint() of every byte of it before the change
    };

    enum class Found {
        Nothing,   // no journal
        Unused,    // a journal cut short before any run was written to the image
        Runs,      // runs to put back
        Unreadable // also a journal with a damaged record, or of an older form
    };
    struct Leftover {
        Found found = Found::Nothing;
        Image image;
        std::vector<Run> runs;
        std::string reason; // for Unreadable
    };

    RollbackJournal() = default;
    explicit RollbackJournal(std::string path) : m_path(std::move(path)) {}
    ~RollbackJournal();
    RollbackJournal(const RollbackJournal &) = delete;
    RollbackJournal &operator=(const RollbackJournal &) = delete;
    RollbackJournal(RollbackJournal &&other) noexcept;
    RollbackJournal &operator=(RollbackJournal &&other) noexcept;

    const std::string &path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }

    // Creates the journal for the image (replacing what is at its name) and makes its name
    // last in the folder.
    bool start(FileIo &io, const Image &image, std::string &reason);
    // Appends the records of runs and syncs them: only then may the runs be written.
    bool add(FileIo &io, const std::vector<Run> &runs, std::string &reason);
    // The change is in the image and the image synced: the journal goes.
    bool finish(FileIo &io, std::string &reason);
    // Closes the journal and leaves it where it is (its runs could not all be put back).
    void abandon(FileIo &io);

    // What a journal left at the path holds.
    Leftover read(FileIo &io) const;
    // Removes a journal found at the path, and makes that last.
    bool remove(FileIo &io, std::string &reason) const;

    static std::uint32_t crc32(const std::uint8_t *bytes, std::size_t count, std::uint32_t crc = 0);
    // A 64-bit fingerprint of a whole image, to tell it from another one. Made at every
    // change, so it runs at memory speed: four lanes of 64-bit little-endian words, each
    // mixed by xor, a multiplication by the FNV-1a prime and an xor of its upper half into
    // the lower; then the lanes, the bytes after the last whole 32 and the count.
    static std::uint64_t fingerprint(const std::uint8_t *bytes, std::size_t count);
    // The same of the bytes with some of them other than they are: each (position, byte) of
    // instead, in ascending order of position (of two at one position the later counts), all
    // below count. Made without a copy of the bytes.
    using Replaced = std::vector<std::pair<std::size_t, std::uint8_t>>;
    static std::uint64_t fingerprint(const std::uint8_t *bytes, std::size_t count, const Replaced &instead);

private:
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0; // what is written so far
};

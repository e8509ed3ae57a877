#pragma once

#include "rom/FileIo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Every file the program writes besides the image (a picture, a folder of pictures, a
// table, a patch, an image made from a patch) is written through this, so that writing it
// never destroys what it replaces:
// - each file goes under a temporary name in the folder the target's name lies in, every
//   write and the sync checked, and is renamed over the target only when all of it is
//   there; a failure leaves the old file whole;
// - the files of one set (a folder export) are renamed only when every one of them is
//   complete, and the folder is synced once after the renames;
// - a file that is replaced keeps its permissions; a new one gets those of any new file of
//   the user's;
// - a symbolic link at the target's name is replaced by the new file: the file it led to is
//   never written through and stays as it was;
// - an image open for editing (in this program or another one that holds its lock) is
//   never replaced, whichever name leads to it: its own, a symbolic link or a hard link.
//
// A process killed while it writes a set (before or during its renames) leaves each target
// whole, the old file or the new one, and the temporaries not yet renamed. The next set
// written into that folder removes those: only files whose names are this program's
// temporaries, left by a process that is gone, and owned by the user; never another file.
//
// The work is done in passes over the whole set (write every temporary, then make them
// last, then rename each, then sync each folder), so a large set pays for the disk's
// durability in one place: a set of many files is made to last with one sync of the file
// system they lie on (a sync of each of 1145 pictures waited for the disk 1145 times), a
// set of a few with a sync of each.
class OutputFiles
{
public:
    explicit OutputFiles(std::shared_ptr<FileIo> io = FileIo::system());
    // Removes every temporary that was not renamed over its target.
    ~OutputFiles();
    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // Checks the target (see refusalFor), then writes the bytes under a temporary name beside
    // it. False, with error() and failedPath(), when it cannot; nothing of the set is renamed
    // then, and the temporaries go with this object.
    bool add(const std::string &path, const void *bytes, std::size_t count);
    bool add(const std::string &path, const std::vector<std::uint8_t> &bytes)
    {
        return add(path, bytes.data(), bytes.size());
    }
    // Makes every temporary last on the disk, checks each target again, renames them over
    // their targets and syncs their folders. False, with error() and failedPath(), when a
    // step fails; a target not yet renamed over keeps its old file.
    bool commit();

    const std::string &error() const { return m_error; }
    const std::string &failedPath() const { return m_failedPath; }
    std::size_t size() const { return m_files.size(); }
    // Sets of this many files or more are made to last by syncing their file system once.
    static constexpr std::size_t kOneSync = 16;

    // The one file at path, as add then commit; false with the reason.
    static bool write(const std::string &path, const void *bytes, std::size_t count, std::string &error,
                      std::shared_ptr<FileIo> io = FileIo::system());
    static bool write(const std::string &path, const std::vector<std::uint8_t> &bytes, std::string &error,
                      std::shared_ptr<FileIo> io = FileIo::system())
    {
        return write(path, bytes.data(), bytes.size(), error, std::move(io));
    }
    // Why nothing may be written at path, or empty: a folder or something else that is not a
    // file (a device, a pipe) has the name, or the name leads to an image open for editing.
    static std::string refusalFor(const std::string &path);
    // Whether name (without a folder) is one this program gives its temporaries, and the id of
    // the process that made it.
    static bool temporaryName(const std::string &name, long &process);

private:
    struct File {
        std::string target;
        std::string temporary;
        bool renamed = false;
    };
    // A folder open from before the first file written on its file system: syncing that
    // file system through it tells of every write-back error since.
    struct FileSystem {
        std::string folder;
        dev_t device = 0;
        int fd = -1;
    };
    bool fail(const std::string &path, const std::string &reason);
    void watch(const std::string &folder);
    // Removes, once for each folder, the temporaries of sets whose process was killed.
    void removeLeftovers(const std::string &folder);
    bool makeLast();

    std::shared_ptr<FileIo> m_io;
    std::vector<File> m_files;
    std::vector<FileSystem> m_fileSystems;
    bool m_unwatched = false;           // a folder could not be opened: each file is synced on its own
    std::vector<std::string> m_cleaned; // folders whose leftovers were removed
    std::string m_error;
    std::string m_failedPath;
};

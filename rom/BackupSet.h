#pragma once

#include "rom/FileIo.h"
#include "rom/ImageSiblings.h"

#include <cstdint>
#include <string>

// The copies of the image kept beside it: NAME.bak is the image as it was before the
// first write of the newest session, NAME.bak.1 before the session before it, and so on
// up to NAME.bak.5. One session that goes wrong never costs the image as it was before.
class BackupSet
{
public:
    static constexpr int kKept = 5;

    BackupSet() = default;
    explicit BackupSet(const ImageSiblings &names) : m_names(names) {}

    // 0 for NAME.bak, n for NAME.bak.n.
    std::string path(int generation = 0) const;
    // The name a new backup is written under before it takes the place of NAME.bak.
    std::string temporaryPath() const { return m_names.temporary("bak"); }

    // Removes what a backup cut short (a crash, a power cut) left under the temporary name.
    void removeLeftover() const;
    // Copies the open image (at most limit bytes) under the temporary name, syncs it, moves
    // the older backups one generation down (the oldest is dropped), and renames the copy
    // to NAME.bak. On failure (false, with the reason) no older backup is lost.
    bool make(FileIo &io, int image, std::uint64_t limit, std::string &reason) const;

private:
    bool rotate(std::string &reason) const;

    ImageSiblings m_names;
};

#pragma once

#include "rom/FileIo.h"
#include "rom/ImageSiblings.h"

#include <cstdint>
#include <string>

// The copies of the image kept beside it: NAME.bak is the image as it was before the
// first write of the newest session, NAME.bak.1 before the session before it, and so on
// up to NAME.bak.5. One session that goes wrong never costs the image as it was before.
//
// NAME.bak.orig is the image as it was before the program's first write to it, outside the
// rotation: a script's sixth write in a row does not cost the image as it was before the
// first. It is made when there is none (so again after the user removes it) and never
// replaced.
class BackupSet
{
public:
    static constexpr int kKept = 5;

    BackupSet() = default;
    explicit BackupSet(const ImageSiblings &names) : m_names(names) {}

    // 0 for NAME.bak, n for NAME.bak.n.
    std::string path(int generation = 0) const;
    // NAME.bak.orig.
    std::string originalPath() const { return m_names.named(".bak.orig"); }
    // The name a new backup is written under before it takes the place of NAME.bak. Never
    // the short name NAME.bak itself takes when the image's name is long.
    std::string temporaryPath() const { return m_names.temporary("new-bak"); }

    // The name the first copy is written under before it takes the name NAME.bak.orig.
    std::string originalTemporaryPath() const { return m_names.temporary("new-orig"); }

    // Removes what a backup cut short (a crash, a kill, a power cut) left under the temporary
    // names: the program's own names for this image, never another file.
    void removeLeftover() const;
    // Copies the open image (at most limit bytes) under the temporary name, syncs it, moves
    // the older backups one generation down (the oldest is dropped), and renames the copy
    // to NAME.bak; first the same as NAME.bak.orig when there is none. On failure (false,
    // with the reason) no older backup is lost.
    bool make(FileIo &io, int image, std::uint64_t limit, std::string &reason) const;

private:
    bool rotate(std::string &reason) const;
    // The image copied under temporary and synced; false with the reason (about target).
    bool copy(FileIo &io, int image, std::uint64_t limit, const std::string &temporary,
              const std::string &target, std::string &reason) const;

    ImageSiblings m_names;
};

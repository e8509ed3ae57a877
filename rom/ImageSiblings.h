#pragma once

#include <string>
#include <sys/stat.h>

// The names of the files the program keeps beside an open image: its backups, the rollback
// journal and the temporary a backup is written under. They are made from the image's
// name, NAME.bak, NAME.oxj; where that would be longer than the folder allows a name to be,
// from a short name of its own instead (.oxw-HASH.bak), made the same way each time so the
// next session finds it. They lie beside the file itself: an image opened through a symbolic
// link has them beside the file the link leads to.
class ImageSiblings
{
public:
    ImageSiblings() = default;
    // opened is the image's path as opened and info the open file's status. A file with
    // more than one name (hard links in the same folder) is known by the name whose backup
    // or journal already exists, so every name of it finds the same ones.
    ImageSiblings(const std::string &opened, const struct stat &info);

    // The image's path the others are named after (where a symbolic link leads).
    const std::string &base() const { return m_base; }
    // base + suffix, or the short form when that name would be too long.
    std::string named(const std::string &suffix) const;
    // A short name in the same folder, its own for this image and tag.
    std::string temporary(const std::string &tag) const;

private:
    std::string m_base;
    std::string m_folder;
    std::string m_name;
    long m_nameMax = 255;
};

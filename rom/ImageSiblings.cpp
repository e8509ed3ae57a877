#include "rom/ImageSiblings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace
{

bool exists(const std::string &path)
{
    struct stat info {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

// FNV-1a: short, stable across runs and machines, and enough to keep images apart.
std::string hashOf(const std::string &text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Where the symbolic links at path lead, link after link; path itself when it is none.
// Only a link at the file's own name is followed: a linked folder on the way is still the
// folder the file lies in.
std::string linkTarget(const std::string &path)
{
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {
        };
        if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return name;
        std::vector<char> target(4096);
        const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size())
            return name;
        std::string next(target.data(), static_cast<std::size_t>(length));
        const std::size_t slash = name.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = name.substr(0, slash + 1) + next;
        name = next;
    }
    return name;
}

} // namespace

ImageSiblings::ImageSiblings(const std::string &opened, const struct stat &info)
{
    // Beside the file itself, not beside a symbolic link to it: opened by its own name after
    // a crash, it must find its journal. (A name that no longer leads to the open file, so
    // changed while it was opened, keeps the name it was opened by.)
    std::string path = linkTarget(opened);
    struct stat target {
    };
    if (path != opened &&
        (::stat(path.c_str(), &target) != 0 || target.st_dev != info.st_dev || target.st_ino != info.st_ino))
        path = opened;
    m_base = path;
    const std::size_t slash = path.rfind('/');
    m_folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    const long max = ::pathconf(m_folder.c_str(), _PC_NAME_MAX);
    if (max > 0)
        m_nameMax = max;
    if (info.st_nlink < 2 || exists(named(".bak")) || exists(named(".oxj")))
        return;
    // Another name of the same file in this folder may have them.
    DIR *dir = ::opendir(m_folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == m_name)
            continue;
        const std::string other = m_folder + "/" + name;
        struct stat same {
        };
        if (::stat(other.c_str(), &same) == 0 && same.st_dev == info.st_dev && same.st_ino == info.st_ino)
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    const std::string mine = m_name;
    for (const std::string &name : names) {
        m_name = name;
        m_base = (m_folder == "/" ? "" : m_folder) + "/" + name;
        if (exists(named(".bak")) || exists(named(".oxj")))
            return;
    }
    m_name = mine;
    m_base = path;
}

std::string ImageSiblings::named(const std::string &suffix) const
{
    if (static_cast<long>(m_name.size() + suffix.size()) <= m_nameMax)
        return m_base + suffix;
    return (m_folder == "/" ? "" : m_folder) + "/.oxw-" + hashOf(m_name) + suffix;
}

std::string ImageSiblings::temporary(const std::string &tag) const
{
    return (m_folder == "/" ? "" : m_folder) + "/.oxw-" + hashOf(m_name) + "." + tag;
}

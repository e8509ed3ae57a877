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

} // namespace

ImageSiblings::ImageSiblings(const std::string &path, const struct stat &info) : m_base(path)
{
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

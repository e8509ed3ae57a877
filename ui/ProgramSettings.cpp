#include "ui/ProgramSettings.h"

#include <QFile>
#include <QHash>

#include <optional>
#include <sys/stat.h>

namespace
{

// A file as it is now: any write of the settings (they are saved to a new file renamed over
// the old one) gives another inode, and most a size or time of their own besides.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString &path)
{
    struct stat info {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// What this process last remembered under a key, and the settings file it left.
struct Remembered {
    QVariant value;
    QString file;
    FileStamp stamp;
};

QHash<QString, Remembered> &remembered()
{
    static QHash<QString, Remembered> known;
    return known;
}

} // namespace

void RememberSetting(const QString &key, const QVariant &value)
{
    QHash<QString, Remembered> &known = remembered();
    if (const auto it = known.constFind(key); it != known.constEnd() && it->value == value) {
        const auto now = stampOf(it->file);
        if (now && *now == it->stamp)
            return;
    }
    QSettings settings = ProgramSettings();
    if (settings.value(key) != value)
        settings.setValue(key, value);
    settings.sync();
    const auto stamp = settings.status() == QSettings::NoError ? stampOf(settings.fileName()) : std::nullopt;
    if (stamp)
        known.insert(key, Remembered{value, settings.fileName(), *stamp});
    else
        known.remove(key);
}

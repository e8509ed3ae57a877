// The floor of a command-line start: a core application that reads the file it is given in
// one call and exits, linked with the same Qt libraries as oxwing-cli.
#include <QCoreApplication>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return 1;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    const bool read = ::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    std::printf("%zu\n", bytes.size());
    return read ? 0 : 1;
}

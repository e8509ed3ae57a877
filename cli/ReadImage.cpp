/*
 * Loads an image for commands that only read it, once any change that was cut off has been
 * settled. The two-argument readImage and readGameImage both go through the overload with error,
 * which looks for a journal, opens the image through RomFile if there is one, and only then loads
 * the bytes. readGameImage then checks size and title.
 */
#include "cli/ReadImage.h"

#include "rom/RomFile.h"
#include "rom/Wording.h"

#include <QFileInfo>
#include <QString>
#include <sys/stat.h>

namespace Cli
{

std::optional<ImageBuffer> readImage(const std::string &path, Io &io)
{
    std::string error;
    auto image = readImage(path, io, error);
    if (!image)
        fail(io, path, error);
    return image;
}

std::optional<ImageBuffer> readImage(const std::string &path, Io &io, std::string &error)
{
    const std::string absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    const std::string journal = RomFile::journalPathOf(absolute);
    struct stat info {
    };
    // lstat does not follow links, so even a dangling link under the journal's name counts as a
    // journal here.
    if (!journal.empty() && ::lstat(journal.c_str(), &info) == 0) {
        // A read of the half-written image would pass half a change on (into a patch, a
        // table, a picture).
        RomFile rom;
        if (!rom.open(absolute, error)) {
            // The journal is named only if the error does not name it already.
            if (error.find(journal) == std::string::npos)
                error = "the journal " + journal +
                        " of an unfinished change lies beside it and cannot be put back now (" + error + ")";
            error += "; it was not read";
            return std::nullopt;
        }
        if (!rom.recoveredMessage().empty())
            note(io, path, rom.recoveredMessage());
    }
    return ImageBuffer::load(path, error);
}

std::optional<ImageBuffer> readGameImage(const std::string &path, Io &io)
{
    std::string error;
    auto image = readImage(path, io, error);
    if (!image) {
        failWroteNothing(io, path, error);
        return image;
    }
    // Size comes before title: the title is looked for only in an image whose size passed.
    std::string refusal = RomFile::checkSize(image->file().size()).error;
    if (refusal.empty()) {
        const std::string title =
            RomFile::titleIn(image->reader(), image->file().size() - image->headerSize());
        if (title != RomFile::kExpectedTitle)
            refusal = RomFile::titleRefusal(title);
    }
    if (refusal.empty())
        return image;
    fail(io, path, refusal + ", so " + Wording::kNothingWritten);
    return std::nullopt;
}

} // namespace Cli

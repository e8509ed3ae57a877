#include "cli/WritableImage.h"

#include "rom/Wording.h"

#include <QFileInfo>
#include <QString>

WritableImage::WritableImage()
{
    // Nobody is there to be asked: without a backup nothing is written.
    m_rom.confirmWithoutBackup = [](const std::string &) { return false; };
}

bool WritableImage::open(const std::string &path, Cli::Io &io)
{
    m_path = path;
    std::string error;
    if (!m_rom.open(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString(), error)) {
        Cli::failWroteNothing(io, path, error);
        return false;
    }
    if (!m_rom.hasExpectedTitle()) {
        Cli::fail(io, path,
                  RomFile::titleRefusal(m_rom.internalTitle()) + ", so " + Wording::kNothingWritten);
        m_rom.close();
        return false;
    }
    m_document.setFile(&m_rom);
    // Opening put back a change that was cut off: that was a write, and is said as one.
    if (!m_rom.recoveredMessage().empty())
        Cli::note(io, path, m_rom.recoveredMessage());
    return true;
}

std::string WritableImage::nothingWritten() const
{
    return m_rom.recoveredMessage().empty() ? "nothing written" : "nothing else written";
}

ImageBuffer WritableImage::contents() const
{
    return ImageBuffer(m_document.contents());
}

bool WritableImage::apply(const Patch &patch, const std::string &label, RomDocument::Scope scope, Cli::Io &io)
{
    const RomDocument::Outcome outcome = m_document.apply(patch, QString::fromStdString(label), scope);
    if (outcome.ok())
        return true;
    std::string reason = outcome.error;
    // A step the document refused (a byte outside the edited tables) never began.
    if (outcome.status == RomDocument::Outcome::Refused) {
        reason = Cli::wroteNothing(reason);
    } else if (outcome.status == RomDocument::Outcome::Failed) {
        // Said only of what happened: a step refused before its first byte wrote nothing.
        if (!m_rom.failedEditWrote())
            reason = Cli::wroteNothing(reason);
        else if (outcome.restored)
            reason += "; the bytes already written were put back";
        else
            reason += "; part of it may still be written (" + m_rom.backupPath() +
                      " holds the image as it was opened)";
    }
    Cli::fail(io, m_path, reason);
    return false;
}

#pragma once

#include "cli/Cli.h"
#include "document/RomDocument.h"
#include "rom/ImageBuffer.h"
#include "rom/RomFile.h"

#include <string>

// An image opened for writing as the editor opens it: one session, its backup before the
// first write, every change one checked patch through the document.
class WritableImage
{
public:
    WritableImage();

    // False after saying why on standard error. A file whose title is not the game's is
    // refused: the tool cannot ask, as the editor does, whether to go on.
    bool open(const std::string &path, Cli::Io &io);

    RomFile &rom() { return m_rom; }
    RomDocument &document() { return m_document; }
    const std::string &path() const { return m_path; }
    // The file as it is now.
    ImageBuffer contents() const;
    // "nothing written" for a command that found nothing to change; "nothing else written"
    // when opening put back a change that was cut off.
    std::string nothingWritten() const;

    // Writes the patch as one step; false after saying why.
    bool apply(const Patch &patch, const std::string &label, RomDocument::Scope scope, Cli::Io &io);

private:
    std::string m_path;
    RomFile m_rom;
    RomDocument m_document;
};

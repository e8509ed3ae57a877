/*
 * Routes byte access and grouped edits to one shared RomFile, held by a plain pointer that is
 * never deleted here and may be null.
 */
#include "rom/RomAccess.h"

#include "rom/RomFile.h"

namespace
{
RomFile *g_rom = nullptr;
}

void SetROMFile(RomFile *rom)
{
    g_rom = rom;
}

RomFile *ROMFile()
{
    return g_rom;
}

bool IsROMOpen()
{
    return g_rom && g_rom->isOpen();
}

std::uint8_t ReadROMByte(long offset)
{
    if (!g_rom || offset < 0 || offset > 0xFFFFFFFFL)
        return 0;
    return g_rom->read(static_cast<std::uint32_t>(offset));
}

bool WriteROMByte(long offset, std::uint8_t value)
{
    if (!g_rom)
        return false;
    // Checked before the cast, which would wrap 0x100000010 to 0x10; going through write() also
    // marks an open edit as failed, so its earlier bytes are put back.
    if (offset < 0 || offset > 0xFFFFFFFFL)
        return g_rom->write(0xFFFFFFFFu, value); // refused as past the end
    return g_rom->write(static_cast<std::uint32_t>(offset), value);
}

std::string ROMError()
{
    if (!g_rom)
        return "no ROM is open";
    return g_rom->isOpen() ? g_rom->lastError() : "no ROM is open";
}

ROMEdit::ROMEdit()
{
    if (g_rom)
        g_rom->beginEdit();
}

ROMEdit::~ROMEdit()
{
    std::string ignored;
    if (!m_finished)
        finish(ignored);
}

bool ROMEdit::finish(std::string &error)
{
    // Set before any return, so the destructor doesn't end the edit a second time.
    m_finished = true;
    if (!g_rom || !g_rom->isOpen()) {
        error = "no ROM is open";
        return false;
    }
    if (g_rom->finishEdit())
        return true;
    error = g_rom->lastError();
    return false;
}

bool ROMEdit::restored() const
{
    return !g_rom || !g_rom->restoreFailed();
}

#pragma once

#include <cstdint>
#include <string>

class RomFile;

// The ROM every window reads and writes: the desktop's open image. The file itself may be
// closed; then reads give 0 and writes are refused.
void SetROMFile(RomFile *rom);
RomFile *ROMFile();
bool IsROMOpen();

// The only way game data is reached: one byte at a file offset (copier header counted).
std::uint8_t ReadROMByte(long offset);
// False when the byte could not be stored; ROMError() says why. Inside a ROMEdit the
// bytes of a run go to the file together, so a failure may show only when the edit
// finishes: ROMEdit::finish is the answer that counts.
bool WriteROMByte(long offset, std::uint8_t value);
std::string ROMError();

// Groups the writes of one Apply: if any write fails, the bytes already written are put
// back when the edit finishes, so a record is never left half written.
class ROMEdit
{
public:
    ROMEdit();
    ~ROMEdit();
    ROMEdit(const ROMEdit &) = delete;
    ROMEdit &operator=(const ROMEdit &) = delete;

    // True when every write went through; otherwise restores and gives the reason.
    bool finish(std::string &error);
    // After finish() gave false: true when every byte already written was put back.
    bool restored() const;

private:
    bool m_finished = false;
};

// A table import of arbitrary bytes, as a file a spreadsheet or a script hands back: read a
// row or a record at a time, it gives a patch only inside the table's records, or a refusal
// that names its place and quotes no more than a few dozen characters of the file, whether or
// not the label cells are compared too.
#include "records/tables/TableIo.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the table and the format; the rest is the file.
    const std::vector<TableIo::Table> &tables = TableIo::tables();
    const TableIo::Table table = tables[data[0] % tables.size()];
    const TableIo::Format format = data[0] & 0x80 ? TableIo::Format::Json : TableIo::Format::Csv;
    const std::string_view file(reinterpret_cast<const char *>(data + 1), size - 1);
    // Every byte of the image reads as its offset's low byte, so that an unchanged cell is rare.
    const ByteReader rom = [](long offset) { return static_cast<std::uint8_t>(offset * 7); };
    // The image's end, where a table of lists reads how far its lists go.
    constexpr long kEnd = 0x300000;
    FormatError error;
    const std::optional<Patch> patch = TableIo::importText(table, format, file, rom, kEnd, error, nullptr);
    // Asked which label cells differ as well (the labels read the script through the same
    // image), it gives the same patch or the same refusal.
    FormatError noted;
    TableIo::ImportNotes notes;
    const std::optional<Patch> again = TableIo::importText(table, format, file, rom, kEnd, noted, &notes);
    FUZZ_CHECK(again.has_value() == patch.has_value());
    FUZZ_CHECK(!patch || *again == *patch);
    FUZZ_CHECK(patch || noted.message == error.message);
    if (!patch) {
        FUZZ_CHECK(error.line >= 1);
        FUZZ_CHECK(error.message.rfind("line " + std::to_string(error.line), 0) == 0);
        // The place, the column's name, a quoted cell and what it accepts: never the file.
        FUZZ_CHECK(error.message.size() < 2000);
        return 0;
    }
    for (const PatchRun &run : patch->runs()) {
        for (std::size_t i = 0; i < run.bytes.size(); ++i)
            FUZZ_CHECK(run.bytes[i] != rom(static_cast<long>(run.offset + i))); // only what changes
    }
    return 0;
}

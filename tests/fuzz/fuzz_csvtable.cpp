// The CSV reader on arbitrary bytes: a refusal names a line; what it accepts is written and
// read back to the same table.
#include "records/tables/CsvTable.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    FormatError error;
    const std::optional<CsvTable> table = CsvTable::read(bytes, error);
    if (!table) {
        FUZZ_CHECK(error.line >= 1 && error.column >= 0);
        FUZZ_CHECK(error.message.rfind("line " + std::to_string(error.line), 0) == 0);
        return 0;
    }
    const std::string written = table->write();
    const std::optional<CsvTable> again = CsvTable::read(written, error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->header() == table->header());
    FUZZ_CHECK(again->rows() == table->rows());
    FUZZ_CHECK(again->write() == written);
    return 0;
}

// The JSON reader on arbitrary bytes: a refusal names a line and column; what it accepts
// is written and read back to the same value, and written again to the same bytes. Read an
// element at a time (as a table import reads), it gives the same elements, or the same
// refusal.
#include "records/tables/JsonValue.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    FormatError error;
    const std::optional<JsonValue> value = JsonValue::parse(bytes, error);
    std::vector<JsonValue> elements;
    bool isArray = false;
    JsonValue whole;
    FormatError eachError;
    const bool each = JsonValue::parseEach(
        bytes, eachError,
        [&elements](const JsonValue &element) {
            elements.push_back(element);
            return true;
        },
        isArray, whole);
    FUZZ_CHECK(each == value.has_value());
    if (!each)
        FUZZ_CHECK(eachError.message == error.message);
    else if (isArray)
        FUZZ_CHECK(value->isArray() && value->items() == elements);
    else
        FUZZ_CHECK(!value->isArray() && whole == *value);
    if (!value) {
        FUZZ_CHECK(error.line >= 1 && error.column >= 1);
        FUZZ_CHECK(error.message.rfind("line " + std::to_string(error.line) + ", column " +
                                           std::to_string(error.column) + ": ",
                                       0) == 0);
        return 0;
    }
    const std::string written = value->write();
    const std::optional<JsonValue> again = JsonValue::parse(written, error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *value);
    FUZZ_CHECK(again->write() == written);
    return 0;
}

#pragma once

#include <cstdint>
#include <functional>

// Where a record takes its bytes from: one byte at a file offset (copier header counted).
// The windows read the open file through the document; tools read an image in memory.
using ByteReader = std::function<std::uint8_t(long offset)>;

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A size in a message, exact and with its unit: "1 byte", "1,436,763 bytes" (digits in
// groups of three, as people read them).
inline std::string byteCount(std::uint64_t bytes)
{
    std::string digits = std::to_string(bytes);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits + (bytes == 1 ? " byte" : " bytes");
}

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the patch formats hand back: the bytes they made, or why they refused (then bytes is
// empty). A refusal always has a message, so an empty error means success.
struct ByteResult {
    std::vector<std::uint8_t> bytes;
    std::string error;

    bool ok() const { return error.empty(); }

    static ByteResult refused(std::string why) { return ByteResult{{}, std::move(why)}; }
};

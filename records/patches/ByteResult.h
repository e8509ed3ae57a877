#pragma once

#include "rom/Outcome.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the patch formats hand back: the bytes they made, or why they refused (then bytes is
// empty).
struct ByteResult : Outcome {
    std::vector<std::uint8_t> bytes;

    static ByteResult made(std::vector<std::uint8_t> bytes)
    {
        ByteResult result;
        result.bytes = std::move(bytes);
        return result;
    }
    static ByteResult refused(std::string why)
    {
        ByteResult result;
        result.refuse(std::move(why));
        return result;
    }
};

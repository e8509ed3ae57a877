// Writes a synthetic sample image that every window of the editor can show.
//   oxwing-makesample OUT.smc [SEED]
#include "tools/SampleRom.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.smc [SEED]\n", argv[0]);
        return 2;
    }
    const std::uint32_t seed = argc == 3 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::string error;
    if (!SampleRom::write(argv[1], error, seed)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}

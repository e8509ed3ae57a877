// Writes a synthetic sample image that every window of the editor can show.
//   oxwing-makesample OUT.smc [SEED]
#include "tools/SampleRom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Prints to the stream it is given, so help that was asked for goes to stdout and a misuse to
// stderr.
void usage(std::FILE *to, const char *program)
{
    std::fprintf(to, "Usage: %s OUT.smc [SEED]\n", program);
}

} // namespace

int main(int argc, char **argv)
{
    const char *program = argv[0];
    // Options are looked for before the arguments are counted, so "a.smc 1 2 --help" prints the
    // help and returns 0 instead of failing on the count. The first option met decides. A lone "-"
    // passes as an ordinary argument, while "-5" is refused as an option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout, program);
            std::printf("Writes a synthetic image laid out as the game's, headered, that every window of\n"
                        "the editor can show; SEED (a whole number, 1 unless given) varies its records.\n"
                        "It holds none of the game's own data.\n");
            return 0;
        }
        // An option it does not know is not a file name to write.
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "%s: unknown option '%s'\n", program, argv[i]);
            usage(stderr, program);
            return 2;
        }
    }
    if (argc < 2 || argc > 3) {
        usage(stderr, program);
        return 2;
    }
    char *end = nullptr;
    const unsigned long seed = argc == 3 ? std::strtoul(argv[2], &end, 10) : 1;
    // Without SEED, end is still null, so argc is tested before end is read. An end left at the
    // start means no digits were found ("abc"), and one short of the terminator means trailing
    // text ("12x").
    if (argc == 3 && (end == argv[2] || *end != '\0')) {
        std::fprintf(stderr, "%s: SEED is a whole number: %s\n", program, argv[2]);
        return 2;
    }
    std::string error;
    if (!SampleRom::write(argv[1], error, static_cast<std::uint32_t>(seed))) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    return 0;
}

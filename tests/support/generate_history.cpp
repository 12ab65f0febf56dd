// generate-history FILE LESSONS HOST [SEED]: a made-up history for screen tests and for
// measuring the teacher's view by hand.

#include <cstdio>
#include <cstdlib>

#include "tests/support/generated_history.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fputs("usage: generate-history FILE LESSONS HOST [SEED]\n", stderr);
        return 2;
    }
    const unsigned seed = argc == 5 ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
    return kotopen::test::GenerateHistory(argv[1], std::atoi(argv[2]), argv[3], seed) ? 0 : 1;
}

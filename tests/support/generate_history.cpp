// SPDX-License-Identifier: GPL-3.0-or-later
// generate-history [--school] [--until TIME] FOLDER FILES LESSONS PUPILS [SEED]: the made-up
// history of a computer room (FOLDER/pc-01.sqlite3 and on), or with --school a school folder
// (its history/ of one file per pupil and machine, and a class list for every school year),
// for screen tests, README's pictures and measuring the teacher's view by hand. TIME (seconds
// since the epoch, e.g. `date +%s`) is when the last lesson may end; by default 2026/12/11.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/generated_history.h"

int main(int argc, char** argv) {
    bool school = false;
    kotopen::test::SchoolPlan plan;
    for (;;) {
        if (argc > 1 && std::strcmp(argv[1], "--school") == 0) {
            school = true;
            --argc, ++argv;
        } else if (argc > 2 && std::strcmp(argv[1], "--until") == 0) {
            char* end = nullptr;
            plan.lastEnd = std::strtoll(argv[2], &end, 10);
            if (*end != '\0' || plan.lastEnd <= 0) {
                std::fputs("generate-history: --until takes seconds since the epoch\n", stderr);
                return 2;
            }
            argc -= 2, argv += 2;
        } else {
            break;
        }
    }
    if (argc < 5 || argc > 6) {
        std::fputs("usage: generate-history [--school] [--until TIME] FOLDER FILES LESSONS PUPILS [SEED]\n", stderr);
        return 2;
    }
    plan.files = std::atoi(argv[2]);
    plan.lessons = std::atoi(argv[3]);
    plan.pupils = std::atoi(argv[4]);
    plan.seed = argc == 6 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
    if (plan.files < 1 || plan.lessons < 0 || plan.pupils < 1) {
        std::fputs("generate-history: FILES and PUPILS are at least 1, LESSONS at least 0\n", stderr);
        return 2;
    }
    if (school) return kotopen::test::GenerateSchoolFolder(argv[1], plan) ? 0 : 1;
    return kotopen::test::GenerateSchoolHistory(argv[1], plan) ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// generate-school-folder FOLDER [LESSONS [LAST-DAY]]: a made-up school folder (class list,
// kotopen.conf, a school year of lessons in history/) for README's pictures and for
// looking at the goals by hand. LAST-DAY is 2026-12-18 or the like, default today.

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "goals/calendar.h"
#include "tests/support/generated_school_folder.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: generate-school-folder FOLDER [LESSONS [LAST-DAY]]\n", stderr);
        return 2;
    }
    kotopen::test::SchoolFolderPlan plan;
    if (argc >= 3) plan.lessons = std::atoi(argv[2]);
    // The last lessons end in the afternoon of that day, in Japan.
    std::int64_t day = (static_cast<std::int64_t>(std::time(nullptr)) + 9 * 3600) / 86400;
    if (argc == 4) {
        const auto date = kotopen::goals::ParseDate(argv[3]);
        if (!date) {
            std::fputs("generate-school-folder: LAST-DAY is a date such as 2026-12-18\n", stderr);
            return 2;
        }
        day = kotopen::goals::DayOf(*date);
    }
    plan.lastEndUtc = day * 86400 - 9 * 3600 + 16 * 3600;
    return kotopen::test::GenerateSchoolFolder(argv[1], plan) ? 0 : 1;
}

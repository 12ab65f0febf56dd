// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A made-up school folder for the goals' tests, benchmark and README's pictures: a class
// list of several classes (grades 3 to 6 by default), its kotopen.conf, and a school
// year of lessons up to a given day in history/<login>@<host>.sqlite3, one file for
// each machine a pupil sat at. Each class has the computer room once a week; each pupil
// takes the level test at every sitting and other lessons around it, and gets faster at
// a pace of their own. A few pupils miss sittings, and a few have stopped coming for the
// last weeks, so that the list of who has not practised has names on it.

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalogue/lesson_catalogue.h"
#include "history/history_schema.h"
#include "history/sqlite_library.h"
#include "school/class_list.h"
#include "tests/support/school_year.h"

namespace kotopen::test {

struct SchoolFolderPlan {
    std::vector<int> grades = {3, 4, 5, 6};  // one class of each
    int pupilsPerClass = 30;
    int lessons = 30'000;                    // in all, about
    std::int64_t lastEndUtc = 1'797'000'000;  // no lesson ends later
    unsigned seed = 7;
};

namespace school_folder {

constexpr const char* kFamilies[][2] = {
    {"山田", "やまだ"}, {"佐藤", "さとう"}, {"鈴木", "すずき"}, {"高橋", "たかはし"}, {"田中", "たなか"},
    {"伊藤", "いとう"}, {"渡辺", "わたなべ"}, {"中村", "なかむら"}, {"小林", "こばやし"}, {"加藤", "かとう"},
    {"吉田", "よしだ"}, {"山本", "やまもと"}, {"松本", "まつもと"}, {"井上", "いのうえ"}, {"木村", "きむら"},
};
constexpr const char* kGiven[][2] = {
    {"花子", "はなこ"}, {"太郎", "たろう"}, {"結衣", "ゆい"}, {"蒼", "あおい"}, {"陽翔", "はると"},
    {"さくら", "さくら"}, {"健太", "けんた"}, {"美桜", "みお"}, {"蓮", "れん"}, {"ひなた", "ひなた"},
    {"大輝", "だいき"}, {"莉子", "りこ"}, {"湊", "みなと"}, {"芽依", "めい"}, {"悠真", "ゆうま"},
    {"心春", "こはる"}, {"樹", "いつき"}, {"七海", "ななみ"},
};

inline bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

struct Row {
    std::int64_t ended;
    const Lesson* lesson;
    int result;
    int rightChars;
};

inline bool WriteFile(const std::string& path, const std::string& login, const std::string& host,
                      const std::vector<Row>& rows) {
    std::string why;
    if (SqliteLibrary::Open(&why) == nullptr) return false;
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    bool ok = MigrateSchema(db, &why) && Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
                                  "INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set,"
                                  " lesson, result, unit, answered, right_count, refused, place, name, login, full_name,"
                                  " right_chars) VALUES(?,540,?,?,?,?,?,?,?,?,?,0,NULL,NULL,?,'',?)",
                                  -1, &st, nullptr) == SQLITE_OK;
    for (const Row& r : rows) {
        if (!ok) break;
        const bool timed = r.lesson->kind == LessonKind::Timed;
        sqlite3_bind_int64(st, 1, r.ended);
        sqlite3_bind_text(st, 2, host.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, r.lesson->difficulty);
        sqlite3_bind_int(st, 4, r.lesson->mode);
        sqlite3_bind_int(st, 5, r.lesson->problemSet);
        sqlite3_bind_int(st, 6, r.lesson->number);
        sqlite3_bind_int(st, 7, r.result);
        sqlite3_bind_text(st, 8, timed ? "秒" : "点", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 9, std::max(1, r.rightChars / 3));
        sqlite3_bind_int(st, 10, std::max(1, r.rightChars / 3));
        sqlite3_bind_text(st, 11, login.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 12, r.rightChars);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

}  // namespace school_folder

// The pupils of the plan's class list, as its file has them.
inline std::vector<school::Pupil> PlannedPupils(const SchoolFolderPlan& plan) {
    using namespace school_folder;
    std::vector<school::Pupil> pupils;
    int k = 0;
    for (const int grade : plan.grades) {
        for (int n = 1; n <= plan.pupilsPerClass; ++n, ++k) {
            school::Pupil p;
            p.grade = grade;
            p.classText = "1";
            p.number = n;
            const auto& family = kFamilies[(k * 7 + 3) % std::size(kFamilies)];
            const auto& given = kGiven[(k * 5 + k / 15) % std::size(kGiven)];
            p.name = std::string(family[0]) + " " + given[0];
            p.reading = std::string(family[1]) + " " + given[1];
            char login[16];
            std::snprintf(login, sizeof login, "p%d1%02d", grade, n);
            p.login = login;
            pupils.push_back(p);
        }
    }
    return pupils;
}

inline bool GenerateSchoolFolder(const std::string& folder, const SchoolFolderPlan& plan) {
    using namespace school_folder;
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/history").c_str(), 0755);
    const std::vector<school::Pupil> pupils = PlannedPupils(plan);
    const int year = SchoolYearOf(plan.lastEndUtc);
    const std::string list = school::ClassListText(pupils);
    std::ofstream(folder + "/" + school::RosterFileName(year), std::ios::binary) << list;
    std::ofstream(folder + "/names.csv", std::ios::binary) << list;
    std::ofstream(folder + "/kotopen.conf", std::ios::binary)
        << "school-name = みなみ小学校\nprincipal-name = 山田 花子\nshow-level = yes\n";

    std::mt19937 random(plan.seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    struct Skill {
        double start, best, pace;
        int stoppedWeeksAgo;  // 0: still comes
    };
    std::vector<Skill> skills;
    for (const school::Pupil& p : pupils) {
        const double grade = p.grade;
        const double start = uniform(1.5, 4.0) * grade - 4;
        // A few in each class find it hard and stay slow.
        const double best = p.number % 9 == 3 ? std::max(2.0, start) + uniform(1, 3) : start + uniform(4, 9) * grade - 6;
        skills.push_back({std::max(2.0, start), best, uniform(0.03, 0.12), p.number % 11 == 4 ? 3 : 0});
    }
    std::vector<const Lesson*> others;
    for (const Lesson& l : Lessons())
        if (l.offered && l.source == LessonSource::Bank && l.name != "easy-real-hiragana") others.push_back(&l);
    const Lesson* test = LessonNamed("easy-real-hiragana");

    std::vector<SchoolDay> days;
    for (const SchoolDay& d : SchoolDaysOf(year))
        if (d.midnightUtc + 86400 <= plan.lastEndUtc + 86400 && d.midnightUtc < plan.lastEndUtc) days.push_back(d);
    const int classes = static_cast<int>(plan.grades.size());
    // Who sits when: each class on its day of the week, less those away that day (a
    // pupil's own days, not the random draws', so that the lessons can be shared out first).
    struct Sitting {
        std::int64_t start;
        size_t pupil;
    };
    std::vector<Sitting> sittings;
    for (const SchoolDay& day : days) {
        for (int c = 0; c < classes; ++c) {
            if (day.weekday != c % 5 + 1) continue;
            const std::int64_t start = day.midnightUtc + kPeriodStart[(c * 2) % kPeriodsPerDay] * 60;
            if (start + kPeriodMinutes * 60 > plan.lastEndUtc) continue;
            const std::int64_t weeksAgo = (plan.lastEndUtc - start) / (7 * 86400);
            for (int n = 0; n < plan.pupilsPerClass; ++n) {
                const size_t i = static_cast<size_t>(c * plan.pupilsPerClass + n);
                if (skills[i].stoppedWeeksAgo > 0 && weeksAgo < skills[i].stoppedWeeksAgo) continue;
                const std::uint64_t away = (i + 1) * 2654435761u ^ static_cast<std::uint64_t>(day.midnightUtc / 86400) * 40503u;
                if (away % 100 < 6) continue;
                sittings.push_back({start, i});
            }
        }
    }
    // The lessons shared out over the sittings, at least two each (the level test second).
    const std::int64_t total = std::max<std::int64_t>(plan.lessons, 2 * static_cast<std::int64_t>(sittings.size()));
    std::map<std::pair<std::string, std::string>, std::vector<Row>> files;  // (login, host) -> rows
    std::vector<int> sat(pupils.size(), 0);
    for (size_t k = 0; k < sittings.size(); ++k) {
        const Sitting& sitting = sittings[k];
        const size_t i = sitting.pupil;
        const Skill& s = skills[i];
        const int count = static_cast<int>(total / static_cast<std::int64_t>(sittings.size()) +
                                           (static_cast<std::int64_t>(k) < total % static_cast<std::int64_t>(sittings.size()) ? 1 : 0));
        const int n = pupils[i].number - 1;
        const int seat = uniform(0, 1) < 0.1 ? static_cast<int>(random() % 30) + 1 : n % 30 + 1;
        char host[16];
        std::snprintf(host, sizeof host, "pc-%02d", seat);
        auto& rows = files[{pupils[i].login, host}];
        const double cpm = s.start + (s.best - s.start) * (1 - std::exp(-s.pace * sat[i]));
        ++sat[i];
        std::int64_t at = sitting.start + 5 * 60;
        for (int j = 0; j < count; ++j) {
            const Lesson* lesson = j == 1 ? test : others[random() % others.size()];
            const double speed = std::max(1.0, cpm * uniform(0.8, 1.15));
            Row r{at, lesson, 0, 0};
            if (lesson->kind == LessonKind::Timed) {
                r.result = static_cast<int>(uniform(30, 120));
                r.rightChars = static_cast<int>(speed * r.result / 60);
            } else {
                r.rightChars = static_cast<int>(std::lround(speed));
                r.result = r.rightChars;
            }
            at += std::max(10, (kPeriodMinutes - 8) * 60 / count);
            rows.push_back(r);
        }
    }
    bool ok = true;
    for (const auto& [who, rows] : files)
        ok = WriteFile(folder + "/history/" + who.first + "@" + who.second + ".sqlite3", who.first, who.second, rows) && ok;
    return ok;
}

}  // namespace kotopen::test

#pragma once
// A made-up history for tests and benchmarks: lessons spread over the years behind a
// given end, every mode and problem set, names from a short list, and practice 1's key
// counts. The file is made by the program's own writer, then filled in one transaction.

#include <sqlite3.h>

#include <cstdint>
#include <random>
#include <string>

#include "catalogue/lesson_catalogue.h"
#include "history/history_writer.h"

namespace kotopen::test {

inline bool GenerateHistory(const std::string& path, int lessons, const std::string& host, unsigned seed = 1,
                            std::int64_t lastEnd = 1'797'000'000) {
    LessonRow first;
    first.endedUtc = lastEnd - std::int64_t{lessons} * 3000;
    first.host = host;
    first.unit = "点";
    if (HistoryWriter(path).Write(first, LessonTally()) == 0) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    static const char* const kNames[] = {"たろう", "はなこ", "けんた", "ゆい", "そうた", "さくら", "", "ひろし"};
    std::mt19937 random(seed);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* lesson = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson,"
                       " result, unit, answered, right_count, refused, place, name)"
                       " VALUES(?,540,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &lesson, nullptr);
    sqlite3_stmt* key = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO key_counts VALUES(?,?,?,?)", -1, &key, nullptr);
    sqlite3_stmt* miss = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO key_misses VALUES(?,?,?,?)", -1, &miss, nullptr);
    static const char kKeys[] = "AIUEOKSTNHMYRWGZDBPJ-";
    for (int i = 1; i < lessons; ++i) {
        const int difficulty = static_cast<int>(random() % 2), mode = static_cast<int>(random() % 3),
                  set = static_cast<int>(random() % 4);
        const Lesson& chosen = *FindLesson(difficulty, mode, set);
        const bool timed = chosen.kind == LessonKind::Timed;
        const int weeks = i * 3000;
        const int right = 5 + static_cast<int>(random() % 20);
        const int result = timed ? 60 - std::min(40, weeks / 2'000'000) + static_cast<int>(random() % 20)
                                 : 20 + std::min(60, weeks / 1'000'000) + static_cast<int>(random() % 30);
        const char* name = kNames[random() % 8];
        sqlite3_bind_int64(lesson, 1, first.endedUtc + weeks);
        sqlite3_bind_text(lesson, 2, host.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(lesson, 3, difficulty);
        sqlite3_bind_int(lesson, 4, mode);
        sqlite3_bind_int(lesson, 5, set);
        sqlite3_bind_int(lesson, 6, chosen.number);
        sqlite3_bind_int(lesson, 7, result);
        sqlite3_bind_text(lesson, 8, timed ? "秒" : "点", -1, SQLITE_STATIC);
        sqlite3_bind_int(lesson, 9, right + static_cast<int>(random() % 3));
        sqlite3_bind_int(lesson, 10, right);
        sqlite3_bind_int(lesson, 11, static_cast<int>(random() % 4));
        if (*name != '\0' && random() % 4 == 0) {
            sqlite3_bind_int(lesson, 12, 1 + static_cast<int>(random() % 5));
            sqlite3_bind_text(lesson, 13, name, -1, SQLITE_STATIC);
        } else {
            sqlite3_bind_null(lesson, 12);
            sqlite3_bind_text(lesson, 13, *name != '\0' ? name : nullptr, -1, SQLITE_STATIC);
        }
        sqlite3_step(lesson);
        sqlite3_reset(lesson);
        if (mode != 1) continue;
        const std::int64_t id = sqlite3_last_insert_rowid(db);
        for (int k = 0; kKeys[k] != '\0'; ++k) {
            const char keyText[2] = {kKeys[k], 0};
            const int expected = 5 + static_cast<int>(random() % 10);
            // Some keys are harder than others.
            const int missed = static_cast<int>(random() % (2 + (k % 7 == 3 ? 6 : k % 3)));
            sqlite3_bind_int64(key, 1, id);
            sqlite3_bind_text(key, 2, keyText, 1, SQLITE_TRANSIENT);
            sqlite3_bind_int(key, 3, expected + missed);
            sqlite3_bind_int(key, 4, missed);
            sqlite3_step(key);
            sqlite3_reset(key);
            if (missed == 0) continue;
            const char typedText[2] = {kKeys[(k + 1) % 20], 0};
            sqlite3_bind_int64(miss, 1, id);
            sqlite3_bind_text(miss, 2, keyText, 1, SQLITE_TRANSIENT);
            sqlite3_bind_text(miss, 3, typedText, 1, SQLITE_TRANSIENT);
            sqlite3_bind_int(miss, 4, missed);
            sqlite3_step(miss);
            sqlite3_reset(miss);
        }
    }
    sqlite3_finalize(lesson);
    sqlite3_finalize(key);
    sqlite3_finalize(miss);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace kotopen::test

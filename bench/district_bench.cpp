// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view's questions on a district's server, as a school's teacher and as the
// board ask them: the first window (count and first page), each tab's aggregate, and the
// district's totals by pupil and lesson that the goals compare. Measured on a server
// filled by --upload (the commands are in the manual's district part):
//
//   KOTOPEN_BENCH_TEACHER="host=... dbname=kotopen user=s01_teacher"
//   KOTOPEN_BENCH_BOARD="host=... dbname=kotopen user=board"
//   build/bench/district_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "district/server_store.h"

namespace {

using kotopen::district::ServerStore;
namespace query = kotopen::query;

const query::Cancel kNever(false);

std::shared_ptr<ServerStore> StoreOf(const char* variable) {
    const char* service = std::getenv(variable);
    if (service == nullptr || *service == '\0') return nullptr;
    auto store = std::make_shared<ServerStore>(service);
    store->Open({}, kNever);
    return store->Failure().message.empty() ? store : nullptr;
}

ServerStore* Teacher() {
    static const auto store = StoreOf("KOTOPEN_BENCH_TEACHER");
    return store.get();
}
ServerStore* Board() {
    static const auto store = StoreOf("KOTOPEN_BENCH_BOARD");
    return store.get();
}

#define NEEDS(store)                                                                  \
    if ((store) == nullptr) {                                                         \
        state.SkipWithError("set KOTOPEN_BENCH_TEACHER and KOTOPEN_BENCH_BOARD");     \
        return;                                                                       \
    }

void BM_TeacherOpen(benchmark::State& state) {
    const char* service = std::getenv("KOTOPEN_BENCH_TEACHER");
    NEEDS(Teacher());
    for (auto _ : state) {
        ServerStore store(service);
        benchmark::DoNotOptimize(store.Open({}, kNever));
    }
}
BENCHMARK(BM_TeacherOpen)->Unit(benchmark::kMillisecond);

// The lessons tab's first window: the count and the first page, newest first.
void BM_TeacherFirstWindow(benchmark::State& state) {
    NEEDS(Teacher());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Teacher()->Count({}, kNever));
        benchmark::DoNotOptimize(Teacher()->Page({}, {}, 0, 200, kNever));
    }
}
BENCHMARK(BM_TeacherFirstWindow)->Unit(benchmark::kMillisecond);

// The lessons sorted by result, a page further down.
void BM_TeacherPageByResult(benchmark::State& state) {
    NEEDS(Teacher());
    for (auto _ : state)
        benchmark::DoNotOptimize(Teacher()->Page({}, {query::SortColumn::Result, true}, 10'000, 200, kNever));
}
BENCHMARK(BM_TeacherPageByResult)->Unit(benchmark::kMillisecond);

// The pickers' machines and names.
void BM_TeacherHostsAndNames(benchmark::State& state) {
    NEEDS(Teacher());
    for (auto _ : state) benchmark::DoNotOptimize(Teacher()->Totals({}, query::kByHost | query::kByName, kNever));
}
BENCHMARK(BM_TeacherHostsAndNames)->Unit(benchmark::kMillisecond);

// The progress tab: a lesson's daily totals, and by pupil.
void BM_TeacherProgress(benchmark::State& state) {
    NEEDS(Teacher());
    query::LessonFilter f;
    f.lesson = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Teacher()->Totals(f, query::kByDay, kNever));
        benchmark::DoNotOptimize(Teacher()->Totals(f, query::kByDay | query::kByName, kNever));
    }
}
BENCHMARK(BM_TeacherProgress)->Unit(benchmark::kMillisecond);

// The weak-keys tab: practice 1's key counts of every lesson of the school.
void BM_TeacherWeakKeys(benchmark::State& state) {
    NEEDS(Teacher());
    for (auto _ : state) benchmark::DoNotOptimize(Teacher()->Keys({}, kNever));
}
BENCHMARK(BM_TeacherWeakKeys)->Unit(benchmark::kMillisecond);

// The board's first window over every school.
void BM_BoardFirstWindow(benchmark::State& state) {
    NEEDS(Board());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Board()->Count({}, kNever));
        benchmark::DoNotOptimize(Board()->Page({}, {}, 0, 200, kNever));
    }
}
BENCHMARK(BM_BoardFirstWindow)->Unit(benchmark::kMillisecond);

// The goals for the district: every pupil's totals by lesson, over every school.
void BM_BoardGoals(benchmark::State& state) {
    NEEDS(Board());
    for (auto _ : state) benchmark::DoNotOptimize(Board()->Totals({}, query::kByName | query::kByLesson, kNever));
}
BENCHMARK(BM_BoardGoals)->Unit(benchmark::kMillisecond);

// The same for one school year.
void BM_BoardGoalsOfAYear(benchmark::State& state) {
    NEEDS(Board());
    query::LessonFilter f;
    f.from = 20'544;  // 2026-04-01
    for (auto _ : state) benchmark::DoNotOptimize(Board()->Totals(f, query::kByName | query::kByLesson, kNever));
}
BENCHMARK(BM_BoardGoalsOfAYear)->Unit(benchmark::kMillisecond);

// One goal of the district: every pupil's results of one lesson this school year.
void BM_BoardGoalOfALessonThisYear(benchmark::State& state) {
    NEEDS(Board());
    query::LessonFilter f;
    f.from = 20'544;  // 2026-04-01
    f.lesson = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Board()->Totals(f, query::kByName, kNever));
}
BENCHMARK(BM_BoardGoalOfALessonThisYear)->Unit(benchmark::kMillisecond);

// The goals tab's own questions for the district: every pupil's lessons and last day over
// the last two weeks, and every level test of one lesson this school year.
void BM_BoardGoalsActivity(benchmark::State& state) {
    NEEDS(Board());
    query::LessonFilter f;
    f.from = 20'798 - 13;  // the two weeks to 2026-12-11, the data's last day
    f.to = 20'798;
    for (auto _ : state) benchmark::DoNotOptimize(Board()->Activity(f, kNever));
}
BENCHMARK(BM_BoardGoalsActivity)->Unit(benchmark::kMillisecond);

void BM_BoardGoalsActivityThisYear(benchmark::State& state) {
    NEEDS(Board());
    query::LessonFilter f;
    f.from = 20'544;  // 2026-04-01
    for (auto _ : state) benchmark::DoNotOptimize(Board()->Activity(f, kNever));
}
BENCHMARK(BM_BoardGoalsActivityThisYear)->Unit(benchmark::kMillisecond);

void BM_BoardLevelTestsThisYear(benchmark::State& state) {
    NEEDS(Board());
    query::LessonFilter f;
    f.from = 20'544;  // 2026-04-01
    f.lesson = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Board()->PupilLessons(f, kNever));
}
BENCHMARK(BM_BoardLevelTestsThisYear)->Unit(benchmark::kMillisecond);

// The lessons tab scrolled down page after page to row 10,000, sorted by result.
void BM_TeacherPagesInTurnByResult(benchmark::State& state) {
    NEEDS(Teacher());
    for (auto _ : state)
        for (std::int64_t first = 0; first <= 10'000; first += 200)
            benchmark::DoNotOptimize(Teacher()->Page({}, {query::SortColumn::Result, true}, first, 200, kNever));
}
BENCHMARK(BM_TeacherPagesInTurnByResult)->Unit(benchmark::kMillisecond);

// Far down the default order: a page at row 150,000, then the next one.
void BM_TeacherPageFarIn(benchmark::State& state) {
    NEEDS(Teacher());
    for (auto _ : state) benchmark::DoNotOptimize(Teacher()->Page({}, {}, 150'000, 200, kNever));
}
BENCHMARK(BM_TeacherPageFarIn)->Unit(benchmark::kMillisecond);

void BM_TeacherNextPageFarIn(benchmark::State& state) {
    NEEDS(Teacher());
    Teacher()->Page({}, {}, 150'000, 200, kNever);
    for (auto _ : state) benchmark::DoNotOptimize(Teacher()->Page({}, {}, 150'200, 200, kNever));
}
BENCHMARK(BM_TeacherNextPageFarIn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

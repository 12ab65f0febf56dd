// SPDX-License-Identifier: GPL-3.0-or-later
// The pupils' totals that the server keeps as lessons come in: they answer the goals' and
// the board's questions as the lessons themselves do, for each role that asks, and a
// school whose lessons came before them has them made at its next upload.

#include <algorithm>

#include "district/lesson_year.h"
#include "district/server_store.h"
#include "query/folder_store.h"
#include "school/class_list.h"
#include "tests/district/district_server.h"

namespace kotopen::test {
namespace {

const query::Cancel kNever(false);

std::vector<std::string> HistoryFiles(const std::string& folder) {
    std::string why;
    return HistoryFilesIn(folder + "/history", &why);
}

// Pupils with logins of their own, and some chosen from the class list on a shared one.
void MixPupils(const std::string& folder) {
    for (const std::string& file : HistoryFiles(folder))
        InFile(file, "UPDATE lessons SET login = CASE WHEN id % 7 = 0 THEN 'class5-2' ELSE 'p' || (id % 4) END,"
                     " pupil_grade = CASE WHEN id % 7 = 0 THEN 5 END, pupil_class = CASE WHEN id % 7 = 0 THEN '2' END,"
                     " pupil_number = CASE WHEN id % 7 = 0 THEN id % 30 + 1 END,"
                     " pupil_name = CASE WHEN id % 7 = 0 THEN '児童' END");
}

int LastYear(const std::string& folder) {
    std::int64_t last = 0;
    for (const std::string& file : HistoryFiles(folder))
        last = std::max<std::int64_t>(last, std::atoll(InFile(file, "SELECT max(ended_utc) FROM lessons").c_str()));
    return district::LocalSchoolYear(last, kJapanOffsetMinutes);
}

// 1 April of a school year and the 31 March that ends it, as local days.
query::Day FirstDay(int year) { return (district::SchoolYearStartUtc(year) + 9 * 3600) / 86'400; }
query::Day LastDay(int year) { return FirstDay(year + 1) - 1; }

// Everything a store answers of the questions the totals can take, as one text per question.
std::vector<std::string> Answers(district::ServerStore& store, const std::vector<query::LessonFilter>& filters,
                                 const std::vector<unsigned>& bys) {
    std::vector<std::string> out;
    for (const query::LessonFilter& f : filters) {
        const std::int64_t count = store.Count(f, kNever);
        out.push_back("count " + std::to_string(count));
        for (const unsigned by : bys) {
            std::string text = "by " + std::to_string(by) + ":";
            const std::vector<query::GroupTotal> totals = store.Totals(f, by, kNever);
            EXPECT_EQ(totals.empty(), count == 0) << "by " << by;  // an answer of nothing would hide a failed question
            for (const query::GroupTotal& t : totals) {
                char squares[64];
                std::snprintf(squares, sizeof squares, "%.17g", t.resultSquares);
                text += " [" + t.name + "|" + std::to_string(t.lesson) + "|" + std::to_string(t.pupil.year) + "|" +
                        t.pupil.login + "|" + std::to_string(t.lessons) + "|" + std::to_string(t.resultSum) + "|" +
                        squares + "|" + std::to_string(t.resultMin) + "|" + std::to_string(t.resultMax) + "|" +
                        std::to_string(t.firstEnded) + "|" + std::to_string(t.lastEnded) + "|" + t.unit + "]";
            }
            out.push_back(text);
        }
        std::string activity = "activity:";
        for (const query::PupilActivity& a : store.Activity(f, kNever))
            activity += " [" + a.who.login + "|" + std::to_string(a.who.grade) + "|" + a.who.classText + "|" +
                        std::to_string(a.who.number) + "|" + std::to_string(a.lessons) + "|" +
                        std::to_string(a.lastDay) + "]";
        out.push_back(activity);
    }
    return out;
}

TEST_F(DistrictServer, PupilTotalsAnswerAsTheLessonsDoForEachRole) {
    const std::string a = MakeSchoolFolder(3, 4000, 31), b = MakeSchoolFolder(2, 3000, 37);
    MixPupils(a);
    MixPupils(b);
    ASSERT_EQ(Upload("a_upload", a).status, 0);
    ASSERT_EQ(Upload("b_upload", b).status, 0);
    const int year = LastYear(a);
    std::vector<query::LessonFilter> filters(6);
    filters[1].from = FirstDay(year);
    filters[2].from = FirstDay(year - 1);
    filters[2].to = LastDay(year - 1);
    filters[3].lesson = 3;
    filters[4].from = FirstDay(year);
    filters[4].lesson = 0;
    filters[5].to = LastDay(year - 1);
    struct Case {
        const char* role;
        std::vector<std::optional<std::string>> schools;  // chosen in the 学校 picker
        std::vector<unsigned> bys;
    };
    const Case cases[] = {
        {"a_teacher", {std::nullopt}, {0u, unsigned(query::kByLesson)}},
        {"board",
         {std::nullopt, "a"},
         {0u, unsigned(query::kByLesson), unsigned(query::kByName), unsigned(query::kByName | query::kByLesson),
          unsigned(query::kByPupil), unsigned(query::kByPupil | query::kByLesson)}},
    };
    std::vector<std::vector<std::string>> fromTotals;
    std::vector<std::unique_ptr<district::ServerStore>> kept;
    for (const Case& c : cases) {
        for (const auto& school : c.schools) {
            auto store = std::make_unique<district::ServerStore>(Service(c.role));
            store->Open({}, kNever);
            store->SetSchool(school);
            fromTotals.push_back(Answers(*store, filters, c.bys));
            kept.push_back(std::move(store));
        }
    }
    // With every school's totals pending, each answer comes from the lessons themselves.
    std::string why;
    ASSERT_TRUE(PgServer::RunSql(Service("kotopen_owner"), "INSERT INTO kotopen.totals_pending VALUES ('a'), ('b')", &why))
        << why;
    size_t k = 0;
    for (const Case& c : cases) {
        for (const auto& school : c.schools) {
            district::ServerStore lessons(Service(c.role));
            lessons.Open({}, kNever);
            lessons.SetSchool(school);
            const std::vector<std::string> fromLessons = Answers(lessons, filters, c.bys);
            ASSERT_EQ(fromTotals[k].size(), fromLessons.size());
            for (size_t i = 0; i < fromLessons.size(); ++i)
                EXPECT_EQ(fromTotals[k][i], fromLessons[i]) << c.role << " " << school.value_or("all") << " #" << i;
            ++k;
        }
    }
    // And the first answers were the totals' indeed: a total changed on the server shows.
    ASSERT_TRUE(m_server.AsSuperuser("UPDATE kotopen.pupil_totals SET lessons = lessons + 1000 WHERE lesson = 3", &why))
        << why;
    query::LessonFilter lesson3;
    lesson3.lesson = 3;
    district::ServerStore lessons(Service("board"));
    lessons.Open({}, kNever);
    EXPECT_GT(kept.back()->Count(lesson3, kNever), lessons.Count(lesson3, kNever));
}

TEST_F(DistrictServer, GoalsQuestionsAreAnsweredAsTheSchoolsFilesDo) {
    const std::string folder = MakeSchoolFolder(2, 3000, 41);
    MixPupils(folder);
    // A pupil with a login of their own in the class list: the lessons take the list's
    // class on the server, and stay that login's for the goals.
    const int year = LastYear(folder);
    school::Pupil p;
    p.grade = 4;
    p.classText = "さくら";
    p.number = 7;
    p.name = "山田 花子";
    p.login = "p1";
    std::ofstream(folder + "/" + school::RosterFileName(year)) << school::ClassListText({p});
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    query::FolderStore files(HistoryFiles(folder));
    files.Open({}, kNever);
    district::ServerStore teacher(Service("a_teacher")), board(Service("board"));
    teacher.Open({}, kNever);
    board.Open({}, kNever);
    const LessonRow last = files.Page({}, {}, 0, 1, kNever).at(0);
    std::vector<query::LessonFilter> filters(4);
    filters[1].lesson = 0;
    filters[2].from = last.endedUtc / 86'400 - 20;
    filters[2].to = last.endedUtc / 86'400;
    filters[3].from = FirstDay(year);
    auto sorted = [](std::vector<query::PupilLesson> v) {
        std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
            return std::tie(x.endedUtc, x.who, x.lesson, x.result) < std::tie(y.endedUtc, y.who, y.lesson, y.result);
        });
        return v;
    };
    for (const query::LessonFilter& f : filters) {
        const auto mine = teacher.PupilLessons(f, kNever);
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(sorted(mine), sorted(files.PupilLessons(f, kNever)));
        EXPECT_EQ(teacher.Activity(f, kNever), files.Activity(f, kNever));
        // The board: the same lessons, each pupil a number.
        const auto theirs = board.PupilLessons(f, kNever);
        EXPECT_EQ(theirs.size(), mine.size());
        for (const query::PupilLesson& l : theirs) EXPECT_EQ(l.who.login.rfind("児童 ", 0), 0u) << l.who.login;
        EXPECT_EQ(board.Activity(f, kNever).size(), teacher.Activity(f, kNever).size() + (f.from ? 0 : 0));
    }
}

TEST_F(DistrictServer, SchoolPendingSinceTheMigrationGetsItsTotalsAtItsNextUpload) {
    const std::string folder = MakeSchoolFolder(2, 3000, 43);
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    const std::string teacher = Service("a_teacher");
    ASSERT_EQ(TotalsDifferingFromLessons(teacher), "0");
    // As a server brought to this schema with the school's lessons already on it: no totals.
    std::string why;
    ASSERT_TRUE(m_server.AsSuperuser("DELETE FROM kotopen.pupil_totals; INSERT INTO kotopen.totals_pending VALUES ('a')",
                                     &why))
        << why;
    query::LessonFilter lesson0;
    lesson0.lesson = 0;
    const std::string lessons0 = Ask(teacher, "SELECT count(*) FROM kotopen.lessons WHERE lesson = 0");
    district::ServerStore pending(teacher);
    pending.Open({}, kNever);
    EXPECT_EQ(std::to_string(pending.Count(lesson0, kNever)), lessons0);
    for (int run = 0; run < 2; ++run) {
        const Ran ran = Upload("a_upload", folder);
        EXPECT_EQ(ran.status, 0) << ran.errors;
        EXPECT_EQ(ran.errors.find("児童ごとの集計を作りなおしました") != std::string::npos, run == 0) << ran.errors;
        EXPECT_EQ(TotalsDifferingFromLessons(teacher), "0");
        EXPECT_EQ(Ask(Service("board"), "SELECT count(*) FROM kotopen.totals_pending"), "0");
    }
    district::ServerStore made(teacher);
    made.Open({}, kNever);
    EXPECT_EQ(std::to_string(made.Count(lesson0, kNever)), lessons0);
}

TEST_F(DistrictServer, ServerOfTheVersionBeforeMakesEveryTotalAtTheNextUpload) {
    std::string why;
    ASSERT_TRUE(m_server.AsSuperuser("CREATE DATABASE kotopen2 OWNER kotopen_owner", &why, "postgres")) << why;
    auto at = [&](const std::string& role) { return m_server.Service(role, "kotopen2"); };
    auto init = [&](int upTo) {
        district::PgConnection owner;
        district::ConnectFailure failure;
        district::InitFigures figures;
        EXPECT_TRUE(owner.Connect(at("kotopen_owner"), &failure)) << failure.message;
        EXPECT_TRUE(district::InitServer(owner, kNow, &figures, &why, 3, 2, upTo)) << why;
        return figures.toVersion;
    };
    const int before = district::CurrentServerSchemaVersion() - 1;
    ASSERT_EQ(init(before), before);
    ASSERT_TRUE(PgServer::RunSql(at("kotopen_owner"),
                                 "INSERT INTO kotopen.schools(school, name, upload_role, teacher_role)"
                                 " VALUES ('a', '第一小学校', 'a_upload', 'a_teacher')",
                                 &why))
        << why;
    // Lessons over three school years, as that version's upload sent them.
    ASSERT_TRUE(PgServer::RunSql(
        at("a_upload"),
        "INSERT INTO kotopen.lessons(file_id, row_id, ended_utc, utc_offset_min, pupil_id, host, difficulty, mode,"
        " problem_set, lesson, result, unit, answered, right_count, refused)"
        " SELECT '00000000000000000000000000000001', g, 1700000000 + g * 5000000, 540,"
        " kotopen.pupil_id('taro', '', 0::smallint, 0::smallint, '', 0::smallint, ''), 'pc', 0, 0, 0, 1, 10 + g, '点',"
        " 1, 1, 0 FROM generate_series(1, 12) g",
        &why))
        << why;
    const std::string teacher = at("a_teacher");
    const std::string allYears = "SELECT sum(t.lessons) FROM kotopen.pupil_totals t JOIN kotopen.pupils p"
                                 " ON p.pupil_id = t.pupil_id WHERE p.login = 'taro' AND t.year = 0";
    // As a server made by the first form of that version, which kept no totals of all years.
    ASSERT_TRUE(m_server.AsSuperuser("DELETE FROM kotopen.pupil_totals WHERE year = 0", &why, "kotopen2")) << why;
    ASSERT_EQ(Ask(teacher, allYears), "");
    ASSERT_EQ(init(0), district::CurrentServerSchemaVersion());
    EXPECT_EQ(Ask(teacher, "SELECT count(*) FROM kotopen.totals_pending"), "1");
    // Taro's own file is still in the folder (else the server would forget him).
    const std::string folder = MakeSchoolFolder(1, 500, 61);
    const std::string made = HistoryFiles(folder).at(0);
    ASSERT_EQ(std::rename(made.c_str(), (folder + "/history/taro@pc-01.sqlite3").c_str()), 0);
    const Ran ran = RunKiroku({"--upload", at("a_upload"), "--from", folder});
    EXPECT_EQ(ran.status, 0) << ran.errors;
    EXPECT_NE(ran.errors.find("児童ごとの集計を作りなおしました"), std::string::npos) << ran.errors;
    EXPECT_EQ(Ask(teacher, allYears), "512");  // and the file's 500 of his, sent now
    EXPECT_EQ(TotalsDifferingFromLessons(teacher), "0");
}

}  // namespace
}  // namespace kotopen::test

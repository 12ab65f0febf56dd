// SPDX-License-Identifier: GPL-3.0-or-later
// The upload of a school folder to a real server: each lesson once, whole batches only
// whatever stops a run, and the next run sends the rest.

#include <filesystem>
#include <random>
#include <thread>

#include "district/lesson_year.h"
#include "school/class_list.h"
#include "tests/district/district_server.h"

namespace kotopen::test {
namespace {

constexpr int kBatch = 2000;  // the upload's batch

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder + "/history")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

long long Number(const std::string& text) { return std::atoll(text.c_str()); }

// Every file's lessons on the server are a run of whole batches from its first row, or
// all of them: nothing of a batch without the rest of it.
void ExpectWholeBatches(const std::string& service, const std::string& folder) {
    for (const std::string& file : Files(folder)) {
        const std::string id = InFile(file, "SELECT file_id FROM file_info");
        const long long total = Number(InFile(file, "SELECT count(*) FROM lessons"));
        const std::string where = " FROM kotopen.lessons WHERE file_id = '" + id + "'";
        const long long there = Number(Ask(service, "SELECT count(*)" + where));
        const long long last = Number(Ask(service, "SELECT coalesce(max(row_id), 0)" + where));
        EXPECT_TRUE(there == total || there % kBatch == 0) << file << ": " << there << " of " << total;
        EXPECT_EQ(last, there) << file << ": not the first rows";
    }
}

long long Lessons(const std::string& folder) {
    long long n = 0;
    for (const std::string& file : Files(folder)) n += Number(InFile(file, "SELECT count(*) FROM lessons"));
    return n;
}

long long KeysExpected(const std::string& folder) {
    long long n = 0;
    for (const std::string& file : Files(folder))
        n += Number(InFile(file, "SELECT coalesce(sum(expected), 0) FROM key_counts"));
    return n;
}

TEST_F(DistrictServer, UploadSendsEachLessonOnce) {
    const std::string folder = MakeSchoolFolder(3, 5000, 7);
    const long long total = Lessons(folder);
    const std::string teacher = Service("a_teacher");
    for (int run = 0; run < 2; ++run) {
        const Ran ran = Upload("a_upload", folder);
        EXPECT_EQ(ran.status, 0) << ran.errors;
        EXPECT_NE(ran.errors.find("送った練習 " + std::to_string(run == 0 ? total : 0) + " 回"), std::string::npos)
            << ran.errors;
        EXPECT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), total);
        EXPECT_EQ(Number(Ask(teacher, "SELECT count(DISTINCT (file_id, row_id)) FROM kotopen.lessons")), total);
    }
    // With their key counts and their pupils.
    EXPECT_EQ(Number(Ask(teacher, "SELECT sum(e) FROM kotopen.lessons, unnest(key_expected) e")), KeysExpected(folder));
    EXPECT_EQ(Ask(teacher, "SELECT count(*) FROM kotopen.lessons l LEFT JOIN kotopen.pupils p USING (school, pupil_id)"
                           " WHERE p.pupil_id IS NULL"),
              "0");
    EXPECT_EQ(Ask(teacher, "SELECT DISTINCT school FROM kotopen.lessons"), "a");
}

TEST_F(DistrictServer, KilledUploadLeavesWholeBatchesAndTheNextRunSendsTheRest) {
    const std::string folder = MakeSchoolFolder(3, 20000, 11);
    const std::string teacher = Service("a_teacher");
    const std::string errors = MakeTempFolder("kotopen-kill") + "/stderr";
    std::mt19937 random(20261221);
    int killed = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t child = StartKiroku({"--upload", Service("a_upload"), "--from", folder}, errors);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400'000));
        kill(child, SIGKILL);
        killed += WaitKiroku(child, errors).status == -SIGKILL;
        ExpectWholeBatches(teacher, folder);
        // The pupils' totals are of exactly the lessons that are there.
        EXPECT_EQ(TotalsDifferingFromLessons(teacher), "0") << "round " << round;
        if (HasFailure()) break;
    }
    EXPECT_GT(killed, 0);
    const Ran last = Upload("a_upload", folder);
    EXPECT_EQ(last.status, 0) << last.errors;
    ExpectWholeBatches(teacher, folder);
    EXPECT_EQ(TotalsDifferingFromLessons(teacher), "0");
    EXPECT_NE(Ask(teacher, "SELECT count(*) FROM kotopen.pupil_totals"), "0");
    EXPECT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), Lessons(folder));
}

TEST_F(DistrictServer, ServerStoppedMidRunExitsOneThenTheNextRunCompletes) {
    const std::string folder = MakeSchoolFolder(3, 40000, 13);
    const std::string teacher = Service("a_teacher");
    const std::string errors = MakeTempFolder("kotopen-stop") + "/stderr";
    const pid_t child = StartKiroku({"--upload", Service("a_upload"), "--from", folder}, errors);
    // Stopped once the first batch is there.
    while (Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_server.Stop();
    const Ran stopped = WaitKiroku(child, errors);
    EXPECT_EQ(stopped.status, 1) << stopped.errors;
    EXPECT_NE(stopped.errors.find("サーバーに送れません"), std::string::npos) << stopped.errors;
    std::string why;
    ASSERT_TRUE(m_server.Start(&why)) << why;
    const long long before = Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons"));
    EXPECT_LT(before, Lessons(folder));
    ExpectWholeBatches(teacher, folder);
    const Ran next = Upload("a_upload", folder);
    EXPECT_EQ(next.status, 0) << next.errors;
    EXPECT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), Lessons(folder));
    EXPECT_NE(next.errors.find("サーバーにあった練習 " + std::to_string(before) + " 回"), std::string::npos)
        << next.errors;
}

TEST_F(DistrictServer, DeletedPupilIsLeftOutAndForgottenOnTheServer) {
    const std::string folder = MakeSchoolFolder(1, 3000, 17);
    const std::string file = Files(folder).front();
    // A shared login whose pupils chose themselves from the class list.
    InFile(file, "UPDATE lessons SET login = 'class5-2', pupil_grade = 5, pupil_class = '2',"
                 " pupil_number = id % 30 + 1, pupil_name = '児童' || (id % 30 + 1)");
    const std::string teacher = Service("a_teacher");
    Ran ran = Upload("a_upload", folder);
    ASSERT_EQ(ran.status, 0) << ran.errors;
    const long long total = Lessons(folder);
    ASSERT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), total);
    // Pupil 3 of the last school year leaves.
    const std::int64_t lastEnd = Number(InFile(file, "SELECT max(ended_utc) FROM lessons"));
    const int year = district::LocalSchoolYear(lastEnd, kJapanOffsetMinutes);
    const auto yearStart = district::SchoolYearStartUtc(year);
    const long long theirs = Number(InFile(
        file, "SELECT count(*) FROM lessons WHERE pupil_number = 3 AND ended_utc >= " + std::to_string(yearStart)));
    ASSERT_GT(theirs, 0);
    std::ofstream(folder + "/deleted.csv") << "\xEF\xBB\xBF年度,学年,組,番号,なまえ,ログイン\r\n"
                                           << year << ",5,2,3,児童3,class5-2\r\n";
    for (int run = 0; run < 2; ++run) {
        ran = Upload("a_upload", folder);
        EXPECT_EQ(ran.status, 0) << ran.errors;
        EXPECT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), total - theirs);
        EXPECT_EQ(Ask(teacher, "SELECT count(*) FROM kotopen.pupils WHERE number = 3 AND year = " + std::to_string(year)),
                  "0");
        EXPECT_NE(ran.errors.find("外した転出者の練習 " + std::to_string(theirs) + " 回"), std::string::npos)
            << ran.errors;
    }
}

TEST_F(DistrictServer, OwnLoginLessonsTakeTheirClassFromThatYearsClassList) {
    const std::string folder = MakeSchoolFolder(1, 2000, 19);
    const std::string file = Files(folder).front();
    InFile(file, "UPDATE lessons SET login = 's26' || (id % 3)");
    const std::int64_t lastEnd = Number(InFile(file, "SELECT max(ended_utc) FROM lessons"));
    const int year = district::LocalSchoolYear(lastEnd, kJapanOffsetMinutes);
    school::Pupil p;
    p.grade = 4;
    p.classText = "さくら";
    p.number = 7;
    p.name = "山田 花子";
    p.login = "s261";
    std::ofstream(folder + "/" + school::RosterFileName(year)) << school::ClassListText({p});
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    const long long hers = Number(InFile(file, "SELECT count(*) FROM lessons WHERE login = 's261' AND ended_utc >= " +
                                                   std::to_string(district::SchoolYearStartUtc(year))));
    ASSERT_GT(hers, 0);
    // The board compares classes: her lessons of that year are of 4年さくら組, no others.
    EXPECT_EQ(Number(Ask(Service("board"), "SELECT count(*) FROM kotopen.lessons WHERE pupil_grade = 4 AND pupil_class = 'さくら'")),
              hers);
    EXPECT_EQ(Number(Ask(Service("board"), "SELECT count(*) FROM kotopen.lessons WHERE pupil_grade > 0")), hers);
}

TEST_F(DistrictServer, LessonsAreTheFileOwnersAsTheTeachersViewCountsThem) {
    struct Case {
        const char* name;   // the file's name in history/
        const char* owner;  // its owner (nullptr: this account)
        const char* login;  // whose lessons the server holds
    };
    std::vector<Case> cases = {
        {"pc-01.sqlite3", nullptr, "rowlogin"},    // not a school's name: the rows' logins
        {"taro@pc-01.sqlite3", nullptr, "taro"},   // this account's own copy: its name's
    };
    if (geteuid() == 0) cases.push_back({"hanako@pc-01.sqlite3", "nobody", "nobody"});  // made by another
    for (const Case& c : cases) {
        const std::string folder = MakeSchoolFolder(1, 50, 23);
        const std::string made = Files(folder).front();
        InFile(made, "UPDATE lessons SET login = 'rowlogin'");
        const std::string file = folder + "/history/" + c.name;
        ASSERT_EQ(std::rename(made.c_str(), file.c_str()), 0);
        if (c.owner != nullptr) {
            ASSERT_EQ(chown(file.c_str(), getpwnam(c.owner)->pw_uid, static_cast<gid_t>(-1)), 0);
        }
        ASSERT_EQ(Upload("a_upload", folder).status, 0) << c.name;
        EXPECT_EQ(Ask(Service("a_teacher"), "SELECT string_agg(DISTINCT p.login, ',') FROM kotopen.lessons l JOIN"
                                            " kotopen.pupils p USING (pupil_id) WHERE l.file_id = '" +
                                                InFile(file, "SELECT file_id FROM file_info") + "'"),
                  c.login)
            << c.name;
    }
}

TEST_F(DistrictServer, NameTypedAfterItsLessonWasSentGoesAtTheNextRun) {
    const std::string folder = MakeSchoolFolder(1, 500, 47);
    const std::string file = Files(folder).front();
    // Two best-five lessons sent before their names were typed, one sent with its name.
    InFile(file, "UPDATE lessons SET place = 1, name = NULL WHERE id IN (10, 11);"
                 " UPDATE lessons SET place = 2, name = 'はなこ' WHERE id = 12");
    const std::string teacher = Service("a_teacher");
    const std::string names = "SELECT string_agg(name, ',' ORDER BY row_id) FROM kotopen.lessons WHERE row_id IN (10, 11, 12)";
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    ASSERT_EQ(Ask(teacher, names), ",,はなこ");
    // Typed since: the first gets its name; a name the server has already is kept.
    InFile(file, "UPDATE lessons SET name = 'たろう' WHERE id = 10; UPDATE lessons SET name = 'じろう' WHERE id = 12");
    for (int run = 0; run < 2; ++run) {
        const Ran ran = Upload("a_upload", folder);
        EXPECT_EQ(ran.status, 0) << ran.errors;
        EXPECT_EQ(ran.errors.find("あとから名前をつけた練習 1 回") != std::string::npos, run == 0) << ran.errors;
        EXPECT_EQ(Ask(teacher, names), "たろう,,はなこ");
        EXPECT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), 500);
    }
}

TEST_F(DistrictServer, OwnLoginPupilWhoLeftIsForgottenOnTheServer) {
    const std::string folder = MakeSchoolFolder(2, 1000, 53);
    // Each pupil's own file, as the pupils' program writes it on a login of their own.
    const std::vector<std::string> made = Files(folder);
    const std::string taro = folder + "/history/taro@pc-01.sqlite3", hanako = folder + "/history/hanako@pc-02.sqlite3";
    ASSERT_EQ(std::rename(made[0].c_str(), taro.c_str()), 0);
    ASSERT_EQ(std::rename(made[1].c_str(), hanako.c_str()), 0);
    const std::string teacher = Service("a_teacher");
    const std::string pupils = "SELECT string_agg(login, ',' ORDER BY login) FROM kotopen.pupils";
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    ASSERT_EQ(Ask(teacher, pupils), "hanako,taro");
    // A history folder with no file at all may be a share that is not mounted: nobody is
    // forgotten for it.
    const std::string away = MakeTempFolder("kotopen-away");
    ASSERT_EQ(std::rename(taro.c_str(), (away + "/t").c_str()), 0);
    ASSERT_EQ(std::rename(hanako.c_str(), (away + "/h").c_str()), 0);
    EXPECT_EQ(Upload("a_upload", folder).status, 0);
    EXPECT_EQ(Ask(teacher, pupils), "hanako,taro");
    ASSERT_EQ(std::rename((away + "/t").c_str(), taro.c_str()), 0);
    ASSERT_EQ(std::rename((away + "/h").c_str(), hanako.c_str()), 0);
    // Hanako leaves: her own file is deleted (as --pupil-left deletes it, with no row in
    // deleted.csv), and the next upload has the server forget her.
    ASSERT_EQ(std::remove(hanako.c_str()), 0);
    const Ran ran = Upload("a_upload", folder);
    EXPECT_EQ(ran.status, 0) << ran.errors;
    EXPECT_NE(ran.errors.find("サーバーから消した児童 1 人"), std::string::npos) << ran.errors;
    EXPECT_EQ(Ask(teacher, pupils), "taro");
    EXPECT_EQ(Number(Ask(teacher, "SELECT count(*) FROM kotopen.lessons")), Number(InFile(taro, "SELECT count(*) FROM lessons")));
    EXPECT_EQ(TotalsDifferingFromLessons(teacher), "0");
}

}  // namespace
}  // namespace kotopen::test

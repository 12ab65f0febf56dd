// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A district's server for a test: a real PostgreSQL in a temporary folder, its schema made
// by --init-server's own code as the owner role, two schools "a" and "b" with an upload
// and a teacher role each and a board role, all made with the SQL the manual gives. Also
// the school folders' made-up histories and kotopen-kiroku run as a program.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "district/pg_connection.h"
#include "district/server_schema.h"
#include "tests/support/generated_history.h"
#include "tests/support/pg_server.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {

// Now, for the partitions: the made-up histories end on 2026/12/11.
constexpr std::int64_t kNow = 1'797'100'000;

// A query's answer as one text (the first column of the first row), or the SQLSTATE of
// its error prefixed with "error ".
inline std::string Ask(const std::string& service, const std::string& sql) {
    district::PgConnection db;
    district::ConnectFailure failure;
    if (!db.Connect(service, &failure)) return "no connection: " + failure.message;
    district::PgResult r = db.Run(sql);
    if (!r.Ok()) return "error " + r.State();
    return r.Rows() > 0 ? r.Text(0, 0) : "";
}

// kotopen-kiroku with these arguments; its exit status (or -signal), its standard error.
struct Ran {
    int status = -1;
    std::string errors;
};

inline pid_t StartKiroku(const std::vector<std::string>& args, const std::string& errorsFile) {
    const pid_t child = fork();
    if (child == 0) {
        const int log = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log >= 0) dup2(log, STDERR_FILENO), dup2(log, STDOUT_FILENO);
        std::vector<std::string> all = {KOTOPEN_KIROKU};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

inline Ran WaitKiroku(pid_t child, const std::string& errorsFile) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    Ran ran;
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    std::ifstream in(errorsFile);
    std::stringstream text;
    text << in.rdbuf();
    ran.errors = text.str();
    return ran;
}

inline Ran RunKiroku(const std::vector<std::string>& args) {
    const std::string errors = MakeTempFolder("kotopen-kiroku-run") + "/stderr";
    return WaitKiroku(StartKiroku(args, errors), errors);
}

// A school folder with a computer room's history files.
inline std::string MakeSchoolFolder(int files, int lessons, unsigned seed) {
    const std::string folder = MakeTempFolder("kotopen-school");
    const std::string history = folder + "/history";
    mkdir(history.c_str(), 0755);
    SchoolPlan plan;
    plan.files = files;
    plan.lessons = lessons;
    plan.pupils = 60;
    plan.seed = seed;
    EXPECT_TRUE(GenerateSchoolHistory(history, plan));
    return folder;
}

// Runs SQL on a history file through SQLite itself.
inline std::string InFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string answer;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
            return 0;
        },
        &answer, nullptr);
    sqlite3_close(db);
    return answer;
}

// How many of the pupils' totals the role sees differ from its lessons' own, by school
// year and over all years (year 0); a total of lessons that has no row, or a row of no
// lessons, counts too: "0" when they agree.
inline std::string TotalsDifferingFromLessons(const std::string& service) {
    return Ask(service, R"sql(
        SELECT count(*) FROM
          (SELECT school, pupil_id, y.year, lesson, count(*) AS n, sum(result) AS s,
                  sum(result::float8 * result) AS q, min(result) AS lo, max(result) AS hi, min(ended_utc) AS first,
                  max(ended_utc) AS last, max(local_day) AS day, max(unit) AS unit
             FROM kotopen.lessons, LATERAL (VALUES (kotopen.school_year(local_day)), (0::smallint)) AS y(year)
            GROUP BY 1, 2, 3, 4) a
          FULL JOIN kotopen.pupil_totals t USING (school, pupil_id, year, lesson)
         WHERE a.n IS DISTINCT FROM t.lessons OR a.s IS DISTINCT FROM t.result_sum OR a.q IS DISTINCT FROM t.result_squares
            OR a.lo IS DISTINCT FROM t.result_min OR a.hi IS DISTINCT FROM t.result_max
            OR a.first IS DISTINCT FROM t.first_ended OR a.last IS DISTINCT FROM t.last_ended
            OR a.day IS DISTINCT FROM t.last_day OR a.unit IS DISTINCT FROM t.unit)sql");
}

class DistrictServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = PgServer::Missing(); !missing.empty()) GTEST_SKIP() << missing;
        std::string why;
        ASSERT_TRUE(m_server.Start(&why)) << why;
        ASSERT_TRUE(m_server.MakeDistrictDatabase(&why)) << why;
        district::PgConnection owner;
        district::ConnectFailure failure;
        ASSERT_TRUE(owner.Connect(Service("kotopen_owner"), &failure)) << failure.message;
        district::InitFigures figures;
        ASSERT_TRUE(district::InitServer(owner, kNow, &figures, &why)) << why;
        // The roles as the manual has the board's administrator make them, as the owner.
        const char* roles = R"sql(
            CREATE ROLE a_upload LOGIN IN ROLE kotopen_upload;
            CREATE ROLE a_teacher LOGIN IN ROLE kotopen_teacher;
            CREATE ROLE b_upload LOGIN IN ROLE kotopen_upload;
            CREATE ROLE b_teacher LOGIN IN ROLE kotopen_teacher;
            CREATE ROLE board LOGIN IN ROLE kotopen_board;
            INSERT INTO kotopen.schools(school, name, upload_role, teacher_role) VALUES
              ('a', '第一小学校', 'a_upload', 'a_teacher'), ('b', '第二小学校', 'b_upload', 'b_teacher');
        )sql";
        ASSERT_TRUE(PgServer::RunSql(Service("kotopen_owner"), roles, &why)) << why;
    }

    std::string Service(const std::string& role) const { return m_server.Service(role); }

    Ran Upload(const std::string& role, const std::string& folder) {
        return RunKiroku({"--upload", Service(role), "--from", folder});
    }

    PgServer m_server;
};

}  // namespace kotopen::test

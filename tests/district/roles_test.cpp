// SPDX-License-Identifier: GPL-3.0-or-later
// What each role may do on the server, tried as the role itself: a school's roles see and
// write only their own school, the board sees every school without a name or a login, and
// the owner reads nothing around the policies.

#include "tests/district/district_server.h"

namespace kotopen::test {
namespace {

constexpr const char* kRefused = "error 42501";  // insufficient privilege

// A lesson as a role might try to insert it by hand.
std::string InsertLesson(const std::string& schoolColumn, const std::string& schoolValue) {
    return "INSERT INTO kotopen.lessons(" + schoolColumn +
           "file_id, row_id, ended_utc, utc_offset_min, pupil_id, host, difficulty, mode, problem_set, lesson, result,"
           " unit, answered, right_count, refused) VALUES (" + schoolValue +
           "'00000000000000000000000000000001', 1, 1797000000, 540, (SELECT min(pupil_id) FROM kotopen.pupils), 'pc',"
           " 0, 0, 0, 0, 10, '点', 1, 1, 0)";
}

TEST_F(DistrictServer, EachRoleReadsAndWritesOnlyWhatItMay) {
    const std::string schoolA = MakeSchoolFolder(2, 1500, 3), schoolB = MakeSchoolFolder(2, 1000, 5);
    ASSERT_EQ(Upload("a_upload", schoolA).status, 0);
    ASSERT_EQ(Upload("b_upload", schoolB).status, 0);
    const std::string lessonsOfB = Ask(Service("b_teacher"), "SELECT count(*) FROM kotopen.lessons");
    ASSERT_EQ(lessonsOfB, "1000");
    struct Case {
        const char* role;
        std::string sql;
        std::string answer;
    };
    const Case cases[] = {
        // School a's teacher: only a's lessons, pupils and name; nothing written.
        {"a_teacher", "SELECT count(*) FROM kotopen.lessons", "1500"},
        {"a_teacher", "SELECT count(*) FROM kotopen.lessons WHERE school = 'b'", "0"},
        {"a_teacher", "SELECT count(*) FROM kotopen.pupils WHERE school = 'b'", "0"},
        {"a_teacher", "SELECT string_agg(name, ',') FROM kotopen.schools", "第一小学校"},
        {"a_teacher", InsertLesson("", ""), kRefused},
        {"a_teacher", "DELETE FROM kotopen.lessons", kRefused},
        {"a_teacher", "SELECT kotopen.forget_pupil(NULL, 0::smallint, 0::smallint, '', 0::smallint)", kRefused},
        {"a_teacher", "SELECT sum(lessons) FROM kotopen.pupil_totals WHERE year = 0", "1500"},
        {"a_teacher", "SELECT count(*) FROM kotopen.pupil_totals WHERE school = 'b'", "0"},
        {"a_teacher", "UPDATE kotopen.pupil_totals SET lessons = 0", kRefused},
        {"a_teacher", "SELECT kotopen.make_totals()", kRefused},
        {"a_teacher", "SELECT kotopen.name_lesson('00000000000000000000000000000001', 1, 'x')", kRefused},
        {"a_teacher", "SELECT kotopen.forget_gone('{}', '{}')", kRefused},
        // School a's upload role: the keys of a's lessons only; never b's rows, never a
        // school of its own choosing, nothing else read.
        {"a_upload", "SELECT count(*) FROM kotopen.lessons", "1500"},
        {"a_upload", "SELECT count(*) FROM kotopen.lessons WHERE school = 'b'", kRefused},
        {"a_upload", "SELECT count(*) FROM kotopen.lessons WHERE file_id IN (SELECT file_id FROM kotopen.lessons)", "1500"},
        {"a_upload", "SELECT max(name) FROM kotopen.lessons", kRefused},
        {"a_upload", "SELECT count(*) FROM kotopen.pupils", kRefused},
        {"a_upload", InsertLesson("school, ", "'b', "), kRefused},
        {"a_upload", "UPDATE kotopen.lessons SET result = 0", kRefused},
        {"a_upload", "DELETE FROM kotopen.lessons", kRefused},
        // The totals are the server's to keep: the upload role neither reads nor writes them.
        {"a_upload", "SELECT count(*) FROM kotopen.pupil_totals", kRefused},
        {"a_upload", "DELETE FROM kotopen.pupil_totals", kRefused},
        {"a_upload", "SELECT kotopen.add_to_totals()", kRefused},
        {"a_upload", "SELECT kotopen.make_totals()", "f"},
        {"a_upload", "SELECT count(*) FROM kotopen.unnamed_lessons('00000000000000000000000000000001')", "0"},
        // The board: every school, the pupil as a number; no name, login or machine.
        {"board", "SELECT count(*) FROM kotopen.lessons", "2500"},
        {"board", "SELECT count(DISTINCT school) FROM kotopen.lessons", "2"},
        {"board", "SELECT count(DISTINCT pupil_id) > 0 FROM kotopen.lessons", "t"},
        {"board", "SELECT max(name) FROM kotopen.lessons", kRefused},
        {"board", "SELECT max(host) FROM kotopen.lessons", kRefused},
        {"board", "SELECT max(login) FROM kotopen.pupils", kRefused},
        {"board", "SELECT max(pupil_name) FROM kotopen.pupils", kRefused},
        {"board", "SELECT count(*) FROM kotopen.lessons_default", kRefused},
        {"board", InsertLesson("", ""), kRefused},
        {"board", "SELECT sum(lessons) FROM kotopen.pupil_totals WHERE year > 0", "2500"},
        {"board", "SELECT count(DISTINCT school) FROM kotopen.pupil_totals", "2"},
        {"board", "DELETE FROM kotopen.pupil_totals", kRefused},
        {"board", "SELECT kotopen.make_totals()", kRefused},
        // The owner is bound by the policies too: no pupil's lesson or name by mistake.
        {"kotopen_owner", "SELECT count(*) FROM kotopen.lessons", "0"},
        {"kotopen_owner", "SELECT count(*) FROM kotopen.pupils", "0"},
        {"kotopen_owner", "SELECT count(*) FROM kotopen.lessons_2025", "0"},
        {"kotopen_owner", "SELECT count(*) FROM kotopen.pupil_totals", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(Service(c.role), c.sql), c.answer) << c.role << ": " << c.sql;
    // None of a's attempts changed b's lessons.
    EXPECT_EQ(Ask(Service("b_teacher"), "SELECT count(*) FROM kotopen.lessons"), lessonsOfB);
}

TEST_F(DistrictServer, TheSchoolOfARowIsTheRolesWhateverTheFolderSays) {
    const std::string folder = MakeSchoolFolder(1, 500, 9);
    // A school folder whose settings name another school changes nothing.
    std::ofstream(folder + "/kotopen.conf") << "school-name = 第二小学校\n";
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    EXPECT_EQ(Ask(Service("board"), "SELECT string_agg(DISTINCT school, ',') FROM kotopen.lessons"), "a");
    EXPECT_EQ(Ask(Service("b_teacher"), "SELECT count(*) FROM kotopen.lessons"), "0");
    // A role that is no school's sends nothing.
    std::string why;
    ASSERT_TRUE(PgServer::RunSql(Service("kotopen_owner"), "CREATE ROLE stray LOGIN IN ROLE kotopen_upload", &why)) << why;
    const Ran stray = Upload("stray", folder);
    EXPECT_EQ(stray.status, 1) << stray.errors;
    EXPECT_EQ(Ask(Service("board"), "SELECT count(*) FROM kotopen.lessons"), "500");
}

}  // namespace
}  // namespace kotopen::test

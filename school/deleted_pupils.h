// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// deleted.csv in the school folder: the pupils who left and typed on a shared login.
// Their lessons stay in the shared login's files, which the teacher's view never edits,
// so every reader (the teacher's view, the export, the district upload) leaves their rows
// out instead. A pupil with a login of their own has their files deleted and needs no row.
//
//   年度,学年,組,番号,なまえ,ログイン
//   2026,5,2,14,山田 花子,class5-2
//
// A row names the pupil the who-is-typing dialog chose (grade, class, number) in that
// school year (April to March, by the lesson's local date); its login, when given, is the
// shared login the lessons ran under, and empty matches any login. The name is for the
// teacher to read and is not compared: a name corrected in the class list later still
// leaves the same lessons out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kotopen::school {

struct DeletedPupil {
    int year = 0;  // 年度
    int grade = 0;
    std::string classText;
    int number = 0;
    std::string name;
    std::string login;

    bool operator==(const DeletedPupil&) const = default;
};

// A line of deleted.csv that was not used, and why.
struct DeletedProblem {
    int line = 0;
    std::string reason;
};

struct DeletedPupils {
    std::vector<DeletedPupil> pupils;
    std::vector<DeletedProblem> problems;
};

inline constexpr std::string_view kDeletedFileName = "deleted.csv";

// The file's text: UTF-8 with a signature, CRLF, the header above.
std::string DeletedPupilsText(const std::vector<DeletedPupil>& pupils);
// Reads that text; nullopt with the reason when it is not UTF-8 or has no header.
std::optional<DeletedPupils> ParseDeletedPupils(std::string_view bytes, std::string* whyNot);

// <school folder>/deleted.csv. A missing file is an empty list; nullopt with the reason
// for one that cannot be read (a reader should then say so: it cannot tell whose rows
// to leave out). `bytesRead`, when given, gets the text read, for AddDeletedPupil.
std::optional<DeletedPupils> ReadDeletedPupils(const std::string& schoolFolder, std::string* whyNot,
                                               std::string* bytesRead = nullptr);

// Adds the pupil to the folder's deleted.csv (a pupil already there is not added twice),
// atomically, and refuses when the file changed since it was read as `bytesRead`.
bool AddDeletedPupil(const std::string& schoolFolder, const DeletedPupil& pupil, std::string_view bytesRead,
                     std::string* whyNot);

// One lesson as the rows hold it: its login, the chosen pupil (grade 0 for none) and its
// end and the machine's offset then.
struct LessonPupil {
    std::string_view login;
    int grade = 0;
    std::string_view classText;
    int number = 0;
    std::int64_t endedUtc = 0;
    int utcOffsetMinutes = 0;
};

// Whether the lesson belongs to a pupil of the list.
bool IsDeletedLesson(const std::vector<DeletedPupil>& pupils, const LessonPupil& lesson);

// The local times (seconds since 1970 of the local date and time, as if it were UTC) of
// a school year: [first, end), 1 April of `year` to 1 April of the next.
struct YearSpan {
    std::int64_t first = 0;
    std::int64_t end = 0;
};
YearSpan SchoolYearSpan(int year);

}  // namespace kotopen::school

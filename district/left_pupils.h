// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pupils who left, as the school folder's deleted.csv names them (年度,学年,組,番号,
// なまえ,ログイン): the upload leaves their lessons out and has the server forget them.
// A row names the pupil chosen on a shared login in that school year; an empty login
// matches any. The name is for the teacher and is not compared.

#include <optional>
#include <string>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::district {

struct LeftPupil {
    int year = 0;
    int grade = 0;
    std::string classText;
    int number = 0;
    std::string login;
};

// <school folder>/deleted.csv; a missing file is an empty list, nullopt with the reason
// for one that cannot be read (nothing may then be sent: whose lessons to leave out is
// not known).
std::optional<std::vector<LeftPupil>> ReadLeftPupils(const std::string& schoolFolder, std::string* whyNot);

// The school year (from April) of a lesson's local date.
int LocalSchoolYear(std::int64_t endedUtc, int utcOffsetMinutes);

bool IsLeftOut(const std::vector<LeftPupil>& pupils, const LessonRow& row);

}  // namespace kotopen::district

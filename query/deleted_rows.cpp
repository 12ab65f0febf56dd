// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/deleted_rows.h"

namespace kotopen::query {
namespace {

// An SQL string literal: the teacher's file is still outside input.
std::string Literal(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

}  // namespace

bool IsDeletedRow(const std::vector<school::DeletedPupil>& pupils, const LessonRow& row) {
    return school::IsDeletedLesson(pupils, {row.login, row.pupilGrade, row.pupilClass, row.pupilNumber, row.endedUtc,
                                            row.utcOffsetMinutes});
}

std::string DeletedRowsSql(const std::vector<school::DeletedPupil>& pupils) {
    if (pupils.empty()) return {};
    // IS rather than =: a row without a chosen pupil holds NULLs, and NOT (NULL) would
    // leave it out too.
    std::string any;
    for (const school::DeletedPupil& p : pupils) {
        const school::YearSpan span = school::SchoolYearSpan(p.year);
        if (!any.empty()) any += " OR ";
        any += "(l.pupil_grade IS " + std::to_string(p.grade) + " AND l.pupil_class IS " + Literal(p.classText) +
               " AND l.pupil_number IS " + std::to_string(p.number) + " AND l.ended_utc + 60 * l.utc_offset_min >= " +
               std::to_string(span.first) + " AND l.ended_utc + 60 * l.utc_offset_min < " + std::to_string(span.end);
        if (!p.login.empty()) any += " AND l.login IS " + Literal(p.login);
        any += ")";
    }
    return " AND NOT (" + any + ")";
}

}  // namespace kotopen::query

// The school's settings at the start of the program: what the machine and the school
// folder say, for the pupil of this login when the class list knows it.

#include <cstdio>

#include "school/login.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::TakeSchoolSetup() {
    m_school = m_schoolLoad.Take();
    for (const std::string& line : m_school.complaints) std::fprintf(stderr, "kotopen: %s\n", line.c_str());
    if (const school::Pupil* own = m_school.PupilOfLogin(school::CurrentLogin())) m_pupil = *own;
    m_settings = m_school.SettingsFor(m_pupil ? school::ClassOf(*m_pupil) : school::PupilClass{});
}

}  // namespace kotopen

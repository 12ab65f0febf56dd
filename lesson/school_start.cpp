// SPDX-License-Identifier: GPL-3.0-or-later
// The school's settings at the start of the program, for the class of this login when the
// class list knows it, and, on a class's shared login, who is typing.

#include <cstdio>

#include "lesson/who_dlg.h"
#include "school/login.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::TakeSchoolSetup() {
    m_school = m_schoolLoad.Take();
    for (const std::string& line : m_school.complaints) std::fprintf(stderr, "kotopen: %s\n", line.c_str());
    TakeWordLists();
    const std::string login = school::CurrentLogin();
    const std::optional<school::PupilClass> loginClass = m_school.ClassOfLogin(login);
    ApplySettings(m_school.SettingsFor(loginClass.value_or(school::PupilClass{})));

    // A pupil's own login needs no question; without a class list there is none to ask.
    const bool ownLogin = m_school.PupilOfLogin(login) != nullptr;
    if (m_settings.YesNo("ask-who") && !ownLogin && m_school.names && !m_school.names->pupils.empty()) {
        CWhoDlg whoDlg(m_school.names->pupils, loginClass, this);
        whoDlg.DoModal();
        if (whoDlg.m_nChosen >= 0) {
            m_pupil = m_school.names->pupils[static_cast<size_t>(whoDlg.m_nChosen)];
            ApplySettings(m_school.SettingsFor(school::ClassOf(*m_pupil)));
        }
    }
    // Once it is known who is typing.
    StartWeakKeyRead();
}

void CLessonDlg::ApplySettings(const school::Settings& settings) {
    m_settings = settings;
    std::vector<std::string> unknown;
    m_lessonsOffered = LessonsOffered(settings.List("lessons"), &unknown);
    for (const std::string& name : unknown) {
        std::fprintf(stderr, "kotopen: lessons = %s: そういう名前のレッスンはありません\n", name.c_str());
    }
    std::string why;
    m_ladder = goals::LadderOf(settings, &why);
    if (!why.empty()) std::fprintf(stderr, "kotopen: %s\n", why.c_str());
    const std::string& levelTest = settings.Text("level-test");
    if (settings.YesNo("show-level") && LessonNamed(levelTest) == nullptr)
        std::fprintf(stderr, "kotopen: level-test = %s: そういう名前のレッスンはありません\n", levelTest.c_str());
    OfferWordLists();
}

}  // namespace kotopen

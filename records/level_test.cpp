// SPDX-License-Identifier: GPL-3.0-or-later
// The level test's line on the score dialog: the speed, the level reached and what the
// next level needs, with praise the first time a pupil reaches a new highest level. Only
// with a school folder whose settings turn it on.
//
// The highest level so far is worked out from this login's own history file, once a run
// (the lessons of that pupil when one was chosen on a shared login), then kept in memory:
// a row of this run may still be waiting in the writer.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "goals/level_line.h"
#include "goals/speed.h"
#include "history/history_location.h"
#include "history/history_reader.h"
#include "platform/core/encoding.h"
#include "records/score_dlg.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

bool SamePupil(const LessonRow& row, const std::optional<school::Pupil>& pupil) {
    if (!pupil) return row.pupilGrade == 0 && row.pupilName.empty();
    return row.pupilGrade == pupil->grade && row.pupilClass == pupil->classText &&
           row.pupilNumber == pupil->number && row.pupilName == pupil->name;
}

}  // namespace

bool CLessonDlg::ShowsLevel() const {
    return !m_school.schoolFolder.empty() && m_settings.YesNo("show-level") &&
           ChosenLesson().name == m_settings.Text("level-test");
}

std::optional<int> CLessonDlg::HighestLevelSoFar(const std::string& login) {
    if (m_bHistoryUnreadable) return std::nullopt;
    if (m_bHighestLevelRead) return m_nHighestLevel;
    m_bHighestLevelRead = true;
    m_nHighestLevel = -1;
    const std::string path = m_history.Path().empty() ? HistoryPath(m_school.schoolFolder) : m_history.Path();
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return m_nHighestLevel;  // none yet
    HistoryReader reader;
    std::string whyNot;
    if (!reader.Load({path}, &whyNot)) {
        // Not known: the level is shown but not praised, rather than praised again.
        std::fprintf(stderr, "kotopen: %s: %s\n", path.c_str(), whyNot.c_str());
        m_bHistoryUnreadable = true;
        return std::nullopt;
    }
    for (const LessonRow& row : reader.Lessons()) {
        const Lesson* lesson = LessonNumbered(row.lesson);
        if (lesson == nullptr || lesson->name != ChosenLesson().name || row.login != login || !SamePupil(row, m_pupil))
            continue;
        if (const std::optional<int> tenths = goals::SpeedTenths(lesson->kind, row.result, row.rightChars))
            m_nHighestLevel = std::max(m_nHighestLevel, m_ladder.Reached(*tenths));
    }
    return m_nHighestLevel;
}

void CLessonDlg::TakeLevel(CScoreDlg& scoreDlg) {
    const std::optional<int> tenths = goals::SpeedTenths(Kind(), m_nPoints, m_tally.RightChars());
    if (!tenths) return;
    scoreDlg.m_strLevel = Sjis(goals::LevelLine(m_ladder, *tenths));
    // Without a login there is no one to keep the level for.
    const std::string login = LoginName();
    if (login.empty()) return;
    const int reached = m_ladder.Reached(*tenths);
    const std::optional<int> highest = HighestLevelSoFar(login);
    if (!highest) return;
    if (reached > *highest) scoreDlg.m_strLevelPraise = Sjis(goals::NewLevelPraise(m_ladder, reached));
    m_nHighestLevel = std::max(*highest, reached);
}

}  // namespace kotopen

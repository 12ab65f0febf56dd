// SPDX-License-Identifier: GPL-3.0-or-later
// The finished lesson handed to the history as plain values.

#include <ctime>

#include "history/history_location.h"
#include "platform/core/encoding.h"
#include "records/tables/result_kinds.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::WriteHistory(int place) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LessonRow row;
    row.endedUtc = now;
    // tm_gmtoff is in seconds east of UTC: 32400 becomes 540 minutes.
    row.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    row.host = HostName();
    row.difficulty = m_nDifficulty;
    row.mode = m_nMode;
    row.problemSet = m_nProblemSet;
    row.lesson = LessonNumber();
    row.result = m_nPoints;
    row.unit = ResultKindOf(Kind()).unit;
    row.answered = m_tally.Answered();
    row.right = m_tally.RightCount();
    row.refused = m_tally.RefusedCount();
    row.rightChars = m_tally.RightChars();
    row.login = LoginName();
    row.fullName = FullNameOf(row.login);
    if (m_pupil) {
        row.pupilGrade = m_pupil->grade;
        row.pupilClass = m_pupil->classText;
        row.pupilNumber = m_pupil->number;
        row.pupilName = m_pupil->name;
    }
    if (WordLesson()) {
        row.wordList = ChosenWordList().id;
        row.wordListTitle = ChosenWordList().title;
    }
    // Places count from 0 in the tables and from 1 in the history, where 0 means no place: 0 is
    // kept as 1, and -1 as 0.
    row.place = place >= 0 ? place + 1 : 0;
    if (m_history.Path().empty()) m_history.UseSchoolFolder(m_school.schoolFolder);
    // The row number is held for NameHistory, which adds the name typed after the row is written.
    m_nHistoryRow = m_history.Write(row, m_tally);
    AddToWeakKeyHistory(row.endedUtc);
    // Begun anew only after Write has been handed the finished lesson's tally.
    m_tally.Begin();
}

void CLessonDlg::NameHistory(const CString& name) {
    // Row 0 means there is no row to name; an empty name leaves the row as written.
    if (m_nHistoryRow != 0 && !name.IsEmpty()) m_history.SetName(m_nHistoryRow, ToUtf8(name));
    // Cleared either way, so a second call cannot rename a lesson already dealt with.
    m_nHistoryRow = 0;
}

}  // namespace kotopen

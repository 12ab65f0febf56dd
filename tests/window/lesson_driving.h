// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving a running lesson from check steps: an answer is put into the answer box and
// judged with the box's text, as the box's change handling does.

#include "tests/support/headless_program.h"

namespace kotopen::test {

inline BOOL Answer(CLessonDlg& d, const CString& text) {
    d.m_editAnswer.SetWindowText(text);
    return d.JudgeAnswer(d.m_editAnswer.GetWindowText());
}

inline bool TimerRunning(HeadlessProgram& p, UINT id) {
    return p.backend.TimerRunning(p.Lesson().GetSafeHwnd(), id);
}

// The current question's bank text, whatever the block and index.
inline const CString& BankQuestion(const CLessonDlg& d) { return d.m_strQuestions[d.m_nQuestion + 10 * d.m_nBlock]; }

}  // namespace kotopen::test

#include "window/lesson_dlg.h"

namespace kotopen {

// The question cycle arrives with its own change; until then Start and Next do nothing.
void CLessonDlg::OnStart() {}
void CLessonDlg::OnNext() {}
void CLessonDlg::NextQuestion() {}
BOOL CLessonDlg::JudgeAnswer(CString) { return FALSE; }
void CLessonDlg::OnTimer(UINT nIDEvent) { CDialog::OnTimer(nIDEvent); }

}  // namespace kotopen

#include "window/lesson_dlg.h"

namespace kotopen {

BOOL CLessonDlg::PreTranslateMessage(MSG* pMsg) { return CDialog::PreTranslateMessage(pMsg); }

LRESULT CLessonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::WindowProc(message, wParam, lParam);
}

void CLessonDlg::OnChangeAnswer() {}
void CLessonDlg::SetInputMethod(BOOL) {}
void CLessonDlg::ApplyModeInputMethod() { SetInputMethod(m_nMode != kPractice1 ? TRUE : FALSE); }

LRESULT CAnswerEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CEdit::WindowProc(message, wParam, lParam);
}

}  // namespace kotopen

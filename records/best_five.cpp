#include "window/lesson_dlg.h"

namespace kotopen {

// The records arrive with their own change.
void CLessonDlg::FinishTest() {}
void CLessonDlg::LoadBestFive() {}
void CLessonDlg::SaveBestFive() {}
int CLessonDlg::InsertRecord(int, LessonKind, int) { return -1; }

void CLessonDlg::OnCancel() {
    SaveBestFive();
    CDialog::OnCancel();
}

}  // namespace kotopen

#include "window/lesson_dlg.h"

namespace kotopen {

// The three choice dialogs arrive with their own change; until then the window opens idle.
void CLessonDlg::SelectLesson() {}
void CLessonDlg::OnChooseProblems() { SelectLesson(); }
void CLessonDlg::ResetLessonDisplay() {}

}  // namespace kotopen

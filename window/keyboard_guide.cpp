#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::OnPaint() { CPaintDC dc(this); }

}  // namespace kotopen

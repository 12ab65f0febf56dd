// The lesson window's window menu: the about box, the icon while dragged, and the end
// command.

#include "app/about_dlg.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

HICON CLessonDlg::OnQueryDragIcon() { return m_hIcon; }

void CLessonDlg::OnEndCommand() { OnCancel(); }

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lesson_app.h"

#include "platform/core/backend.h"
#include "window/lesson_dlg.h"

namespace kotopen {

BOOL CLessonApp::InitInstance() {
    // A second copy brings the running one to the front where it can, and ends at once,
    // silently; without a lock file the program runs unguarded rather than not at all.
    if (m_hMutex.Acquire() == InstanceLock::Result::AlreadyRunning) {
        TheBackend().ActivateRunningCopy();
        return FALSE;
    }

    CLessonDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

int CLessonApp::ExitInstance() {
    m_hMutex.Release();
    return CWinApp::ExitInstance();
}

}  // namespace kotopen

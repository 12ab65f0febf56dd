// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/session_save.h"

#include "platform/core/app.h"
#include "records/ranking_dlg.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void SaveRecordsAtSessionEnd() {
    CWinApp* app = AfxGetApp();
    auto* lesson = app != nullptr ? dynamic_cast<CLessonDlg*>(app->m_pMainWnd) : nullptr;
    // No lesson window: it has not loaded the records yet, or has saved them at its end.
    if (lesson == nullptr || lesson->GetSafeHwnd() == nullptr) return;

    // The ranking dialog is up, with a name half typed: that name goes with the record.
    auto* ranking = dynamic_cast<CRankingDlg*>(ActiveDialog());
    if (ranking != nullptr && ranking->HasNewRecord()) {
        ImmNotifyIME(lesson->m_hIMC, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);  // what is composed, too
        ranking->UpdateData(TRUE);
        const CString& name = ranking->m_strName[ranking->m_nNewRank];
        lesson->NameHistory(name);
        lesson->NameLastRecord(name);
    }
    lesson->SaveBestFive();
}

}  // namespace kotopen

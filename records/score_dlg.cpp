// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/score_dlg.h"

#include "platform/core/app.h"
#include "res/resource_ids.h"

namespace kotopen {
namespace {

constexpr UINT kOkTimer = 1;
constexpr UINT kOkDelayMs = 2000;

}  // namespace

CScoreDlg::CScoreDlg(bool withLevel)
    : CDialog(withLevel ? IDD_SCORE_LEVEL : IDD_SCORE, nullptr), m_bWithLevel(withLevel) {}

CScoreDlg::CScoreDlg(std::vector<CString> weakKeyLines)
    : CDialog(IDD_SCORE_WEAK_KEYS, nullptr),
      m_strWeakKeyLines(std::move(weakKeyLines)),
      m_bWithLevel(false),
      m_bWithWeakKeys(true) {
    // DoDataExchange indexes kWeakKeyLines entries, so a shorter list is filled up with empty
    // lines and a longer one loses its end.
    m_strWeakKeyLines.resize(kWeakKeyLines);
}

const MessageMap* CScoreDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(), {OnTimerEntry(&CScoreDlg::OnTimer)}};
    return &map;
}

void CScoreDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PRAISE, m_strPraise);
    DDX_Text(pDX, IDC_RESULT, m_strResult);
    // The level and weak-key controls are in their own templates alone, so each set is exchanged
    // just when the constructor chose its template.
    if (m_bWithLevel) {
        DDX_Text(pDX, IDC_LEVEL, m_strLevel);
        DDX_Text(pDX, IDC_LEVEL_PRAISE, m_strLevelPraise);
    }
    if (m_bWithWeakKeys)
        for (int i = 0; i < kWeakKeyLines; ++i) DDX_Text(pDX, IDC_WEAK_KEY_LINE0 + i, m_strWeakKeyLines[static_cast<size_t>(i)]);
}

BOOL CScoreDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bOkAllowed = 0;
    SetTimer(kOkTimer, kOkDelayMs);
    return TRUE;
}

void CScoreDlg::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kOkTimer) {
        m_bOkAllowed = 1;
        // A window timer repeats until it is killed, and one tick is enough to let OnOK through.
        KillTimer(kOkTimer);
    }
    CDialog::OnTimer(nIDEvent);
}

void CScoreDlg::OnOK() {
    if (m_bOkAllowed) {
        CDialog::OnOK();
    } else {
        // Too early: a beep, and the dialog stays open for a later OK.
        MessageBeep(MB_OK);
    }
}

void CScoreDlg::OnCancel() { CDialog::OnCancel(); }

}  // namespace kotopen

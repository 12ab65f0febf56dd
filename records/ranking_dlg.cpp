// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ranking_dlg.h"

#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "platform/core/input_method.h"
#include "res/resource_ids.h"

namespace kotopen {

CRankingDlg::CRankingDlg() : CDialog(IDD_RANKING, nullptr) {}

const MessageMap* CRankingDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {OnCommandEntry(IDC_CHOOSE_PROBLEMS, &CRankingDlg::OnChooseProblems)}};
    return &map;
}

// Names and values are reached as first id plus place, so the five ids of each kind must stay
// consecutive. m_nNewRank goes through a box as well, so UpdateData(TRUE) reads it back along with
// the names.
void CRankingDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEW_RANK, m_nNewRank);
    DDX_Text(pDX, IDC_RANK_DIFFICULTY, m_strDifficultyLabel);
    DDX_Text(pDX, IDC_RANK_SET, m_strProblemSetLabel);
    DDX_Text(pDX, IDC_RANK_MODE, m_strModeLabel);
    for (int i = 0; i < 5; ++i) {
        DDX_Text(pDX, IDC_NAME1 + i, m_strName[i]);
        DDX_Text(pDX, IDC_VALUE1 + i, m_strValue[i]);
    }
}

BOOL CRankingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!HasNewRecord()) return TRUE;
    CWnd* nameBox = GetDlgItem(IDC_NAME1 + m_nNewRank);
    nameBox->SendMessage(EM_SETREADONLY, FALSE);
    SetInputScope(nameBox->GetSafeHwnd(), IS_PERSONALNAME_FULLNAME);
    nameBox->SetFocus();
    // FALSE says that the focus is already set; TRUE would let the dialog give it to its default
    // control.
    return FALSE;
}

BOOL CRankingDlg::CheckNameEntered() {
    if (HasNewRecord()) {
        UpdateData(TRUE);
        if (m_strName[m_nNewRank].IsEmpty()) {
            AfxMessageBox(Sjis("なまえを いれてください"), MB_OK);
            GetDlgItem(IDC_NAME1 + m_nNewRank)->SetFocus();
            return FALSE;
        }
    }
    // Cleared on each pass, so the flag has to be set after this check, as OnChooseProblems does.
    m_bChooseProblems = 0;
    return TRUE;
}

void CRankingDlg::OnOK() {
    if (CheckNameEntered()) CDialog::OnOK();
}

void CRankingDlg::OnChooseProblems() {
    if (!CheckNameEntered()) return;
    m_bChooseProblems = 1;
    // The base class's OnOK, because this class's own would run the check again and clear the flag
    // just set.
    CDialog::OnOK();
}

void CRankingDlg::OnCancel() {
    if (CheckNameEntered()) CDialog::OnCancel();
}

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/word_list_dlg.h"

#include <algorithm>
#include <string>

#include "platform/core/encoding.h"
#include "res/resource_ids.h"

namespace kotopen {

CWordListDlg::CWordListDlg(std::vector<CString> titles, CWnd* pParent)
    : CDialog(IDD_WORD_LIST, pParent), m_titles(std::move(titles)) {}

const MessageMap* CWordListDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommandEntry(IDC_LIST_ROW0, &CWordListDlg::OnRowClicked),
                                    OnCommandEntry(IDC_LIST_ROW0 + 1, &CWordListDlg::OnRowClicked),
                                    OnCommandEntry(IDC_LIST_ROW0 + 2, &CWordListDlg::OnRowClicked),
                                    OnCommandEntry(IDC_LIST_ROW0 + 3, &CWordListDlg::OnRowClicked),
                                    OnCommandEntry(IDC_LIST_ROW0 + 4, &CWordListDlg::OnRowClicked),
                                }};
    return &map;
}

void CWordListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_LIST_ROW0, m_nRadio);
    DDX_Text(pDX, IDC_LIST_LABEL, m_strLabel);
}

BOOL CWordListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nSelected = std::clamp(m_nChosen, 0, std::max(0, static_cast<int>(m_titles.size()) - 1));
    ShowPage();
    return FALSE;  // the focus is on the selected row
}

void CWordListDlg::ShowPage() {
    const int first = m_nSelected / kListRows * kListRows;
    const int pages = std::max(1, (static_cast<int>(m_titles.size()) + kListRows - 1) / kListRows);
    m_strLabel.Empty();
    if (pages > 1) m_strLabel.Format("%d/%d", first / kListRows + 1, pages);
    for (int r = 0; r < kListRows; ++r) {
        CWnd* button = GetDlgItem(IDC_LIST_ROW0 + r);
        const int row = first + r;
        if (row < static_cast<int>(m_titles.size())) {
            button->SetWindowText(m_titles[static_cast<size_t>(row)] + Sjis("(") + CString(std::to_string(r + 1).c_str()) +
                                  Sjis(")"));
            button->ShowWindow(SW_SHOW);
        } else {
            button->ShowWindow(SW_HIDE);
        }
    }
    m_nRadio = m_titles.empty() ? -1 : m_nSelected - first;
    UpdateData(FALSE);
    if (!m_titles.empty()) GetDlgItem(IDC_LIST_ROW0 + m_nRadio)->SetFocus();
}

void CWordListDlg::Select(int row) {
    if (m_titles.empty()) return;
    m_nSelected = std::clamp(row, 0, static_cast<int>(m_titles.size()) - 1);
    ShowPage();
}

void CWordListDlg::Take(int row) {
    if (row < 0 || row >= static_cast<int>(m_titles.size())) return;
    m_nChosen = row;
    EndDialog(IDOK);
}

void CWordListDlg::OnRowClicked() {
    UpdateData(TRUE);
    if (m_nRadio >= 0) Take(m_nSelected / kListRows * kListRows + m_nRadio);
}

void CWordListDlg::OnOK() {
    // Enter on the back button goes back; anywhere else it takes the selected row.
    if (GetFocus() == GetDlgItem(IDCANCEL)) {
        OnCancel();
        return;
    }
    Take(m_nSelected);
}

BOOL CWordListDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(pMsg);
    const UINT key = static_cast<UINT>(pMsg->wParam);
    const bool onBack = GetFocus() == GetDlgItem(IDCANCEL);
    switch (key) {
        case VK_UP:
            Select(m_nSelected - 1);
            return TRUE;
        case VK_DOWN:
            Select(m_nSelected + 1);
            return TRUE;
        case VK_LEFT:
            Select(m_nSelected - kListRows);
            return TRUE;
        case VK_RIGHT:
            Select(m_nSelected + kListRows);
            return TRUE;
        case VK_RETURN:
            OnOK();
            return TRUE;
        case VK_SPACE:
            if (onBack) return CDialog::PreTranslateMessage(pMsg);
            Take(m_nSelected);
            return TRUE;
        case VK_ESCAPE:
            OnCancel();
            return TRUE;
        default:
            break;
    }
    if (key >= '1' && key < '1' + kListRows) {
        const int row = m_nSelected / kListRows * kListRows + static_cast<int>(key - '1');
        Take(row);  // as a choice dialog's letter takes its choice
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

}  // namespace kotopen

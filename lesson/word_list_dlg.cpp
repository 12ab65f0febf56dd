// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/word_list_dlg.h"

#include <algorithm>
#include <string>

#include "platform/core/encoding.h"
#include "res/resource_ids.h"

namespace kotopen {

// A row number is the title's index in the order given, so m_nChosen can be used directly on the
// caller's own lists.
CWordListDlg::CWordListDlg(std::vector<CString> titles, CWnd* pParent)
    : CPagedChoiceDlg(IDD_WORD_LIST, {IDC_LIST_ROW0, kListRows, IDC_LIST_LABEL}, pParent), m_titles(std::move(titles)) {}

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

BOOL CWordListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The -1 of no earlier choice becomes row 0, and an index past the end becomes the last row.
    // The inner max keeps the upper bound from falling below 0 when there are no titles, which
    // std::clamp does not allow.
    m_nSelected = std::clamp(m_nChosen, 0, std::max(0, RowCount() - 1));
    ShowPage();
    return FALSE;  // the focus is on the selected row
}

CString CWordListDlg::RowText(int row, int place) const {
    return m_titles[static_cast<size_t>(row)] + Sjis("(") + CString(std::to_string(place + 1).c_str()) + Sjis(")");
}

void CWordListDlg::Take(int row) {
    // A digit beyond the last row of a part-filled page ends here, leaving the dialog open and
    // m_nChosen untouched.
    if (row < 0 || row >= RowCount()) return;
    m_nChosen = row;
    EndDialog(IDOK);
}

void CWordListDlg::OnOK() {
    // Enter on the back button goes back; anywhere else it takes the selected row.
    if (GetFocus() == GetDlgItem(IDCANCEL)) {
        OnCancel();
        return;
    }
    Take(m_nSelected);
}

bool CWordListDlg::TakeKey(UINT key) {
    // With five rows to a page, the keys '1' to '5' are accepted.
    if (key < '1' || key >= '1' + static_cast<UINT>(RowsPerPage())) return false;
    // With FirstOfPage() at 5, '2' takes row 6 and closes the dialog at once, without Enter. The
    // key counts as handled even if that row does not exist.
    Take(FirstOfPage() + static_cast<int>(key - '1'));  // as a choice dialog's letter takes its choice
    return true;
}

}  // namespace kotopen

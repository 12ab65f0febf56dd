// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/paged_choice_dlg.h"

#include <algorithm>

namespace kotopen {

CPagedChoiceDlg::CPagedChoiceDlg(UINT templateId, Page page, CWnd* pParent)
    : CDialog(templateId, pParent), m_page(page) {}

void CPagedChoiceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // m_nRadio counts from the top of the page, while m_nSelected counts through all the rows.
    DDX_Radio(pDX, m_page.firstRow, m_nRadio);
    DDX_Text(pDX, m_page.label, m_strLabel);
}

CString CPagedChoiceDlg::PageLabel(int page, int pages) const {
    CString label;
    if (pages > 1) label.Format("%d/%d", page, pages);
    return label;
}

// With 25 rows, 10 to a page and row 23 selected, first is 20, the label reads "3/3", five buttons
// show and m_nRadio is 3. The selected row must already lie within the rows, since only Select
// clamps it.
void CPagedChoiceDlg::ShowPage() {
    const int count = RowCount();
    const int first = FirstOfPage();
    // Rounds up, and counts an empty list as one page.
    const int pages = std::max(1, (count + m_page.rows - 1) / m_page.rows);
    m_strLabel = PageLabel(first / m_page.rows + 1, pages);
    for (int r = 0; r < m_page.rows; ++r) {
        CWnd* button = GetDlgItem(m_page.firstRow + r);
        if (first + r < count) {
            button->SetWindowText(RowText(first + r, r));
            button->ShowWindow(SW_SHOW);
        } else {
            button->ShowWindow(SW_HIDE);
        }
    }
    // Set before UpdateData, which carries it and the label to the controls; -1 leaves no button
    // pressed.
    m_nRadio = count == 0 ? -1 : m_nSelected - first;
    UpdateData(FALSE);
    if (count > 0) GetDlgItem(m_page.firstRow + m_nRadio)->SetFocus();
}

void CPagedChoiceDlg::Select(int row) {
    // Without rows the upper bound below would be -1, which std::clamp does not allow.
    if (RowCount() == 0) return;
    // Page steps stop at the ends: of 25 rows, Right from row 18 asks for 28 and gets 24.
    m_nSelected = std::clamp(row, 0, RowCount() - 1);
    ShowPage();
}

bool CPagedChoiceDlg::FocusOnRow() const {
    const CWnd* focus = GetFocus();
    for (int r = 0; r < m_page.rows; ++r)
        if (focus == GetDlgItem(m_page.firstRow + r)) return true;
    return false;
}

void CPagedChoiceDlg::OnRowClicked() {
    // Fetches the clicked button into m_nRadio; m_nSelected still names the page on show, so
    // FirstOfPage gives the right offset.
    UpdateData(TRUE);
    if (m_nRadio >= 0) Take(FirstOfPage() + m_nRadio);
}

BOOL CPagedChoiceDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(pMsg);
    const UINT key = static_cast<UINT>(pMsg->wParam);
    switch (key) {
        case VK_UP:
            Select(m_nSelected - 1);
            return TRUE;
        case VK_DOWN:
            Select(m_nSelected + 1);
            return TRUE;
        case VK_LEFT:
            Select(m_nSelected - m_page.rows);
            return TRUE;
        case VK_RIGHT:
            Select(m_nSelected + m_page.rows);
            return TRUE;
        case VK_RETURN:
            // Enter is handled wherever the focus is, unlike Space.
            OnOK();
            return TRUE;
        case VK_SPACE:
            // On a button below the rows, Space presses that button.
            if (!FocusOnRow()) return CDialog::PreTranslateMessage(pMsg);
            Take(m_nSelected);
            return TRUE;
        case VK_ESCAPE:
            OnCancel();
            return TRUE;
        default:
            break;
    }
    // Reached only by keys without a case above, so a dialog cannot give the arrows, Enter, Space
    // or Esc another meaning through TakeKey.
    if (TakeKey(key)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

}  // namespace kotopen

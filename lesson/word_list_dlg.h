// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the teacher's word lists, in the choice dialogs' look, keyboard first: the
// arrows move through the rows and pages, a digit takes that row of the page, Enter or
// Space takes the selected one, a click takes a row, Esc goes back to the problem sets.

#include <vector>

#include "platform/core/dialog.h"

namespace kotopen {

class CWordListDlg : public CDialog {
public:
    // The lists' titles as the rows show them (code page 932), in the order offered.
    explicit CWordListDlg(std::vector<CString> titles, CWnd* pParent = nullptr);

    int m_nChosen = -1;  // input: the list to show selected; output: the list taken

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

private:
    void ShowPage();
    void Select(int row);  // a row of all the lists, shown and focused
    void Take(int row);
    void OnRowClicked();

    std::vector<CString> m_titles;
    int m_nSelected = 0;
    int m_nRadio = 0;  // the pressed row of the page, for data exchange
    CString m_strLabel;
};

}  // namespace kotopen

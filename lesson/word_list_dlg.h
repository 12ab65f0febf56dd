// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the teacher's word lists, in the choice dialogs' look, keyboard first: the
// arrows move through the rows and pages, a digit takes that row of the page, Enter or
// Space takes the selected one, a click takes a row, Esc goes back to the problem sets.

#include <vector>

#include "lesson/paged_choice_dlg.h"

namespace kotopen {

class CWordListDlg : public CPagedChoiceDlg {
public:
    // The lists' titles as the rows show them (code page 932), in the order offered.
    explicit CWordListDlg(std::vector<CString> titles, CWnd* pParent = nullptr);

    int m_nChosen = -1;  // input: the list to show selected; output: the list taken

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    int RowCount() const override { return static_cast<int>(m_titles.size()); }
    CString RowText(int row, int place) const override;
    void Take(int row) override;
    bool TakeKey(UINT key) override;

private:
    std::vector<CString> m_titles;
};

}  // namespace kotopen

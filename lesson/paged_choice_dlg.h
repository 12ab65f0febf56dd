// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A choice among more rows than a page shows, in the choice dialogs' look, keyboard
// first: a page of push-like radio buttons under a label, the arrows move through the
// rows (Left and Right a page at a time), Enter (OnOK) and Space on a row take the
// selected one, a click takes its row (each dialog's message map sends its rows' clicks
// to OnRowClicked), Esc is OnCancel. What the rows are, what taking one does and what
// other keys mean is the dialog's own.

#include "platform/core/dialog.h"

namespace kotopen {

class CPagedChoiceDlg : public CDialog {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // The controls of the template: the first of `rows` row buttons, numbered on, and the
    // label over them.
    struct Page {
        int firstRow;
        int rows;
        int label;
    };
    CPagedChoiceDlg(UINT templateId, Page page, CWnd* pParent);

    virtual int RowCount() const = 0;
    // The text of a row, `place` being its place on its page, from 0.
    virtual CString RowText(int row, int place) const = 0;
    // The label over page `page` of `pages` (from 1): "2/3" when there is more than one.
    virtual CString PageLabel(int page, int pages) const;
    virtual void Take(int row) = 0;
    // A key the paging leaves alone (a digit, a letter): TRUE when the dialog took it.
    virtual bool TakeKey(UINT key) = 0;

    // Shows the page of the selected row, that row pressed and focused.
    void ShowPage();
    // A row of all the rows, clamped to them, shown and focused.
    void Select(int row);
    int FirstOfPage() const { return m_nSelected / m_page.rows * m_page.rows; }
    int RowsPerPage() const { return m_page.rows; }
    bool FocusOnRow() const;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnRowClicked();

    int m_nSelected = 0;

private:
    Page m_page;
    int m_nRadio = 0;  // the pressed row of the page, for data exchange
    CString m_strLabel;
};

}  // namespace kotopen

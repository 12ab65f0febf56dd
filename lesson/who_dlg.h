// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The who-is-typing dialog of a shared login: first the grade and class (unless the
// login's class is known), then the pupil, from the class list, in the choice dialogs'
// look. Keyboard first: the arrows move through the rows and pages, digits pick a row
// (on the pupils' page: the attendance number), Enter takes it; N, or Esc on the first
// page, goes on without a name.

#include <optional>
#include <vector>

#include "lesson/paged_choice_dlg.h"
#include "school/class_list.h"
#include "school/settings.h"

namespace kotopen {

class CWhoDlg : public CPagedChoiceDlg {
public:
    // The pupils of the class list; `loginClass` skips the class page.
    CWhoDlg(const std::vector<school::Pupil>& pupils, std::optional<school::PupilClass> loginClass,
            CWnd* pParent = nullptr);

    // The chosen pupil's index in the list, or -1 for "なまえを えらばない".
    int m_nChosen = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    CString RowText(int row, int place) const override;
    CString PageLabel(int page, int pages) const override;
    void Take(int row) override;
    bool TakeKey(UINT key) override;

private:
    struct ClassRows {
        school::PupilClass pupilClass;
        CString label;              // "5年 2組"
        std::vector<int> pupils;    // indexes into the list, by attendance number
    };
    struct Row {
        CString text;
        int number;  // the attendance number on the pupils' page, else the row's position + 1
        int index;   // the class (class page) or the pupil (pupils' page)
    };

    void ShowClasses();
    void ShowPupils(int classIndex);
    void OnNone();
    void TypeDigit(int digit);

    const std::vector<school::Pupil>& m_pupils;
    std::vector<ClassRows> m_classes;
    bool m_bClassPage = true;
    bool m_bClassPageShown = false;  // the pupils' page then goes back to it
    int m_nClass = -1;
    std::vector<Row> m_rows;
    int m_nTyped = 0;        // the digits typed so far, as a number
    CString m_strGroup;
};

}  // namespace kotopen

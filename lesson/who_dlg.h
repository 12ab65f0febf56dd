// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The who-is-typing dialog of a shared login: first the grade and class (unless the
// login's class is known), then the pupil, from the class list, in the choice dialogs'
// look. Keyboard first: the arrows move through the rows and pages, digits pick a row
// (on the pupils' page: the attendance number), Enter takes it; N, or Esc on the first
// page, goes on without a name.

#include <optional>
#include <vector>

#include "platform/core/dialog.h"
#include "school/class_list.h"
#include "school/settings.h"

namespace kotopen {

class CWhoDlg : public CDialog {
public:
    // The pupils of the class list; `loginClass` skips the class page.
    CWhoDlg(const std::vector<school::Pupil>& pupils, std::optional<school::PupilClass> loginClass,
            CWnd* pParent = nullptr);

    // The chosen pupil's index in the list, or -1 for "なまえを えらばない".
    int m_nChosen = -1;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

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
    void ShowPage();
    void Select(int row);  // a row of all the page's rows, shown and focused
    void Take(int row);
    void OnRowClicked();
    void OnNone();
    void TypeDigit(int digit);

    const std::vector<school::Pupil>& m_pupils;
    std::vector<ClassRows> m_classes;
    bool m_bClassPage = true;
    bool m_bClassPageShown = false;  // the pupils' page then goes back to it
    int m_nClass = -1;
    std::vector<Row> m_rows;
    int m_nSelected = 0;
    int m_nTyped = 0;        // the digits typed so far, as a number
    int m_nRadio = 0;        // the pressed row of the page, for data exchange
    CString m_strLabel;
    CString m_strGroup;
};

}  // namespace kotopen

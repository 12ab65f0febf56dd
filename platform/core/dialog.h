// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CDialog: a window built from a dialog template, run modally, with data exchange
// between its members and its controls.

#include "platform/core/controls.h"
#include "platform/core/wnd.h"

namespace kotopen {

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
// The index of the pressed button of the radio group that starts at id (hidden buttons
// count), or -1 when none is pressed.
void DDX_Radio(CDataExchange* dx, int id, int& value);

class CDialog : public CWnd {
public:
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const MessageMap* GetMessageMap() const override;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void OnOK();
    virtual void OnCancel();

    int m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    void CreateFromTemplate();
    void DestroyWindowState();
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    std::unique_ptr<WindowState> m_state;
};

// The active modal dialog (the innermost one running), or null.
CDialog* ActiveDialog();

}  // namespace kotopen

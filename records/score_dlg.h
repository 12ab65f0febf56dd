// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CScoreDlg: the result of a lesson and a line of praise. OK is refused for the first
// two seconds, so a key still held from the last answer cannot close it unread; Esc
// closes it at any time.

#include "platform/core/dialog.h"

namespace kotopen {

class CScoreDlg : public CDialog {
public:
    CScoreDlg();

    CString m_strPraise;   // IDC_PRAISE
    CString m_strResult;   // IDC_RESULT, e.g. "12点でした"
    int m_bOkAllowed = 0;  // set when the two seconds are over

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

    void OnTimer(UINT nIDEvent);
};

}  // namespace kotopen

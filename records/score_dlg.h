// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CScoreDlg: the result of a lesson and a line of praise. OK is refused for the first
// two seconds, so a key still held from the last answer cannot close it unread; Esc
// closes it at any time.

#include <vector>

#include "platform/core/dialog.h"

namespace kotopen {

class CScoreDlg : public CDialog {
public:
    // withLevel: the wider dialog with the level test's two lines under the praise.
    explicit CScoreDlg(bool withLevel = false);
    // The taller dialog of a weak-key lesson, a line for each key under the praise.
    explicit CScoreDlg(std::vector<CString> weakKeyLines);

    CString m_strPraise;   // IDC_PRAISE
    CString m_strResult;   // IDC_RESULT, e.g. "12点でした"
    CString m_strLevel;        // IDC_LEVEL, the speed and the level (withLevel only)
    CString m_strLevelPraise;  // IDC_LEVEL_PRAISE, a new highest level, or empty
    std::vector<CString> m_strWeakKeyLines;  // IDC_WEAK_KEY_LINE0 on, e.g. "R 30% → 10%"
    int m_bOkAllowed = 0;  // set when the two seconds are over

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

    void OnTimer(UINT nIDEvent);

private:
    bool m_bWithLevel;
    bool m_bWithWeakKeys = false;
};

}  // namespace kotopen

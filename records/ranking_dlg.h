#pragma once
// CRankingDlg: the best five of the lesson just finished. When the new result has
// entered them, its name box is the only writable one, and no way of closing the
// dialog works until a name is typed there.

#include "platform/core/dialog.h"

namespace kotopen {

class CRankingDlg : public CDialog {
public:
    CRankingDlg();

    static constexpr int kNoNewRank = 6;  // any value outside 0..4 means no new record

    int m_nNewRank = 0;  // place 0..4 of the new record (the hidden IDC_NEW_RANK)
    CString m_strDifficultyLabel;  // IDC_RANK_DIFFICULTY
    CString m_strProblemSetLabel;  // IDC_RANK_SET
    CString m_strModeLabel;        // IDC_RANK_MODE
    int m_bChooseProblems = 0;     // closed with "問題を選ぶ(&M)"
    CString m_strName[5];          // IDC_NAME1 + place
    CString m_strValue[5];         // IDC_VALUE1 + place: the value and its unit

    bool HasNewRecord() const { return m_nNewRank >= 0 && m_nNewRank < 5; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

    void OnChooseProblems();
    // Refuses (with a message box, the focus back on the box) while the new record's
    // name is empty; reads the typed name back into m_strName.
    BOOL CheckNameEntered();
};

}  // namespace kotopen

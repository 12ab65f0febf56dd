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

    int m_nNewRank = 0;  // place 0..4 of the new record (hidden control 1034)
    CString m_strDifficultyLabel;  // 1046
    CString m_strProblemSetLabel;  // 1045
    CString m_strModeLabel;        // 1044
    int m_bChooseProblems = 0;     // closed with "問題を選ぶ(&M)"
    CString m_strName[5];          // 1022 + place
    CString m_strValue[5];         // 1027 + place: the value and its unit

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

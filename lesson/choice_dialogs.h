#pragma once
// The three small dialogs in which a lesson is chosen: difficulty, mode and problem set.
// Each offers its choices as push-like radio buttons; a click on one, or its letter key,
// closes the dialog with that choice. The cancel button (2) goes back one step. A choice
// with no lesson the school offers under it is hidden, and its key does nothing.

#include "lesson/lessons_offered.h"
#include "platform/core/dialog.h"

namespace kotopen {

class CDifficultyDlg : public CDialog {
public:
    explicit CDifficultyDlg(CWnd* pParent = nullptr);

    int m_nChoice = -1;  // Difficulty: 0 easy, 1 hard
    LessonsOffered m_offered;  // input

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;
};

class CModeDlg : public CDialog {
public:
    explicit CModeDlg(CWnd* pParent = nullptr);

    int m_nChoice = -1;  // LessonMode: 0 real test, 1 practice 1, 2 practice 2
    CString m_strDifficultyLabel;
    int m_nDifficulty = 0;     // input: the difficulty already chosen
    LessonsOffered m_offered;  // input

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;
};

class CProblemSetDlg : public CDialog {
public:
    explicit CProblemSetDlg(CWnd* pParent = nullptr);

    int m_nDifficulty = 0;  // input: the difficulty already chosen
    int m_nMode = 0;        // input: the mode already chosen
    LessonsOffered m_offered;  // input
    int m_nChoice = -1;     // ProblemSet: the position of the pressed button, hidden ones counted
    CString m_strDifficultyLabel;
    CString m_strModeLabel;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

private:
    // Whether the catalogue offers the set in the chosen difficulty and mode.
    bool Offered(int set) const;
};

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three small dialogs in which a lesson is chosen: difficulty, mode and problem set.
// Each offers its choices as push-like radio buttons; a click on one, or its letter key,
// closes the dialog with that choice. The cancel button (IDCANCEL) goes back one step. A
// choice with no lesson the school offers under it is hidden, and its key does nothing.

#include <span>
#include <vector>

#include "lesson/choice_keys.h"
#include "lesson/problem_set_rows.h"
#include "lesson/lessons_offered.h"
#include "platform/core/dialog.h"

namespace kotopen {

// What the three have in common: Enter does nothing (it would close the dialog with
// whatever is pressed), and an offered choice's letter picks it and closes the dialog.
class CChoiceDlg : public CDialog {
public:
    int m_nChoice = -1;
    LessonsOffered m_offered;  // input

    BOOL PreTranslateMessage(MSG* pMsg) final;

protected:
    CChoiceDlg(UINT templateId, CWnd* pParent) : CDialog(templateId, pParent) {}
    virtual std::span<const ChoiceKey> Keys() const = 0;
    virtual bool Offered(int choice) const = 0;
    // Space would press the focused button; where that is the back button, it does nothing.
    bool m_bSpaceDoesNothing = false;
};

class CDifficultyDlg : public CChoiceDlg {
public:
    explicit CDifficultyDlg(CWnd* pParent = nullptr);
    // m_nChoice: Difficulty, 0 easy, 1 hard

protected:
    std::span<const ChoiceKey> Keys() const override;
    bool Offered(int difficulty) const override { return m_offered.OffersDifficulty(difficulty); }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;
};

class CModeDlg : public CChoiceDlg {
public:
    explicit CModeDlg(CWnd* pParent = nullptr);
    // m_nChoice: LessonMode, 0 real test, 1 practice 1, 2 practice 2
    CString m_strDifficultyLabel;
    int m_nDifficulty = 0;  // input: the difficulty already chosen

protected:
    std::span<const ChoiceKey> Keys() const override;
    bool Offered(int mode) const override { return m_offered.OffersMode(m_nDifficulty, mode); }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;
};

class CProblemSetDlg : public CChoiceDlg {
public:
    explicit CProblemSetDlg(CWnd* pParent = nullptr);

    int m_nDifficulty = 0;  // input: the difficulty already chosen
    int m_nMode = 0;        // input: the mode already chosen
    // m_nChoice: the problem set, the position of the pressed button, hidden ones counted
    CString m_strDifficultyLabel;
    CString m_strModeLabel;

    // The rows to show below the sets (at most kMostSetRows), once the difficulty, the
    // mode and the lessons offered are set and before DoModal: the dialog grows to fit
    // them. A row's choice is its position after the four sets.
    void ShowRows(std::vector<ProblemSetRow> rows);
    // The row chosen, or nullptr when the choice is a set of the bank.
    const ProblemSetRow* ChosenRow() const;

protected:
    std::span<const ChoiceKey> Keys() const override { return m_keys; }
    bool Offered(int choice) const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

private:
    std::vector<ProblemSetRow> m_rows;
    std::vector<ChoiceKey> m_keys;
};

}  // namespace kotopen

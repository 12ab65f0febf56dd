// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "lesson/choice_dialogs.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::SelectLesson() {
    // A running points lesson is abandoned: its minute must not end it behind the dialogs.
    KillTimer(kMinuteTimer);

    // One object per dialog for the whole selection, so going back shows the last choice.
    CDifficultyDlg difficultyDlg(this);
    CModeDlg modeDlg(this);
    CProblemSetDlg problemSetDlg(this);
    difficultyDlg.m_offered = modeDlg.m_offered = problemSetDlg.m_offered = OfferedWithRows();
    CString titleLine;
    CString lessonLine;

    enum class Step { Difficulty, Mode, ProblemSet };
    Step step = Step::Difficulty;
    for (;;) {
        switch (step) {
            case Step::Difficulty:
                if (difficultyDlg.DoModal() != IDOK || difficultyDlg.m_nChoice < 0) {
                    OnCancel();  // backing out of the first choice ends the program
                    return;
                }
                m_nDifficulty = difficultyDlg.m_nChoice;
                modeDlg.m_strDifficultyLabel = m_strDifficultyLabels[m_nDifficulty];
                modeDlg.m_nDifficulty = m_nDifficulty;
                titleLine = Sjis("Kotopenレッスン（") + m_strDifficultyLabels[m_nDifficulty] + Sjis("）");
                step = Step::Mode;
                break;
            case Step::Mode:
                if (modeDlg.DoModal() != IDOK || modeDlg.m_nChoice < 0) {
                    step = Step::Difficulty;
                    break;
                }
                m_nMode = modeDlg.m_nChoice;
                problemSetDlg.m_nDifficulty = m_nDifficulty;
                problemSetDlg.m_nMode = m_nMode;
                problemSetDlg.m_strDifficultyLabel = m_strDifficultyLabels[m_nDifficulty];
                problemSetDlg.m_strModeLabel = m_strModeLabels[m_nMode];
                lessonLine = Sjis("（") + m_strModeLabels[m_nMode];
                step = Step::ProblemSet;
                break;
            case Step::ProblemSet: {
                // Rows below the sets only for lessons this pupil has in this mode.
                problemSetDlg.ShowRows(ProblemSetRowsOffered(m_nMode));
                if (problemSetDlg.DoModal() != IDOK || problemSetDlg.m_nChoice < 0) {
                    step = Step::Mode;
                    break;
                }
                const ProblemSetRow* row = problemSetDlg.ChosenRow();
                if (row != nullptr) {
                    // Backing out of what the row asks next shows the problem sets again.
                    if (!TakeSourceChoice(*row)) break;
                    m_nProblemSet = FindSourceLesson(row->source, m_nMode)->problemSet;
                } else {
                    m_nProblemSet = problemSetDlg.m_nChoice;
                }
                m_wordOrder.clear();
                m_nWordQuestion = 0;
                m_nBlock = ChosenLesson().block;
                lessonLine += Sjis("）（") + ProblemSetLine() + Sjis("）");
                // The weak-key lesson names its keys until its first question.
                if (WeakKeyLessonChosen()) lessonLine = WeakKeyLine();
                GetDlgItem(IDC_TITLE_LINE)->SetWindowText(titleLine);
                GetDlgItem(IDC_LESSON_LINE)->SetWindowText(lessonLine);
                ResetLessonDisplay();
                SetInputMethod(FALSE);
                m_bRunning = 0;
                m_btnStart.SetFocus();
                GetDlgItem(IDC_NEXT)->EnableWindow(FALSE);  // until Start
                return;
            }
        }
    }
}

LessonsOffered CLessonDlg::OfferedWithRows() {
    LessonsOffered offered = m_lessonsOffered;
    for (int mode = 0; mode < 3; ++mode)
        if (!ProblemSetRowsOffered(mode).empty()) offered.OfferRowsIn(mode);
    if (offered.OffersAnything()) return offered;
    // The school named only lessons of rows that have nothing to give (word lists' lessons
    // without a list): the bank, rather than a pupil left without a lesson.
    if (!m_bToldNothingOffered)
        std::fprintf(stderr, "kotopen: lessons: 出せるレッスンがないので、すべてのレッスンを出します\n");
    m_bToldNothingOffered = true;
    return LessonsOffered();
}

void CLessonDlg::OnChooseProblems() { SelectLesson(); }

const Lesson& CLessonDlg::ChosenLesson() const {
    // The dialogs choose only lessons of the catalogue; the first row stands in for
    // members set otherwise, so no table is indexed out of its bounds.
    const Lesson* lesson = FindLesson(m_nDifficulty, m_nMode, m_nProblemSet);
    return lesson != nullptr ? *lesson : Lessons().front();
}

void CLessonDlg::ResetLessonDisplay() {
    // The hint box under the question, in pixels: room for two hint lines in practice 2.
    constexpr int kHintLeft = 99, kHintTop = 130, kHintWidth = 349;
    constexpr int kHintHeight = 40, kTwoLineHintHeight = 70;

    m_nPoints = 0;
    m_tally.Begin();  // the history counts what the points count
    m_strPoints = "0";
    m_strQuestion.Empty();
    m_strHint.Empty();
    m_spellings.reset();
    m_editAnswer.SetWindowText(CString());
    m_chNextKey = 0;
    m_strMark.Empty();
    GetDlgItem(IDC_HINT)->MoveWindow(kHintLeft, kHintTop, kHintWidth,
                                     m_nMode == kPractice2 ? kTwoLineHintHeight : kHintHeight, TRUE);
    m_editAnswer.SetFocus();
    InvalidateRect(nullptr, TRUE);
    UpdateData(FALSE);
}

}  // namespace kotopen

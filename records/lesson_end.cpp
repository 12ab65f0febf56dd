// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a lesson: the result is offered to the best five, shown with a line of
// praise, the best five are shown (with a name to type for a new record), and the
// pupil chooses what comes next.

#include "platform/core/encoding.h"
#include "records/ranking_dlg.h"
#include "records/score_dlg.h"
#include "records/tables/result_kinds.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

constexpr std::string_view kPlainPraise = "もうすこし がんばろう";
constexpr std::string_view kFirstPlacePraise = "新記録です すごいなー！";
constexpr std::string_view kPlacePraiseBefore = "おめでとう";  // then the place, 1 to 5
constexpr std::string_view kPlacePraiseAfter = "番の記録です";

// Full-width hiragana from Latin letters, converted to kanji: a name in Japanese.
constexpr DWORD kNameConversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
constexpr DWORD kNameSentence = IME_SMODE_CONVERSATION;

CString PlacePraise(int place) {
    CString number;
    number.Format("%d", place + 1);
    return Sjis(kPlacePraiseBefore) + number + Sjis(kPlacePraiseAfter);
}

}  // namespace

void CLessonDlg::FinishTest() {
    // A weak-key lesson's lines compare this lesson with the history before it.
    CScoreDlg scoreDlg = WeakKeyLessonChosen() ? CScoreDlg(WeakKeyScoreLines()) : CScoreDlg(ShowsLevel());
    scoreDlg.m_strPraise = Sjis(kPlainPraise);
    // Before the history is written: its file then holds only the lessons before this one.
    if (ShowsLevel() && !WeakKeyLessonChosen()) TakeLevel(scoreDlg);
    CRankingDlg rankingDlg;
    rankingDlg.m_nNewRank = CRankingDlg::kNoNewRank;

    const ResultKind& kind = ResultKindOf(Kind());
    const int lesson = LessonNumber();

    int place = InsertRecord(lesson, kind.kind, m_nPoints);
    // The history first: a kill during the save below then loses no lesson from it.
    WriteHistory(place);
    if (place >= 0) {
        // Saved before any dialog opens: if the display is lost while they are up, only
        // the name being typed is lost. The file as it is now decides the place.
        SaveBestFive(CWinApp::LockWait::Brief);
        place = RunRecords().back().place;
    }
    if (place >= 0) {
        rankingDlg.m_nNewRank = place;
        if (Beats(kind.kind, m_nPoints, kind.praiseFrom))
            scoreDlg.m_strPraise = place == 0 ? Sjis(kFirstPlacePraise) : PlacePraise(place);
    }

    const CString unit = Sjis(kind.unit);
    scoreDlg.m_strResult.Format(Sjis(kind.resultLine), m_nPoints);

    scoreDlg.DoModal();

    for (int i = 0; i < 5; ++i) {
        rankingDlg.m_strValue[i].Format("%d", BestFive().value[lesson][i]);
        rankingDlg.m_strValue[i] += unit;
        rankingDlg.m_strName[i] = BestFive().name[lesson][i];
    }

    SetInputMethod(TRUE);
    ImmSetConversionStatus(m_hIMC, kNameConversion, kNameSentence);

    rankingDlg.m_strDifficultyLabel = m_strDifficultyLabels[m_nDifficulty];
    rankingDlg.m_strModeLabel = m_strModeLabels[m_nMode];
    rankingDlg.m_strProblemSetLabel = ProblemSetLine();

    const int result = rankingDlg.DoModal();

    if (rankingDlg.HasNewRecord()) {
        NameHistory(rankingDlg.m_strName[rankingDlg.m_nNewRank]);
        NameLastRecord(rankingDlg.m_strName[rankingDlg.m_nNewRank]);
        // Saved at once, so a record made is kept whatever happens to the program later;
        // "おわる(Esc)" saves through OnCancel below.
        if (result != IDCANCEL) SaveBestFive(CWinApp::LockWait::Brief);
    }

    if (result == IDOK) {
        if (rankingDlg.m_bChooseProblems) SelectLesson();
        else if (WeakKeyLessonChosen()) RenewWeakKeyLesson();
        ResetLessonDisplay();
        GetDlgItem(IDC_NEXT)->EnableWindow(FALSE);
    } else if (result == IDCANCEL) {
        OnCancel();
    }

    SetInputMethod(FALSE);
    m_bRunning = 0;
    m_btnStart.SetFocus();
}

}  // namespace kotopen

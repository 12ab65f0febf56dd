// SPDX-License-Identifier: GPL-3.0-or-later
// The question cycle: Start, the judging and marking of answers, the points, the pause
// after a right answer, the clocks and the two ends of a lesson.

#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

constexpr UINT kSecondMs = 1000;
constexpr UINT kMinuteMs = 60000;
constexpr UINT kPauseMs = 500;
constexpr int kLastTimedQuestion = 9;
constexpr int kFullHistory = 39;  // a drawn cycle of 40 words shows 39 of them

const CString& RightMark() {
    static const CString mark = Sjis("〇");
    return mark;
}

const CString& WrongMark() {
    static const CString mark = Sjis("×");
    return mark;
}

// Points of one two-byte character by its first and second byte: the second byte is
// compared with that of "か" (82 A9) and "カ" (83 4A), so vowels, small vowels, digits
// and marks score 1, the other kana 2 and kanji 4.
struct CharacterPoints {
    int firstFrom, firstTo;
    int secondFrom, secondTo;
    int points;
};
constexpr CharacterPoints kPointsTable[] = {
    // first byte   second byte   points
    {0x00, 0x82,    0x00, 0xA8,   1},
    {0x00, 0x82,    0xA9, 0xFF,   2},
    {0x83, 0x83,    0x00, 0x49,   1},
    {0x83, 0x83,    0x4A, 0xFF,   2},
    {0x84, 0xFF,    0x00, 0xFF,   4},
};

int PointsOf(CString question) {
    question.Replace(" ", "");
    int points = 0;
    for (int i = 0; i + 1 < question.GetLength(); i += 2) {
        const int first = static_cast<unsigned char>(question[i]);
        const int second = static_cast<unsigned char>(question[i + 1]);
        for (const CharacterPoints& row : kPointsTable)
            if (first >= row.firstFrom && first <= row.firstTo && second >= row.secondFrom && second <= row.secondTo)
                points += row.points;
    }
    return points;
}

// Characters as shown: a two-byte character of code page 932 is one.
int CharactersOf(const CString& text) {
    int characters = 0;
    for (int i = 0; i < text.GetLength(); ++i, ++characters)
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.GetLength()) ++i;
    return characters;
}

}  // namespace

CString CLessonDlg::CurrentQuestion() const {
    // The weak-key lesson's questions come from its own draw.
    if (WeakKeyLessonChosen() && m_weakWords && !m_weakWords->Empty()) return m_weakWords->Word(m_nQuestion).question;
    if (!WordLesson()) return m_strQuestions[m_nQuestion + 10 * m_nBlock];
    // Practice 1 types a kanji question's reading, so the reading shows beside it.
    const WordQuestion& word = CurrentWord();
    if (m_nMode == kPractice1 && !word.allKana) return word.question + Sjis("（") + word.reading + Sjis("）");
    return word.question;
}

void CLessonDlg::OnStart() {
    m_nQuestion = 0;
    m_nDrawCount = 0;
    m_wordOrder.clear();  // each lesson of a list begins a new shuffle
    if (WeakKeyLessonChosen()) StartWeakKeyWords();
    if (Kind() == LessonKind::Points) DrawQuestion();
    m_strQuestion = CurrentQuestion();
    m_tally.NextQuestion();
    if (m_nMode == kPractice1) {
        // Practice 1 refuses Backspace: the letters typed before go with their count and
        // their echo, or the question shown could never be typed.
        ClearEcho();
        m_strAnswer.Empty();
        m_editAnswer.SetWindowText(CString());
    }
    BuildHint();
    if (Kind() == LessonKind::Timed) {
        m_nSeconds = 0;
        SetTimer(kSecondsTimer, kSecondMs, nullptr);
    } else {
        SetTimer(kMinuteTimer, kMinuteMs, nullptr);  // restarts the minute if it runs
    }
    GetDlgItem(IDC_NEXT)->EnableWindow(TRUE);
    m_bRunning = 1;
    ApplyModeInputMethod();
    m_editAnswer.SetFocus();
}

void CLessonDlg::OnNext() {
    if (!IsWindowEnabled()) {  // the pause after a right answer
        MessageBeep(MB_OK);
        return;
    }
    m_editAnswer.GetWindowText(m_strAnswer);
    if (Kind() == LessonKind::Timed) {
        if (!JudgeAnswer(m_strAnswer)) {
            m_editAnswer.SetFocus();
            return;
        }
        if (m_nQuestion == kLastTimedQuestion) {
            KillTimer(kSecondsTimer);
            m_nPoints = m_nSeconds;
            KillTimer(kMinuteTimer);
            // Should this call have accepted the answer itself, its pause must not end
            // the lesson a second time.
            KillTimer(kPauseTimer);
            EnableWindow(TRUE);
            FinishTest();
            m_editAnswer.SetFocus();
            return;
        }
    }
    // A points lesson skips the question unjudged.
    NextQuestion();
    m_editAnswer.SetFocus();
}

void CLessonDlg::NextQuestion() {
    m_tally.NextQuestion();
    if (Kind() == LessonKind::Timed) {
        ++m_nQuestion;
    } else {
        if (m_nDrawCount == kFullHistory) m_nDrawCount = 0;
        DrawQuestion();
    }
    m_strQuestion = CurrentQuestion();
    m_editAnswer.SetWindowText(CString());
    m_strMark.Empty();
    BuildHint();
    // A list mixes kana and kanji questions: conversion follows each one.
    if (WordLesson() && m_nMode != kPractice1) SetConversionMode();
}

BOOL CLessonDlg::JudgeAnswer(CString answer) {
    if (!m_strMark.IsEmpty() && m_strMark != WrongMark()) return TRUE;  // already accepted

    // Practice 1 of a word list judges the reading typed, not the kanji shown.
    const CString& question = TypedQuestion();
    answer.Trim();
    answer.Replace(Sjis("　"), "");
    if (question.IsEmpty() || answer != question) {
        // The box's own text decides: in practice 1 it holds the letters, not the kana.
        if (m_editAnswer.GetWindowTextLength() >= question.GetLength()) {
            if (m_strMark.IsEmpty()) m_tally.Refused();
            m_strMark = WrongMark();
        }
        UpdateData(FALSE);
        return FALSE;
    }

    m_strMark = RightMark();
    m_tally.Right(CharactersOf(question));
    m_nPoints += PointsOf(question);
    m_strPoints.Format("%d", m_nPoints);
    EnableWindow(FALSE);  // keeps its look; only input is held off during the pause
    SetTimer(kPauseTimer, kPauseMs, nullptr);
    UpdateData(FALSE);
    return TRUE;
}

void CLessonDlg::OnTimer(UINT nIDEvent) {
    switch (nIDEvent) {
        case kSecondsTimer:
            ++m_nSeconds;
            break;
        case kMinuteTimer:
            KillTimer(kMinuteTimer);
            // A pause still pending would put up a question behind the result dialogs.
            KillTimer(kPauseTimer);
            EnableWindow(TRUE);
            SetInputMethod(FALSE);
            FinishTest();
            break;
        case kPauseTimer:
            KillTimer(kPauseTimer);
            EnableWindow(TRUE);
            OnNext();
            break;
        case kSaveTimer:
            SaveBestFive(CWinApp::LockWait::Once);
            break;
        default:
            break;
    }
    CDialog::OnTimer(nIDEvent);
}

}  // namespace kotopen

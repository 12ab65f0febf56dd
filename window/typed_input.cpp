// SPDX-License-Identifier: GPL-3.0-or-later
// What the pupil types on its way to the question cycle, and the answer box's input
// method, switched by lesson mode.

#include <algorithm>
#include <array>
#include <string>

#include "engine/hint.h"
#include "platform/core/app.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

struct InputMethodModes {
    DWORD conversion;
    DWORD sentence;
};

constexpr DWORD kHiraganaRoman = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;  // 0x19

// By problem set: kana only in the letter-row and hiragana sets, conversion to kanji and
// katakana in the word set.
constexpr std::array<InputMethodModes, 4> kModesByProblemSet = {{
    {kHiraganaRoman | IME_CMODE_FIXED, IME_SMODE_NONE},  // 0: 0x819, 0
    {kHiraganaRoman | IME_CMODE_FIXED, IME_SMODE_NONE},  // 1
    {kHiraganaRoman | IME_CMODE_FIXED, IME_SMODE_NONE},  // 2
    {kHiraganaRoman, IME_SMODE_CONVERSATION},            // 3: 0x19, 0x10
}};

// With every spelling: the letter goes on some spelling of the question, and the hint
// line follows the spelling in progress. A key taken counts for itself, the key the
// pupil's spelling wanted; a key refused counts against the key the guide showed.
bool TakeSpellingLetter(CLessonDlg& dlg, unsigned c, unsigned shown) {
    const bool taken = dlg.m_spellings->Take(static_cast<char>(c));
    dlg.m_tally.KeyChecked(static_cast<unsigned char>(taken ? c : shown), static_cast<unsigned char>(c), taken);
    if (!taken) return false;
    if (dlg.m_nTypedLetters == 0) dlg.m_editAnswer.HideCaret();
    if (dlg.m_spellings->Line() != dlg.m_strHint) {
        dlg.m_strHint = dlg.m_spellings->Line();
        dlg.GetDlgItem(IDC_HINT)->SetWindowText(dlg.m_strHint);
    }
    const CString letters = HintLetters(dlg.m_strHint);
    const int p = ++dlg.m_nTypedLetters;
    dlg.m_chNextKey = p < letters.GetLength() ? letters[p] : static_cast<char>(0x0D);
    dlg.InvalidateRect(nullptr, FALSE);
    return true;
}

// Practice 1's letter check of a character typed into the answer box: false when it is
// refused. An accepted letter moves the count and the keyboard guide on.
bool TakeHintLetter(CLessonDlg& dlg, unsigned c) {
    const CString letters = HintLetters(dlg.m_strHint);
    const int n = letters.GetLength();
    const int p = dlg.m_nTypedLetters;
    if (p >= n) {  // all typed: only Enter goes on
        dlg.m_tally.KeyChecked(0x0D, static_cast<unsigned char>(c), c == 0x0D);
        return c == 0x0D;
    }
    // A lower-case letter matches the hint's capital; a hint byte of 0x80 or above matches nothing.
    const unsigned expected = static_cast<unsigned char>(letters[p]);
    if (dlg.m_spellings) return TakeSpellingLetter(dlg, c, expected);
    const bool lowerCase = c >= 0x61 && c <= 0x7A;
    const bool matches = c == (lowerCase ? expected + 0x20 : expected);
    dlg.m_tally.KeyChecked(static_cast<unsigned char>(expected), static_cast<unsigned char>(c), matches);
    if (!matches) return false;
    if (p == 0) dlg.m_editAnswer.HideCaret();
    dlg.m_nTypedLetters = p + 1;
    dlg.m_chNextKey = p + 1 < n ? letters[p + 1] : static_cast<char>(0x0D);
    dlg.InvalidateRect(nullptr, FALSE);  // the keyboard guide shows the next key
    return true;
}

}  // namespace

LRESULT CLessonDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_IME_COMPOSITION) {
        m_hIMC = ImmGetContext(GetSafeHwnd());
        // The whole composition, however long: its length first, then the text.
        const LONG length = ImmGetCompositionStringA(m_hIMC, GCS_COMPSTR, nullptr, 0);
        std::string composed(static_cast<size_t>(std::max<LONG>(length, 0)), '\0');
        const LONG count =
            ImmGetCompositionStringA(m_hIMC, GCS_COMPSTR, composed.data(), static_cast<DWORD>(composed.size()));
        composed.resize(static_cast<size_t>(std::max<LONG>(count, 0)));
        UpdateData(TRUE);
        const CString joined = m_editAnswer.GetWindowText() + CString::FromBytes(composed);
        // A composition that completes the question is committed without the pupil's Enter.
        if (m_strQuestion == joined) ImmNotifyIME(m_hIMC, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(GetSafeHwnd(), m_hIMC);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CLessonDlg::PreTranslateMessage(MSG* pMsg) {
    const UINT message = pMsg->message;

    // Before Start: S starts, M chooses, and nothing can be typed.
    if (!m_bRunning) {
        if (message == WM_KEYDOWN && pMsg->wParam == 'S') {
            OnStart();
            return TRUE;
        }
        if (message == WM_KEYDOWN && pMsg->wParam == 'M') {
            OnChooseProblems();
            return TRUE;
        }
        if (message == WM_CHAR) return TRUE;
    }

    // Practice 1: only the hint's letters reach the answer box, and the caret stays put.
    if (m_nMode == kPractice1) {
        if (message == WM_KEYDOWN && pMsg->wParam < 0x30 && pMsg->wParam != VK_RETURN) {
            MessageBeep(MB_OK);
            return TRUE;
        }
        if (message == WM_CHAR) {
            CWnd* focus = GetFocus();
            if (focus != nullptr && focus->GetSafeHwnd() == m_editAnswer.GetSafeHwnd() &&
                !TakeHintLetter(*this, static_cast<unsigned char>(pMsg->wParam))) {
                MessageBeep(MB_OK);
                return TRUE;
            }
        }
        if (message == WM_LBUTTONDOWN) {
            CRect formatting;
            m_editAnswer.GetRect(&formatting);
            CPoint at{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
            if (CWnd* target = CWnd::FromHandle(pMsg->hwnd)) target->ClientToScreen(&at);
            m_editAnswer.ScreenToClient(&at);
            if (at.x > formatting.left && at.y > formatting.top && at.x < formatting.right &&
                at.y < formatting.bottom) {
                m_editAnswer.SetFocus();
                return TRUE;
            }
        }
        if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN) return TRUE;
    }

    return CDialog::PreTranslateMessage(pMsg);
}

void CLessonDlg::OnChangeAnswer() {
    const CString text = m_editAnswer.GetWindowText();
    if (text.IsEmpty()) return;

    if (m_nMode != kPractice1) {
        JudgeAnswer(text);
        return;
    }

    // Every spelling's kana are the input method's; the hint's are the program's own conversion.
    m_strAnswer = m_spellings ? m_spellings->Kana() : ConvertToKana(text);
    {
        CClientDC dc(&m_stcEcho);
        dc.SetTextColor(RGB(0, 0, 255));
        dc.SelectObject(m_pTextFont);
        dc.TextOut(2, 1, m_strAnswer + "_");
    }
    if (m_nTypedLetters == HintLetters(m_strHint).GetLength() && m_strAnswer != text) {
        if (JudgeAnswer(m_strAnswer)) {
            ClearEcho();
            // The kana replace the letters; the box's change comes back here and, the
            // kana converting to themselves, judges nothing more.
            m_editAnswer.SetWindowText(m_strAnswer);
            m_editAnswer.SetFocus();
        }
    }
}

void CLessonDlg::ClearEcho() {
    CRect echo;
    m_stcEcho.GetClientRect(&echo);
    CClientDC dc(&m_stcEcho);
    dc.FillSolidRect(echo, RGB(255, 255, 255));
}

void CLessonDlg::SetInputMethod(BOOL on) {
    GetDlgItem(IDC_NEXT)->SetFocus();
    HWND answer = m_editAnswer.GetSafeHwnd();
    if (m_hIMC == nullptr) m_hIMC = ImmGetContext(answer);
    if (!on) {
        ImmAssociateContext(answer, nullptr);
        ImmSetOpenStatus(m_hIMC, FALSE);
    } else {
        ImmAssociateContext(answer, m_hIMC);
        ImmSetOpenStatus(m_hIMC, TRUE);
        SetConversionMode();
    }
    ImmReleaseContext(answer, m_hIMC);
}

void CLessonDlg::SetConversionMode() {
    // A word list's question converts to kanji unless it is all kana, as the bank's word
    // set does and its kana sets do not.
    constexpr size_t kKanaSet = 2, kWordSet = 3;
    const size_t set = WordLesson() ? (m_bRunning && CurrentWord().allKana ? kKanaSet : kWordSet)
                                    : std::min(static_cast<size_t>(m_nProblemSet), kWordSet);
    const InputMethodModes& modes = kModesByProblemSet[set];
    ImmSetConversionStatus(m_hIMC, modes.conversion, modes.sentence);
}

void CLessonDlg::ApplyModeInputMethod() { SetInputMethod(m_nMode != kPractice1 ? TRUE : FALSE); }

}  // namespace kotopen

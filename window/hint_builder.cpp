// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/hint.h"
#include "engine/kana_conversion.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void CLessonDlg::BuildHint() {
    // The real test shows no hint: hint, next key and typed-letter count stay as the
    // lesson selection left them.
    if (m_nMode != kRealTest) {
        const bool hepburn = m_settings.Text("hint-style") == "hepburn";

        // A word list's hint comes from the reading.
        const CString& source = HintSource();
        m_strHint = hepburn ? MakeHepburnHint(source, m_nMode) : MakeHint(source, m_nMode);
        if (!m_strHint.IsEmpty()) m_chNextKey = m_strHint[0];
        m_spellings.reset();
        if (m_nMode == kPractice1 && m_settings.Text("spellings") == "any") {
            m_spellings.emplace(source, m_strHint);  // what is typed: a word list's reading
            if (!m_spellings->Usable()) m_spellings.reset();
        }
        InvalidateRect(nullptr, FALSE);
        m_nTypedLetters = 0;
    }
    m_editAnswer.ShowCaret();
    UpdateData(FALSE);
}

CString CLessonDlg::ConvertToKana(CString text) { return kotopen::ConvertToKana(std::move(text)); }

}  // namespace kotopen

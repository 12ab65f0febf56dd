// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own Japanese input method: typed Latin letters compose kana in the box
// that has the focus; in conversion mode Space hands the kana to Anthy, whose segments
// and candidates the pupil steps through before Enter commits them.
//
// While the candidate list shows, a digit chooses the candidate of that number on the page
// shown and goes on to the next segment; a digit with no candidate is refused with a beep.
//
// Fixed kana (IME_CMODE_FIXED, or sentence mode IME_SMODE_NONE) composes kana only:
// Space, the arrows and F7 do nothing while composing. Without IME_CMODE_NATIVE every
// key goes to the box as it is.
//
// Each change of the composition is told to the box with WM_IME_COMPOSITION before it is
// shown; whoever handles that message may complete the composition there and then.

#include <memory>

#include "platform/core/backend.h"
#include "platform/core/input_method.h"
#include "platform/ime/romaji_composer.h"

namespace kotopen {

class KanaKanjiConverter;

class BuiltinInputMethod : public InputMethod {
public:
    BuiltinInputMethod();
    ~BuiltinInputMethod() override;

    void SetOpen(bool open) override;
    bool IsOpen() const override { return m_open; }
    void SetConversionStatus(DWORD conversion, DWORD sentence) override;
    DWORD ConversionMode() const override { return m_conversion; }
    DWORD SentenceMode() const override { return m_sentence; }

    bool WantsKey(HWND edit, const KeyStroke& key) override;
    void ProcessKey(HWND edit, const KeyStroke& key) override;

    CString CompositionString() const override;
    void Complete() override;
    void Cancel() override;
    void FocusLeaving(HWND edit) override;
    void EditDetached(HWND edit) override;
    // Into the converter's own home (see anthy_home.h).
    void AddWords(const std::vector<WordReading>& words) override;

    bool IsComposing() const { return m_edit != nullptr; }
    bool IsConverting() const;

private:
    bool ConversionAllowed() const;
    bool ComposingIn(HWND edit) const { return m_edit != nullptr && m_edit == edit; }
    KanaKanjiConverter& Converter();

    void TypeCharacter(HWND edit, char c);
    void ConvertOrNext(int step);
    bool CandidateListShown() const { return IsConverting() && m_conversionPresses >= 2; }
    void ChooseNumbered(int number);
    void ToKatakana();
    void MoveSegment(int step);
    void ResizeSegment(int delta);
    void Backspace();
    void Escape();

    void Reset();
    // Tells the box its composition changed (also when it just ended), then shows it,
    // unless the box's handling of the message already completed or dropped it.
    void Changed(HWND edit);
    CompositionView View() const;

    bool m_open = false;
    DWORD m_conversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
    DWORD m_sentence = IME_SMODE_CONVERSATION;

    HWND m_edit = nullptr;  // the box being composed in; null: no composition
    RomajiComposer m_composer;
    std::unique_ptr<KanaKanjiConverter> m_converter;  // made at the first conversion
    int m_conversionPresses = 0;  // Space or Down since the conversion began: two or more show the list
    unsigned m_changes = 0;       // counts every change, so a nested completion is noticed
};

}  // namespace kotopen

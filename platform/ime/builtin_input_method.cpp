// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/builtin_input_method.h"

#include "platform/core/app.h"
#include "platform/core/wnd.h"
#include "platform/ime/anthy_home.h"
#include "platform/ime/kana_kanji_converter.h"

namespace kotopen {
namespace {

// Printable ASCII without the space, 0x21 to 0x7E; the space is left out because it converts
// instead of typing.
bool IsTypedCharacter(char c) { return c > 0x20 && c < 0x7F; }

// A box that holds a person's name offers names first.
CandidateOrder OrderFor(HWND edit) {
    return edit != nullptr && edit->inputScope == IS_PERSONALNAME_FULLNAME ? CandidateOrder::Names
                                                                           : CandidateOrder::Dictionary;
}

// Keys that only mean something to a composition; without one they go to the program.
bool IsCompositionKey(UINT vk) {
    // ProcessKey starts with WantsKey, so a key added to its switch has to be listed here as well
    // or it never gets there.
    switch (vk) {
        case VK_BACK:
        case VK_ESCAPE:
        case VK_RETURN:
        case VK_SPACE:
        case VK_DOWN:
        case VK_UP:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_F7: return true;
        default: return false;
    }
}

}  // namespace

BuiltinInputMethod::BuiltinInputMethod() = default;

BuiltinInputMethod::~BuiltinInputMethod() = default;

void BuiltinInputMethod::SetOpen(bool open) {
    // Closing keeps what was typed: the composition goes into its box first.
    if (!open) Complete();
    m_open = open;
}

void BuiltinInputMethod::SetConversionStatus(DWORD conversion, DWORD sentence) {
    m_conversion = conversion;
    m_sentence = sentence;
}

bool BuiltinInputMethod::ConversionAllowed() const {
    // Either setting alone blocks conversion. Letters are still composed, because WantsKey does
    // not ask this.
    return (m_conversion & IME_CMODE_FIXED) == 0 && m_sentence != IME_SMODE_NONE;
}

bool BuiltinInputMethod::IsConverting() const { return m_converter != nullptr && m_converter->IsConverting(); }

KanaKanjiConverter& BuiltinInputMethod::Converter() {
    // Anthy costs its start-up only to those who convert.
    if (!m_converter) m_converter = std::make_unique<KanaKanjiConverter>();
    return *m_converter;
}

bool BuiltinInputMethod::WantsKey(HWND edit, const KeyStroke& key) {
    if (!m_open || edit == nullptr || edit->readOnly) return false;
    // Ctrl and Alt combinations are left to the program, even in the middle of a composition.
    if ((m_conversion & IME_CMODE_NATIVE) == 0 || key.ctrl || key.alt) return false;
    if (IsTypedCharacter(key.ch)) return true;
    return ComposingIn(edit) && IsCompositionKey(key.vk);
}

void BuiltinInputMethod::ProcessKey(HWND edit, const KeyStroke& key) {
    if (!WantsKey(edit, key)) return;
    // There is one composition at a time, and m_edit is its box. A key for another box first
    // commits the old text where it was typed.
    if (m_edit != nullptr && m_edit != edit) Complete();
    // Digits are typed characters too, so this test must come before the next one; otherwise a
    // digit would commit the conversion instead of choosing from the list.
    if (CandidateListShown() && key.ch >= '0' && key.ch <= '9') {
        ChooseNumbered(key.ch - '0');
        return;
    }
    if (IsTypedCharacter(key.ch)) {
        TypeCharacter(edit, key.ch);
        return;
    }
    switch (key.vk) {
        case VK_RETURN: Complete(); break;
        case VK_ESCAPE: Escape(); break;
        case VK_BACK: Backspace(); break;
        case VK_SPACE:
        case VK_DOWN: ConvertOrNext(1); break;
        case VK_UP: ConvertOrNext(-1); break;
        case VK_LEFT:
        case VK_RIGHT: {
            const int step = key.vk == VK_LEFT ? -1 : 1;
            if (key.shift)
                ResizeSegment(step);
            else
                MoveSegment(step);
            break;
        }
        case VK_F7: ToKatakana(); break;
        default: break;
    }
}

void BuiltinInputMethod::TypeCharacter(HWND edit, char c) {
    if (IsConverting()) {
        // A letter after a conversion takes it as chosen and begins the next word.
        Complete();
        // Committing runs the box's change handling, which may move the focus, close the input
        // method or make the box read-only. The letter is dropped if the box no longer takes it.
        if (!InputMethodActiveFor(edit) || !WantsKey(edit, KeyStroke{0, c})) return;
    }
    m_edit = edit;
    m_composer.Feed(c);
    Changed(edit);
}

void BuiltinInputMethod::ConvertOrNext(int step) {
    if (!ConversionAllowed()) return;  // fixed kana: nothing to convert to
    if (!IsConverting()) {
        // Up does not start a conversion; it only steps back through one already begun.
        if (step < 0) return;
        Converter().Begin(m_composer.Finish(), OrderFor(m_edit));
        // Counts the presses of this conversion: the first converts, later ones step through
        // candidates. Setting it back to 1 closes the candidate list while the conversion goes on.
        m_conversionPresses = 1;
    } else {
        if (step > 0)
            m_converter->NextCandidate();
        else
            m_converter->PreviousCandidate();
        ++m_conversionPresses;
    }
    Changed(m_edit);
}

void BuiltinInputMethod::ChooseNumbered(int number) {
    // Candidates count from 0 and the keys from 1: on a page starting at 9, key 3 means 9 + 3 - 1
    // = 11. With 11 candidates the last is 10, so that key only beeps. Key 0 would land on the
    // page before, so it is refused by itself.
    const int candidate = CandidatePageStart(m_converter->CurrentCandidate()) + number - 1;
    if (number == 0 || candidate >= static_cast<int>(m_converter->Candidates().size())) {
        MessageBeep(MB_OK);
        return;
    }
    m_converter->ChooseCandidate(candidate);
    m_converter->SelectRight();
    m_conversionPresses = 1;  // the list closes
    Changed(m_edit);
}

void BuiltinInputMethod::ToKatakana() {
    if (!ConversionAllowed()) return;
    if (IsConverting()) {
        m_converter->Katakana();
    } else {
        Converter().Begin(m_composer.Finish(), OrderFor(m_edit));
        m_converter->KatakanaWhole();
    }
    m_conversionPresses = 1;
    Changed(m_edit);
}

void BuiltinInputMethod::MoveSegment(int step) {
    if (!IsConverting()) return;
    m_converter->SelectSegment(m_converter->CurrentSegment() + step);
    m_conversionPresses = 1;
    Changed(m_edit);
}

void BuiltinInputMethod::ResizeSegment(int delta) {
    if (!IsConverting()) return;
    m_converter->Resize(delta);
    m_conversionPresses = 1;
    Changed(m_edit);
}

void BuiltinInputMethod::Backspace() {
    // Kept aside because Reset clears m_edit, and the box must still be told that its composition
    // is now empty.
    HWND edit = m_edit;
    if (IsConverting()) {
        // Back from the conversion to the kana, as they were typed.
        m_converter->Cancel();
        m_conversionPresses = 0;
    } else {
        m_composer.Backspace();
        if (m_composer.IsEmpty()) Reset();  // the last letter went: the composition ends
    }
    Changed(edit);
}

void BuiltinInputMethod::Escape() {
    HWND edit = m_edit;
    // Escape works in two steps: the first drops the conversion and shows the kana again, the next
    // drops the composition without committing anything.
    if (IsConverting()) {
        m_converter->Cancel();
        m_conversionPresses = 0;
    } else {
        Reset();
    }
    Changed(edit);
}

CString BuiltinInputMethod::CompositionString() const {
    if (m_edit == nullptr) return {};
    return IsConverting() ? m_converter->Text() : m_composer.Text();
}

void BuiltinInputMethod::Complete() {
    if (m_edit == nullptr) return;
    HWND edit = m_edit;
    // Read before Reset, which clears the composer and cancels the converter.
    const CString text = IsConverting() ? m_converter->Commit() : m_composer.Finish();
    // The state is clean before the text arrives: the box's change handling may type,
    // switch or complete again.
    Reset();
    TheBackend().ShowComposition(edit, {});
    TheBackend().CommitText(edit, text);
}

void BuiltinInputMethod::Cancel() {
    if (m_edit == nullptr) return;
    HWND edit = m_edit;
    Reset();
    TheBackend().ShowComposition(edit, {});
}

void BuiltinInputMethod::FocusLeaving(HWND edit) {
    // Leaving a box keeps its text, whereas a detached box gets nothing committed to it:
    // EditDetached cancels instead. Both ignore a box that is not the one composing.
    if (ComposingIn(edit)) Complete();
}

void BuiltinInputMethod::EditDetached(HWND edit) {
    if (ComposingIn(edit)) Cancel();
}

void BuiltinInputMethod::AddWords(const std::vector<WordReading>& words) { AddConverterWords(words); }

void BuiltinInputMethod::Reset() {
    m_edit = nullptr;
    m_composer.Clear();
    if (m_converter) m_converter->Cancel();
    m_conversionPresses = 0;
    // Counted as a change so that a Changed call still waiting further up the stack sees that its
    // composition is gone.
    ++m_changes;
}

void BuiltinInputMethod::Changed(HWND edit) {
    // The message may lead back into this class. If this call takes number 7 and the box's handler
    // completes the text, Reset makes it 8. The numbers then differ, and the stale view is not
    // shown over what the inner call already sent.
    const unsigned change = ++m_changes;
    if (CWnd* box = CWnd::FromHandle(edit)) box->SendMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    if (change != m_changes) return;  // completed or dropped while the box looked at it
    TheBackend().ShowComposition(edit, View());
}

CompositionView BuiltinInputMethod::View() const {
    CompositionView view;
    if (m_edit == nullptr) return view;
    view.text = CompositionString();
    view.caret = view.text.GetLength();
    if (!IsConverting()) return view;
    const int current = m_converter->CurrentSegment();
    // The current segment is marked by offsets into the whole text: with segments of length 2, 3
    // and 1 and the second one current, it runs from 2 to 5.
    for (int i = 0; i < current; ++i) view.segmentStart += m_converter->SegmentText(i).GetLength();
    view.segmentEnd = view.segmentStart + m_converter->SegmentText(current).GetLength();
    if (CandidateListShown()) {
        view.candidates = m_converter->Candidates();
        view.selectedCandidate = m_converter->CurrentCandidate();
    }
    return view;
}

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
// The controls' own default handling of input, for backends whose widgets leave it
// to the framework (the headless one), and the pieces both backends share.

#include "platform/core/controls.h"

#include <cctype>

#include "platform/core/app.h"
#include "platform/core/backend.h"
#include "platform/core/dispatch.h"

namespace kotopen {
namespace {

// Byte offset of the character before `at` in code-page-932 text.
int PreviousCharacter(const CString& text, int at) {
    // Walks from the start, because a byte seen from behind does not tell whether it is a second
    // byte. For 0x83 0x5C 'A', at 3 gives 2 and at 2 gives 0; at 0 gives 0.
    int i = 0;
    int last = 0;
    while (i < at) {
        last = i;
        i += (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.GetLength()) ? 2 : 1;
    }
    return last;
}

int NextCharacter(const CString& text, int at) {
    if (at >= text.GetLength()) return at;
    return at + ((IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.GetLength()) ? 2 : 1);
}

// Text and caret are both in place before the backend and the parent hear of the change, so an
// EN_CHANGE handler sees the finished state.
void SetEditText(HWND edit, CString text, int caret) {
    edit->text = std::move(text);
    edit->caret = caret;
    TheBackend().Update(edit, StateChange::Text);
    NotifyParent(edit, EN_CHANGE);
}

LRESULT EditDefault(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // This refers to the live text, which SetEditText replaces. The new text must therefore be
    // built completely, as a copy, before that call.
    const CString& text = edit->text;
    switch (message) {
        case WM_CHAR: {
            if (edit->readOnly) return 0;
            const auto c = static_cast<unsigned char>(wParam);
            if (c == 0x08) {
                if (edit->caret == 0) return 0;
                const int from = PreviousCharacter(text, edit->caret);
                SetEditText(edit, text.Left(from) + text.Mid(edit->caret), from);
            } else if (c >= 0x20 && c != 0x7F) {
                char typed = static_cast<char>(c);
                if ((edit->style & ES_LOWERCASE) != 0 && c < 0x80) typed = static_cast<char>(std::tolower(c));
                InsertTypedText(edit, CString(&typed, 1));
            }
            return 0;
        }
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT: edit->caret = PreviousCharacter(text, edit->caret); break;
                case VK_RIGHT: edit->caret = NextCharacter(text, edit->caret); break;
                case VK_HOME: edit->caret = 0; break;
                case VK_END: edit->caret = text.GetLength(); break;
                case VK_DELETE:
                    if (!edit->readOnly && edit->caret < text.GetLength())
                        SetEditText(edit, text.Left(edit->caret) + text.Mid(NextCharacter(text, edit->caret)),
                                    edit->caret);
                    // Returns here because SetEditText has already updated the backend; the keys
                    // that only move the caret go on to the Caret update below.
                    return 0;
                default: return 0;
            }
            TheBackend().Update(edit, StateChange::Caret);
            return 0;
        case WM_LBUTTONDOWN:
            if (!edit->readOnly) SetFocusByUser(edit);  // a box only to be read takes no focus
            return 0;
        case EM_SETREADONLY:
            edit->readOnly = wParam != 0;
            TheBackend().Update(edit, StateChange::ReadOnly);
            return 1;
        case EM_GETRECT:
            // The box's size less two pixels on each side: 100 by 20 gives {2, 2, 98, 18}.
            if (auto* r = reinterpret_cast<CRect*>(lParam)) *r = {2, 2, edit->rect.Width() - 2, edit->rect.Height() - 2};
            return 0;
        default:
            return 0;
    }
}

LRESULT ButtonDefault(HWND button, UINT message, WPARAM wParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            SetFocusByUser(button);
            return 0;
        case WM_LBUTTONUP:
            // A mouse click takes effect on release, while the press only moves the focus. The
            // space bar acts on key down.
            PressButton(button);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) PressButton(button);
            return 0;
        default:
            return 0;
    }
}

// The button type is a value within the style's low bits, so it is masked out and compared whole,
// not tested as a flag.
bool IsRadio(const WindowState* s) { return s->kind == ControlKind::Button && (s->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }

}  // namespace

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCHAR) {
        // Alt with a letter that no access key of the dialog took: refused, as a menu
        // key with nothing to open is. Alt+Space is the window menu's.
        if (wParam > 0x20 && wParam < 0x7F) MessageBeep(MB_OK);
        return 0;
    }
    if (m_hWnd == nullptr || m_hWnd->isDialog) return 0;
    // Answered before the native widgets are considered, so these two work from WindowState under
    // either backend.
    if (message == EM_SETREADONLY || message == EM_GETRECT) return EditDefault(m_hWnd, message, wParam, lParam);
    // WM_SYSCHAR was answered above: it never reaches a control's widget.
    if (IsInputMessage(message) && TheBackend().NativeInputDefaults()) return kLeftToNativeWidget;
    switch (m_hWnd->kind) {
        case ControlKind::Edit: return EditDefault(m_hWnd, message, wParam, lParam);
        case ControlKind::Button: return ButtonDefault(m_hWnd, message, wParam);
        default: return 0;
    }
}

// For a radio button the checks are settled before BN_CLICKED goes out, so the parent's handler
// already reads the new choice.
void PressButton(HWND button) {
    if (button == nullptr || !button->enabled || !button->visible) return;
    if (IsRadio(button) && button->parent != nullptr) {
        // Auto radio buttons: the pressed one is checked, the rest of its group not.
        auto& siblings = button->parent->children;
        // Has no bound of its own: it relies on the button being among its parent's children.
        size_t self = 0;
        while (siblings[self].get() != button) ++self;
        // A group runs from a control with WS_GROUP up to the next one. With WS_GROUP at 2 and 6
        // and the button at 4, first becomes 2 and the loop below covers 2 to 5. Without any such
        // control before it, the group starts at 0.
        size_t first = self;
        while (first > 0 && (siblings[first]->style & WS_GROUP) == 0) --first;
        for (size_t i = first; i < siblings.size(); ++i) {
            WindowState* s = siblings[i].get();
            // The first control may carry WS_GROUP itself, so only a later one ends the group.
            if (i > first && (s->style & WS_GROUP) != 0) break;
            if (!IsRadio(s)) continue;
            const bool check = s == button;
            if (s->checked != check) {
                s->checked = check;
                TheBackend().Update(s, StateChange::Check);
            }
        }
    }
    NotifyParent(button, BN_CLICKED);
}

// A caret outside the text counts as the end. Typing "X" into "abc" at caret 1 gives "aXbc" with
// the caret at 2. Read-only is not looked at here; EditDefault does that before it calls.
void InsertTypedText(HWND edit, const CString& text) {
    if (edit == nullptr || text.IsEmpty()) return;
    const int at = edit->caret < 0 || edit->caret > edit->text.GetLength() ? edit->text.GetLength() : edit->caret;
    SetEditText(edit, edit->text.Left(at) + text + edit->text.Mid(at), at + text.GetLength());
}

// Sends no Update to the backend, unlike SetEditText, and leaves the caret field alone: it records
// a change that the widget already shows.
void UserChangedText(HWND edit, const CString& text) {
    if (edit == nullptr) return;
    edit->text = text;
    NotifyParent(edit, EN_CHANGE);
}

// The parent gets the control's id and the code packed into wParam and the control's handle in
// lParam. Without a parent window object the notification is dropped.
void NotifyParent(HWND control, UINT code) {
    if (control == nullptr || control->parent == nullptr) return;
    CWnd* parent = CWnd::FromHandle(control->parent);
    if (parent == nullptr) return;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control->id), code),
                        reinterpret_cast<LPARAM>(control));
}

// The cast is needed because SendMessage is not const; EditDefault fills the rectangle in.
void CEdit::GetRect(CRect* rect) const { const_cast<CEdit*>(this)->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }

BOOL CMenu::AppendMenu(UINT flags, UINT id, const CString& text) {
    m_items.push_back({flags, id, text});
    return TRUE;
}

}  // namespace kotopen

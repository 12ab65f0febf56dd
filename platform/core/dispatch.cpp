// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/dispatch.h"

#include "platform/core/dialog.h"

namespace kotopen {

namespace {

bool IsEditBox(const WindowState* s) { return s != nullptr && !s->isDialog && s->kind == ControlKind::Edit; }
bool IsButton(const WindowState* s) { return s != nullptr && !s->isDialog && s->kind == ControlKind::Button; }

}  // namespace

bool IsInputMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
           m == WM_SYSCHAR || (m >= WM_MOUSEMOVE && m <= WM_RBUTTONUP);
}

char CharacterMessageOf(const KeyStroke& key) {
    if (key.ctrl && key.alt) return 0;
    if (key.ctrl) {
        // Ctrl with a letter or one of the marks makes a control character, as a keyboard does.
        if (key.vk >= 'A' && key.vk <= 'Z') return static_cast<char>(key.vk - 'A' + 1);
        switch (key.vk) {
            case VK_OEM_4: return 0x1B;
            case VK_OEM_5: return 0x1C;
            case VK_OEM_6: return 0x1D;
            case VK_BACK: return 0x7F;
            case VK_RETURN: return 0x0A;
            case VK_INSERT: return kCopyCharacter;
            default: return 0;
        }
    }
    // The edit boxes' other clipboard keys travel as the characters of Ctrl+X and Ctrl+V,
    // so that whatever refuses those refuses them too.
    if (key.shift && key.vk == VK_INSERT) return kPasteCharacter;
    if (key.shift && key.vk == VK_DELETE) return kCutCharacter;
    return key.ch;
}

HWND ActiveWindow() {
    CDialog* d = ActiveDialog();
    return d != nullptr ? d->GetSafeHwnd() : nullptr;
}

Delivery DeliverMessage(MSG msg) {
    if (msg.hwnd == nullptr) return Delivery::Swallowed;
    const bool input = IsInputMessage(msg.message);
    WindowState* top = msg.hwnd->TopLevel();
    // A modal dialog keeps input from the windows beneath it; their timers still run.
    if (input && ActiveWindow() != nullptr && top != ActiveWindow()) return Delivery::Swallowed;
    for (WindowState* w = msg.hwnd; w != nullptr; w = w->parent) {
        CWnd* wnd = CWnd::FromHandle(w);
        if (wnd != nullptr && wnd->PreTranslateMessage(&msg)) return Delivery::Swallowed;
    }
    // A disabled window keeps its look and its keyboard handling above (a key-down still
    // makes its character), but nothing reaches its controls.
    if (input && (!top->enabled || !msg.hwnd->enabled)) return Delivery::Handled;
    CWnd* target = CWnd::FromHandle(msg.hwnd);
    if (target == nullptr) return Delivery::Swallowed;
    const LRESULT result = target->WindowProc(msg.message, msg.wParam, msg.lParam);
    return input && result == kLeftToNativeWidget ? Delivery::NativeDefault : Delivery::Handled;
}

bool PressKey(HWND focus, const KeyStroke& key) {
    if (focus == nullptr) return false;
    InputMethod* im = TheInputMethod();
    const bool imeTakes = im != nullptr && IsEditBox(focus) && InputMethodActiveFor(focus) &&
                          focus->TopLevel()->enabled && im->WantsKey(focus, key);
    const MSG down{focus, key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, imeTakes ? VK_PROCESSKEY : key.vk, 0};
    const Delivery d = DeliverMessage(down);
    if (d == Delivery::Swallowed) return false;
    if (imeTakes) {
        im->ProcessKey(focus, key);
        return false;
    }
    const char ch = CharacterMessageOf(key);
    if (ch == 0) return d == Delivery::NativeDefault;
    // Space pushes a button on its key-down; its character is no access key, so a filter
    // that swallows it (the idle lesson window takes every character) leaves the push alone.
    const bool pushesButton = IsButton(focus) && key.vk == VK_SPACE && !key.ctrl && !key.alt;
    // With Alt the character is a system character: the dialog's access keys take it.
    const Delivery c = DeliverMessage({focus, key.alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch), 0});
    if (pushesButton) return d == Delivery::NativeDefault;
    if (c == Delivery::Swallowed) return false;
    // What the box's widget does with the key (typing, pasting, undoing) is the
    // character's default handling, not the key-down's.
    return key.alt ? d == Delivery::NativeDefault : c == Delivery::NativeDefault;
}

void ReleaseKey(HWND focus, const KeyStroke& key) {
    if (focus != nullptr) DeliverMessage({focus, key.alt ? WM_SYSKEYUP : WM_KEYUP, key.vk, 0});
}

bool ClickAt(HWND target, CPoint point) {
    const LPARAM at = MAKELPARAM(point.x, point.y);
    const Delivery d = DeliverMessage({target, WM_LBUTTONDOWN, 0, at});
    if (d == Delivery::Swallowed) return false;
    if (d == Delivery::NativeDefault) return true;
    DeliverMessage({target, WM_LBUTTONUP, 0, at});
    return false;
}

void DeliverTimer(HWND window, UINT id) { DeliverMessage({window, WM_TIMER, id, 0}); }

void SetFocusByUser(HWND target) {
    if (target == nullptr) return;
    WindowState* previous = target->TopLevel()->focus;
    if (previous != target && IsEditBox(previous) && TheInputMethod() != nullptr)
        TheInputMethod()->FocusLeaving(previous);
    if (CWnd* wnd = CWnd::FromHandle(target)) wnd->SetFocus();
}

}  // namespace kotopen

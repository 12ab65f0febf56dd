#pragma once
// How input reaches the program: the backends hand over what the user does, and the
// framework runs it through PreTranslateMessage (from the target up to its top-level
// window), then the target's WindowProc. A key-down comes first, and its character
// message only if the key-down went through.

#include "platform/core/input_method.h"
#include "platform/core/wnd.h"

namespace kotopen {

enum class Delivery {
    Swallowed,      // a PreTranslateMessage took it, or the window is disabled
    Handled,        // a window procedure handled it
    NativeDefault,  // it reached a control's default handling, which the backend's widget does
};

Delivery DeliverMessage(MSG msg);

// Keys, characters and mouse buttons: the messages a disabled window or a modal dialog
// beneath keeps from its controls, and that a backend's own widget may handle.
bool IsInputMessage(UINT message);

// What a control's DefWindowProc answers for input that the backend's own widget handles
// (native input defaults); WindowProc passes it up, and DeliverMessage reports it as
// Delivery::NativeDefault. No handler of an input message answers it.
constexpr LRESULT kLeftToNativeWidget = -2;

// The character message a key makes, 0 for none: its character, or with Ctrl the
// control character (Ctrl+A 0x01 ... Ctrl+Z 0x1A, Ctrl+Backspace 0x7F).
constexpr char kCopyCharacter = 0x03;   // Ctrl+C
constexpr char kPasteCharacter = 0x16;  // Ctrl+V
constexpr char kCutCharacter = 0x18;    // Ctrl+X
char CharacterMessageOf(const KeyStroke& key);

// One key as a keyboard delivers it. Returns true when the backend's own widget should
// still handle the key (only with native input defaults).
bool PressKey(HWND focus, const KeyStroke& key);
void ReleaseKey(HWND focus, const KeyStroke& key);

// A left click at a point of the target's client area: button down, then up.
bool ClickAt(HWND target, CPoint point);

void DeliverTimer(HWND window, UINT id);

// The focus moved by the user (a click, Tab): a composition in the box it leaves is
// committed first.
void SetFocusByUser(HWND target);

// The window of the innermost modal dialog, where input goes.
HWND ActiveWindow();

}  // namespace kotopen

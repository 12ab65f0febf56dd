// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/input_method.h"

#include <cstring>

namespace kotopen {
namespace {

// Owned here. It is null when no input method is installed, so the functions below test it before
// each use.
std::unique_ptr<InputMethod> g_inputMethod;

// The default input context: one for the program, as the input method itself keeps
// the open state and the modes.
struct DefaultContext {
} g_defaultContext;

// The address serves only as a handle that is not null; nothing here reads through it.
HIMC DefaultHandle() { return reinterpret_cast<HIMC>(&g_defaultContext); }

}  // namespace

// The assignment destroys the input method installed before, so pointers obtained from
// TheInputMethod() must not be kept across this call.
void InstallInputMethod(std::unique_ptr<InputMethod> im) { g_inputMethod = std::move(im); }

InputMethod* TheInputMethod() { return g_inputMethod.get(); }

HIMC ImmGetContext(HWND wnd) {
    if (wnd == nullptr || g_inputMethod == nullptr) return nullptr;
    // A dialog shares the context of its boxes; a detached box has none.
    if (!wnd->isDialog && !wnd->imeAttached) return nullptr;
    return DefaultHandle();
}

// ImmGetContext hands out the one static context and counts nothing, so there is nothing to give
// back.
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

HIMC ImmAssociateContext(HWND wnd, HIMC context) {
    if (wnd == nullptr) return nullptr;
    // Read before imeAttached changes below. Without an input method the answer is null even for
    // an attached box.
    const HIMC previous = wnd->imeAttached && g_inputMethod != nullptr ? DefaultHandle() : nullptr;
    const bool attach = context != nullptr;
    // Told only when an attached box becomes detached, and while its flag is still set; detaching
    // it twice drops the composition once.
    if (wnd->imeAttached && !attach && g_inputMethod != nullptr) g_inputMethod->EditDetached(wnd);
    wnd->imeAttached = attach;
    return previous;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
    if (context == nullptr || g_inputMethod == nullptr) return FALSE;
    // The state belongs to the shared context, so this opens or closes it for every attached box
    // at once.
    g_inputMethod->SetOpen(open != FALSE);
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context) {
    return context != nullptr && g_inputMethod != nullptr && g_inputMethod->IsOpen() ? TRUE : FALSE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
    if (context == nullptr || g_inputMethod == nullptr) return FALSE;
    g_inputMethod->SetConversionStatus(conversion, sentence);
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence) {
    if (context == nullptr || g_inputMethod == nullptr) return FALSE;
    if (conversion != nullptr) *conversion = g_inputMethod->ConversionMode();
    if (sentence != nullptr) *sentence = g_inputMethod->SentenceMode();
    return TRUE;
}

LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD length) {
    if (context == nullptr || g_inputMethod == nullptr || index != GCS_COMPSTR) return 0;
    const CString text = g_inputMethod->CompositionString();
    const auto needed = static_cast<DWORD>(text.GetLength());
    // A call without a buffer asks for the size. It counts bytes, not characters, and no NUL:
    // three double-byte characters give 6.
    if (buffer == nullptr || length == 0) return static_cast<LONG>(needed);
    // Nothing is copied in part, which could cut a double-byte character in two: 6 bytes into a
    // buffer of 4 give the error and leave the buffer untouched.
    if (needed > length) return IMM_ERROR_GENERAL;
    std::memcpy(buffer, text.GetString(), needed);
    return static_cast<LONG>(needed);
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD) {
    if (context == nullptr || g_inputMethod == nullptr || action != NI_COMPOSITIONSTR) return FALSE;
    // Any other index does nothing and still returns TRUE.
    if (index == CPS_COMPLETE) g_inputMethod->Complete();
    if (index == CPS_CANCEL) g_inputMethod->Cancel();
    return TRUE;
}

BOOL SetInputScope(HWND wnd, InputScope scope) {
    if (wnd == nullptr) return FALSE;
    // Stored on the box itself, so it can be set before an input method is installed.
    wnd->inputScope = scope;
    return TRUE;
}

bool InputMethodActiveFor(HWND edit) {
    // Looks at the box's own attachment only; the exception ImmGetContext makes for dialogs does
    // not apply here.
    return edit != nullptr && edit->imeAttached && g_inputMethod != nullptr && g_inputMethod->IsOpen();
}

}  // namespace kotopen

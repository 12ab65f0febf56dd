// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The input-method interface: what the program asks of a Japanese input method, and
// the Imm* operations it calls. As on the original platform, every edit box uses one
// default input context unless it is detached from it; opening that context and
// choosing its mode apply to every box that uses it.

#include <memory>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/core/messages.h"
#include "platform/core/window_state.h"

namespace kotopen {

struct KeyStroke {
    UINT vk = 0;   // virtual-key code
    char ch = 0;   // the character the key types, 0 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A word and its reading in hiragana, both code page 932.
struct WordReading {
    CString word;
    CString reading;
};

class InputMethod {
public:
    virtual ~InputMethod() = default;

    virtual void SetOpen(bool open) = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetConversionStatus(DWORD conversion, DWORD sentence) = 0;
    virtual DWORD ConversionMode() const = 0;
    virtual DWORD SentenceMode() const = 0;

    // Keys typed into an attached box while the context is open: true when the
    // input method takes this key (the program then sees VK_PROCESSKEY).
    virtual bool WantsKey(HWND edit, const KeyStroke& key) = 0;
    virtual void ProcessKey(HWND edit, const KeyStroke& key) = 0;

    virtual CString CompositionString() const = 0;
    virtual void Complete() = 0;  // commits the composition into its box
    virtual void Cancel() = 0;    // drops it

    // The user moved the focus away from the box (a click, Tab): what is composed is
    // committed into it first. When the program moves the focus, the composition stays
    // with the context, as on the original platform; switching the input method off
    // then drops it.
    virtual void FocusLeaving(HWND edit) = 0;
    // The box was detached from the context or went away: the composition is dropped,
    // so it cannot come back later.
    virtual void EditDetached(HWND edit) = 0;

    // Words a pupil must be able to type, such as the questions: an input method with a
    // dictionary of its own offers each as the first candidate of its reading from then on.
    // The desktop's input method is left as the user keeps it.
    virtual void AddWords(const std::vector<WordReading>& words) { (void)words; }
};

// The one input method of the program; null means none is installed.
void InstallInputMethod(std::unique_ptr<InputMethod> im);
InputMethod* TheInputMethod();

struct InputContext;
using HIMC = InputContext*;

HIMC ImmGetContext(HWND wnd);
BOOL ImmReleaseContext(HWND wnd, HIMC context);
HIMC ImmAssociateContext(HWND wnd, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
// Copies at most `length` bytes of the composition (code page 932) into buffer and
// returns the byte count; a composition longer than the buffer gives IMM_ERROR_GENERAL.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD length);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);

// What a box holds, told to the input method for that box alone: the built-in one offers
// the candidates of a person's name in the order in which names are written.
enum InputScope : int { IS_DEFAULT = 0, IS_PERSONALNAME_FULLNAME = 7 };
BOOL SetInputScope(HWND wnd, InputScope scope);

// Whether the box uses the default input context and that context is open.
bool InputMethodActiveFor(HWND edit);

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a backend does for the framework: native windows that mirror WindowState, a
// modal loop, timers, beeps, message boxes and the look of an input-method
// composition. Two implement it: platform/qt for real use, platform/headless for
// tests and kotopen-sim.

#include <vector>

#include "platform/core/c_string.h"
#include "platform/core/gdi.h"
#include "platform/core/window_state.h"

namespace kotopen {

// A composition as the answer box shows it: underlined at the caret.
struct CompositionView {
    CString text;  // empty: no composition
    int caret = 0;        // byte offset of the cursor in text
    int segmentStart = 0;  // the segment being converted, as byte offsets; equal: none
    int segmentEnd = 0;
    std::vector<CString> candidates;  // a candidate list under the box, when shown
    int selectedCandidate = -1;
};

// The candidate list shows nine candidates at a time, numbered 1 to 9: the page that
// holds the selected candidate.
constexpr int kCandidatesPerPage = 9;
constexpr int CandidatePageStart(int selected) {
    return selected > 0 ? selected / kCandidatesPerPage * kCandidatesPerPage : 0;
}

enum class StateChange { Text, Enabled, Visible, Rect, Font, Check, ReadOnly, Caret, Focus, Icon, PicturesText };

class Backend {
public:
    virtual ~Backend() = default;

    // Average character width and height of a font, in pixels: dialog units follow them.
    virtual CSize FontBaseUnits(const CFont& font) = 0;

    virtual void CreateNative(HWND dialog) = 0;  // the dialog and all its controls
    virtual void DestroyNative(HWND dialog) = 0;
    virtual void ShowDialog(HWND dialog) = 0;
    virtual void Update(HWND window, StateChange what) = 0;
    virtual void Invalidate(HWND dialog, bool erase) = 0;
    // Something was drawn on the dialog outside its paint (it shows at once).
    virtual void DrawingsChanged(HWND dialog) = 0;

    // Runs until the dialog's `ending` is set; EndModal wakes it.
    virtual void RunModalLoop(HWND dialog) = 0;
    virtual void EndModal(HWND dialog) = 0;

    virtual void SetTimer(HWND window, UINT id, UINT milliseconds) = 0;
    virtual void KillTimer(HWND window, UINT id) = 0;

    virtual void Beep() = 0;
    virtual void MessageBox(HWND owner, const CString& text) = 0;
    // Blocks the user-interface thread: what the user does meanwhile waits in the queue.
    virtual void Sleep(UINT milliseconds) = 0;

    // Whether a control's default handling of input (typing into an edit box,
    // pressing a button) is left to the backend's own widgets.
    virtual bool NativeInputDefaults() const = 0;

    virtual void ShowComposition(HWND edit, const CompositionView& view) = 0;
    // Text an input method commits arrives in the box as typed text.
    virtual void CommitText(HWND edit, const CString& text) = 0;

    // A second start: asks the copy that runs to bring its window to the front, where
    // the platform offers a way to reach it.
    virtual void ActivateRunningCopy() {}
};

void SetBackend(Backend* backend);
Backend& TheBackend();

}  // namespace kotopen

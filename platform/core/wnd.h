// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CWnd: a program object bound to a native window, with the operations the program
// uses on windows and controls, and its message map.

#include <functional>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/core/gdi.h"
#include "platform/core/messages.h"
#include "platform/core/types.h"
#include "platform/core/window_state.h"

namespace kotopen {

class CWnd;
class CMenu;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct CREATESTRUCT {};
using LPCREATESTRUCT = CREATESTRUCT*;

// A message map: a small table of (message, or command id and notification) -> handler.
struct MessageMapEntry {
    bool command;   // WM_COMMAND from a control or menu
    UINT message;   // the message, or the notification code of a command
    int id;         // commands: the control or command id
    std::function<LRESULT(CWnd*, WPARAM, LPARAM)> handler;
};

struct MessageMap {
    const MessageMap* base;
    std::vector<MessageMapEntry> entries;
};

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hwnd) { return hwnd != nullptr ? hwnd->wnd : nullptr; }

    // The message path: PreTranslateMessage for queued input, then WindowProc, which
    // looks up the message map and falls back to DefWindowProc.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual const MessageMap* GetMessageMap() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Text.
    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const;

    // State.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsIconic() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void GetClientRect(CRect* rect) const;
    void GetWindowRect(CRect* rect) const;  // in the top-level window's client coordinates
    void ScreenToClient(CPoint* point) const;  // from top-level client to this window's
    void ClientToScreen(CPoint* point) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const CRect* rect, BOOL erase = TRUE);
    void ShowCaret();
    void HideCaret();
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    CMenu* GetSystemMenu(BOOL revert);
    void SetIcon(HICON icon, BOOL big);
    // What the pictures a dialog draws on itself show, in words, for a screen reader.
    void SetPicturesText(const CString& name, const CString& description);
    UINT SetTimer(UINT id, UINT elapse, void* callback = nullptr);
    BOOL KillTimer(UINT id);

    // Binding a program object to a control of a dialog (its messages then reach it).
    BOOL SubclassDlgItem(int id, CWnd* parent);

protected:
    // Default handlers that the program's own handlers (bound in message maps) fall back on.
    int OnCreate(LPCREATESTRUCT);
    void OnDestroy();
    void OnPaint();
    void OnTimer(UINT id);
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT Default();

private:
    std::vector<std::unique_ptr<CDC>> m_dcs;
    friend class CDialog;
};

// The message being handled, for Default().
const MSG* CurrentMessage();

// Map entries, typed by handler.
template <class T>
MessageMapEntry OnCommandEntry(int id, void (T::*fn)()) {
    return {true, BN_CLICKED, id, [fn](CWnd* w, WPARAM, LPARAM) { (static_cast<T*>(w)->*fn)(); return LRESULT{0}; }};
}
template <class T>
MessageMapEntry OnNotifyEntry(UINT code, int id, void (T::*fn)()) {
    return {true, code, id, [fn](CWnd* w, WPARAM, LPARAM) { (static_cast<T*>(w)->*fn)(); return LRESULT{0}; }};
}
template <class T>
MessageMapEntry OnCreateEntry(int (T::*fn)(LPCREATESTRUCT)) {
    return {false, WM_CREATE, 0, [fn](CWnd* w, WPARAM, LPARAM) { return LRESULT{(static_cast<T*>(w)->*fn)(nullptr)}; }};
}
template <class T>
MessageMapEntry OnVoidEntry(UINT message, void (T::*fn)()) {
    return {false, message, 0, [fn](CWnd* w, WPARAM, LPARAM) { (static_cast<T*>(w)->*fn)(); return LRESULT{0}; }};
}
template <class T>
MessageMapEntry OnTimerEntry(void (T::*fn)(UINT)) {
    return {false, WM_TIMER, 0,
            [fn](CWnd* w, WPARAM wp, LPARAM) { (static_cast<T*>(w)->*fn)(static_cast<UINT>(wp)); return LRESULT{0}; }};
}
template <class T>
MessageMapEntry OnSysCommandEntry(void (T::*fn)(UINT, LPARAM)) {
    return {false, WM_SYSCOMMAND, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) {
                (static_cast<T*>(w)->*fn)(static_cast<UINT>(wp), lp);
                return LRESULT{0};
            }};
}
template <class T>
MessageMapEntry OnQueryDragIconEntry(HICON (T::*fn)()) {
    return {false, WM_QUERYDRAGICON, 0, [fn](CWnd* w, WPARAM, LPARAM) {
                return reinterpret_cast<LRESULT>((static_cast<T*>(w)->*fn)());
            }};
}

}  // namespace kotopen

#pragma once
// The control classes the program binds to its dialogs' controls, and the window menu.

#include <vector>

#include "platform/core/wnd.h"

namespace kotopen {

class CEdit : public CWnd {
public:
    void GetRect(CRect* rect) const;  // the formatting rectangle, in the box's client coordinates
};

class CStatic : public CWnd {};

class CButton : public CWnd {};

class CMenu {
public:
    struct Item {
        UINT flags;
        UINT id;
        CString text;
    };
    BOOL AppendMenu(UINT flags, UINT id = 0, const CString& text = CString());
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

// The default handling of controls, shared by both backends (controls.cpp).
void PressButton(HWND button);                         // as a click on it does
void UserChangedText(HWND edit, const CString& text);  // typed, pasted or committed
void InsertTypedText(HWND edit, const CString& text);  // at the caret, as typing does
void NotifyParent(HWND control, UINT code);

}  // namespace kotopen

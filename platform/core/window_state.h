// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The framework's record of one native window (a dialog or one of its controls): the
// state that both backends mirror. A CWnd object reaches it through m_hWnd.

#include <memory>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/core/gdi.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"

namespace kotopen {

class CWnd;
class CMenu;

struct WindowState {
    // Identity and look, from the template.
    int id = 0;
    bool isDialog = false;
    ControlKind kind = ControlKind::Static;
    DWORD style = 0;
    DWORD exStyle = 0;
    int templateId = 0;  // dialogs: their template number

    CString text;
    CRect rect;  // controls: in the dialog's client area; dialogs: client size at (0,0)
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;
    bool checked = false;  // radio buttons
    CFont* font = nullptr;  // null: the dialog font
    CFont dialogFont;       // dialogs: the template's font

    WindowState* parent = nullptr;  // controls: their dialog; dialogs: none
    WindowState* owner = nullptr;   // dialogs: the window they were opened from
    std::vector<std::unique_ptr<WindowState>> children;  // dialogs own their controls
    CWnd* wnd = nullptr;                                  // receives the messages
    std::unique_ptr<CWnd> wrapper;                        // for controls no member is bound to

    // Edit boxes.
    int caret = 0;  // byte offset
    bool caretShown = true;
    bool imeAttached = true;  // uses the default input context
    int inputScope = 0;       // what the box holds, as told to the input method (InputScope)

    // Dialogs.
    WindowState* focus = nullptr;
    bool modal = false;
    bool ending = false;
    int result = 0;
    bool invalid = false;
    bool eraseRequested = false;
    bool painting = false;
    bool minimised = false;
    int smallIcon = 0;
    int bigIcon = 0;
    std::vector<DrawRecord> paintOps;  // drawn in the last paint
    std::vector<DrawRecord> layerOps;  // drawn outside paints, still showing
    CString picturesName;              // what the pictures drawn on it show, for a screen reader
    CString picturesDescription;
    std::unique_ptr<CMenu> systemMenu;

    void* native = nullptr;  // the backend's own object

    WindowState* TopLevel() {
        WindowState* w = this;
        while (w->parent != nullptr) w = w->parent;
        return w;
    }
    WindowState* Child(int childId) const {
        for (const auto& c : children)
            if (c->id == childId) return c.get();
        return nullptr;
    }
};

using HWND = WindowState*;

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message, notification, style and key numbers: the well-known values, declared here.

#include "platform/core/types.h"

namespace kotopen {

// Window messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// With Alt held, key strokes come as the WM_SYS numbers instead of WM_KEYDOWN, WM_KEYUP and
// WM_CHAR, so a handler of the plain three alone misses Alt+M.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETREADONLY = 0x00CF;

// Notifications carried by WM_COMMAND.
constexpr UINT BN_CLICKED = 0;
// The same number as WM_KEYDOWN: it has this meaning only as the notification part of a
// WM_COMMAND.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_CHANGE = 0x0300;

// Dialog results and command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
// Shared by controls that need no id of their own, so it cannot single one out.
constexpr int IDC_STATIC = -1;
// The low four bits of the SC_ numbers are zero; Windows uses those bits of the WM_SYSCOMMAND
// parameter itself, so mask with 0xFFF0 before comparing.
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// Window and control styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// Two bits, one of them WS_BORDER: test with (style & WS_CAPTION) == WS_CAPTION, since a non-zero
// result alone can be a mere border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// An extended style, held in a word apart from the WS_ styles; the two sets must not be mixed.
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// What the low 16 bits mean depends on the kind of window: 0x80 is DS_MODALFRAME on a dialog but
// ES_AUTOHSCROLL on an edit control, and 0x1000 is BS_PUSHLIKE on a button but SS_SUNKEN on a
// static.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD BS_TYPEMASK = 0xF;  // the button type: one of the values below
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
// Contains the bit of BS_DEFPUSHBUTTON (7 & 1 is 1), so mask with BS_TYPEMASK and compare for
// equality.
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD SS_TYPEMASK = 0x1F;  // the static type: one of the values below
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
// Equals SS_CENTER | SS_RIGHT, so static types too are compared whole after masking.
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_WHITEFRAME = 0x9;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;

// Virtual-key codes of a Japanese keyboard.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// Key codes are not characters: 0x76 is also ASCII 'v', and VK_DELETE is '.'.
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_OEM_1 = 0xBA;       // : *
constexpr UINT VK_OEM_PLUS = 0xBB;    // ; +
constexpr UINT VK_OEM_COMMA = 0xBC;   // , <
constexpr UINT VK_OEM_MINUS = 0xBD;   // - =
constexpr UINT VK_OEM_PERIOD = 0xBE;  // . >
constexpr UINT VK_OEM_2 = 0xBF;       // / ?
constexpr UINT VK_OEM_3 = 0xC0;       // @ `
constexpr UINT VK_OEM_4 = 0xDB;       // [ {
constexpr UINT VK_OEM_5 = 0xDC;       // yen |
constexpr UINT VK_OEM_6 = 0xDD;       // ] }
constexpr UINT VK_OEM_7 = 0xDE;       // ^ ~
constexpr UINT VK_OEM_102 = 0xE2;     // \ _
constexpr UINT VK_PROCESSKEY = 0xE5;  // a key the input method has taken

// Message box and beep.
constexpr UINT MB_OK = 0x0;

// System metrics.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;

// Menus.
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_SEPARATOR = 0x800;

// Input method manager.
constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;
constexpr DWORD CPS_CANCEL = 0x0004;
constexpr DWORD IME_CMODE_NATIVE = 0x0001;
constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
constexpr DWORD IME_CMODE_ROMAN = 0x0010;
constexpr DWORD IME_CMODE_FIXED = 0x0800;
constexpr DWORD IME_SMODE_NONE = 0x0000;
// The same bit as IME_CMODE_ROMAN; conversion and sentence modes are separate words.
constexpr DWORD IME_SMODE_CONVERSATION = 0x0010;
// Negative, so that a signed result can tell it from a byte count.
constexpr LONG IMM_ERROR_GENERAL = -2;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

}  // namespace kotopen

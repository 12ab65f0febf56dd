// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts, bitmaps and device contexts. Nothing is rasterised here: a device context
// records what is drawn, and the backend shows it (the Qt backend paints it, the
// headless one keeps it for tests to read).

#include <memory>
#include <variant>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/core/types.h"

namespace kotopen {

class CWnd;
struct WindowState;

class CFont {
public:
    // Size in tenths of a point, at the screen's resolution; other attributes default.
    BOOL CreatePointFont(int pointSizeTenths, const CString& faceName);
    int PointSizeTenths() const { return m_pointSizeTenths; }
    const CString& FaceName() const { return m_face; }
    bool IsCreated() const { return m_pointSizeTenths > 0; }

private:
    int m_pointSizeTenths = 0;
    CString m_face;
};

class CBitmap {
public:
    BOOL LoadBitmap(int resourceId);
    int ResourceId() const { return m_id; }
    CSize Size() const { return m_size; }
    void DeleteObject() { m_id = 0; }

private:
    int m_id = 0;
    CSize m_size;
};

// Average character width and height of the program's own faces at a point size, as
// they measure on the screens the program was made for (a 16-point face: 11 x 22).
// Dialog layouts follow them wherever those faces are missing, so every control keeps
// its place.
CSize OriginalFaceBaseUnits(const CFont& font);

using HICON = const void*;  // an icon resource, by number
HICON LoadIconResource(int resourceId);
int IconResourceId(HICON icon);

// What a device context drew, in the top-level window's client coordinates.
struct DrawBitmap {
    int bitmap;
    int x, y, width, height;
};
struct DrawText {
    CString text;
    int x, y;
    COLORREF color;
    COLORREF background;
    bool opaque;
    int pointSizeTenths;  // 0: the control's own font
    CString face;
};
struct FillRect {
    CRect rect;
    COLORREF color;
};
struct DrawIconOp {
    int icon;
    int x, y;
};
using DrawOp = std::variant<DrawBitmap, DrawText, FillRect, DrawIconOp>;

struct DrawRecord {
    DrawOp op;
    CRect area;  // the control whose device context drew it, in top-level coordinates
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL CreateCompatibleDC(CDC* other);
    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    COLORREF SetTextColor(COLORREF color);
    BOOL TextOut(int x, int y, const CString& text);
    void FillSolidRect(const CRect& rect, COLORREF color);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, UINT rop);
    BOOL DrawIcon(int x, int y, HICON icon);
    void DeleteDC() {}

protected:
    void AttachTo(WindowState* target, WindowState* topLevel, bool paint);
    void Record(DrawOp op);

private:
    WindowState* m_target = nullptr;  // the control drawn on; null for a memory context
    WindowState* m_topLevel = nullptr;
    bool m_paint = false;  // inside a paint: part of the window's picture, not a lasting drawing
    CBitmap* m_bitmap = nullptr;
    CFont* m_font = nullptr;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    friend class CWnd;
};

// Device context of a window or control outside of its paint; what it draws stays
// until it is drawn over or the area is repainted.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};

// The paint of a window: begins a new picture of the window's own drawings.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

private:
    WindowState* m_window;
    bool m_outermost = true;
};

constexpr UINT SRCCOPY = 0x00CC0020;

}  // namespace kotopen

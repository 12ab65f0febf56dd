// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/gdi.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/resources.h"
#include "platform/core/window_state.h"
#include "platform/core/wnd.h"

namespace kotopen {

BOOL CFont::CreatePointFont(int pointSizeTenths, const CString& faceName) {
    // A refused size leaves the font as it was, so IsCreated() stays true for one created earlier.
    if (pointSizeTenths <= 0) return FALSE;
    m_pointSizeTenths = pointSizeTenths;
    m_face = faceName;
    return TRUE;
}

BOOL CBitmap::LoadBitmap(int resourceId) {
    BitmapInfo info{};
    if (!Resources().Bitmap(resourceId, &info)) return FALSE;
    m_id = resourceId;
    m_size = {info.width, info.height};
    return TRUE;
}

CSize OriginalFaceBaseUnits(const CFont& font) {
    // Pixels at 96 dpi are points * 4 / 3, rounded up by the + 2. A size of 105 tenths counts as
    // 10 points: (40 + 2) / 3 = 14, giving 7 x 14. The minimum of 1 point gives 1 x 2, so neither
    // measure is ever 0.
    const int points = std::max(1, font.PointSizeTenths() / 10);
    const int height = (points * 4 + 2) / 3;
    return {height / 2, height};
}

HICON LoadIconResource(int resourceId) {
    // The handle is the address of an int holding the resource number. The map keeps that int
    // until the program ends, so the same number gives the same handle each time.
    static std::map<int, std::unique_ptr<int>> icons;
    if (!Resources().Icon(resourceId)) return nullptr;
    auto& slot = icons[resourceId];
    if (!slot) slot = std::make_unique<int>(resourceId);
    return slot.get();
}

// Reads through the handle, so it must be null or come from LoadIconResource.
int IconResourceId(HICON icon) { return icon != nullptr ? *static_cast<const int*>(icon) : 0; }

void CDC::AttachTo(WindowState* target, WindowState* topLevel, bool paint) {
    m_target = target;
    m_topLevel = topLevel;
    m_paint = paint;
}

// Without a target, Record drops whatever is drawn; the context then serves to hold a bitmap as
// the source of BitBlt.
BOOL CDC::CreateCompatibleDC(CDC*) {
    m_target = nullptr;
    m_topLevel = nullptr;
    return TRUE;
}

// Only the pointer is kept: the object must outlive its selection, and the caller gets the
// previous one back to restore it.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CBitmap* old = m_bitmap;
    m_bitmap = bitmap;
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* old = m_font;
    m_font = font;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

void CDC::Record(DrawOp op) {
    if (m_target == nullptr || m_topLevel == nullptr) return;  // a memory context shows nothing
    // A control's offset is its rect's corner; the top-level window's own is 0,0, as its position
    // on the screen must not shift its drawings. For a control at 30,40, text at 5,6 is recorded
    // at 35,46.
    CRect area = m_target == m_topLevel ? CRect{0, 0, m_topLevel->rect.Width(), m_topLevel->rect.Height()}
                                        : m_target->rect;
    const int dx = area.left;
    const int dy = area.top;
    std::visit(
        [dx, dy](auto& o) {
            using T = std::decay_t<decltype(o)>;
            // FillRect is the one operation without x and y; moving both of its corners keeps its
            // size.
            if constexpr (std::is_same_v<T, FillRect>) {
                o.rect = {o.rect.left + dx, o.rect.top + dy, o.rect.right + dx, o.rect.bottom + dy};
            } else {
                o.x += dx;
                o.y += dy;
            }
        },
        op);
    if (m_paint) {
        // Paint drawings collect until the next outermost CPaintDC clears them. Others go to
        // layerOps, and the backend is told at once because no paint announces them.
        m_topLevel->paintOps.push_back({std::move(op), area});
    } else {
        m_topLevel->layerOps.push_back({std::move(op), area});
        TheBackend().DrawingsChanged(m_topLevel);
    }
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    // The selected font comes first, then the control's own; with neither, size 0 and an empty
    // face are recorded.
    const CFont* font = m_font != nullptr ? m_font : (m_target != nullptr ? m_target->font : nullptr);
    Record(DrawText{text, x, y, m_textColor, m_bkColor, true, font != nullptr ? font->PointSizeTenths() : 0,
                    font != nullptr ? font->FaceName() : CString()});
    return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) { Record(FillRect{rect, color}); }

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int, int, UINT) {
    // Number 0 means that nothing was loaded or that DeleteObject was called. Only the number is
    // recorded, so the bitmap object may go away afterwards.
    if (source == nullptr || source->m_bitmap == nullptr || source->m_bitmap->ResourceId() == 0) return FALSE;
    Record(DrawBitmap{source->m_bitmap->ResourceId(), x, y, width, height});
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (icon == nullptr) return FALSE;
    Record(DrawIconOp{IconResourceId(icon), x, y});
    return TRUE;
}

CClientDC::CClientDC(CWnd* wnd) {
    HWND h = wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
    // While the top-level window is painting, even this context's drawings join the paint's
    // picture instead of the lasting layer.
    if (h != nullptr) AttachTo(h, h->TopLevel(), h->TopLevel()->painting);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_window(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr) {
    if (m_window == nullptr) return;
    WindowState* top = m_window->TopLevel();
    // The default paint inside a paint handler adds to the same picture.
    m_outermost = !top->painting;
    // Only the outermost context clears the picture; a nested one would wipe out what the handler
    // had already drawn.
    if (m_outermost) {
        top->painting = true;
        top->paintOps.clear();
    }
    AttachTo(m_window, top, true);
}

CPaintDC::~CPaintDC() {
    // A nested context leaves the flags alone, so the window counts as painting until the
    // outermost one ends.
    if (m_window == nullptr || !m_outermost) return;
    WindowState* top = m_window->TopLevel();
    top->painting = false;
    top->invalid = false;
    top->eraseRequested = false;
}

}  // namespace kotopen

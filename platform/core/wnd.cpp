// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/wnd.h"

#include <algorithm>

#include "platform/core/backend.h"
#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/core/input_method.h"

namespace kotopen {
namespace {

// Routes messages to handlers and turns window calls into changes of the shared WindowState.
// WindowProc puts the message on this per-thread stack, tries the message maps and falls back to
// DefWindowProc; Default and CurrentMessage read the top of the stack, so nested messages each see
// their own. Setters change the state first and then tell the backend, which reads it from there.
// Focus, invalidation and drawings made outside a paint are kept on the top-level window, hence
// the calls to TopLevel. An object without a window does nothing and returns null, zero or empty.
thread_local std::vector<MSG> t_messages;

bool IsEditBox(const WindowState* s) { return s != nullptr && !s->isDialog && s->kind == ControlKind::Edit; }

// Drawings made outside a paint over an edit box are covered when the program
// changes the box's text, as the box repaints itself there.
void DropDrawingsOver(WindowState* edit) {
    WindowState* top = edit->TopLevel();
    // Sizes are compared so that the backend hears of it only when a drawing was really dropped.
    const auto before = top->layerOps.size();
    std::erase_if(top->layerOps, [edit](const DrawRecord& r) { return r.area.Intersects(edit->rect); });
    if (top->layerOps.size() != before) TheBackend().DrawingsChanged(top);
}

}  // namespace

// The pointer lasts only until the stack changes: a nested WindowProc may move the vector's
// storage, so copy what is needed before sending another message.
const MSG* CurrentMessage() { return t_messages.empty() ? nullptr : &t_messages.back(); }

// Gives the window back to its wrapper, or to nobody when it has none, but only if this object is
// still the bound one; SubclassDlgItem may have bound another since.
CWnd::~CWnd() {
    if (m_hWnd != nullptr && m_hWnd->wnd == this) m_hWnd->wnd = m_hWnd->wrapper.get();
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// The end of the chain: no entries and no base, so an unmatched message goes on to DefWindowProc.
const MessageMap* CWnd::GetMessageMap() const {
    static const MessageMap map{nullptr, {}};
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    t_messages.push_back({m_hWnd, message, wParam, lParam});
    // Pops on every way out, the return from inside the loop and an exception included.
    struct Pop {
        ~Pop() { t_messages.pop_back(); }
    } pop;
    // Runs from the class's own map towards its bases; the first match wins, so a derived entry
    // hides a base entry for the same message.
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (const auto& e : map->entries) {
            // In a command entry e.message holds the notification code, compared with the high
            // word. Masking the id lets -1 match a low word of 65535.
            const bool match = e.command ? (message == WM_COMMAND && static_cast<int>(LOWORD(wParam)) == (e.id & 0xFFFF) &&
                                            HIWORD(wParam) == e.message)
                                         : message == e.message;
            if (match) return e.handler(this, wParam, lParam);
        }
    }
    return DefWindowProc(message, wParam, lParam);
}

// Goes through the handle, not straight to this object, so the message reaches whichever object
// FromHandle gives for the window.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* target = FromHandle(m_hWnd);
    return target != nullptr ? target->WindowProc(message, wParam, lParam) : 0;
}

// For use inside a handler: passes the message being handled on with its original parameters.
// Messages sent meanwhile are already popped, so the top is again the handler's own.
LRESULT CWnd::Default() {
    const MSG* m = CurrentMessage();
    return m != nullptr ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnPaint() { CPaintDC dc(this); }
void CWnd::OnTimer(UINT) {}
void CWnd::OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }

void CWnd::SetPicturesText(const CString& name, const CString& description) {
    if (m_hWnd == nullptr || (m_hWnd->picturesName == name && m_hWnd->picturesDescription == description)) return;
    m_hWnd->picturesName = name;
    m_hWnd->picturesDescription = description;
    TheBackend().Update(m_hWnd, StateChange::PicturesText);
}

void CWnd::SetWindowText(const CString& text) {
    if (m_hWnd == nullptr) return;
    m_hWnd->text = text;
    m_hWnd->caret = text.GetLength();
    TheBackend().Update(m_hWnd, StateChange::Text);
    // The parent is told last, so its EN_CHANGE handler finds the new text and caret in place and
    // the old drawings gone. It is told even when the text is the same as before.
    if (IsEditBox(m_hWnd)) {
        DropDrawingsOver(m_hWnd);
        NotifyParent(m_hWnd, EN_CHANGE);
    }
}

void CWnd::GetWindowText(CString& text) const { text = m_hWnd != nullptr ? m_hWnd->text : CString(); }

CString CWnd::GetWindowText() const { return m_hWnd != nullptr ? m_hWnd->text : CString(); }

int CWnd::GetWindowTextLength() const { return m_hWnd != nullptr ? m_hWnd->text.GetLength() : 0; }

BOOL CWnd::EnableWindow(BOOL enable) {
    if (m_hWnd == nullptr) return FALSE;
    // The result is the earlier state, not success: TRUE means the window was disabled before the
    // call.
    const BOOL wasDisabled = m_hWnd->enabled ? FALSE : TRUE;
    if (m_hWnd->enabled != (enable != FALSE)) {
        m_hWnd->enabled = enable != FALSE;
        TheBackend().Update(m_hWnd, StateChange::Enabled);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd != nullptr && m_hWnd->enabled ? TRUE : FALSE; }

BOOL CWnd::ShowWindow(int command) {
    if (m_hWnd == nullptr) return FALSE;
    const BOOL wasVisible = m_hWnd->visible ? TRUE : FALSE;
    // Any command but SW_HIDE counts as showing.
    m_hWnd->visible = command != SW_HIDE;
    TheBackend().Update(m_hWnd, StateChange::Visible);
    return wasVisible;
}


BOOL CWnd::IsIconic() const { return m_hWnd != nullptr && m_hWnd->TopLevel()->minimised ? TRUE : FALSE; }

CWnd* CWnd::SetFocus() {
    if (m_hWnd == nullptr) return nullptr;
    WindowState* top = m_hWnd->TopLevel();
    WindowState* previous = top->focus;
    // Focus on the dialog itself is recorded as null, meaning none of its controls has it.
    WindowState* next = m_hWnd == top ? nullptr : m_hWnd;
    // Stopping here keeps EN_SETFOCUS from being sent again to a box that already has the focus.
    if (previous == next) return FromHandle(previous);
    top->focus = next;
    TheBackend().Update(top, StateChange::Focus);
    if (IsEditBox(next)) NotifyParent(next, EN_SETFOCUS);
    return FromHandle(previous);
}

CWnd* CWnd::GetFocus() {
    HWND active = ActiveWindow();
    return active != nullptr ? FromHandle(active->focus) : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (m_hWnd == nullptr) return nullptr;
    return FromHandle(m_hWnd->Child(id));
}


CWnd* CWnd::GetParent() const { return m_hWnd != nullptr ? FromHandle(m_hWnd->parent) : nullptr; }

void CWnd::SetFont(CFont* font, BOOL) {
    if (m_hWnd == nullptr) return;
    // A font not yet created counts as none, which means the dialog font. Only the pointer is
    // kept, so the font must outlive its use here.
    m_hWnd->font = font != nullptr && font->IsCreated() ? font : nullptr;
    TheBackend().Update(m_hWnd, StateChange::Font);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (m_hWnd == nullptr) return;
    // Stored as edges, not sizes: (10, 20, 100, 30) becomes {10, 20, 110, 50}.
    m_hWnd->rect = {x, y, x + width, y + height};
    TheBackend().Update(m_hWnd, StateChange::Rect);
    if (repaint) TheBackend().Invalidate(m_hWnd->TopLevel(), false);
}

void CWnd::GetClientRect(CRect* rect) const {
    if (m_hWnd == nullptr || rect == nullptr) return;
    *rect = {0, 0, m_hWnd->rect.Width(), m_hWnd->rect.Height()};
}

// The rectangle is in the dialog's client area for a control and starts at (0, 0) for a dialog,
// unless moved; it is no position on the real screen.
void CWnd::GetWindowRect(CRect* rect) const {
    if (m_hWnd == nullptr || rect == nullptr) return;
    *rect = m_hWnd->rect;
}

// "Screen" here is the dialog's client area: for a control at (10, 20) the point (15, 25) becomes
// (5, 5). A dialog leaves the point as it is.
void CWnd::ScreenToClient(CPoint* point) const {
    if (m_hWnd == nullptr || point == nullptr || m_hWnd->parent == nullptr) return;
    point->x -= m_hWnd->rect.left;
    point->y -= m_hWnd->rect.top;
}

void CWnd::ClientToScreen(CPoint* point) const {
    if (m_hWnd == nullptr || point == nullptr || m_hWnd->parent == nullptr) return;
    point->x += m_hWnd->rect.left;
    point->y += m_hWnd->rect.top;
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

// The rectangle is ignored and the whole top-level window is invalidated. Only an erase also drops
// the drawings made outside paints; without it they stay.
void CWnd::InvalidateRect(const CRect*, BOOL erase) {
    if (m_hWnd == nullptr) return;
    WindowState* top = m_hWnd->TopLevel();
    top->invalid = true;
    if (erase) {
        top->eraseRequested = true;
        if (!top->layerOps.empty()) {
            top->layerOps.clear();
            TheBackend().DrawingsChanged(top);
        }
    }
    TheBackend().Invalidate(top, erase != FALSE);
}

void CWnd::ShowCaret() {
    if (m_hWnd == nullptr || m_hWnd->caretShown) return;
    m_hWnd->caretShown = true;
    TheBackend().Update(m_hWnd, StateChange::Caret);
}

void CWnd::HideCaret() {
    if (m_hWnd == nullptr || !m_hWnd->caretShown) return;
    m_hWnd->caretShown = false;
    TheBackend().Update(m_hWnd, StateChange::Caret);
}

// The object owns the context until ReleaseDC or its own end. Each is held by its own pointer, so
// those handed out stay valid when the list grows.
CDC* CWnd::GetDC() {
    if (m_hWnd == nullptr) return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->AttachTo(m_hWnd, m_hWnd->TopLevel(), m_hWnd->TopLevel()->painting);
    m_dcs.push_back(std::move(dc));
    return m_dcs.back().get();
}

// Gives 0 for a context that is not in this object's list, such as one got from another window.
int CWnd::ReleaseDC(CDC* dc) {
    const auto before = m_dcs.size();
    std::erase_if(m_dcs, [dc](const std::unique_ptr<CDC>& d) { return d.get() == dc; });
    return m_dcs.size() != before ? 1 : 0;
}

CMenu* CWnd::GetSystemMenu(BOOL) {
    if (m_hWnd == nullptr) return nullptr;
    WindowState* top = m_hWnd->TopLevel();
    // Made on first request and kept by the top-level window, so its controls share the same menu.
    if (!top->systemMenu) top->systemMenu = std::make_unique<CMenu>();
    return top->systemMenu.get();
}

void CWnd::SetIcon(HICON icon, BOOL big) {
    if (m_hWnd == nullptr) return;
    (big ? m_hWnd->bigIcon : m_hWnd->smallIcon) = IconResourceId(icon);
    TheBackend().Update(m_hWnd, StateChange::Icon);
}

// The callback argument is ignored. The caller's id comes back as the result, 0 standing for no
// window.
UINT CWnd::SetTimer(UINT id, UINT elapse, void*) {
    if (m_hWnd == nullptr) return 0;
    TheBackend().SetTimer(m_hWnd, id, elapse);
    return id;
}

BOOL CWnd::KillTimer(UINT id) {
    if (m_hWnd == nullptr) return FALSE;
    TheBackend().KillTimer(m_hWnd, id);
    return TRUE;
}

// Binds this object to an existing control among the parent's direct children. The control's
// wrapper is kept, and the destructor hands the window back to it.
BOOL CWnd::SubclassDlgItem(int id, CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    WindowState* child = parent->m_hWnd->Child(id);
    if (child == nullptr) return FALSE;
    m_hWnd = child;
    child->wnd = this;
    return TRUE;
}

}  // namespace kotopen

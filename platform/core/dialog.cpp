/*
 * Builds a dialog from its template, runs it modally and copies values between its controls and
 * the program's variables. DoModal sets the order: window state, native window, WM_CREATE,
 * OnInitDialog, the modal loop until EndDialog marks the end, then WM_DESTROY and release of the
 * state. PreTranslateMessage sees keys first and turns Enter, Escape, Tab and access keys into
 * commands, presses or focus moves. UpdateData hands DoDataExchange a CDataExchange whose flag
 * tells the DDX functions which way to copy. Controls and handles are valid only while DoModal
 * runs.
 */
#include "platform/core/dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/core/input_method.h"

namespace kotopen {
namespace {

// Running dialogs, the innermost last. The pointers are not owned; DoModal pushes and pops them.
std::vector<CDialog*> g_modalDialogs;

// Rounds to the nearest, as the original platform's dialog-unit conversion does.
int MulDiv(int value, int numerator, int denominator) {
    // The product is formed in 64 bits so that it cannot overflow. Half the denominator is added
    // away from zero: 7 * 6 / 4 becomes (42 + 2) / 4 = 11, and -42 gives -11. The denominator must
    // be positive.
    const long long p = static_cast<long long>(value) * numerator;
    return static_cast<int>((p >= 0 ? p + denominator / 2 : p - denominator / 2) / denominator);
}

std::unique_ptr<CWnd> WrapperFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit: return std::make_unique<CEdit>();
        case ControlKind::Button:
        case ControlKind::GroupBox: return std::make_unique<CButton>();
        default: return std::make_unique<CStatic>();
    }
}

// A read-only box is only there to be read: the focus passes it by.
bool CanTakeFocus(const WindowState* s) {
    return (s->style & WS_TABSTOP) != 0 && s->visible && s->enabled && !(s->kind == ControlKind::Edit && s->readOnly);
}

// May return a disabled or hidden button; PreTranslateMessage decides what that means for Enter.
WindowState* DefaultButton(WindowState* dialog) {
    for (auto& c : dialog->children)
        if (c->kind == ControlKind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return c.get();
    return nullptr;
}

void MoveFocus(WindowState* dialog, bool backwards) {
    auto& kids = dialog->children;
    const int n = static_cast<int>(kids.size());
    // Stays -1 when no child has the focus, so the first step forward tries child 0.
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[static_cast<size_t>(i)].get() == dialog->focus) at = i;
    // Going forward from the last of five, (4 + 1) % 5 gives 0. The last step comes back to the
    // starting control, so the search ends even when nothing can take the focus.
    for (int step = 1; step <= n; ++step) {
        const int i = ((at + (backwards ? -step : step)) % n + n) % n;
        WindowState* s = kids[static_cast<size_t>(i)].get();
        if (CanTakeFocus(s)) {
            SetFocusByUser(s);
            return;
        }
    }
}

// The access key of a control's text: the character after a single "&", in upper case;
// 0 for none ("&&" shows one "&").
int AccessKeyOf(const CString& text) {
    // Stops one byte short of the end, since an "&" needs a character after it. In "A && &b" the
    // pair is skipped and the result is 'B'.
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c)) {
            ++i;
        } else if (c == '&') {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next != '&') return next < 0x80 ? std::toupper(next) : 0;
            ++i;
        }
    }
    return 0;
}

// The button whose access key the character is, among the dialog's usable buttons.
WindowState* ButtonWithAccessKey(WindowState* dialog, WPARAM ch) {
    // The range also keeps out 0, which AccessKeyOf returns for a text without an access key and
    // which would otherwise match it.
    if (ch <= 0x20 || ch >= 0x7F) return nullptr;
    for (auto& c : dialog->children)
        if (c->kind == ControlKind::Button && c->visible && c->enabled &&
            AccessKeyOf(c->text) == std::toupper(static_cast<int>(ch)))
            return c.get();
    return nullptr;
}

bool IsButton(const WindowState* s) { return s != nullptr && !s->isDialog && s->kind == ControlKind::Button; }

// The radio buttons of the group that starts at control `id`, in template order.
std::vector<WindowState*> RadioGroup(WindowState* dialog, int id) {
    // Later controls with WS_GROUP end the group, but the starting one does not, as the first
    // branch takes it. Other kinds of control inside the group are passed over and do not count in
    // the index.
    std::vector<WindowState*> group;
    bool inGroup = false;
    for (auto& c : dialog->children) {
        if (c->id == id && !inGroup) {
            inGroup = true;
        } else if (inGroup && (c->style & WS_GROUP) != 0) {
            break;
        }
        if (inGroup && c->kind == ControlKind::Button) group.push_back(c.get());
    }
    return group;
}

}  // namespace

CDialog* ActiveDialog() { return g_modalDialogs.empty() ? nullptr : g_modalDialogs.back(); }

CDialog::CDialog(int templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (m_state) DestroyWindowState();
}

// Built once and chained to the map of CWnd. The two commands go through small functions that call
// the virtual OnOK and OnCancel, so a derived dialog can override those without map entries.
const MessageMap* CDialog::GetMessageMap() const {
    static const MessageMap map{CWnd::GetMessageMap(),
                                {
                                    OnCommandEntry(IDOK, &CDialog::OnOKCommand),
                                    OnCommandEntry(IDCANCEL, &CDialog::OnCancelCommand),
                                }};
    return &map;
}

void CDialog::CreateFromTemplate() {
    const DialogTemplate* t = Resources().Dialog(m_nIDTemplate);
    if (t == nullptr) {
        std::fprintf(stderr, "kotopen: no dialog template %d\n", m_nIDTemplate);
        std::abort();
    }
    m_state = std::make_unique<WindowState>();
    WindowState& d = *m_state;
    d.isDialog = true;
    d.id = m_nIDTemplate;
    d.templateId = m_nIDTemplate;
    d.style = t->style;
    d.exStyle = t->exStyle;
    d.text = Sjis(t->caption);
    // The size goes in as tenths of a point, so 9 becomes 90. The font must be set before
    // FontBaseUnits measures it below.
    d.dialogFont.CreatePointFont(t->pointSize * 10, Sjis(t->fontFace));
    d.owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    const CSize base = TheBackend().FontBaseUnits(d.dialogFont);
    // A horizontal unit is a quarter of the font's average width, a vertical one an eighth of its
    // height. With a 6 by 12 base, 50 units across give 75 pixels and 14 down give 21.
    auto px = [&base](int du) { return MulDiv(du, base.cx, 4); };
    auto py = [&base](int du) { return MulDiv(du, base.cy, 8); };
    d.rect = {0, 0, px(t->cx), py(t->cy)};
    for (const ControlTemplate& ct : t->controls) {
        auto c = std::make_unique<WindowState>();
        c->id = ct.id;
        c->kind = ct.kind;
        c->style = ct.style;
        c->text = Sjis(ct.text);
        // Position and size convert separately, as the original dialog manager does.
        c->rect = {px(ct.x), py(ct.y), px(ct.x) + px(ct.cx), py(ct.y) + py(ct.cy)};
        c->visible = (ct.style & WS_VISIBLE) != 0;
        c->enabled = (ct.style & WS_DISABLED) == 0;
        c->readOnly = ct.kind == ControlKind::Edit && (ct.style & ES_READONLY) != 0;
        c->parent = &d;
        // Each control starts with a window object owned by its state. wnd may later point to a
        // program's own object instead, which DestroyWindowState tells apart by comparing the two.
        c->wrapper = WrapperFor(ct.kind);
        c->wrapper->m_hWnd = c.get();
        c->wnd = c->wrapper.get();
        d.children.push_back(std::move(c));
    }
    m_hWnd = &d;
    d.wnd = this;
}

void CDialog::DestroyWindowState() {
    if (!m_state) return;
    // The input method lets go of the edit boxes and program-owned control objects lose their
    // handles while the state still exists. DestroyNative also needs it, so the reset comes last.
    InputMethod* im = TheInputMethod();
    for (auto& c : m_state->children) {
        if (im != nullptr && c->kind == ControlKind::Edit) im->EditDetached(c.get());
        if (c->wnd != nullptr && c->wnd != c->wrapper.get()) c->wnd->m_hWnd = nullptr;
    }
    TheBackend().DestroyNative(m_state.get());
    m_state.reset();
    m_hWnd = nullptr;
}

int CDialog::DoModal() {
    CreateFromTemplate();
    Backend& backend = TheBackend();
    backend.CreateNative(m_hWnd);
    // A refusal comes before the dialog is pushed, so there is nothing to pop, and no WM_DESTROY
    // is sent.
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindowState();
        return -1;
    }
    g_modalDialogs.push_back(this);
    // Pops on every way out, exceptions included. It runs after the cleanup below, so ActiveDialog
    // still returns this dialog during WM_DESTROY.
    struct PopWhenDone {
        ~PopWhenDone() { g_modalDialogs.pop_back(); }
    } pop;
    // TRUE asks for the focus to go to the first control that can take it; FALSE leaves the focus
    // as OnInitDialog set it.
    if (OnInitDialog()) {
        for (auto& c : m_hWnd->children) {
            if (CanTakeFocus(c.get())) {
                CWnd::FromHandle(c.get())->SetFocus();
                break;
            }
        }
    }
    // If EndDialog was already called in OnInitDialog, the dialog is neither shown nor run, but
    // the result and cleanup below still apply.
    if (!m_hWnd->ending) {
        backend.ShowDialog(m_hWnd);
        backend.RunModalLoop(m_hWnd);
    }
    // Read now because the result lives in the state that DestroyWindowState frees.
    const int result = m_hWnd->result;
    SendMessage(WM_DESTROY);
    DestroyWindowState();
    return result;
}

// Only marks the state and wakes the loop. The window remains valid until DoModal cleans up, so a
// handler may still use its controls after this call.
void CDialog::EndDialog(int result) {
    if (m_hWnd == nullptr) return;
    m_hWnd->result = result;
    m_hWnd->ending = true;
    TheBackend().EndModal(m_hWnd);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// Fills the controls from the members. An override that leaves this call out also leaves out any
// control binding done in DoDataExchange at this point.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // The controls must be read before the end, as they are gone once DoModal returns. OnCancel
    // skips this and leaves the members as they were.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Messages for windows outside this dialog are left alone. TRUE means the message is used up.
    if (m_hWnd == nullptr || msg->hwnd == nullptr || msg->hwnd->TopLevel() != m_hWnd) return FALSE;
    // Alt with a button's underlined letter presses it, as a click does; so does the bare
    // letter while the focus is on a button, which takes no characters.
    if (msg->message == WM_SYSCHAR || (msg->message == WM_CHAR && IsButton(m_hWnd->focus))) {
        WindowState* button = ButtonWithAccessKey(m_hWnd, msg->wParam);
        if (button == nullptr) return FALSE;
        // The focus moves before the press, the same order as a mouse click in ButtonDefault.
        SetFocusByUser(button);
        PressButton(button);
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN) return FALSE;
    switch (msg->wParam) {
        case VK_RETURN: {
            WindowState* def = DefaultButton(m_hWnd);
            // A disabled or hidden default button makes Enter do nothing, yet the key is still
            // used up. With no default button at all, IDOK is sent with a null control.
            if (def != nullptr && (!def->enabled || !def->visible)) return TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(def != nullptr ? static_cast<unsigned>(def->id) : IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(def));
            return TRUE;
        }
        case VK_ESCAPE: {
            WindowState* cancel = m_hWnd->Child(IDCANCEL);
            // Only a disabled cancel button blocks Escape; a hidden or absent one does not.
            if (cancel != nullptr && !cancel->enabled) return TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        case VK_TAB:
            MoveFocus(m_hWnd, false);
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
    if (m_hWnd == nullptr) return 0;
    switch (message) {
        case WM_CLOSE:
            // Closing takes the same path as the cancel button, so an overridden OnCancel decides
            // whether the dialog ends.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        // The base class answers this one before it turns dialogs away, so the beep for an
        // unmatched access key works here too.
        case WM_SYSCHAR: return CWnd::DefWindowProc(message, wParam, 0);
        case WM_SYSCOMMAND:
            // The low four bits are not part of the command and are masked off first: 0xF063
            // becomes 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessage(WM_CLOSE); break;
                case SC_MINIMIZE:
                    m_hWnd->minimised = true;
                    // Minimising and restoring have no StateChange of their own; both are reported
                    // as Visible.
                    TheBackend().Update(m_hWnd, StateChange::Visible);
                    break;
                case SC_RESTORE:
                    m_hWnd->minimised = false;
                    TheBackend().Update(m_hWnd, StateChange::Visible);
                    break;
                default: break;
            }
            return 0;
        default:
            return 0;
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // This may run on each UpdateData, so a control already bound is left alone.
    // DestroyWindowState clears the handle, which lets the next DoModal bind it again.
    if (control.GetSafeHwnd() == nullptr) control.SubclassDlgItem(id, dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    CWnd* item = dx->m_pDlgWnd->GetDlgItem(id);
    // Without such a control the value stays as it was.
    if (item == nullptr) return;
    if (dx->m_bSaveAndValidate) {
        item->GetWindowText(value);
    } else {
        item->SetWindowText(value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    CWnd* item = dx->m_pDlgWnd->GetDlgItem(id);
    if (item == nullptr) return;
    if (dx->m_bSaveAndValidate) {
        // Text that does not begin with a number gives 0, and "12ab" gives 12.
        value = std::atoi(item->GetWindowText().GetString());
    } else {
        CString s;
        s.Format("%d", value);
        item->SetWindowText(s);
    }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    const auto group = RadioGroup(dx->m_pDlgWnd->GetSafeHwnd(), id);
    if (dx->m_bSaveAndValidate) {
        // With the second of three buttons checked the value becomes 1. If several were checked,
        // the last would win.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->checked) value = static_cast<int>(i);
        return;
    }
    // A value outside the group, such as -1, clears every button. No BN_CLICKED is sent, unlike in
    // PressButton.
    for (size_t i = 0; i < group.size(); ++i) {
        const bool check = static_cast<int>(i) == value;
        if (group[i]->checked != check) {
            group[i]->checked = check;
            TheBackend().Update(group[i], StateChange::Check);
        }
    }
}

}  // namespace kotopen

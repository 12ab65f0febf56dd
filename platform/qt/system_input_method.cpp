// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/system_input_method.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTimer>
#include <optional>

#include "platform/core/wnd.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

// The preedit as the program reads it. A character code page 932 cannot hold reads as
// "?", as the original platform's ANSI call gives it, so such a composition never
// equals a question.
CString InCodePage932(const QString& text) {
    CString bytes;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const auto character = AcceptableTypedText(text.mid(i, length));
        bytes += character ? *character : CString("?");
        i += length;
    }
    return bytes;
}

}  // namespace

SystemInputMethod::SystemInputMethod() = default;

SystemInputMethod::~SystemInputMethod() = default;

SystemInputMethod* SystemInputMethod::Installed() { return dynamic_cast<SystemInputMethod*>(TheInputMethod()); }

void SystemInputMethod::SetOpen(bool open) {
    m_open = open;
    // The program opens or closes the context right after attaching or detaching a box.
    RequeryEnabled();
}

void SystemInputMethod::SetConversionStatus(DWORD conversion, DWORD sentence) {
    m_conversion = conversion;
    m_sentence = sentence;
}

bool SystemInputMethod::IsComposingIn(const EditBox* box) const { return m_box != nullptr && m_box == box; }

CString SystemInputMethod::CompositionString() const {
    return m_box != nullptr ? InCodePage932(m_preedit) : CString();
}

void SystemInputMethod::Complete() {
    if (m_box != nullptr) OutsideEvents([this] { CommitNow(); });
}

void SystemInputMethod::Cancel() {
    if (m_box != nullptr) OutsideEvents([this] { DropNow(); });
}

void SystemInputMethod::FocusLeaving(HWND edit) {
    if (m_box != nullptr && StateOf(m_box) == edit) OutsideEvents([this] { CommitNow(); });
}

void SystemInputMethod::EditDetached(HWND edit) {
    if (m_box != nullptr && StateOf(m_box) == edit) OutsideEvents([this] { DropNow(); });
    // The box counts as detached once this call has returned.
    QTimer::singleShot(0, &m_context, &SystemInputMethod::RequeryEnabled);
}

void SystemInputMethod::ProgramLeaves(EditBox* box) {
    if (IsComposingIn(box)) OutsideEvents([this] { DropNow(); });
}

void SystemInputMethod::BoxEvent(EditBox* box, QInputMethodEvent* event) {
    if (m_ownEvent) {
        m_ownEvent = false;
        box->ApplyInputMethodEvent(event);
        return;
    }
    const QString preedit = event->preeditString();
    const QString commit = event->commitString();
    QInputMethodEvent* applied = event;
    std::optional<QInputMethodEvent> withoutCommit;
    if (!commit.isEmpty() && commit == m_echo) {
        // The input method commits once more what already went in, or was dropped.
        withoutCommit.emplace(preedit, event->attributes());
        applied = &*withoutCommit;
        m_echo.clear();
    } else if (!commit.isEmpty()) {
        // Qt's own commit inserts the preedit and then resets, on which Mozc commits it again.
        m_echo = IsComposingIn(box) && commit == m_preedit ? commit : QString();
    }
    if (!preedit.isEmpty()) m_echo.clear();  // a new composition: no echo can follow any more

    const QString before = IsComposingIn(box) ? m_preedit : QString();
    if (!preedit.isEmpty()) {
        m_box = box;
        m_preedit = preedit;
    } else if (IsComposingIn(box)) {
        m_box = nullptr;
        m_preedit.clear();
    }
    const bool changed = preedit != before;
    if (changed) ++m_changes;
    const unsigned change = m_changes;

    const QPointer<EditBox> alive(box);
    ++m_inEvent;
    box->ApplyInputMethodEvent(applied);  // Qt shows the preedit; a commit reaches the program now
    // A composition that ended in a commit is told by the text's arrival.
    const bool endedInCommit = preedit.isEmpty() && !applied->commitString().isEmpty();
    if (changed && !endedInCommit && change == m_changes && alive != nullptr) {
        if (CWnd* wnd = CWnd::FromHandle(StateOf(box))) wnd->SendMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    }
    --m_inEvent;
}

void SystemInputMethod::OutsideEvents(const std::function<void()>& action) {
    if (m_inEvent == 0) {
        action();
        return;
    }
    // Qt's input context takes the event's preedit as its own only after the event; a
    // reset before then would leave it holding a composition that is gone.
    const QPointer<EditBox> box = m_box;
    const unsigned change = m_changes;
    QTimer::singleShot(0, &m_context, [this, box, change, action] {
        if (m_box == box && m_changes == change) action();
    });
}

void SystemInputMethod::CommitNow() {
    if (m_box != nullptr) EndComposition(m_preedit);
}

void SystemInputMethod::DropNow() {
    if (m_box != nullptr) EndComposition(QString());
}

void SystemInputMethod::EndComposition(QString commit) {
    const QPointer<EditBox> box = m_box;
    // The state is clean before the text arrives: the program's handling of it may type,
    // switch or complete again.
    m_echo = m_preedit;
    m_box = nullptr;
    m_preedit.clear();
    ++m_changes;
    QGuiApplication::inputMethod()->reset();
    if (box == nullptr) return;
    QInputMethodEvent event;  // no preedit: Qt stops showing it
    event.setCommitString(commit);
    m_ownEvent = true;
    QCoreApplication::sendEvent(box, &event);
    m_ownEvent = false;
}

void SystemInputMethod::RequeryEnabled() { QGuiApplication::inputMethod()->update(Qt::ImEnabled); }

}  // namespace kotopen

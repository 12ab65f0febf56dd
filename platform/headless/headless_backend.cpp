/*
 * Runs the program with no display: it keeps the list of dialogs, the timers and a clock that
 * moves only through Advance, and draws events from a queue or a source. A modal loop alternates
 * painting and one event until the dialog is ending. Timers are delivered from inside Advance,
 * with a paint pass after each, so handlers run on the caller's stack. They may start or stop
 * timers, or destroy dialogs, while the loops here are still running.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/core/wnd.h"

namespace kotopen {

CSize HeadlessBackend::FontBaseUnits(const CFont& font) { return OriginalFaceBaseUnits(font); }

void HeadlessBackend::CreateNative(HWND dialog) { m_dialogs.push_back(dialog); }

void HeadlessBackend::DestroyNative(HWND dialog) {
    std::erase(m_dialogs, dialog);
    // Timers of the dialog's direct children go too, since their keys hold the child's handle, not
    // the dialog's.
    std::erase_if(m_timers, [dialog](const auto& t) {
        return t.first.first == dialog || t.first.first->parent == dialog;
    });
}

void HeadlessBackend::SetTimer(HWND window, UINT id, UINT milliseconds) {
    // Setting a running timer again replaces it and restarts its wait.
    m_timers[{window, id}] = Timer{m_now + milliseconds, milliseconds, m_order++};
}

void HeadlessBackend::KillTimer(HWND window, UINT id) { m_timers.erase({window, id}); }

void HeadlessBackend::Advance(long long milliseconds) {
    const long long target = m_now + std::max(0LL, milliseconds);
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due > target) continue;
            // Timers due at the same moment fire in the order they were last set or fired.
            if (next == m_timers.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == m_timers.end()) break;
        const auto [window, id] = next->first;
        m_now = std::max(m_now, next->second.due);
        // Rescheduled before delivery, so a handler can kill or reset its own timer. From 0,
        // Advance(250) with a period of 100 fires at 100 and 200 and leaves 300 due. The minimum
        // of 1 keeps a zero period from looping forever.
        next->second.due += std::max<UINT>(1, next->second.period);
        next->second.order = m_order++;
        DeliverTimer(window, id);
        PaintInvalidated();
    }
    m_now = std::max(m_now, target);
}

void HeadlessBackend::PaintInvalidated() {
    for (HWND d : Dialogs())  // a copy: painting may not open windows, but be safe
        if (d->invalid && std::find(m_dialogs.begin(), m_dialogs.end(), d) != m_dialogs.end())
            CWnd::FromHandle(d)->SendMessage(WM_PAINT);
}

bool HeadlessBackend::NextEvent() {
    if (!m_queue.empty()) {
        Event e = std::move(m_queue.front());
        // Taken off the queue before it runs, because the event may post others or clear the
        // queue.
        m_queue.erase(m_queue.begin());
        e();
        return true;
    }
    return m_source && m_source();
}

void HeadlessBackend::RunModalLoop(HWND dialog) {
    while (!dialog->ending) {
        PaintInvalidated();
        if (!NextEvent()) throw EventsExhausted{};
    }
}

void HeadlessBackend::ShowComposition(HWND, const CompositionView& view) { m_composition = view; }

void HeadlessBackend::CommitText(HWND edit, const CString& text) { InsertTypedText(edit, text); }

}  // namespace kotopen

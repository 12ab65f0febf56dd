// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backend for tests and kotopen-sim: no display, a manual clock and an event
// source. Paints are recorded, beeps counted, message boxes answered with their only
// button.

#include <functional>
#include <map>
#include <vector>

#include "platform/core/backend.h"

namespace kotopen {

// Thrown out of a modal loop when the event source has nothing more to give: the run
// ends there.
struct EventsExhausted {};

class HeadlessBackend : public Backend {
public:
    using Event = std::function<void()>;

    // Events are taken from the queue first, then from the source (a script), which
    // returns false when it has no more.
    void Post(Event event) { m_queue.push_back(std::move(event)); }
    void SetSource(std::function<bool()> source) { m_source = std::move(source); }
    void DropPendingEvents() { m_queue.clear(); }

    // Moves the clock on, firing due timers in time order.
    void Advance(long long milliseconds);
    long long Now() const { return m_now; }

    int Beeps() const { return m_beeps; }
    // The waits asked for, in order. The clock stays where it is: it moves only when the
    // script moves it.
    const std::vector<UINT>& Waits() const { return m_waits; }
    const std::vector<CString>& Messages() const { return m_messages; }
    const CompositionView& Composition() const { return m_composition; }
    std::vector<HWND> Dialogs() const { return m_dialogs; }
    bool TimerRunning(HWND window, UINT id) const { return m_timers.count({window, id}) != 0; }

    // Paints every invalidated dialog, as a message loop does when its queue runs empty.
    void PaintInvalidated();

    CSize FontBaseUnits(const CFont& font) override;
    void CreateNative(HWND dialog) override;
    void DestroyNative(HWND dialog) override;
    void ShowDialog(HWND dialog) override { dialog->invalid = true; }  // a window shown is painted
    void Update(HWND, StateChange) override {}
    void Invalidate(HWND, bool) override {}
    void DrawingsChanged(HWND) override {}
    void RunModalLoop(HWND dialog) override;
    void EndModal(HWND) override {}
    void SetTimer(HWND window, UINT id, UINT milliseconds) override;
    void KillTimer(HWND window, UINT id) override;
    void Beep() override { ++m_beeps; }
    void MessageBox(HWND, const CString& text) override { m_messages.push_back(text); }
    void Sleep(UINT milliseconds) override { m_waits.push_back(milliseconds); }
    bool NativeInputDefaults() const override { return false; }
    void ShowComposition(HWND edit, const CompositionView& view) override;
    void CommitText(HWND edit, const CString& text) override;

private:
    bool NextEvent();

    struct Timer {
        long long due;
        UINT period;
        long long order;
    };
    std::map<std::pair<HWND, UINT>, Timer> m_timers;
    long long m_now = 0;
    long long m_order = 0;
    std::vector<Event> m_queue;
    std::function<bool()> m_source;
    std::vector<HWND> m_dialogs;
    int m_beeps = 0;
    std::vector<UINT> m_waits;
    std::vector<CString> m_messages;
    CompositionView m_composition;
};

}  // namespace kotopen

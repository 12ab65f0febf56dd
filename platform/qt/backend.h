// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The backend for real use: Qt widgets mirror the framework's windows, QEventLoops run
// the modal dialogs, QTimers are the window timers, and an application event filter
// turns the user's keys and clicks into the framework's messages.

#include <map>
#include <memory>
#include <utility>

#include "platform/core/backend.h"
#include "platform/qt/beep_sound.h"
#include "platform/qt/input_filter.h"

class QObject;
class QTimer;
class QWidget;

namespace kotopen {

class CandidatePopup;
class NativeDialog;

class QtBackend : public Backend {
public:
    QtBackend();  // a QApplication must exist
    ~QtBackend() override;

    // A right click on this control opens the window menu (see InputFilter).
    void SetWindowMenuArea(int templateId, int controlId) { m_filter.SetWindowMenuArea(templateId, controlId); }

    // Once its first window shows, this copy answers copies started after it.
    void AnswerLaterCopies() { m_answerLaterCopies = true; }

    // For tests: beeps and waits so far, and whether beeps make a sound.
    int Beeps() const { return m_beeps; }
    int Waits() const { return m_waits; }
    void SetSilent(bool silent) { m_silent = silent; }

    // The widget that stands for a window (its QDialog for a dialog), or null.
    static QWidget* WidgetOf(HWND window);

    CSize FontBaseUnits(const CFont& font) override;
    void CreateNative(HWND dialog) override;
    void DestroyNative(HWND dialog) override;
    void ShowDialog(HWND dialog) override;
    void Update(HWND window, StateChange what) override;
    void Invalidate(HWND dialog, bool erase) override;
    void DrawingsChanged(HWND dialog) override;
    void RunModalLoop(HWND dialog) override;
    void EndModal(HWND dialog) override;
    void SetTimer(HWND window, UINT id, UINT milliseconds) override;
    void KillTimer(HWND window, UINT id) override;
    void Beep() override;
    void MessageBox(HWND owner, const CString& text) override;
    void Sleep(UINT milliseconds) override;
    bool NativeInputDefaults() const override { return true; }
    void ShowComposition(HWND edit, const CompositionView& view) override;
    void CommitText(HWND edit, const CString& text) override;
    void ActivateRunningCopy() override;

private:
    static NativeDialog* DialogOf(HWND dialog);
    void StopTimers(HWND dialog);

    InputFilter m_filter;
    BeepSound m_sound;
    int m_beeps = 0;
    int m_waits = 0;
    bool m_silent = false;
    bool m_logBeeps;  // KOTOPEN_TEST_LOG_BEEPS is set: each beep is written to standard error
    bool m_answerLaterCopies = false;
    std::map<std::pair<HWND, UINT>, QTimer*> m_timers;
    std::map<HWND, HWND> m_ownersOfUnmade;  // dialogs whose window is made when they first show
    std::unique_ptr<QObject> m_iconAfterFirstPaint;  // sets the program's icon after the first paint
    std::unique_ptr<QObject> m_soundAtFirstInput;    // connects the sound at the first key or button
    std::unique_ptr<CandidatePopup> m_candidates;
    HWND m_candidatesFor = nullptr;
};

}  // namespace kotopen

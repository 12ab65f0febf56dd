// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt backend on the offscreen platform, for the tests of the backend and of the
// program on it: one QApplication and one QtBackend per process, a few dialogs of the
// tests' own (plus the program's resources where the program is tested), and a way to
// look at a dialog while it runs modally.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/dialog.h"
#include "platform/core/resources.h"
#include "platform/qt/artwork.h"
#include "platform/qt/backend.h"

namespace kotopen::test {

// The tests' own dialogs.
// Template 900: an edit box (lower case, the only tab stop), OK as the default
// button, Cancel, and a label, in the program's 16-point dialog font.
constexpr int kTestDialog = 900;
constexpr int kBox = 300;
constexpr int kLabel = 301;
// Template 901: a dialog without a title bar whose title line opens the window menu.
constexpr int kTitleLineDialog = 901;
constexpr int kTitleLine = 302;
// Template 902: a choice as the program's choice dialogs make it: a push button, the
// first tab stop, above two push-like radio buttons, in a 20-point font.
constexpr int kChoiceDialog = 902;
constexpr int kFirstChoice = 303;
constexpr int kSecondChoice = 304;

// What a test program puts beside the tests' own dialogs: the program's resources and
// artwork, and its window-menu area, for the tests of the program on Qt; nothing for the
// tests of the backend alone. Each test program defines it once.
struct TestedProgram {
    const ResourceSource* resources = nullptr;
    const Artwork* artwork = nullptr;
    int windowMenuTemplate = 0;
    int windowMenuControl = 0;
};
TestedProgram TheTestedProgram();

QtBackend& TheQtBackend();

// A dialog that records what reaches it: the messages on their way (PreTranslateMessage)
// and the commands of its buttons. It swallows key-downs of `swallowKey` and every
// `swallowMessage`.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(int templateId = kTestDialog) : CDialog(templateId) {}

    std::vector<MSG> seen;
    std::vector<int> commands;
    int changes = 0;  // EN_CHANGE of the box
    UINT swallowKey = 0;
    UINT swallowMessage = 0;
    std::vector<WPARAM> systemCommands;

    BOOL PreTranslateMessage(MSG* msg) override {
        seen.push_back(*msg);
        if (msg->message == WM_KEYDOWN && msg->wParam == swallowKey) return TRUE;
        if (msg->message == swallowMessage) return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(static_cast<int>(LOWORD(wParam)));
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) ++changes;
        if (message == WM_SYSCOMMAND) systemCommands.push_back(wParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override {}  // stays open: the tests end it
};

// Runs the dialog modally and calls `body` inside its modal loop; the dialog is ended
// (IDABORT) afterwards if the body did not end it. Returns DoModal's result.
int WhileOpen(CDialog& dialog, const std::function<void()>& body);

// The widget of control `id` of a running dialog.
QWidget* WidgetOf(const CDialog& dialog, int id);

}  // namespace kotopen::test

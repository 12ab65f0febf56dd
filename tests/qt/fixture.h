#pragma once
// The Qt backend on the offscreen platform, for every test of this program: one
// QApplication and one QtBackend per process, the program's resources plus a small
// dialog of the tests' own, and a way to look at a dialog while it runs modally.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/dialog.h"
#include "platform/core/resources.h"
#include "platform/qt/backend.h"
#include "res/program_resources.h"

namespace kotopen::test {

constexpr int kTestDialog = 900;
constexpr int kBox = 300;
constexpr int kLabel = 301;

// Template 900: an edit box (lower case, the only tab stop), OK as the default
// button, Cancel, and a label, in the program's 16-point dialog font.
class TestResources final : public ResourceSource {
public:
    const DialogTemplate* Dialog(int id) const override {
        static constexpr std::array kControls = {
            ControlTemplate{kBox, ControlKind::Edit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LOWERCASE, "", 10, 10, 120, 16},
            ControlTemplate{IDOK, ControlKind::Button, WS_VISIBLE | BS_DEFPUSHBUTTON, "OK", 10, 40, 50, 14},
            ControlTemplate{IDCANCEL, ControlKind::Button, WS_VISIBLE | BS_PUSHBUTTON, "とじる(&C)", 70, 40, 50, 14},
            ControlTemplate{kLabel, ControlKind::Static, WS_VISIBLE | SS_LEFT, "ラベル", 10, 60, 60, 9},
        };
        static constexpr DialogTemplate kTemplate{kTestDialog, WS_POPUP | WS_VISIBLE | DS_MODALFRAME, 0, "", 140, 80,
                                                  "ＭＳ Ｐゴシック", 16, kControls};
        return id == kTestDialog ? &kTemplate : ProgramResources().Dialog(id);
    }
    CString String(int id) const override { return ProgramResources().String(id); }
    bool Bitmap(int id, BitmapInfo* info) const override { return ProgramResources().Bitmap(id, info); }
    bool Icon(int id) const override { return ProgramResources().Icon(id); }
};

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

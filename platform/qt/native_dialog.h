// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of a dialog: a QDialog that never closes, accepts or rejects by itself
// (Enter, Esc and the window manager's close are the framework's), with its controls
// on a client area and the program's drawings in front of them.

#include <QDialog>

#include "platform/core/backend.h"

class QEventLoop;

namespace kotopen {

class PaintOverlay;

class NativeDialog : public QDialog {
public:
    NativeDialog(WindowState* dialog, WindowState* owner);

    WindowState* State() const { return m_dialog; }
    WindowState* Owner() const { return m_owner; }
    QWidget* Client() const { return m_client; }
    PaintOverlay* Overlay() const { return m_overlay; }

    void ApplyState(StateChange what);
    // Shown application-modal, centred on the owner when it shows, else on the screen.
    void ShowModal(QWidget* owner);
    void RunModalLoop();
    void EndModal();
    // The framework's window is going away: nothing reaches it from here on.
    void Detach();

    static NativeDialog* Of(const QWidget* widget);  // the dialog a widget is part of

    void done(int) override {}
    void accept() override {}
    void reject() override {}

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void NameForScreenReaders();  // the window's name and its boxes' labels, from the template

    WindowState* m_dialog;
    WindowState* m_owner;  // the window it opened over, if any
    int m_frame;  // width of the frame drawn around a dialog without a title bar
    QWidget* m_client;
    PaintOverlay* m_overlay;
    QEventLoop* m_loop = nullptr;
};

}  // namespace kotopen

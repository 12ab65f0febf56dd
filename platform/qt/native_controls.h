// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widgets that stand for a dialog's controls, made from and kept in step with the
// framework's WindowState.

#include <QString>

#include "platform/core/backend.h"

#include <QRect>

class QObject;
class QWidget;

namespace kotopen {

// The framework window a widget stands for: null when none, or once it went away.
WindowState* StateOf(const QObject* widget);
void Bind(QWidget* widget, WindowState* state);
void Unbind(QWidget* widget);

// A control's widget on the dialog's client area, with everything the state says.
QWidget* CreateControlWidget(WindowState* control, QWidget* client);
void ApplyControlState(QWidget* widget, const WindowState* control, StateChange what);
// The control's font on its widget, narrowed where its text (with `composing` in an edit
// box) would not fit.
void FitControlText(QWidget* widget, const WindowState* control, const QString& composing = {});
// Fits the controls of `window` whose texts or fonts changed while it was not on screen
// (FitControlText leaves them to this); called as the window shows.
void FitPendingControlTexts(QWidget* window);

// Where a focused push button draws its dotted focus frame, in its own coordinates.
QRect FocusFrameRect(const QRect& button);

}  // namespace kotopen

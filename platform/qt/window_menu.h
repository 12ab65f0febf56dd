// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window menu, standing in for the system menu where the dialog has no title bar
// to show it: Minimise, Close, then what the program appended.

#include <QPoint>

#include "platform/core/window_state.h"

namespace kotopen {

// Runs the menu at globalPos; a chosen item becomes WM_SYSCOMMAND to the dialog.
void ShowWindowMenu(WindowState* dialog, QPoint globalPos);

}  // namespace kotopen

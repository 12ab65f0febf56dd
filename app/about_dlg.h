// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/core/dialog.h"

namespace kotopen {

// The about box, opened from the lesson window's menu.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer box: its composition messages reach the lesson window first.

#include "platform/core/controls.h"

namespace kotopen {

class CAnswerEdit : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace kotopen

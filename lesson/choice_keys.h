// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The letter keys of the choice dialogs: each picks one choice, matched by key code so
// that lower and upper case act alike.

#include <span>

#include "platform/core/wnd.h"

namespace kotopen {

struct ChoiceKey {
    UINT keyCode;
    int choice;
};

// The choice the message picks, or -1 when it is not a key-down of one of the keys.
inline int ChoiceForKey(const MSG* pMsg, std::span<const ChoiceKey> keys) {
    if (pMsg->message != WM_KEYDOWN) return -1;
    for (const ChoiceKey& k : keys)
        if (pMsg->wParam == k.keyCode) return k.choice;
    return -1;
}

inline bool IsKeyDown(const MSG* pMsg, UINT keyCode) {
    return pMsg->message == WM_KEYDOWN && pMsg->wParam == keyCode;
}

}  // namespace kotopen

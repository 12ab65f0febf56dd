#include "window/answer_edit.h"

#include "platform/core/messages.h"

namespace kotopen {

LRESULT CAnswerEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The lesson window sees each composition first and may commit it; the box then
    // handles the message as usual.
    if (message == WM_IME_COMPOSITION) {
        if (CWnd* parent = GetParent()) parent->SendMessage(message, wParam, lParam);
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

}  // namespace kotopen

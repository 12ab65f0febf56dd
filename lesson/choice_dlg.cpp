/*
 * Turns a key press into a choice; m_nChoice goes to the buttons before OnOK, so that both agree
 * at closing.
 */
#include "lesson/choice_dialogs.h"

namespace kotopen {

BOOL CChoiceDlg::PreTranslateMessage(MSG* pMsg) {
    if (IsKeyDown(pMsg, VK_RETURN) || (m_bSpaceDoesNothing && IsKeyDown(pMsg, VK_SPACE))) return TRUE;
    if (const int choice = ChoiceForKey(pMsg, Keys()); choice >= 0 && Offered(choice)) {
        m_nChoice = choice;
        UpdateData(FALSE);
        OnOK();
    }
    return CDialog::PreTranslateMessage(pMsg);
}

}  // namespace kotopen

/*
 * Offers easy or hard as two radio buttons, hiding what the school does not offer. A click reaches
 * OnOK through the message map, a letter through the base class, which asks Keys and Offered
 * first.
 */
#include "catalogue/lesson_catalogue.h"
#include "lesson/choice_dialogs.h"
#include "lesson/choice_keys.h"
#include "res/resource_ids.h"

namespace kotopen {

CDifficultyDlg::CDifficultyDlg(CWnd* pParent) : CChoiceDlg(IDD_DIFFICULTY, pParent) {}

const MessageMap* CDifficultyDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommandEntry(IDC_EASY, &CDifficultyDlg::OnOK),
                                    OnCommandEntry(IDC_HARD, &CDifficultyDlg::OnOK),
                                }};
    return &map;
}

void CDifficultyDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Ties the choice to the button's position in the group, so the buttons' order must match
    // kEasy and kHard; -1 leaves none pressed.
    DDX_Radio(pDX, IDC_EASY, m_nChoice);
}

BOOL CDifficultyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!Offered(kEasy)) GetDlgItem(IDC_EASY)->ShowWindow(SW_HIDE);
    if (!Offered(kHard)) GetDlgItem(IDC_HARD)->ShowWindow(SW_HIDE);
    return TRUE;
}

std::span<const ChoiceKey> CDifficultyDlg::Keys() const {
    static constexpr ChoiceKey kKeys[] = {{'Y', kEasy}, {'M', kHard}};
    return kKeys;
}

void CDifficultyDlg::OnOK() { CDialog::OnOK(); }

}  // namespace kotopen

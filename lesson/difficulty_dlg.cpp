#include "catalogue/lesson_catalogue.h"
#include "lesson/choice_dialogs.h"
#include "lesson/choice_keys.h"
#include "res/resource_ids.h"

namespace kotopen {

CDifficultyDlg::CDifficultyDlg(CWnd* pParent) : CDialog(IDD_DIFFICULTY, pParent) {}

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
    DDX_Radio(pDX, IDC_EASY, m_nChoice);
}

BOOL CDifficultyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_offered.OffersDifficulty(kEasy)) GetDlgItem(IDC_EASY)->ShowWindow(SW_HIDE);
    if (!m_offered.OffersDifficulty(kHard)) GetDlgItem(IDC_HARD)->ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CDifficultyDlg::PreTranslateMessage(MSG* pMsg) {
    static constexpr ChoiceKey kKeys[] = {{'Y', kEasy}, {'M', kHard}};
    // Enter would close the dialog with whatever is pressed: it does nothing here.
    if (IsKeyDown(pMsg, VK_RETURN)) return TRUE;
    if (const int choice = ChoiceForKey(pMsg, kKeys); choice >= 0 && m_offered.OffersDifficulty(choice)) {
        m_nChoice = choice;
        UpdateData(FALSE);
        OnOK();
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDifficultyDlg::OnOK() { CDialog::OnOK(); }

}  // namespace kotopen

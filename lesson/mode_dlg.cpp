/*
 * Asks for one of three modes, shown as radio buttons under the label of the chosen difficulty. A
 * click on a button or its letter key makes the choice, and the click goes through OnOK. The
 * caller sets the difficulty before the dialog opens and reads m_nChoice once it has closed.
 */
#include "catalogue/lesson_catalogue.h"
#include "lesson/choice_dialogs.h"
#include "lesson/choice_keys.h"
#include "res/resource_ids.h"

namespace kotopen {

CModeDlg::CModeDlg(CWnd* pParent) : CChoiceDlg(IDD_MODE, pParent) {}

const MessageMap* CModeDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommandEntry(IDC_REAL_TEST, &CModeDlg::OnOK),
                                    OnCommandEntry(IDC_PRACTICE1, &CModeDlg::OnOK),
                                    OnCommandEntry(IDC_PRACTICE2, &CModeDlg::OnOK),
                                }};
    return &map;
}

void CModeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // m_nChoice is the position in the radio group that starts at the real test, and a negative
    // value means no choice.
    DDX_Radio(pDX, IDC_REAL_TEST, m_nChoice);
    DDX_Text(pDX, IDC_DIFFICULTY_LABEL, m_strDifficultyLabel);
}

BOOL CModeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    static constexpr int kButtons[] = {IDC_REAL_TEST, IDC_PRACTICE1, IDC_PRACTICE2};
    // The mode number indexes kButtons, so its order must stay that of the mode numbers.
    for (int mode = 0; mode < 3; ++mode)
        if (!Offered(mode)) GetDlgItem(kButtons[mode])->ShowWindow(SW_HIDE);
    return TRUE;
}

std::span<const ChoiceKey> CModeDlg::Keys() const {
    // H for the real test (ほんばん), F and S for the first and second practice.
    static constexpr ChoiceKey kKeys[] = {{'H', kRealTest}, {'F', kPractice1}, {'S', kPractice2}};
    return kKeys;
}

void CModeDlg::OnOK() { CDialog::OnOK(); }

}  // namespace kotopen

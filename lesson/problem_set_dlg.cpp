#include "catalogue/lesson_catalogue.h"
#include "lesson/choice_dialogs.h"
#include "lesson/choice_keys.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"

namespace kotopen {
namespace {

// The letter key of each set, by position; a key whose lesson the catalogue does not
// offer goes on unhandled.
constexpr ChoiceKey kSetKeys[] = {{'A', 0}, {'G', 1}, {'H', 2}, {'K', 3}};
constexpr int kSetButtons[] = {IDC_SET0, IDC_SET1, IDC_SET2, IDC_SET3};

}  // namespace

CProblemSetDlg::CProblemSetDlg(CWnd* pParent) : CChoiceDlg(IDD_PROBLEM_SET, pParent) {
    // Space would press the focused back button.
    m_bSpaceDoesNothing = true;
}

const MessageMap* CProblemSetDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommandEntry(IDC_SET0, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET1, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET2, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET3, &CProblemSetDlg::OnOK),
                                }};
    return &map;
}

void CProblemSetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_SET0, m_nChoice);
    DDX_Text(pDX, IDC_DIFFICULTY_LABEL, m_strDifficultyLabel);
    DDX_Text(pDX, IDC_MODE_LABEL, m_strModeLabel);
}

BOOL CProblemSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A set whose lesson is not offered is hidden; its button keeps its place.
    for (int set = 0; set < 4; ++set)
        if (!Offered(set)) GetDlgItem(kSetButtons[set])->ShowWindow(SW_HIDE);
    if (m_nMode != kRealTest && m_nDifficulty > kEasy) {
        GetDlgItem(IDC_SET0)->SetWindowText(Sjis("にゃにぃにゅにぇにょ(A)"));
        GetDlgItem(IDC_SET1)->SetWindowText(Sjis("でゃでぃでゅでぇでょ(G)"));
    }
    return TRUE;
}

std::span<const ChoiceKey> CProblemSetDlg::Keys() const { return kSetKeys; }

void CProblemSetDlg::OnOK() { CDialog::OnOK(); }

}  // namespace kotopen

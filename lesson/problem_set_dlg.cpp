#include "lesson/choice_dialogs.h"
#include "lesson/choice_keys.h"
#include "lesson/lesson_catalogue.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"

namespace kotopen {
namespace {

// A key whose set is hidden in the lesson mode goes on unhandled.
enum class Offered { Always, InPractice, InRealTest };
struct SetKey {
    UINT keyCode;
    int choice;
    Offered offered;
};
constexpr SetKey kSetKeys[] = {
    {'A', 0, Offered::Always},
    {'G', 1, Offered::InPractice},
    {'H', 2, Offered::Always},
    {'K', 3, Offered::InRealTest},
};

}  // namespace

CProblemSetDlg::CProblemSetDlg(CWnd* pParent) : CDialog(IDD_PROBLEM_SET, pParent) {}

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
    if (m_nMode == kRealTest) {
        // The real test offers sets 0, 2 and 3; the hidden button keeps its place.
        GetDlgItem(IDC_SET1)->ShowWindow(SW_HIDE);
    } else {
        GetDlgItem(IDC_SET3)->ShowWindow(SW_HIDE);
        if (m_nDifficulty > kEasy) {
            GetDlgItem(IDC_SET0)->SetWindowText(Sjis("にゃにぃにゅにぇにょ(A)"));
            GetDlgItem(IDC_SET1)->SetWindowText(Sjis("でゃでぃでゅでぇでょ(G)"));
        }
    }
    return TRUE;
}

BOOL CProblemSetDlg::PreTranslateMessage(MSG* pMsg) {
    // Space would press the focused back button: neither it nor Enter does anything.
    if (IsKeyDown(pMsg, VK_RETURN) || IsKeyDown(pMsg, VK_SPACE)) return TRUE;
    for (const SetKey& k : kSetKeys) {
        const bool offered = k.offered == Offered::Always ||
                             (k.offered == Offered::InPractice) == (m_nMode != kRealTest);
        if (offered && IsKeyDown(pMsg, k.keyCode)) {
            m_nChoice = k.choice;
            UpdateData(FALSE);
            OnOK();
            break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CProblemSetDlg::OnOK() { CDialog::OnOK(); }

}  // namespace kotopen

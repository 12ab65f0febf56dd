// SPDX-License-Identifier: GPL-3.0-or-later
#include <iterator>
#include <utility>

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
constexpr int kSets = static_cast<int>(std::size(kSetButtons));
// The template by the number of rows below the sets; where the fourth set is hidden, the
// first row takes its place.
constexpr int kTemplateByRows[kMostSetRows + 1] = {IDD_PROBLEM_SET, IDD_PROBLEM_SET_ROWS1, IDD_PROBLEM_SET_ROWS2};
constexpr int kTemplateByRowsInK[kMostSetRows + 1] = {IDD_PROBLEM_SET, IDD_PROBLEM_SET_ROWS1_IN_K,
                                                      IDD_PROBLEM_SET_ROWS2_IN_K};

}  // namespace

CProblemSetDlg::CProblemSetDlg(CWnd* pParent) : CChoiceDlg(IDD_PROBLEM_SET, pParent) {
    // Space would press the focused back button.
    m_bSpaceDoesNothing = true;
    ShowRows({});
}

void CProblemSetDlg::ShowRows(std::vector<ProblemSetRow> rows) {
    if (rows.size() > static_cast<size_t>(kMostSetRows)) rows.resize(kMostSetRows);
    m_rows = std::move(rows);
    m_nIDTemplate = (Offered(kSets - 1) ? kTemplateByRows : kTemplateByRowsInK)[m_rows.size()];
    m_keys.assign(std::begin(kSetKeys), std::end(kSetKeys));
    for (size_t r = 0; r < m_rows.size(); ++r) m_keys.push_back({m_rows[r].key, kSets + static_cast<int>(r)});
}

const ProblemSetRow* CProblemSetDlg::ChosenRow() const {
    const int row = m_nChoice - kSets;
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

bool CProblemSetDlg::Offered(int choice) const {
    if (choice >= kSets) return choice - kSets < static_cast<int>(m_rows.size());
    return m_offered.Offers(m_nDifficulty, m_nMode, choice);
}

const MessageMap* CProblemSetDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommandEntry(IDC_SET0, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET1, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET2, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET3, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET_ROW0, &CProblemSetDlg::OnOK),
                                    OnCommandEntry(IDC_SET_ROW0 + 1, &CProblemSetDlg::OnOK),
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
    for (int set = 0; set < kSets; ++set)
        if (!Offered(set)) GetDlgItem(kSetButtons[set])->ShowWindow(SW_HIDE);
    for (size_t r = 0; r < m_rows.size(); ++r)
        GetDlgItem(IDC_SET_ROW0 + static_cast<int>(r))->SetWindowText(Sjis(m_rows[r].text));
    if (m_nMode != kRealTest && m_nDifficulty > kEasy) {
        GetDlgItem(IDC_SET0)->SetWindowText(Sjis("にゃにぃにゅにぇにょ(A)"));
        GetDlgItem(IDC_SET1)->SetWindowText(Sjis("でゃでぃでゅでぇでょ(G)"));
    }
    return TRUE;
}

void CProblemSetDlg::OnOK() { CDialog::OnOK(); }

}  // namespace kotopen

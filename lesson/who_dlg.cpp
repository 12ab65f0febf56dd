// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/who_dlg.h"

#include <algorithm>
#include <string>

#include "lesson/choice_keys.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "school/school_setup.h"
#include "school/text_values.h"

namespace kotopen {
namespace {

// What a row can show of a text: itself when code page 932 holds it, else nothing.
std::optional<CString> Shown(const std::string& utf8) {
    // Empty text counts as not showable too, so a pupil without a name falls back to the reading
    // just like one whose name cannot be held.
    if (utf8.empty()) return std::nullopt;
    return TryFromUtf8(utf8);
}

CString ClassLabel(const school::Pupil& pupil) {
    const std::string key = school::ClassKey(pupil.classText);
    // A key of digits alone gets 組 after it: grade 5 with key "2" gives "5年 2組", with key "A" it
    // gives "5年 A". The empty key is tested apart because find_first_not_of also returns npos for
    // it. A label that code page 932 cannot hold shrinks to the grade.
    const bool numbered = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
    const std::string text = std::to_string(pupil.grade) + "年 " + (numbered ? key + "組" : key);
    if (auto shown = Shown(text)) return *shown;
    return Sjis(std::to_string(pupil.grade) + "年");
}

CString PupilLabel(const school::Pupil& pupil) {
    // A name code page 932 cannot hold is shown by its reading.
    std::optional<CString> name = Shown(pupil.name);
    if (!name) name = Shown(pupil.reading);
    CString text;
    // The width of two keeps the names in line, 7 giving " 7" and 12 giving "12". When neither
    // name nor reading can be shown, the number alone stands for the pupil.
    text.Format("%2d  ", pupil.number);
    return name ? text + *name : text;
}

}  // namespace

// The dialog keeps a reference to `pupils`, not a copy, so the caller's list must outlive it and
// stay unchanged. The constructor groups indexes into that list by class, then settles which
// class, if any, is known beforehand.
CWhoDlg::CWhoDlg(const std::vector<school::Pupil>& pupils, std::optional<school::PupilClass> loginClass,
                 CWnd* pParent)
    : CPagedChoiceDlg(IDD_WHO, {IDC_WHO_ROW0, kWhoRows, IDC_WHO_LABEL}, pParent), m_pupils(pupils) {
    for (int i = 0; i < static_cast<int>(pupils.size()); ++i) {
        const school::PupilClass pupilClass = school::ClassOf(pupils[static_cast<size_t>(i)]);
        auto found = std::find_if(m_classes.begin(), m_classes.end(), [&](const ClassRows& c) {
            return c.pupilClass.grade == pupilClass.grade && c.pupilClass.classKey == pupilClass.classKey;
        });
        if (found == m_classes.end()) {
            // A class is created only when a pupil of it is met, so none is ever empty. Its label
            // comes from the first such pupil. The push_back may move the vector's storage, hence
            // the iterator is taken afresh.
            m_classes.push_back({pupilClass, ClassLabel(pupils[static_cast<size_t>(i)]), {}});
            found = m_classes.end() - 1;
        }
        found->pupils.push_back(i);
    }
    // Only the grade is compared, and the sort is stable: classes of one grade keep the order in
    // which the list first names them.
    std::stable_sort(m_classes.begin(), m_classes.end(), [](const ClassRows& a, const ClassRows& b) {
        return a.pupilClass.grade < b.pupilClass.grade;
    });
    for (ClassRows& c : m_classes) {
        // The indexes are sorted, not the pupils, so m_nChosen still fits the caller's list.
        // Pupils with the same number stay in list order.
        std::stable_sort(c.pupils.begin(), c.pupils.end(),
                         [&](int a, int b) { return pupils[static_cast<size_t>(a)].number < pupils[static_cast<size_t>(b)].number; });
    }
    // A login class that no pupil belongs to leaves m_nClass at -1, and the dialog then opens on
    // the class page.
    if (loginClass) {
        for (int c = 0; c < static_cast<int>(m_classes.size()); ++c) {
            const school::PupilClass& pc = m_classes[static_cast<size_t>(c)].pupilClass;
            if (pc.grade == loginClass->grade && pc.classKey == loginClass->classKey) m_nClass = c;
        }
    }
    // One class needs no class page.
    if (m_nClass < 0 && m_classes.size() == 1) m_nClass = 0;
}

const MessageMap* CWhoDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommandEntry(IDC_WHO_ROW0, &CWhoDlg::OnRowClicked),
                                    OnCommandEntry(IDC_WHO_ROW0 + 1, &CWhoDlg::OnRowClicked),
                                    OnCommandEntry(IDC_WHO_ROW0 + 2, &CWhoDlg::OnRowClicked),
                                    OnCommandEntry(IDC_WHO_ROW0 + 3, &CWhoDlg::OnRowClicked),
                                    OnCommandEntry(IDC_WHO_ROW0 + 4, &CWhoDlg::OnRowClicked),
                                    OnCommandEntry(IDC_WHO_NONE, &CWhoDlg::OnNone),
                                }};
    return &map;
}

void CWhoDlg::DoDataExchange(CDataExchange* pDX) {
    CPagedChoiceDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WHO_GROUP, m_strGroup);
}

BOOL CWhoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Opening straight on the pupils leaves m_bClassPageShown false, which hides the back button
    // and makes Esc end the dialog.
    if (m_nClass >= 0) {
        ShowPupils(m_nClass);
    } else {
        ShowClasses();
    }
    return FALSE;  // the focus is on the selected row
}

void CWhoDlg::ShowClasses() {
    m_bClassPage = true;
    m_bClassPageShown = true;
    m_rows.clear();
    for (int c = 0; c < static_cast<int>(m_classes.size()); ++c) {
        m_rows.push_back({m_classes[static_cast<size_t>(c)].label, c + 1, c});
    }
    m_strGroup = Sjis("くみを えらんでください");
    // After coming back from the pupils, the class just left is selected again; on the first
    // showing -1 becomes row 0.
    m_nSelected = std::max(0, m_nClass);
    m_nTyped = 0;
    GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
    ShowPage();
}

void CWhoDlg::ShowPupils(int classIndex) {
    m_bClassPage = false;
    m_nClass = classIndex;
    m_rows.clear();
    for (const int i : m_classes[static_cast<size_t>(classIndex)].pupils) {
        const school::Pupil& pupil = m_pupils[static_cast<size_t>(i)];
        m_rows.push_back({PupilLabel(pupil), pupil.number, i});
    }
    m_strGroup = Sjis("なまえを えらんでください");
    m_nSelected = 0;
    m_nTyped = 0;
    GetDlgItem(IDCANCEL)->ShowWindow(m_bClassPageShown ? SW_SHOW : SW_HIDE);
    ShowPage();
}

CString CWhoDlg::PageLabel(int page, int pages) const {
    // On the pupils' page the class, then the page.
    const CString where = m_bClassPage ? CString() : m_classes[static_cast<size_t>(m_nClass)].label;
    CString shown;
    // With several pages the pupils' page reads like "5年 2組  1/2" and the class page "1/2"; with a
    // single page the count is left out.
    if (pages > 1) shown.Format("%s%d/%d", where.IsEmpty() ? "" : "  ", page, pages);
    return where + shown;
}

CString CWhoDlg::RowText(int row, int place) const {
    // A class by its place on the page; a pupil by their attendance number, in the text.
    const CString& text = m_rows[static_cast<size_t>(row)].text;
    return m_bClassPage ? text + Sjis("(") + CString(std::to_string(place + 1).c_str()) + Sjis(")") : text;
}

void CWhoDlg::Take(int row) {
    // An empty class list gives no rows while m_nSelected is 0, so Enter arrives here with row 0
    // and nothing happens.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    if (m_bClassPage) {
        // The index goes over by value, which matters because ShowPupils clears m_rows.
        ShowPupils(m_rows[static_cast<size_t>(row)].index);
        return;
    }
    m_nChosen = m_rows[static_cast<size_t>(row)].index;
    EndDialog(IDOK);
}

void CWhoDlg::OnNone() {
    // Going on without a name also ends with IDOK; the caller tells it from a choice by the -1.
    m_nChosen = -1;
    EndDialog(IDOK);
}

void CWhoDlg::OnOK() {
    // Enter on a row takes it; on a button, presses it.
    const CWnd* focus = GetFocus();
    if (focus == GetDlgItem(IDC_WHO_NONE)) {
        OnNone();
    } else if (focus == GetDlgItem(IDCANCEL)) {
        OnCancel();
    } else {
        Take(m_nSelected);
    }
}

void CWhoDlg::OnCancel() {
    if (!m_bClassPage && m_bClassPageShown) {
        ShowClasses();
        return;
    }
    OnNone();
}

void CWhoDlg::TypeDigit(int digit) {
    if (m_bClassPage) {
        // A digit is a row of the page shown.
        const int row = FirstOfPage() + digit - 1;
        // With FirstOfPage() at 5, digit 2 means row 6. The digit only selects; Enter takes the
        // row.
        if (digit >= 1 && digit <= kWhoRows && row < static_cast<int>(m_rows.size())) Select(row);
        return;
    }
    // Digits make an attendance number; one that no pupil's number begins with starts anew.
    auto startsWith = [&](int typed) {
        for (const Row& row : m_rows) {
            // Dropping the last digit each time tests every beginning of a number: 123 is compared
            // as 123, 12 and 1.
            for (int n = row.number; n > 0; n /= 10)
                if (n == typed) return true;
        }
        return false;
    };
    m_nTyped = m_nTyped * 10 + digit;
    // With pupils 1 to 12, typing 1, 2, 3 gives 1, then 12, then 123, which fits nobody and so
    // becomes 3. A leading 0 does no harm: the next digit replaces it.
    if (m_nTyped > 999 || !startsWith(m_nTyped)) m_nTyped = digit;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        // Without an exact match the selection stays, but the digits are kept: if only 12 exists,
        // 1 selects nothing until 2 follows. Of equal numbers the first row wins.
        if (m_rows[static_cast<size_t>(r)].number == m_nTyped) {
            Select(r);
            return;
        }
    }
}

bool CWhoDlg::TakeKey(UINT key) {
    if (key == 'N') {
        OnNone();
        return true;
    }
    if (key < '0' || key > '9') return false;
    TypeDigit(static_cast<int>(key - '0'));
    return true;
}

}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates, control by control in template order (which is also the order
// of the keyboard focus), positions and sizes in dialog units.

#include "res/dialog_templates.h"

#include <array>

#include "platform/core/messages.h"
#include "res/resource_ids.h"

namespace kotopen {
namespace {

using K = ControlKind;
// A row without V starts hidden, such as IDC_NEXT_HIDDEN and IDC_POINTS in the lesson window.
constexpr DWORD V = WS_VISIBLE;
// G opens a group that runs on to the next row with G. The order of rows therefore decides which
// radio buttons belong together, and moving a row can split a group or join two.
constexpr DWORD G = WS_GROUP;
constexpr DWORD T = WS_TABSTOP;
// Checking one of these clears the others of its group, so the first of each set of choices also
// carries G and the row after the last choice must open a new group.
constexpr DWORD kPushLikeRadio = V | BS_AUTORADIOBUTTON | BS_PUSHLIKE;

// The four numbers of a row are x, y, width and height. The answer box is the only row here with
// T. IDC_ECHO lies inside the answer box's rectangle, one unit in from its top and bottom, so
// moving or resizing one means doing the same to the other. The rows keep 7 units free at the
// right edge: 7 + 218 = 225 of the window's 232.
constexpr std::array kLessonControls = {
    ControlTemplate{IDC_ANSWER, K::Edit, V | T | WS_BORDER | ES_LOWERCASE | ES_AUTOHSCROLL, "", 36, 118, 127, 17, "こたえ"},
    ControlTemplate{IDC_ECHO, K::Static, V | SS_WHITEFRAME, "", 36, 119, 125, 15},
    ControlTemplate{IDC_STATIC, K::Static, V | G | SS_LEFT, "こたえ", 7, 120, 22, 9},
    ControlTemplate{IDCANCEL, K::Button, V | BS_PUSHBUTTON, "おわる(Esc)", 174, 146, 50, 16},
    ControlTemplate{IDC_NEXT, K::Button, V | BS_DEFPUSHBUTTON, "次へ(Enter)", 173, 52, 52, 16},
    ControlTemplate{IDC_MARK, K::Static, V | G | SS_CENTER | SS_CENTERIMAGE, "", 169, 79, 56, 58},
    ControlTemplate{IDC_NEXT_HIDDEN, K::Button, BS_PUSHBUTTON, "次へ", 177, 32, 23, 11},
    ControlTemplate{IDC_STATIC, K::Static, V | G | SS_LEFT, "もんだい", 7, 31, 29, 9},
    ControlTemplate{IDC_QUESTION, K::Static, V | G | SS_LEFT | SS_SUNKEN | SS_CENTERIMAGE, "", 36, 29, 127, 16},
    ControlTemplate{IDC_POINTS, K::Static, G | SS_RIGHT | SS_SUNKEN | SS_CENTERIMAGE, "", 203, 38, 22, 8},
    ControlTemplate{IDC_HINT, K::Static, V | G | SS_LEFT | SS_SUNKEN, "", 36, 47, 127, 15},
    ControlTemplate{IDC_START, K::Button, V | BS_PUSHBUTTON, "スタート(S)", 7, 146, 78, 16},
    ControlTemplate{IDC_CHOOSE, K::Button, V | BS_PUSHBUTTON, "問題をえらぶ(&M)", 90, 146, 79, 16},
    ControlTemplate{IDC_TITLE_LINE, K::Static, V | G | SS_LEFT, "Kotopen レッスン", 7, 2, 218, 10},
    ControlTemplate{IDC_STATIC, K::Static, V | G | SS_LEFT, "ヒント", 7, 49, 23, 8},
    ControlTemplate{IDC_LESSON_LINE, K::Static, V | G | SS_RIGHT, "Static", 7, 12, 218, 12},
};

constexpr std::array kAboutControls = {
    ControlTemplate{IDC_STATIC, K::Icon, V | SS_ICON, "128", 11, 17, 20, 20},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "Kotopen Version 1.0", 40, 10, 119, 8},
    ControlTemplate{IDOK, K::Button, V | T | G | BS_DEFPUSHBUTTON, "OK", 178, 7, 50, 14},
};

// The radio group is IDC_EASY and IDC_HARD; the group box that follows has G and so ends it. The
// box is drawn around the buttons by position alone, from 31 to 100, and has no other tie to them.
constexpr std::array kDifficultyControls = {
    ControlTemplate{IDCANCEL, K::Button, V | T | BS_PUSHBUTTON, "れっすんをおわる(Esc)", 21, 108, 139, 14},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_CENTER, "どのレッスンをしますか？", 7, 15, 166, 8},
    ControlTemplate{IDC_EASY, K::Button, kPushLikeRadio | G, "やさしい もんだい(Y)", 21, 49, 139, 14},
    ControlTemplate{IDC_HARD, K::Button, kPushLikeRadio, "むつかしい もんだい(M)", 21, 73, 139, 14},
    ControlTemplate{IDC_STATIC, K::GroupBox, V | G | BS_GROUPBOX, "どちらか、えらんでください", 7, 31, 166, 69},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "Kotopen レッスン", 7, 2, 142, 8},
};

// The order in the group is not the order on the screen. Counted by position in the group, the
// test is 0 although it stands lowest, at 83, and the two practices are 1 and 2 at 41 and 62.
// Sorting these rows by height would change what a position means.
constexpr std::array kModeControls = {
    ControlTemplate{IDCANCEL, K::Button, V | T | BS_PUSHBUTTON, "もどる(Esc)", 30, 108, 121, 14},
    ControlTemplate{IDC_STATIC, K::GroupBox, V | BS_GROUPBOX, "どれをしますか", 7, 25, 166, 79},
    ControlTemplate{IDC_REAL_TEST, K::Button, kPushLikeRadio | G, "ほんばんテスト(H)", 30, 83, 121, 14},
    ControlTemplate{IDC_PRACTICE1, K::Button, kPushLikeRadio, "れんしゅう１(F)", 30, 41, 121, 14},
    ControlTemplate{IDC_PRACTICE2, K::Button, kPushLikeRadio, "れんしゅう２(S)", 30, 62, 121, 14},
    ControlTemplate{IDC_DIFFICULTY_LABEL, K::Static, V | G | SS_CENTER, "やさしい もんだい", 7, 7, 166, 8},
};

// ProblemSetWithRows copies these rows and relies on their shape: the sets stand 18 units apart
// (33, 51, 69, 87), IDC_SET3 is the last of the radio group, and there is one group box and one
// back button. The difficulty label's G closes the group, also after rows have been slipped in
// before it.
constexpr std::array kProblemSetControls = {
    ControlTemplate{IDCANCEL, K::Button, V | T | BS_PUSHBUTTON, "もどる(Esc)", 33, 108, 115, 14},
    ControlTemplate{IDC_STATIC, K::GroupBox, V | BS_GROUPBOX, "もんだい", 7, 23, 166, 82},
    ControlTemplate{IDC_SET0, K::Button, kPushLikeRadio | G, "あいうえお(A)", 33, 33, 115, 14},
    ControlTemplate{IDC_SET1, K::Button, kPushLikeRadio, "がぎぐげご(G)", 33, 51, 115, 14},
    ControlTemplate{IDC_SET2, K::Button, kPushLikeRadio, "ひらがな(H)", 33, 69, 115, 14},
    ControlTemplate{IDC_SET3, K::Button, kPushLikeRadio, "漢字カタカナ(K)", 33, 87, 115, 14},
    ControlTemplate{IDC_DIFFICULTY_LABEL, K::Static, V | G | SS_CENTER, "やさしい もんだい", 7, 7, 82, 8},
    ControlTemplate{IDC_MODE_LABEL, K::Static, V | G | SS_CENTER, "れんしゅう １", 91, 7, 82, 8},
};

// The problem-set dialog with rows below the sets, each on the sets' pitch: the group box,
// the back button and the dialog grow by each row that finds no place. The first row goes
// below the fourth set, or in its place (`inFourthSet`) where practice hides that set. The
// rows follow the sets in the radio group, so a row's choice is its position after them.
constexpr int kSetPitch = 18;
// The back button ends at 108 + 14 = 122, which leaves a margin of 7. The button and the height
// grow by the same amount, so the margin stays.
constexpr int kProblemSetHeight = 129;

// The height to add, in dialog units. One row adds 18 and two add 36; with the first in the fourth
// set's place they add 0 and 18. The controls and the dialog heights in kTemplates both take it
// from here, so they cannot drift apart.
constexpr int GrowthOf(size_t rows, bool inFourthSet) {
    return kSetPitch * (static_cast<int>(rows) - (inFourthSet ? 1 : 0));
}

// The number of rows is a template argument because it fixes the size of the returned array. The
// whole layout is worked out at compile time, where a write past the end of the array would fail
// to build.
template <size_t Rows, bool InFourthSet>
constexpr auto ProblemSetWithRows() {
    constexpr int kGrowth = GrowthOf(Rows, InFourthSet);
    // The fourth set is at 87, so the rows come to 105 and 123, or to 87 and 105 when the first
    // takes its place.
    constexpr int kFirstRow = InFourthSet ? 0 : 1;  // pitches below the fourth set
    std::array<ControlTemplate, kProblemSetControls.size() + Rows> out{};
    // Counts the rows written, apart from the loop over the source, since everything after the
    // fourth set lands further on by the number of added rows.
    size_t n = 0;
    for (const ControlTemplate& c : kProblemSetControls) {
        out[n] = c;
        // The back button stands below the box, so it moves down by the growth and keeps its size:
        // from 108 to 126 for one row below the sets.
        if (c.id == IDCANCEL) out[n].y += kGrowth;
        // The box keeps its top and gets taller instead. With two rows below the sets it reaches
        // from 23 to 23 + 82 + 36 = 141, still 3 units above the back button at 144.
        if (c.kind == K::GroupBox) out[n].cy += kGrowth;
        ++n;
        // The added rows go directly behind the fourth set, before the label whose G would put
        // them outside the radio group.
        if (c.id != IDC_SET3) continue;
        for (size_t r = 0; r < Rows; ++r) {
            // No G here, or the row would open a group of its own and could be checked together
            // with a set. The ids count up from IDC_SET_ROW0, and the column and size are the
            // fourth set's. The text starts empty.
            out[n++] = ControlTemplate{IDC_SET_ROW0 + static_cast<int>(r), K::Button, kPushLikeRadio, "",
                                       c.x, c.y + kSetPitch * (static_cast<int>(r) + kFirstRow), c.cx, c.cy};
        }
    }
    return out;
}
constexpr auto kProblemSetRows1Controls = ProblemSetWithRows<1, false>();
constexpr auto kProblemSetRows2Controls = ProblemSetWithRows<2, false>();
// With no growth, this row has exactly the rectangle of IDC_SET3, and both start visible. The
// layout therefore works only while that set is hidden; the same holds for the first of two rows
// below.
constexpr auto kProblemSetRows1InKControls = ProblemSetWithRows<1, true>();
constexpr auto kProblemSetRows2InKControls = ProblemSetWithRows<2, true>();
// Raising kMostSetRows stops the build here until there are arrays and kTemplates entries for the
// new number, both with and without the fourth set's place.
static_assert(kMostSetRows == 2, "templates for each number of rows");

// The choice dialogs' look, with a page of five rows; the back button shows only on the
// pupils' page after a class was chosen.
constexpr std::array kWhoControls = {
    ControlTemplate{IDC_WHO_ROW0, K::Button, kPushLikeRadio | G | T, "", 21, 37, 139, 14},
    ControlTemplate{IDC_WHO_ROW0 + 1, K::Button, kPushLikeRadio, "", 21, 53, 139, 14},
    ControlTemplate{IDC_WHO_ROW0 + 2, K::Button, kPushLikeRadio, "", 21, 69, 139, 14},
    ControlTemplate{IDC_WHO_ROW0 + 3, K::Button, kPushLikeRadio, "", 21, 85, 139, 14},
    ControlTemplate{IDC_WHO_ROW0 + 4, K::Button, kPushLikeRadio, "", 21, 101, 139, 14},
    ControlTemplate{IDC_WHO_NONE, K::Button, V | T | G | BS_PUSHBUTTON, "なまえを えらばない(N)", 21, 126, 139, 14},
    ControlTemplate{IDCANCEL, K::Button, T | BS_PUSHBUTTON, "もどる(Esc)", 21, 144, 139, 14},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_CENTER, "だれが うちますか？", 7, 7, 166, 8},
    ControlTemplate{IDC_WHO_LABEL, K::Static, V | SS_CENTER, "", 7, 17, 166, 8},
    ControlTemplate{IDC_WHO_GROUP, K::GroupBox, V | G | BS_GROUPBOX, "", 7, 27, 166, 93},
};

// The same look for the teacher's word lists: a page of five rows and the back button.
constexpr std::array kWordListControls = {
    ControlTemplate{IDC_LIST_ROW0, K::Button, kPushLikeRadio | G | T, "", 21, 37, 139, 14},
    ControlTemplate{IDC_LIST_ROW0 + 1, K::Button, kPushLikeRadio, "", 21, 53, 139, 14},
    ControlTemplate{IDC_LIST_ROW0 + 2, K::Button, kPushLikeRadio, "", 21, 69, 139, 14},
    ControlTemplate{IDC_LIST_ROW0 + 3, K::Button, kPushLikeRadio, "", 21, 85, 139, 14},
    ControlTemplate{IDC_LIST_ROW0 + 4, K::Button, kPushLikeRadio, "", 21, 101, 139, 14},
    ControlTemplate{IDCANCEL, K::Button, V | T | G | BS_PUSHBUTTON, "もどる(Esc)", 21, 126, 139, 14},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_CENTER, "どの問題にしますか？", 7, 7, 166, 8},
    ControlTemplate{IDC_LIST_LABEL, K::Static, V | SS_CENTER, "", 7, 17, 166, 8},
    ControlTemplate{IDC_STATIC, K::GroupBox, V | G | BS_GROUPBOX, "先生の問題", 7, 27, 166, 93},
};

// CScoreDlg fills the result and the praise by id, so the texts here are just what the template
// starts with. There is no IDCANCEL button; Esc reaches the dialog without one. All three score
// layouts leave 13 units under OK, here 114 - (88 + 13).
constexpr std::array kScoreControls = {
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "せいせき", 7, 7, 130, 8},
    ControlTemplate{IDC_RESULT, K::Static, V | SS_CENTER, "点", 7, 34, 130, 13},
    ControlTemplate{IDC_PRAISE, K::Static, V | SS_CENTER, "もうすこし がんばろう", 7, 58, 130, 10},
    ControlTemplate{IDOK, K::Button, V | T | BS_PUSHBUTTON, "OK(Enter)", 51, 88, 43, 13},
};

// The same, wider, with the level test's speed and level under the praise.
constexpr std::array kScoreLevelControls = {
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "せいせき", 7, 7, 246, 8},
    ControlTemplate{IDC_RESULT, K::Static, V | SS_CENTER, "点", 7, 34, 246, 13},
    ControlTemplate{IDC_PRAISE, K::Static, V | SS_CENTER, "もうすこし がんばろう", 7, 58, 246, 10},
    ControlTemplate{IDC_LEVEL, K::Static, V | SS_CENTER, "", 7, 74, 246, 10},
    ControlTemplate{IDC_LEVEL_PRAISE, K::Static, V | SS_CENTER, "", 7, 88, 246, 10},
    ControlTemplate{IDOK, K::Button, V | T | BS_PUSHBUTTON, "OK(Enter)", 108, 106, 43, 13},
};

// The same, taller, with a line for each weak key of a weak-key lesson under the praise.
constexpr std::array kScoreWeakKeyControls = {
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "せいせき", 7, 7, 130, 8},
    ControlTemplate{IDC_RESULT, K::Static, V | SS_CENTER, "点", 7, 34, 130, 13},
    ControlTemplate{IDC_PRAISE, K::Static, V | SS_CENTER, "もうすこし がんばろう", 7, 58, 130, 10},
    ControlTemplate{IDC_WEAK_KEY_LINE0, K::Static, V | SS_CENTER, "", 7, 74, 130, 10},
    ControlTemplate{IDC_WEAK_KEY_LINE0 + 1, K::Static, V | SS_CENTER, "", 7, 85, 130, 10},
    ControlTemplate{IDC_WEAK_KEY_LINE0 + 2, K::Static, V | SS_CENTER, "", 7, 96, 130, 10},
    ControlTemplate{IDC_WEAK_KEY_LINE0 + 3, K::Static, V | SS_CENTER, "", 7, 107, 130, 10},
    ControlTemplate{IDC_WEAK_KEY_LINE0 + 4, K::Static, V | SS_CENTER, "", 7, 118, 130, 10},
    ControlTemplate{IDOK, K::Button, V | T | BS_PUSHBUTTON, "OK(Enter)", 51, 136, 43, 13},
};

// Read-only from the start: CRankingDlg::OnInitDialog unlocks the one box of a new record.
// ES_AUTOHSCROLL lets a name run on past the width of the box.
constexpr DWORD kNameBox = V | T | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL;
// Each place has a numeral, a name and a value on one line, at 45 + 11 * place, so the fifth is at
// 89; a change of pitch has to be made in all three columns. The dialog finds names and values by
// id, not by position in this list. IDC_NEW_RANK is hidden and disabled, and is there to carry
// m_nNewRank through the data exchange.
constexpr std::array kRankingControls = {
    ControlTemplate{IDOK, K::Button, V | T | BS_DEFPUSHBUTTON, "同じ問題(&O)", 69, 109, 58, 14},
    ControlTemplate{IDC_CHOOSE_PROBLEMS, K::Button, V | T | BS_PUSHBUTTON, "問題を選ぶ(&M)", 7, 109, 58, 14},
    ControlTemplate{IDCANCEL, K::Button, V | T | BS_PUSHBUTTON, "おわる(Esc)", 131, 109, 42, 14},
    ControlTemplate{IDC_STATIC, K::GroupBox, V | BS_GROUPBOX | BS_CENTER, "ベスト５", 44, 32, 92, 70},
    ControlTemplate{IDC_RANK_SET, K::Static, V | SS_CENTER, "がぎぐげご", 92, 18, 74, 8},
    ControlTemplate{IDC_RANK_DIFFICULTY, K::Static, V | SS_CENTER, "やさしいレッスン", 7, 7, 166, 8},
    ControlTemplate{IDC_RANK_MODE, K::Static, V | SS_CENTER, "ほんばんテスト", 14, 18, 74, 8},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "1", 51, 45, 8, 8},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "2", 51, 56, 8, 8},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "3", 51, 67, 8, 8},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "4", 51, 78, 8, 8},
    ControlTemplate{IDC_STATIC, K::Static, V | SS_LEFT, "5", 51, 89, 8, 8},
    ControlTemplate{IDC_NEW_RANK, K::Edit, WS_DISABLED | WS_BORDER, "", 7, 43, 7, 12},
    ControlTemplate{IDC_VALUE1, K::Static, V | SS_RIGHT, "Static", 104, 45, 26, 8},
    ControlTemplate{IDC_VALUE1 + 1, K::Static, V | SS_RIGHT, "Static", 104, 56, 26, 8},
    ControlTemplate{IDC_VALUE1 + 2, K::Static, V | SS_RIGHT, "Static", 104, 67, 26, 8},
    ControlTemplate{IDC_VALUE1 + 3, K::Static, V | SS_RIGHT, "Static", 104, 78, 26, 8},
    ControlTemplate{IDC_VALUE1 + 4, K::Static, V | SS_RIGHT, "Static", 104, 89, 26, 8},
    // One column on the rows' pitch: the boxes line up and none covers the next one's frame.
    ControlTemplate{IDC_NAME1, K::Edit, kNameBox, "", 59, 45, 44, 11, "1"},
    ControlTemplate{IDC_NAME1 + 2, K::Edit, kNameBox, "", 59, 67, 44, 11, "3"},
    ControlTemplate{IDC_NAME1 + 3, K::Edit, kNameBox, "", 59, 78, 44, 11, "4"},
    ControlTemplate{IDC_NAME1 + 1, K::Edit, kNameBox, "", 59, 56, 44, 11, "2"},
    ControlTemplate{IDC_NAME1 + 4, K::Edit, kNameBox, "", 59, 89, 44, 11, "5"},
};

// Without WS_CAPTION there is no title bar, hence the empty captions of the dialogs that use this.
// DS_SETFONT makes the font named in the template count.
constexpr DWORD kPopupNoTitle = WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;

// Dialog units follow the font, so another font or size rescales a whole dialog, not just its
// text. For the problem-set dialogs with rows, the arguments of GrowthOf must match those of the
// control array in the same entry: two rows below the sets need 129 + 36 = 165, and with the 147
// of the variant in the fourth set's place the back button, which ends at 158, would be cut off.
constexpr std::array kTemplates = {
    DialogTemplate{IDD_LESSON, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW,
                   "", 232, 171, "ＭＳ Ｐゴシック", 16, kLessonControls},
    DialogTemplate{IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                   "Kotopenのﾊﾞｰｼﾞｮﾝ情報", 235, 55, "ＭＳ Ｐゴシック", 9, kAboutControls},
    DialogTemplate{IDD_DIFFICULTY, kPopupNoTitle, 0, "", 180, 129, "ＭＳ Ｐゴシック", 20, kDifficultyControls,
                   "どのレッスンをしますか？"},
    DialogTemplate{IDD_MODE, kPopupNoTitle, 0, "", 180, 129, "ＭＳ Ｐゴシック", 20, kModeControls, "どれをしますか"},
    DialogTemplate{IDD_PROBLEM_SET, kPopupNoTitle, 0, "", 180, kProblemSetHeight, "ＭＳ Ｐゴシック", 20, kProblemSetControls,
                   "もんだい"},
    DialogTemplate{IDD_PROBLEM_SET_ROWS1, kPopupNoTitle, 0, "", 180, kProblemSetHeight + GrowthOf(1, false),
                   "ＭＳ Ｐゴシック", 20, kProblemSetRows1Controls, "もんだい"},
    DialogTemplate{IDD_PROBLEM_SET_ROWS2, kPopupNoTitle, 0, "", 180, kProblemSetHeight + GrowthOf(2, false),
                   "ＭＳ Ｐゴシック", 20, kProblemSetRows2Controls, "もんだい"},
    DialogTemplate{IDD_PROBLEM_SET_ROWS1_IN_K, kPopupNoTitle, 0, "", 180, kProblemSetHeight + GrowthOf(1, true),
                   "ＭＳ Ｐゴシック", 20, kProblemSetRows1InKControls, "もんだい"},
    DialogTemplate{IDD_PROBLEM_SET_ROWS2_IN_K, kPopupNoTitle, 0, "", 180, kProblemSetHeight + GrowthOf(2, true),
                   "ＭＳ Ｐゴシック", 20, kProblemSetRows2InKControls, "もんだい"},
    DialogTemplate{IDD_WORD_LIST, kPopupNoTitle, 0, "", 180, 147, "ＭＳ Ｐゴシック", 20, kWordListControls,
                   "どの問題にしますか？"},
    DialogTemplate{IDD_WHO, kPopupNoTitle, 0, "", 180, 165, "ＭＳ Ｐゴシック", 20, kWhoControls, "だれが うちますか？"},
    DialogTemplate{IDD_SCORE, kPopupNoTitle, 0, "", 144, 114, "ＭＳ Ｐゴシック", 20, kScoreControls, "せいせき"},
    DialogTemplate{IDD_SCORE_LEVEL, kPopupNoTitle, 0, "", 260, 132, "ＭＳ Ｐゴシック", 20, kScoreLevelControls,
                   "せいせき"},
    DialogTemplate{IDD_SCORE_WEAK_KEYS, kPopupNoTitle, 0, "", 144, 162, "ＭＳ Ｐゴシック", 20, kScoreWeakKeyControls,
                   "せいせき"},
    DialogTemplate{IDD_RANKING, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, "", 180, 130, "ＭＳ Ｐゴシック", 20,
                   kRankingControls, "ベスト５"},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free. The first entry with the id wins, so each id should stand in the table once.
const DialogTemplate* FindDialogTemplate(int id) {
    // By reference, because the address of the entry is returned; a copy would be gone when the
    // loop ends.
    for (const auto& t : kTemplates)
        if (t.id == id) return &t;
    // An id without a template gives null, which the caller has to check before use.
    return nullptr;
}

}  // namespace kotopen

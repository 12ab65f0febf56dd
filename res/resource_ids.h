// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resource numbers of the program: dialog templates, controls, strings, icon, commands.

namespace kotopen {

// Dialog templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_LESSON = 102;
constexpr int IDD_SCORE = 208;
constexpr int IDD_SCORE_LEVEL = 215;  // the score dialog with the level test's line
constexpr int IDD_SCORE_WEAK_KEYS = 225;  // the score dialog with a line for each weak key
constexpr int IDD_DIFFICULTY = 210;
constexpr int IDD_RANKING = 211;
constexpr int IDD_MODE = 212;
constexpr int IDD_PROBLEM_SET = 213;
constexpr int IDD_WHO = 214;
// The problem-set dialog with one and with two rows below the bank's four sets, and the
// same where the fourth set is hidden (practice) and the first row takes its place.
constexpr int IDD_PROBLEM_SET_ROWS1 = 216;
constexpr int IDD_PROBLEM_SET_ROWS2 = 217;
constexpr int IDD_PROBLEM_SET_ROWS1_IN_K = 219;
constexpr int IDD_PROBLEM_SET_ROWS2_IN_K = 220;
constexpr int IDD_WORD_LIST = 218;  // which of the teacher's word lists

// Icon, strings, menu, commands.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDR_MENU = 129;
constexpr unsigned IDM_ABOUTBOX = 0x0010;
constexpr unsigned ID_END = 32779;

// Lesson window controls.
constexpr int IDC_ANSWER = 1024;
constexpr int IDC_ECHO = 1012;
constexpr int IDC_NEXT = 1003;
constexpr int IDC_MARK = 1004;
constexpr int IDC_QUESTION = 1005;
constexpr int IDC_POINTS = 1007;
constexpr int IDC_NEXT_HIDDEN = 1008;
constexpr int IDC_HINT = 1010;
constexpr int IDC_START = 1036;
constexpr int IDC_CHOOSE = 1040;
constexpr int IDC_LESSON_LINE = 1042;
constexpr int IDC_TITLE_LINE = 1043;

// Choice dialogs.
constexpr int IDC_EASY = 1004;
constexpr int IDC_HARD = 1005;
constexpr int IDC_REAL_TEST = 1006;
constexpr int IDC_PRACTICE1 = 1007;
constexpr int IDC_PRACTICE2 = 1008;
constexpr int IDC_SET0 = 1009;
constexpr int IDC_SET1 = 1010;
constexpr int IDC_SET2 = 1011;
constexpr int IDC_SET3 = 1012;
constexpr int IDC_SET_ROW0 = 1072;  // the rows below the sets: to IDC_SET_ROW0 + kMostSetRows - 1
constexpr int kMostSetRows = 2;
constexpr int IDC_DIFFICULTY_LABEL = 1038;
constexpr int IDC_MODE_LABEL = 1039;

// The who-is-typing dialog: a page of rows, each a class or a pupil.
constexpr int IDC_WHO_LABEL = 1050;
constexpr int IDC_WHO_GROUP = 1051;
constexpr int IDC_WHO_ROW0 = 1052;  // to IDC_WHO_ROW0 + kWhoRows - 1
constexpr int kWhoRows = 5;
constexpr int IDC_WHO_NONE = 1060;

// The word-list dialog: a page of rows, each a list.
constexpr int IDC_LIST_LABEL = 1080;
constexpr int IDC_LIST_ROW0 = 1081;  // to IDC_LIST_ROW0 + kListRows - 1
constexpr int kListRows = 5;

// Score and ranking dialogs.
constexpr int IDC_RESULT = 1005;
constexpr int IDC_PRAISE = 1033;
constexpr int IDC_LEVEL = 1070;         // the speed and the level
constexpr int IDC_LEVEL_PRAISE = 1071;  // a new highest level
constexpr int IDC_WEAK_KEY_LINE0 = 1090;  // a weak key's miss rate before and now: to + kWeakKeyLines - 1
constexpr int kWeakKeyLines = 5;
constexpr int IDC_NAME1 = 1022;
constexpr int IDC_VALUE1 = 1027;
constexpr int IDC_NEW_RANK = 1034;
constexpr int IDC_CHOOSE_PROBLEMS = 1019;
constexpr int IDC_RANK_MODE = 1044;
constexpr int IDC_RANK_SET = 1045;
constexpr int IDC_RANK_DIFFICULTY = 1046;

}  // namespace kotopen

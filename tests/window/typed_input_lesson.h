// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps that put the lesson window into a running lesson for the typed-input tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "tests/support/headless_program.h"

namespace kotopen::test {

// The keys of the mode and problem-set dialogs.
constexpr char kRealTestKey = 'h';
constexpr char kPractice1Key = 'f';
constexpr char kPractice2Key = 's';

// Chooses an easy lesson by its mode and problem-set keys ('a', 'g', 'h', 'k') and starts it.
inline std::vector<Step> StartEasyLesson(char modeKey, char setKey) {
    return {"key y", std::string("key ") + modeKey, std::string("key ") + setKey, "key s"};
}

// Puts up a question of our choosing, as the question cycle puts up the next one.
inline Step PutUpQuestion(HeadlessProgram& program, const char* question) {
    return std::function<void()>([&program, question] {
        CLessonDlg& d = program.Lesson();
        d.m_strQuestion = Sjis(question);
        d.m_editAnswer.SetWindowText(CString());
        d.m_strMark.Empty();
        d.BuildHint();
    });
}

inline std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace kotopen::test

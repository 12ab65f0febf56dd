// SPDX-License-Identifier: GPL-3.0-or-later
// Judging, marking and scoring of answers.

#include <string>

#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "tests/window/lesson_driving.h"

namespace kotopen::test {
namespace {

// The easy real test on set 0, started: a points lesson whose questions are kana rows.
const char* const kStartRealTest[] = {"key Y", "key H", "key A", "click 1036"};

void InRunningLesson(const std::function<void(HeadlessProgram&, CLessonDlg&)>& check) {
    HeadlessProgram p;
    std::vector<Step> steps(std::begin(kStartRealTest), std::end(kStartRealTest));
    steps.push_back([&] { check(p, p.Lesson()); });
    EXPECT_FALSE(p.Run(steps)) << "the program ended before the check";
}

TEST(QuestionCycleScoring, RightAnswerScoresEachCharacterByItsBytes) {
    struct Case {
        const char* question;
        int points;
    };
    const Case cases[] = {
        {"あいうえお", 5},    {"かきくけこ", 10}, {"やいゆいぇよ", 9}, {"ん", 2},
        {"ゃぃゅぇょ", 8},    {"１２３４５", 5},  {"「ぎゃー」", 7},   {"ホームこたつ", 11},
        {"山の上", 10},       {"買いに行く", 13},
        {"おか", 3},          {"オカ", 3},        // the boundaries "か" 82 A9 and "カ" 83 4A
        {"ね こ", 4},         // ASCII spaces are left out before the bytes are paired
    };
    InRunningLesson([&](HeadlessProgram&, CLessonDlg& d) {
        for (const Case& c : cases) {
            d.m_strQuestion = Sjis(c.question);
            d.m_strMark.Empty();
            d.m_nPoints = 0;
            EXPECT_TRUE(d.JudgeAnswer(Sjis(c.question))) << c.question;
            EXPECT_EQ(d.m_nPoints, c.points) << c.question;
            EXPECT_EQ(d.GetDlgItem(IDC_POINTS)->GetWindowText(), CString(std::to_string(c.points).c_str()))
                << c.question;
            EXPECT_EQ(d.GetDlgItem(IDC_MARK)->GetWindowText(), Sjis("〇")) << c.question;
        }
    });
}

TEST(QuestionCycleScoring, PointsAddUpAndAreNotGivenTwice) {
    InRunningLesson([](HeadlessProgram&, CLessonDlg& d) {
        d.m_nPoints = 7;
        d.m_strQuestion = Sjis("ねこ");
        EXPECT_TRUE(d.JudgeAnswer(Sjis("ねこ")));
        EXPECT_EQ(d.m_nPoints, 11);
        // Once accepted, any answer counts as accepted and nothing changes.
        EXPECT_TRUE(d.JudgeAnswer(Sjis("ねこ")));
        EXPECT_TRUE(d.JudgeAnswer(Sjis("いぬ")));
        EXPECT_EQ(d.m_nPoints, 11);
        EXPECT_EQ(d.m_strMark, Sjis("〇"));
    });
}

TEST(QuestionCycleScoring, WhiteSpaceAroundAndIdeographicSpacesAnywhereAreIgnored) {
    const char* const accepted[] = {
        " ねこ", "ねこ ", "\tねこ\r\n", "\n\v\fねこ", "　ねこ", "ね　こ", "ねこ　　", " 　ね　こ　 \t",
    };
    const char* const refused[] = {
        "ね こ", "ね\tこ", "ねこ。", "ね", "",
        " 　 ねこ",  // trimmed first: the ASCII space between the ideographic ones stays
    };
    InRunningLesson([&](HeadlessProgram&, CLessonDlg& d) {
        for (const char* answer : accepted) {
            d.m_strQuestion = Sjis("ねこ");
            d.m_strMark.Empty();
            EXPECT_TRUE(d.JudgeAnswer(Sjis(answer))) << '"' << answer << '"';
        }
        for (const char* answer : refused) {
            d.m_strQuestion = Sjis("ねこ");
            d.m_strMark.Empty();
            EXPECT_FALSE(d.JudgeAnswer(Sjis(answer))) << '"' << answer << '"';
            // The answer box is empty, and only its length can bring the "×".
            EXPECT_TRUE(d.m_strMark.IsEmpty()) << '"' << answer << '"';
        }
    });
}

TEST(QuestionCycleScoring, WrongMarkComesWithTheQuestionsByteLengthAndStaysUntilRightOrNext) {
    struct Typed {
        const char* box;
        const char* mark;
    };
    // The question "ねこ" is four bytes long.
    const Typed typed[] = {
        {"n", ""},     {"ねa", ""},  // shorter than the question: not judged wrong yet
        {"nekq", "×"},               // four bytes, though only four letters
        {"ne", "×"},                 // shortening keeps the mark
        {"ねこ", "〇"},
    };
    InRunningLesson([&](HeadlessProgram& p, CLessonDlg& d) {
        d.m_strQuestion = Sjis("ねこ");
        for (const Typed& s : typed) {
            Answer(d, Sjis(s.box));
            EXPECT_EQ(d.m_strMark, Sjis(s.mark)) << s.box;
            EXPECT_EQ(d.GetDlgItem(IDC_MARK)->GetWindowText(), Sjis(s.mark)) << s.box;
        }
        p.backend.Advance(500);  // the next question clears the mark
        EXPECT_TRUE(d.m_strMark.IsEmpty());
        EXPECT_TRUE(d.GetDlgItem(IDC_MARK)->GetWindowText().IsEmpty());
    });
}

TEST(QuestionCycleScoring, EmptyQuestionIsNeverRight) {
    InRunningLesson([](HeadlessProgram&, CLessonDlg& d) {
        d.m_strQuestion.Empty();
        const int before = d.m_nPoints;
        EXPECT_FALSE(d.JudgeAnswer(CString()));
        EXPECT_EQ(d.m_nPoints, before);
        EXPECT_TRUE(d.IsWindowEnabled());
    });
}

}  // namespace
}  // namespace kotopen::test

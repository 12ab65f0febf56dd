// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's input method (KOTOPEN_IME=system) with the whole program on the offscreen
// platform, where the input-method events a real one sends are made by the test: a preedit
// reaches the lesson window as the composition in code page 932, the one that completes
// the question is committed into the answer box once, even when the input method (as
// Mozc does on a reset) commits it again, and the box takes the input method only while
// it is attached and its window takes input.

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <cctype>
#include <functional>
#include <string>

#include "app/lesson_app.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/qt/system_input_method.h"
#include "res/resource_ids.h"
#include "tests/program_on_qt/lesson_on_qt.h"
#include "tests/support/qt_fixture.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

class SystemInputMethodLesson : public testing::Test {
protected:
    void SetUp() override { InstallInputMethod(std::make_unique<SystemInputMethod>()); }
    void TearDown() override { InstallInputMethod(nullptr); }

    static void RunLesson(const std::string& keys, const std::function<void(CLessonDlg&)>& body) {
        test::RunLesson(keys, body);
    }

    static QLineEdit* AnswerBox(CLessonDlg& lesson) {
        return static_cast<QLineEdit*>(QtBackend::WidgetOf(lesson.m_editAnswer.GetSafeHwnd()));
    }

    // What the input method sends: a preedit, or a commit (which ends the preedit).
    static void Preedit(CLessonDlg& lesson, const char* text) {
        QInputMethodEvent event(QString::fromUtf8(text), {});
        QCoreApplication::sendEvent(AnswerBox(lesson), &event);
        QCoreApplication::processEvents();  // a completion waits for the event loop
    }
    static void CommitString(CLessonDlg& lesson, const char* text) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(text));
        QCoreApplication::sendEvent(AnswerBox(lesson), &event);
        QCoreApplication::processEvents();
    }

    // The composition as the lesson window reads it.
    static CString Composition(CLessonDlg& lesson) {
        char composed[20] = {};
        const LONG count =
            ImmGetCompositionStringA(ImmGetContext(lesson.GetSafeHwnd()), GCS_COMPSTR, composed, sizeof composed - 1);
        return count >= 0 ? CString::FromBytes({composed, static_cast<size_t>(count)}) : CString("(error)");
    }

    static std::string Answer(CLessonDlg& lesson) { return ToUtf8(lesson.m_editAnswer.GetWindowText()); }
    static bool TakesInputMethod(CLessonDlg& lesson) {
        return AnswerBox(lesson)->inputMethodQuery(Qt::ImEnabled).toBool();
    }
};

TEST_F(SystemInputMethodLesson, APreeditThatCompletesTheQuestionIsCommittedOnceAndMarked) {
    RunLesson("ysa", [](CLessonDlg& lesson) {  // practice 2, easy, the letter rows: あいうえお first
        ASSERT_EQ(ToUtf8(lesson.m_strQuestion), "あいうえお");
        Preedit(lesson, "あいう");
        EXPECT_EQ(Composition(lesson), Sjis("あいう"));
        EXPECT_EQ(Answer(lesson), "");  // it only begins the question: it stays open
        EXPECT_TRUE(lesson.m_strMark.IsEmpty());

        Preedit(lesson, "あいうえお");
        EXPECT_EQ(Answer(lesson), "あいうえお");
        EXPECT_EQ(AnswerBox(lesson)->text().toStdString(), "あいうえお");
        EXPECT_EQ(ToUtf8(lesson.m_strMark), "〇");
        EXPECT_TRUE(Composition(lesson).IsEmpty());

        // Mozc commits the composition again when the completion resets the input method.
        CommitString(lesson, "あいうえお");
        EXPECT_EQ(Answer(lesson), "あいうえお");
        EXPECT_EQ(AnswerBox(lesson)->text().toStdString(), "あいうえお");
    });
}

TEST_F(SystemInputMethodLesson, ACommitArrivesOnceAndOnlyItsImmediateRepeatIsDropped) {
    RunLesson("ysa", [](CLessonDlg& lesson) {
        // The pupil's own commit (Enter in the input method) of what it composed.
        Preedit(lesson, "あい");
        CommitString(lesson, "あい");
        EXPECT_EQ(Answer(lesson), "あい");
        // Qt's own commit then resets, on which Mozc commits the same text again.
        CommitString(lesson, "あい");
        EXPECT_EQ(Answer(lesson), "あい");
        // Once something new is composed, the same text is typed again as usual.
        Preedit(lesson, "あ");
        CommitString(lesson, "あ");
        Preedit(lesson, "い");
        CommitString(lesson, "い");
        EXPECT_EQ(Answer(lesson), "あいあい");
    });
}

TEST_F(SystemInputMethodLesson, SwitchingTheInputMethodOffDropsTheCompositionUnjudged) {
    RunLesson("ysa", [](CLessonDlg& lesson) {
        Preedit(lesson, "あいうえ");
        lesson.SetInputMethod(FALSE);  // as the end of a points lesson's minute does
        QCoreApplication::processEvents();
        EXPECT_TRUE(Composition(lesson).IsEmpty());
        EXPECT_FALSE(TakesInputMethod(lesson));
        // What the input method may still send of it goes nowhere.
        CommitString(lesson, "あいうえ");
        EXPECT_EQ(Answer(lesson), "");
        EXPECT_EQ(AnswerBox(lesson)->text().toStdString(), "");
        EXPECT_TRUE(lesson.m_strMark.IsEmpty());
    });
}

TEST_F(SystemInputMethodLesson, TheBoxTakesTheInputMethodOnlyAttachedAndWhileItsWindowTakesInput) {
    struct Case {
        const char* keys;
        bool attached;
    };
    const Case cases[] = {{"ysa", true}, {"yha", true}, {"yfa", false}};  // practice 2, real test, practice 1
    for (const Case& c : cases) {
        RunLesson(c.keys, [&](CLessonDlg& lesson) {
            EXPECT_EQ(TakesInputMethod(lesson), c.attached) << c.keys;
            lesson.EnableWindow(FALSE);  // the pause after a right answer
            EXPECT_FALSE(TakesInputMethod(lesson)) << c.keys;
            lesson.EnableWindow(TRUE);
            EXPECT_EQ(TakesInputMethod(lesson), c.attached) << c.keys;
        });
    }
}

TEST_F(SystemInputMethodLesson, APreeditCodePage932CannotHoldReadsWithQuestionMarksAndIsNotCommitted) {
    RunLesson("ysa", [](CLessonDlg& lesson) {
        Preedit(lesson, "あい😀");
        EXPECT_EQ(Composition(lesson), Sjis("あい") + CString("?"));
        Preedit(lesson, "あいうえお😀");
        EXPECT_EQ(Answer(lesson), "");
        EXPECT_TRUE(lesson.m_strMark.IsEmpty());
        // Committed (an emoji among the candidates), it is refused with the beep.
        const int beeps = test::TheQtBackend().Beeps();
        CommitString(lesson, "あいうえお😀");
        EXPECT_EQ(Answer(lesson), "");
        EXPECT_TRUE(AnswerBox(lesson)->text().isEmpty());
        EXPECT_EQ(test::TheQtBackend().Beeps() - beeps, 1);
    });
}

}  // namespace
}  // namespace kotopen

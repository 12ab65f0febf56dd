// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the program puts in a control shows whole in the control's rectangle, on
// its own lines, with the substitute faces: the hints of every question of the bank in
// both practices, the questions and answers, long names in the best five, and the texts
// of the choice, score and ranking dialogs. Checked as Qt lays the text out and scrolls
// it, with the font the widget draws in.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <cctype>
#include <functional>
#include <string>

#include "app/lesson_app.h"
#include "catalogue/question_bank.h"
#include "engine/hint.h"
#include "engine/spelling_matcher.h"
#include "lesson/choice_dialogs.h"
#include "lesson/who_dlg.h"
#include "lesson/word_list_dlg.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "records/ranking_dlg.h"
#include "records/score_dlg.h"
#include "res/resource_ids.h"
#include "school/settings.h"
#include "tests/program_on_qt/lesson_on_qt.h"
#include "tests/support/qt_fixture.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

// A label's text laid out as QLabel draws it: no line wider than its contents, and no
// line wrapped into two (or pushed out below).
std::string LabelOverflow(const QLabel& label) {
    QString text = label.text();
    text.remove(QLatin1Char('\r'));
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect laidOut = metrics.boundingRect(room, flags, text);
    const int lineHeight = metrics.boundingRect(room, flags, QStringLiteral("X")).height();
    if (laidOut.width() > room.width()) return "wider than its box";
    if (laidOut.height() / lineHeight > lines) return "wrapped";
    // Every line's baseline inside the box, even where a descent may reach the frame.
    if ((lines - 1) * lineHeight + metrics.ascent() > room.height()) return "lines below its box";
    return {};
}

// A push button's label within the contents of its bevel.
std::string ButtonOverflow(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int width = QFontMetrics(button.font()).size(Qt::TextShowMnemonic, button.text()).width();
    return width > room.width() ? "wider than its button" : std::string();
}

// An edit box shows its whole text without scrolling: with the cursor at the end its
// first character is still at the left, and with the cursor at the start its last one
// is still in sight.
std::string EditOverflow(QLineEdit& edit) {
    const int keep = edit.cursorPosition();
    const int length = static_cast<int>(edit.text().size());
    const int middle = edit.height() / 2;
    std::string overflow;
    edit.setCursorPosition(length);
    edit.grab();  // Qt scrolls the text as it paints
    if (edit.cursorPositionAt(QPoint(4, middle)) != 0) overflow = "scrolled: its start is out of sight";
    edit.setCursorPosition(0);
    edit.grab();
    if (edit.cursorPositionAt(QPoint(edit.width() - 4, middle)) != length) overflow = "cut: its end is out of sight";
    edit.setCursorPosition(keep);
    return overflow;
}

// What does not show whole among the controls of a window; empty when all do.
std::string Overflows(HWND window) {
    std::string found;
    for (const auto& child : window->children) {
        QWidget* widget = QtBackend::WidgetOf(child.get());
        if (widget == nullptr || !widget->isVisibleTo(widget->window())) continue;
        std::string overflow;
        QString text;
        if (auto* label = dynamic_cast<QLabel*>(widget)) {
            text = label->text();
            overflow = LabelOverflow(*label);
        } else if (auto* button = dynamic_cast<QPushButton*>(widget)) {
            text = button->text();
            overflow = ButtonOverflow(*button);
        } else if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
            text = edit->text();
            overflow = EditOverflow(*edit);
        }
        if (!text.isEmpty() && !overflow.empty())
            found += "control " + std::to_string(child->id) + " \"" + text.toStdString() + "\": " + overflow + "; ";
    }
    return found;
}

// The program into a lesson, each choice dialog checked on the way.
void RunLesson(const std::string& keys, const std::function<void(CLessonDlg&)>& body) {
    test::RunLesson(keys, body, [](HWND dialog, char key) {
        EXPECT_EQ(Overflows(dialog), "") << "choice dialog " << dialog->templateId << " before key " << key;
    });
}

TEST(TextFit, EveryQuestionsHintQuestionAndAnswerFitTheLessonWindow) {
    struct Lesson {
        const char* keys;  // difficulty, mode, problem set
        const char* name;
    };
    const Lesson lessons[] = {{"mfa", "hard practice 1"}, {"msa", "hard practice 2"}, {"yfa", "easy practice 1"},
                              {"ysa", "easy practice 2"}};
    for (const Lesson& l : lessons) {
        RunLesson(l.keys, [&](CLessonDlg& lesson) {
            // The answer box as it shows a right answer (set on the widget: the program's
            // own setting would judge it and move the lesson on).
            auto* answer = dynamic_cast<QLineEdit*>(QtBackend::WidgetOf(lesson.m_editAnswer.GetSafeHwnd()));
            ASSERT_NE(answer, nullptr);
            for (std::string_view question : QuestionBankText()) {
                lesson.m_strQuestion = Sjis(question);
                lesson.BuildHint();
                answer->setText(QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())));
                EXPECT_EQ(Overflows(lesson.GetSafeHwnd()), "") << l.name << ", question " << question;
            }
            answer->clear();
        });
    }
}

// With `hint-style = hepburn` every practice question's Hepburn line fits the hint box,
// and with `spellings = any` so does the line of the longest spelling a pupil could type:
// each kana on its own (KILYA for きゃ, LTU for っ), which the hint then shows.
TEST(TextFit, HepburnLinesAndTheLongestSpellingsTypedFitTheHintBox) {
    std::string whyNot;
    const auto file = school::SettingsFile::Parse("hint-style = hepburn\nspellings = any\n", &whyNot);
    ASSERT_TRUE(file) << whyNot;
    const char* const lessons[] = {"mfa", "msa", "yfa", "ysa"};  // hard and easy, practice 1 and 2
    for (const char* keys : lessons) {
        RunLesson(keys, [&](CLessonDlg& lesson) {
            lesson.m_settings = school::Settings(&*file, nullptr);
            int reflowed = 0;
            for (std::string_view question : QuestionBankText()) {
                lesson.m_strQuestion = Sjis(question);
                lesson.BuildHint();
                EXPECT_EQ(Overflows(lesson.GetSafeHwnd()), "") << keys << ", Hepburn line of " << question;
                if (!lesson.m_spellings) continue;
                // Each character spelled by itself, fed key by key as the pupil types it.
                std::string spelling;
                const CString kana = lesson.m_strQuestion;
                for (int i = 0; i < kana.GetLength(); i += IsLeadByte(static_cast<unsigned char>(kana[i])) ? 2 : 1)
                    spelling += HintLetters(MakeHint(kana.Mid(i, IsLeadByte(static_cast<unsigned char>(kana[i])) ? 2 : 1), kPractice1)).View();
                SpellingMatcher matcher(lesson.m_strQuestion, lesson.m_strHint);
                bool taken = true;
                for (const char c : spelling) taken = taken && matcher.Take(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
                if (!taken) continue;  // a question whose kana cannot all stand alone
                lesson.m_strHint = matcher.Line();
                lesson.GetDlgItem(IDC_HINT)->SetWindowText(lesson.m_strHint);
                EXPECT_EQ(Overflows(lesson.GetSafeHwnd()), "") << keys << ", " << question << " typed " << spelling;
                ++reflowed;
            }
            // Practice 1 follows the spellings typed: its lines were checked.
            if (keys[1] == 'f') {
                EXPECT_GT(reflowed, 100) << keys;
            }
        });
    }
}

TEST(TextFit, LongNamesFitTheBestFive) {
    // Six kana, a family and a given name, eight kanji, ten full-width characters, and
    // sixteen single-byte letters.
    const char* const names[] = {"たなかはなこ", "やまもと　たろう", "長谷川小百合子守", "わたなべまさひろう", "ＷＷＷＷＷＷＷＷＷＷ",
                                 "MMMMMMMMMMMMMMMM"};
    for (const char* name : names) {
        CRankingDlg ranking;
        ranking.m_nNewRank = CRankingDlg::kNoNewRank;
        ranking.m_strDifficultyLabel = Sjis("むつかしいレッスン");
        ranking.m_strProblemSetLabel = Sjis("にゃにぃにゅにぇにょ");
        ranking.m_strModeLabel = Sjis("ほんばんテスト");
        for (int i = 0; i < 5; ++i) {
            ranking.m_strName[i] = Sjis(name);
            ranking.m_strValue[i] = Sjis("999秒");
        }
        test::WhileOpen(ranking, [&] { EXPECT_EQ(Overflows(ranking.GetSafeHwnd()), "") << name; });
    }
}

TEST(TextFit, ANameTypedIntoTheNewRecordsBoxShowsWhole) {
    CRankingDlg ranking;
    ranking.m_nNewRank = 2;
    test::WhileOpen(ranking, [&] {
        auto* box = dynamic_cast<QLineEdit*>(test::WidgetOf(ranking, IDC_NAME1 + 2));
        ASSERT_NE(box, nullptr);
        for (const char* typed : {"た", "なか", "はな", "こ"}) {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(typed));
            QCoreApplication::sendEvent(box, &commit);
        }
        ASSERT_EQ(box->text().toStdString(), "たなかはなこ");
        EXPECT_EQ(Overflows(ranking.GetSafeHwnd()), "");
    });
}

// Texts that fit as they are keep the program's own font: the marks fill their box
// and are found by their shape, the plain hints and buttons are unchanged.
TEST(TextFit, TextsThatFitKeepTheirFont) {
    RunLesson("yfa", [](CLessonDlg& lesson) {  // easy practice 1: あいうえお first
        struct Case {
            int control;
            const char* mark;  // shown in the mark box first, "" for none
            double points;
        };
        const Case cases[] = {{IDC_MARK, "〇", 100}, {IDC_MARK, "×", 100}, {IDC_HINT, "", 25}, {IDC_START, "", 20}};
        for (const Case& c : cases) {
            lesson.m_strMark = Sjis(c.mark);
            lesson.UpdateData(FALSE);
            const QFont font = QtBackend::WidgetOf(lesson.GetDlgItem(c.control)->GetSafeHwnd())->font();
            EXPECT_EQ(font.pointSizeF(), c.points) << c.control << " " << c.mark;
            EXPECT_TRUE(font.stretch() == QFont::AnyStretch || font.stretch() == QFont::Unstretched)
                << c.control << " " << c.mark << ": stretch " << font.stretch();
        }
        lesson.m_strMark.Empty();
        lesson.UpdateData(FALSE);
    });
}

TEST(TextFit, ScoreTextsFitTheScoreDialog) {
    const char* const praises[] = {"もうすこし がんばろう", "新記録です すごいなー！", "おめでとう５番の記録です"};
    for (const char* praise : praises) {
        for (const char* result : {"999点でした", "999秒でした"}) {
            CScoreDlg score;
            score.m_strPraise = Sjis(praise);
            score.m_strResult = Sjis(result);
            test::WhileOpen(score, [&] { EXPECT_EQ(Overflows(score.GetSafeHwnd()), "") << praise << " " << result; });
        }
    }
}

TEST(TextFit, LevelLinesFitTheWideScoreDialog) {
    // The longest lines of the built-in ladder, and the longest praise.
    const char* const lines[] = {"いまのはやさ 999.9 文字/分　三段", "いまのはやさ 69.9 文字/分　1級　つぎの 初段まで あと 1 文字",
                                 "いまのはやさ 45.5 文字/分　3級　つぎの 2級まで あと 5 文字",
                                 "いまのはやさ 0.0 文字/分　つぎの 10級まで あと 5 文字"};
    for (const char* line : lines) {
        CScoreDlg score(true);
        score.m_strPraise = Sjis("おめでとう５番の記録です");
        score.m_strResult = Sjis("999点でした");
        score.m_strLevel = Sjis(line);
        score.m_strLevelPraise = Sjis("初段に なりました！");
        test::WhileOpen(score, [&] { EXPECT_EQ(Overflows(score.GetSafeHwnd()), "") << line; });
    }
}

TEST(TextFit, WeakKeyLinesFitTheWeakKeyScoreDialog) {
    // The widest lines a weak key can give: Enter, and rates of 100 both before and now.
    const std::vector<CString> lines = {Sjis("Enter 100% → 100%"), Sjis("W 100% → 100%"), Sjis("M 99% → －"),
                                        Sjis("- 100% → 0%"), Sjis("@ 88% → 100%")};
    CScoreDlg score(lines);
    score.m_strPraise = Sjis("おめでとう５番の記録です");
    score.m_strResult = Sjis("999点でした");
    test::WhileOpen(score, [&] { EXPECT_EQ(Overflows(score.GetSafeHwnd()), ""); });
}

TEST(TextFit, LongNamesFitTheWhoIsTypingDialog) {
    // Long names of four-character family names and five-character given names, a class
    // named in kana, and a name code page 932 cannot hold, shown by its reading.
    const std::vector<school::Pupil> pupils = {
        {9, "ひまわり", 1, "勅使河原 五十鈴之助", "", ""},
        {9, "ひまわり", 38, "長谷川 ひなたこまち", "", ""},
        {9, "ひまわり", 40, "𠮷田 一郎", "よしだ いちろうざえもん", ""},
        {6, "12", 3, "山田 太郎", "", ""},
    };
    CWhoDlg classes(pupils, std::nullopt);
    test::WhileOpen(classes, [&] { EXPECT_EQ(Overflows(classes.GetSafeHwnd()), ""); });
    CWhoDlg names(pupils, school::PupilClass{9, "ひまわり"});
    test::WhileOpen(names, [&] { EXPECT_EQ(Overflows(names.GetSafeHwnd()), ""); });
}

TEST(TextFit, RowsBelowTheSetsAndTheWordListsFitTheirDialogs) {
    // Two rows below the sets, in each mode's look of the dialog: in practice the first
    // takes the place of the hidden fourth set.
    for (const auto& look : {std::pair{kRealTest, IDD_PROBLEM_SET_ROWS2}, std::pair{kPractice1, IDD_PROBLEM_SET_ROWS2_IN_K}}) {
        // Plain copies, since clang 14 lets no lambda capture a structured binding.
        const auto mode = look.first;
        const auto grown = look.second;
        CProblemSetDlg sets;
        sets.m_nMode = mode;
        sets.ShowRows({{"先生の問題(T)", 'T', LessonSource::WordList}, {"にがてキー(N)", 'N', LessonSource::WeakKeys}});
        test::WhileOpen(sets, [&] {
            EXPECT_EQ(sets.GetSafeHwnd()->templateId, grown);
            EXPECT_EQ(Overflows(sets.GetSafeHwnd()), "") << "mode " << mode;
        });
    }
    // Titles as long as a row shows them (twenty cells), on a second page too.
    std::vector<CString> titles;
    for (const char* title : {"３年２組の漢字のまと…", "社会科ＡＢＣＤＥＦＧＨＩ", "ことば", "いきもの", "どうぶつ", "ＷＷＷＷＷＷＷＷＷ…"})
        titles.push_back(Sjis(title));
    for (const int chosen : {0, 5}) {
        CWordListDlg lists(titles);
        lists.m_nChosen = chosen;
        test::WhileOpen(lists, [&] { EXPECT_EQ(Overflows(lists.GetSafeHwnd()), "") << "page of list " << chosen; });
    }
}

}  // namespace
}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the program's windows on the Qt backend: roles and
// Japanese names, the choice buttons as radio buttons, boxes labelled by their labels.

#include <QAccessible>
#include <QAccessibleInterface>
#include <string>
#include <vector>

#include "platform/qt/native_dialog.h"
#include "res/resource_ids.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// A missing interface gives an empty name, so the comparison fails with a message instead of
// crashing.
std::string NameOf(QAccessibleInterface* a) { return a != nullptr ? a->text(QAccessible::Name).toStdString() : ""; }

TEST(QtAccessibility, WindowsGroupsButtonsAndBoxesHaveTheirRolesAndJapaneseNames) {
    struct Case {
        int templateId;
        int control;  // 0: the window itself
        QAccessible::Role role;
        const char* name;
        const char* labelledBy;  // the label's name, or empty for none asked
    };
    // The name boxes of the ranking have consecutive ids, so IDC_NAME1 + 4 is the fifth and its
    // label is 5.
    const Case cases[] = {
        {IDD_DIFFICULTY, 0, QAccessible::Dialog, "どのレッスンをしますか？", ""},
        {IDD_DIFFICULTY, IDC_EASY, QAccessible::RadioButton, "やさしい もんだい(Y)", ""},
        {IDD_DIFFICULTY, IDCANCEL, QAccessible::Button, "れっすんをおわる(Esc)", ""},
        {IDD_MODE, 0, QAccessible::Dialog, "どれをしますか", ""},
        {IDD_MODE, IDC_PRACTICE1, QAccessible::RadioButton, "れんしゅう１(F)", ""},
        {IDD_PROBLEM_SET, 0, QAccessible::Dialog, "もんだい", ""},
        {IDD_PROBLEM_SET, IDC_SET0, QAccessible::RadioButton, "あいうえお(A)", ""},
        {IDD_SCORE, 0, QAccessible::Dialog, "せいせき", ""},
        {IDD_RANKING, 0, QAccessible::Dialog, "ベスト５", ""},
        {IDD_RANKING, IDC_CHOOSE_PROBLEMS, QAccessible::Button, "問題を選ぶ(M)", ""},
        {IDD_RANKING, IDC_NAME1, QAccessible::EditableText, "1", "1"},
        {IDD_RANKING, IDC_NAME1 + 4, QAccessible::EditableText, "5", "5"},
        {IDD_LESSON, IDC_ANSWER, QAccessible::EditableText, "こたえ", "こたえ"},
        {IDD_LESSON, IDC_CHOOSE, QAccessible::Button, "問題をえらぶ(M)", ""},
    };
    for (const Case& c : cases) {
        // A fresh dialog is opened for each case, and the checks run while it is open. A failed
        // ASSERT leaves the lambda alone, so the remaining cases are still tried.
        test::RecordingDialog dialog(c.templateId);
        test::WhileOpen(dialog, [&] {
            // The dialog's own widget is reached through its window handle; controls are found by
            // id inside it.
            QWidget* widget = c.control != 0 ? test::WidgetOf(dialog, c.control) : QtBackend::WidgetOf(dialog.GetSafeHwnd());
            ASSERT_NE(widget, nullptr);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), c.role) << c.name;
            EXPECT_EQ(NameOf(a), c.name) << "template " << c.templateId << ", control " << c.control;
            if (*c.labelledBy != 0) {
                const auto labels = a->relations(QAccessible::Label);
                // Exactly one label, and asserted, because front() on an empty list is undefined.
                ASSERT_EQ(labels.size(), 1) << c.name;
                EXPECT_EQ(NameOf(labels.front().first), c.labelledBy) << c.name;
            }
        });
    }
}

TEST(QtAccessibility, TheGroupBoxesAreGroupsNamedByTheirTitles) {
    test::RecordingDialog dialog(IDD_DIFFICULTY);
    test::WhileOpen(dialog, [&] {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(QtBackend::WidgetOf(dialog.GetSafeHwnd()));
        std::vector<std::string> groups;
        // A stack for walking the whole accessible tree below the window. Group boxes may lie at
        // any depth, so looking at the direct children alone could miss one.
        std::vector<QAccessibleInterface*> pending{window};
        while (!pending.empty()) {
            QAccessibleInterface* a = pending.back();
            // Taken off before its children go on top, since a later pop_back would drop a child
            // instead.
            pending.pop_back();
            if (a->role() == QAccessible::Grouping) groups.push_back(NameOf(a));
            for (int i = 0; i < a->childCount(); ++i) pending.push_back(a->child(i));
        }
        // The whole list is compared, so a second group or a missing one fails as well as a wrong
        // title.
        EXPECT_EQ(groups, std::vector<std::string>{"どちらか、えらんでください"});
    });
}

}  // namespace
}  // namespace kotopen

// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the program's windows are Japanese whatever the desktop's language
// (ctest runs this under LANG=C and under LANG=ja_JP.UTF-8 too).

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

#include "platform/qt/translations.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

TEST(QtOwnTexts, EditBoxContextMenuIsJapanese) {
    static const bool installed = InstallQtJapaneseTranslations();
    ASSERT_TRUE(installed) << "Qt's Japanese translations (qtbase_ja.qm) are not installed";
    const QString lang = qEnvironmentVariable("LANG");
    if (lang.startsWith(QStringLiteral("ja"))) {
        EXPECT_EQ(QLocale::system().language(), QLocale::Japanese);
    } else if (lang == QStringLiteral("C")) {
        EXPECT_NE(QLocale::system().language(), QLocale::Japanese);
    }

    test::RecordingDialog dialog;
    test::WhileOpen(dialog, [&] {
        auto* box = dynamic_cast<QLineEdit*>(test::WidgetOf(dialog, test::kBox));
        ASSERT_NE(box, nullptr);
        box->setText(QStringLiteral("abc"));
        const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        int entries = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            ++entries;
            // The entry's name, without its access key "(&U)" and its shortcut after the tab.
            QString name = action->text().section(QLatin1Char('\t'), 0, 0);
            name.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
            EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << action->text().toStdString();
            EXPECT_FALSE(name.trimmed().isEmpty());
        }
        EXPECT_EQ(entries, 7);  // undo, redo, cut, copy, paste, delete, select all
    });
}

}  // namespace
}  // namespace kotopen

// The filter's date boxes take a date typed whole, wherever the teacher clicked first.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "kiroku/date_entry.h"
#include "tests/kiroku/kiroku_app.h"

namespace kotopen::test {
namespace {

// Clicks and types into a shown DateEntry as a user would, then reads the date back. Each of the
// four ways in is combined with each of the three spellings, twelve boxes in all, and each box is
// new, so no cursor or half-typed section carries over.
TEST(DateEntry, DateTypedWholeIsTakenWhereverTheCursorWas) {
    KirokuApp();
    enum Where { kKeyboard, kStart, kMiddle, kEnd };
    const char* const typed[] = {"2025/04/01", "2025-4-1", "2025/4/01"};
    for (const Where where : {kKeyboard, kStart, kMiddle, kEnd}) {
        for (const char* text : typed) {
            kiroku::DateEntry box;
            // Year, month and day all differ from 2025/04/01, so a section that the typing missed
            // keeps its old value and fails the comparison.
            box.setDate(QDate(2026, 12, 11));
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            auto* line = box.findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            const int y = line->height() / 2;
            if (where == kKeyboard) box.setFocus(Qt::TabFocusReason);
            if (where == kStart) QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, y));
            if (where == kMiddle) QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, y));
            if (where == kEnd) QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, y));
            QTest::keyClicks(&box, text);
            QTest::keyClick(&box, Qt::Key_Return);
            EXPECT_EQ(box.date(), QDate(2025, 4, 1)) << where << " " << text << ": " << line->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace kotopen::test

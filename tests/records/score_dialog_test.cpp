// SPDX-License-Identifier: GPL-3.0-or-later
// The score dialog refuses OK for its first two seconds; Esc closes it at any time.

#include "records/score_dlg.h"
#include "res/resource_ids.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

using ScoreDialog = RecordsTest;

// Runs each case in a fresh program with a script of steps: choose a lesson, open the dialog, let
// the clock advance, then press or click the closer. DoModal does not return until the dialog
// closes, so the steps after it run while it is still open. The step after the closer records
// whether the dialog is there and how many beeps came since it opened.
TEST_F(ScoreDialog, OkBeepsForTwoSecondsWhileEscClosesAtOnce) {
    struct Case {
        const char* closer;
        const char* wait;  // an advance command before it
        bool closes;
        int result;  // when it closes
    };
    const Case cases[] = {
        {"key Enter", "advance 0", false, 0},   {"key Enter", "advance 1999", false, 0},
        {"key Enter", "advance 2000", true, IDOK}, {"click 1", "advance 1000", false, 0},
        {"click 1", "advance 5000", true, IDOK},   {"key Esc", "advance 0", true, IDCANCEL},
        {"key Esc", "advance 1999", true, IDCANCEL},
    };
    for (const Case& c : cases) {
        HeadlessProgram p;
        // Neither IDOK nor IDCANCEL is -1, so this value surviving means DoModal never returned.
        int result = -1;
        int beepsBefore = 0;
        bool open = false;
        int beeps = 0;
        std::vector<Step> steps = ChooseLesson("YHA");
        steps.push_back([&] {
            beepsBefore = p.backend.Beeps();
            CScoreDlg dlg;
            result = dlg.DoModal();
        });
        Append(steps, {c.wait, c.closer, [&] {
                           open = TemplateOf(p.Active()) == IDD_SCORE;
                           beeps = p.backend.Beeps() - beepsBefore;
                       }});
        // A refused closer leaves the dialog open, so the script waits two seconds more and
        // presses Enter to end it. That is why the refused cases also expect IDOK below.
        if (!c.closes) Append(steps, {"advance 2000", "key Enter"});
        EXPECT_FALSE(p.Run(steps)) << c.closer << " after " << c.wait;
        EXPECT_EQ(open, !c.closes) << c.closer << " after " << c.wait;
        EXPECT_EQ(beeps, c.closes ? 0 : 1) << c.closer << " after " << c.wait;
        EXPECT_EQ(result, c.closes ? c.result : IDOK) << c.closer << " after " << c.wait;
    }
}

}  // namespace
}  // namespace kotopen::test

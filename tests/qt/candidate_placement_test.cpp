// SPDX-License-Identifier: GPL-3.0-or-later
// Where the candidate list goes on a screen of its own placing (X11): under the
// composition, above it where the screen has no room below, and slid onto the screen.
#include <gtest/gtest.h>

#include "platform/qt/candidate_popup.h"

namespace kotopen {
namespace {

TEST(CandidatePlacement, BelowTheCompositionFlippedAboveWithoutRoomAndSlidOntoTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    const QSize list(120, 300);
    const struct {
        QRect anchor;  // the composition's column, on the screen
        QPoint at;
    } cases[] = {
        {{400, 300, 1, 40}, {400, 340}},    // room below
        {{400, 684, 1, 40}, {400, 724}},    // just room below
        {{400, 685, 1, 40}, {400, 385}},    // a pixel short: above
        {{400, 950, 1, 40}, {400, 650}},    // at the bottom: above
        {{400, 100, 1, 950}, {400, 1050}},  // no room either side: below
        {{1250, 300, 1, 40}, {1160, 340}},  // at the right edge: slid left
        {{-30, 950, 1, 40}, {0, 650}},      // off the left edge: slid right, above
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CandidatePopup::Placement(c.anchor, list, screen), c.at)
            << c.anchor.x() << "," << c.anchor.y() << " " << c.anchor.width() << "x" << c.anchor.height();
    }
    // A second screen to the right and below.
    EXPECT_EQ(CandidatePopup::Placement({1500, 1900, 1, 40}, list, QRect(1280, 1024, 1280, 1024)), QPoint(1500, 1600));
}

}  // namespace
}  // namespace kotopen

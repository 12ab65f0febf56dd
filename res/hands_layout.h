// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two hands of the keyboard guide's hands pictures, seen from above, in the
// pictures' pixels. Plain data: the Qt backend draws it, tests check it.

#include <span>

namespace kotopen {

enum class Finger {
    None,
    LeftLittle, LeftRing, LeftMiddle, LeftIndex, LeftThumb,
    RightThumb, RightIndex, RightMiddle, RightRing, RightLittle,
};

struct HandPoint {
    double x = 0;
    double y = 0;
};

// A finger: a rod with round ends from its root in the palm to the centre of its tip.
struct FingerShape {
    Finger finger;
    HandPoint root;
    HandPoint tip;
    double width;
};

// The back of a hand: round at the knuckles, narrowing towards the wrist, which runs
// off the bottom of the picture. x, y, width: its top; `wristInset`: how much narrower
// it is on each side at `height` below the top.
struct PalmShape {
    double x, y, width, height, radius, wristInset;
};

// The ten fingers, left hand first, each hand from its little finger to its thumb
// for the left hand and from its thumb to its little finger for the right.
std::span<const FingerShape> HandFingers();

// The two palms, left then right.
std::span<const PalmShape> HandPalms();

// Where the red dot of a marked finger goes: the centre of its round tip.
HandPoint FingerTip(Finger finger);

inline constexpr double kFingerDotRadius = 3.0;

}  // namespace kotopen

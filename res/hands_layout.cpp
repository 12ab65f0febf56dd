// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/hands_layout.h"

#include <array>

namespace kotopen {
namespace {

// Must equal kHandsPictureWidth, or the mirrored right hand would sit off its place in the
// picture.
constexpr double kPictureWidth = 200;

// The left hand; the right hand is its mirror image across the middle of the picture.
// Fingers spread like a fan, the middle one the longest, the thumb turned inwards.
constexpr PalmShape kLeftPalm{24, 28, 50, 40, 12, 5};
// Keep the order from little finger to thumb, five entries: BuildFingers relies on both.
constexpr FingerShape kLeftFingers[] = {
    // finger             root          tip        width
    {Finger::LeftLittle, {30, 36}, {20, 19}, 9},
    {Finger::LeftRing,   {41, 32}, {36, 10}, 10},
    {Finger::LeftMiddle, {52, 31}, {52, 7}, 10},
    {Finger::LeftIndex,  {63, 33}, {68, 12}, 10},
    {Finger::LeftThumb,  {68, 46}, {87, 36}, 11},
};

constexpr Finger MirrorFinger(Finger f) {
    switch (f) {
        case Finger::LeftLittle: return Finger::RightLittle;
        case Finger::LeftRing: return Finger::RightRing;
        case Finger::LeftMiddle: return Finger::RightMiddle;
        case Finger::LeftIndex: return Finger::RightIndex;
        case Finger::LeftThumb: return Finger::RightThumb;
        default: return Finger::None;
    }
}

// Only x is reflected, about x = 100: 30 becomes 170.
constexpr HandPoint Mirror(HandPoint p) { return {kPictureWidth - p.x, p.y}; }

constexpr std::array<FingerShape, 10> BuildFingers() {
    std::array<FingerShape, 10> fingers{};
    constexpr int kPerHand = 5;
    for (int i = 0; i < kPerHand; ++i) {
        const FingerShape& left = kLeftFingers[i];
        fingers[i] = left;
        // Fills the right hand from the end backwards: the little finger, i = 0, goes to index 9
        // and the thumb, i = 4, to index 5, so the thumbs are neighbours. The left little finger's
        // tip {20, 19} becomes {180, 19}.
        fingers[2 * kPerHand - 1 - i] = {MirrorFinger(left.finger), Mirror(left.root), Mirror(left.tip), left.width};
    }
    return fingers;
}

constexpr std::array<FingerShape, 10> kFingers = BuildFingers();
// A palm's x is its left edge, so mirroring must subtract the width too: 200 - 24 - 50 = 126.
constexpr std::array<PalmShape, 2> kPalms = {
    kLeftPalm,
    PalmShape{kPictureWidth - kLeftPalm.x - kLeftPalm.width, kLeftPalm.y, kLeftPalm.width, kLeftPalm.height,
              kLeftPalm.radius, kLeftPalm.wristInset},
};

}  // namespace

std::span<const FingerShape> HandFingers() { return kFingers; }

std::span<const PalmShape> HandPalms() { return kPalms; }

// Finger::None yields {0, 0}, a real point in the picture's corner, so test for None before
// drawing a dot.
HandPoint FingerTip(Finger finger) {
    for (const FingerShape& f : kFingers) {
        if (f.finger == finger) return f.tip;
    }
    return {};
}

}  // namespace kotopen

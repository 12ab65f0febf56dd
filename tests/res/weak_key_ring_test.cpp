// SPDX-License-Identifier: GPL-3.0-or-later
// The ring round a weak key stays apart from every colour the keyboard guide already
// uses, as most eyes see it and as eyes without red or without green cones see it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "res/guide_pictures.h"

namespace kotopen {
namespace {

enum class Vision { Typical, Protanopia, Deuteranopia };

// A colour in CIE L*a*b*, as seen with the vision given (Machado et al.'s matrices for a
// full loss, on linear RGB).
std::array<double, 3> Lab(const GuideColour& c, Vision vision) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    double r = linear(c.red / 255.0), g = linear(c.green / 255.0), b = linear(c.blue / 255.0);
    static constexpr double kProtan[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    static constexpr double kDeutan[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    if (vision != Vision::Typical) {
        const auto& m = vision == Vision::Protanopia ? kProtan : kDeutan;
        const double r2 = m[0][0] * r + m[0][1] * g + m[0][2] * b;
        const double g2 = m[1][0] * r + m[1][1] * g + m[1][2] * b;
        const double b2 = m[2][0] * r + m[2][1] * g + m[2][2] * b;
        r = std::clamp(r2, 0.0, 1.0), g = std::clamp(g2, 0.0, 1.0), b = std::clamp(b2, 0.0, 1.0);
    }
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const GuideColour& a, const GuideColour& b, Vision vision) {
    const auto p = Lab(a, vision), q = Lab(b, vision);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(WeakKeyRing, StaysApartFromTheNextKeyAndTheFingerColoursForEveryEye) {
    struct Other {
        const char* what;
        GuideColour colour;
    };
    const Other others[] = {
        {"next key", kMarkedKeyColour},     {"finger dot", kFingerDotColour}, {"finger dot edge", kFingerDotEdgeColour},
        {"hand", kHandColour},              {"hands' ground", kHandsBackgroundColour},
        {"home mark", kHomeMarkColour},     {"key face", kKeyFaceColour},     {"key outline", kKeyOutlineColour},
        {"label", kKeyLabelColour},
    };
    // CIE76 differences: 20 and more tell apart at a glance; 12 is the least the progress
    // chart's palette keeps for eyes without green cones.
    for (const auto& [vision, least] : {std::pair{Vision::Typical, 20.0}, std::pair{Vision::Protanopia, 12.0},
                                        std::pair{Vision::Deuteranopia, 12.0}}) {
        for (const Other& o : others)
            EXPECT_GT(Distance(kWeakKeyRingColour, o.colour, vision), least)
                << o.what << ", vision " << static_cast<int>(vision);
    }
}

}  // namespace
}  // namespace kotopen

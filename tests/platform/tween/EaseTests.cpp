/*
 * Holds Evaluate() against what the curves must give: all of them at 0 and at 1, a table of known
 * points, and input outside that range. The first test reaches the curves by number through At(),
 * so a new one is covered at both ends without a change here, but its middle is checked only once
 * a Point for it is in the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/tween/Ease.h"

using namespace Platform;

namespace {

// Works only while the enum values run from 0 to EaseCount() - 1 without a gap.
Ease At(int i) { return static_cast<Ease>(i); }

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    std::set<std::string> names;
    for (int i = 0; i < EaseCount(); ++i) {
        SCOPED_TRACE(ToString(At(i)));
        EXPECT_NEAR(Evaluate(At(i), 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(Evaluate(At(i), 1.f), 1.f, 1e-5f);
        names.insert(ToString(At(i)));
    }
    EXPECT_EQ(static_cast<int>(names.size()), EaseCount()) << "every curve has its own name";
    EXPECT_EQ(names.count("Unknown"), 0u);
}

struct Point {
    Ease ease;
    float t;
    float expected;
};

class EasePoints : public ::testing::TestWithParam<Point> {};

TEST_P(EasePoints, MatchTheCurve) {
    EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().expected, 1e-4f) << ToString(GetParam().ease);
}

// InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75 it is the mirror image, 1 - 0.125 =
// 0.875. InBounce mirrors OutBounce the same way: 1 - 0.765625 = 0.234375.
INSTANTIATE_TEST_SUITE_P(
    KeyPoints, EasePoints,
    ::testing::Values(Point{Ease::Linear, 0.5f, 0.5f}, Point{Ease::Linear, 0.25f, 0.25f},
                      Point{Ease::InSine, 0.5f, 1.f - std::cos(3.14159265f / 4.f)},
                      Point{Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.f)}, Point{Ease::InOutSine, 0.5f, 0.5f},
                      Point{Ease::InQuad, 0.5f, 0.25f}, Point{Ease::OutQuad, 0.5f, 0.75f},
                      Point{Ease::InOutQuad, 0.25f, 0.125f}, Point{Ease::InOutQuad, 0.75f, 0.875f},
                      Point{Ease::InCubic, 0.5f, 0.125f}, Point{Ease::OutCubic, 0.5f, 0.875f},
                      Point{Ease::InOutCubic, 0.25f, 0.0625f}, Point{Ease::InQuart, 0.5f, 0.0625f},
                      Point{Ease::OutQuint, 0.5f, 1.f - 0.03125f}, Point{Ease::InExpo, 0.5f, 0.03125f},
                      Point{Ease::OutExpo, 0.5f, 0.96875f}, Point{Ease::InOutExpo, 0.5f, 0.5f},
                      Point{Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
                      // Back overshoots by about a tenth each way.
                      Point{Ease::InBack, 0.5f, -0.0876975f}, Point{Ease::OutBack, 0.5f, 1.0876975f},
                      Point{Ease::OutBounce, 0.5f, 0.765625f}, Point{Ease::InBounce, 0.5f, 0.234375f},
                      Point{Ease::OutElastic, 0.5f, 1.015625f}));

TEST(Ease, InputOutsideTheRunIsClamped) {
    EXPECT_EQ(Evaluate(Ease::OutQuad, -1.f), 0.f);
    EXPECT_EQ(Evaluate(Ease::OutQuad, 2.f), 1.f);
    // NaN must give the start value and not travel on into the result.
    EXPECT_EQ(Evaluate(Ease::OutBack, std::nanf("")), 0.f);
}

TEST(Ease, TheDefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

}  // namespace

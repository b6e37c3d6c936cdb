/*
 * Checks grid positions, clamping and interpolation, parabolas, 2D rotation, colour and layer
 * conversions, and transform placement against results worked out by hand. Exact conversions are
 * compared with EXPECT_EQ, while results that pass through roots or trigonometry get a tolerance.
 * The value tests are plain calls without shared state. The transform test runs on the engine
 * fixture, because it needs a parent and a child object to tell local from world rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "game/common/MathExtensions.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// Uses an absolute tolerance of 1e-4 on each axis, so a failure names the axis but is reported at
// these lines rather than at the caller's.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(PosValues, ActPerCoordinateAndAllHashAlike) {
    EXPECT_EQ(Pos(1, 2) + Pos(3, 4), Pos(4, 6));
    EXPECT_EQ(Pos(1, 2) - Pos(3, 4), Pos(-2, -2));
    EXPECT_EQ(Pos(1, -2) * 3, Pos(3, -6));
    EXPECT_EQ(3 * Pos(1, -2), Pos(3, -6));
    EXPECT_EQ(Pos::None(), Pos(-1, -1));
    EXPECT_EQ(Pos(2, 5).vec2(), Vector2(2.f, 5.f));
    // Addition must wrap round: the largest int plus 1 gives the smallest. A plain signed addition
    // would be undefined behaviour here.
    EXPECT_EQ(Pos(std::numeric_limits<int>::max(), 0) + Pos(1, 0), Pos(std::numeric_limits<int>::min(), 0));
    // With a shared hash value, a set can tell positions apart only by operator==. The set below
    // still has to merge the two (1, 1) entries and keep (0, 0), hence size 2.
    EXPECT_EQ(std::hash<Pos>{}(Pos(7, 9)), 0u);
    std::unordered_set<Pos> set{Pos::Zero(), Pos(1, 1), Pos(1, 1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(MathHelpers, ClampLerpAndIntersect) {
    // The upper bound comes before the lower one: value, max, min.
    EXPECT_EQ(MathExtends::Clamp(5, 10, 0), 5);
    EXPECT_EQ(MathExtends::Clamp(-1, 10, 0), 0);
    EXPECT_EQ(MathExtends::Clamp(11, 10, 0), 10);
    EXPECT_FLOAT_EQ(MathExtends::LerpWithOutClamp(0.f, 10.f, 1.5f), 15.f);
    EXPECT_FLOAT_EQ(MathExtends::InverseLerpWithOutClamp(2.f, 6.f, 4.f), 0.5f);
    // (4 - 6) / |6 - 2| = -0.5; dividing by the signed difference would give +0.5.
    EXPECT_FLOAT_EQ(MathExtends::InverseLerpWithOutClamp(6.f, 2.f, 4.f), -0.5f);  // |a - b|, not b - a
    // Equal ends would mean a division by zero, so the expected answer is a plain 1 instead of
    // infinity.
    EXPECT_FLOAT_EQ(MathExtends::InverseLerpWithOutClamp(3.f, 3.f, 9.f), 1.f);
    // Ranges that only touch share one point, which is returned once.
    EXPECT_EQ(MathExtends::intersectLine(0.f, 10.f, 10.f, 11.f), std::vector<float>{10.f});
    // Ends may be given in descending order. The overlap of 10..0 and 5..0 then comes back
    // descending too, as 5 and 0.
    EXPECT_EQ(MathExtends::intersectLine(10.f, 0.f, 5.f, 0.f), (std::vector<float>{5.f, 0.f}));
}

TEST(Parabola, LiftsStraightUpOrAcrossTheChord) {
    // Level ends: straight up, full height at the middle.
    ExpectNear(MathExtends::paraboldDraw({0, 0, 0}, {10, 0, 0}, 2.f, 0.5f), {5, 2, 0});
    ExpectNear(MathExtends::paraboldDraw({0, 0, 0}, {10, 0, 0}, 2.f, 0.f), {0, 0, 0});
    // A rising chord: perpendicular to it, upwards.
    const float s = std::sqrt(0.5f);
    // The chord's midpoint is (5, 5) and its upward unit normal is (-s, s), so a height of 2 moves
    // the point by (-2s, 2s).
    ExpectNear(MathExtends::paraboldDraw({0, 0, 0}, {10, 10, 0}, 2.f, 0.5f), {5 - 2 * s, 5 + 2 * s, 0});
    // On a falling chord the upward normal is (s, s), so x now grows instead of shrinking.
    ExpectNear(MathExtends::paraboldDraw({0, 10, 0}, {10, 0, 0}, 2.f, 0.5f), {5 + 2 * s, 5 + 2 * s, 0});
    // A vertical chord has no direction to lift in.
    ExpectNear(MathExtends::paraboldDraw({0, 0, 0}, {0, 10, 0}, 2.f, 0.5f), {0, 5, 0});
    // The lift is 4 * height * t * (1 - t) = 4 * 2 * 0.25 * 0.75 = 1.5, on top of the chord point
    // at x = 2.5.
    ExpectNear(Vector2Ultis::SampleParabola({0, 0, 0}, {10, 0, 0}, 2.f, 0.25f), {2.5f, 1.5f, 0});
    // Without height, the polyline to t = 0.99 covers 99 % of the chord.
    EXPECT_NEAR(Vector2Ultis::ParabolLength({0, 0, 0}, {10, 0, 0}, 0.f), 9.9f, 1e-4f);
    EXPECT_GT(Vector2Ultis::ParabolLength({0, 0, 0}, {10, 0, 0}, 3.f), 9.9f);
}

TEST(VectorHelpers, RotateAngleAndConvert) {
    // Positive angles turn counter-clockwise, from +x towards +y.
    const Vector2 r = VectorExtension::Rotate({1, 0}, 90.f);
    EXPECT_NEAR(r.x, 0.f, 1e-6f);
    EXPECT_NEAR(r.y, 1.f, 1e-6f);
    // Centre (1, 1), radius 2 and 180 degrees give (1 - 2, 1). The first argument, (99, 99),
    // leaves no trace in the result.
    const Vector2 around = VectorExtension::Rotate2DAround({99, 99}, {1, 1}, 2.f, 180.f);
    EXPECT_NEAR(around.x, -1.f, 1e-5f);
    EXPECT_NEAR(around.y, 1.f, 1e-5f);
    // Angles here run clockwise from straight up and stay non-negative, so left is 270 rather than
    // -90. This is the opposite sense to Rotate above.
    EXPECT_FLOAT_EQ(VectorExtension::Angle({0, 1}), 0.f);
    EXPECT_FLOAT_EQ(VectorExtension::Angle({1, 0}), 90.f);
    EXPECT_FLOAT_EQ(VectorExtension::Angle({0, -1}), 180.f);
    EXPECT_FLOAT_EQ(VectorExtension::Angle({-1, 0}), 270.f);
    // Truncates towards zero; rounding down would turn -2.9 into -3.
    EXPECT_EQ(VectorExtension::ConvetPos({2.9f, -2.9f}), Pos(2, -2));
    // Too large a float saturates and NaN becomes 0. A bare cast to int is undefined for both.
    EXPECT_EQ(VectorExtension::ConvetPos({1e20f, std::nanf("")}), Pos(std::numeric_limits<int>::max(), 0));
    EXPECT_EQ(VectorExtension::insert({1, 2, 3}, {7, 8}), Vector3(7, 8, 3));
    ExpectNear(VectorExtension::changeDestinationByDirection({1, 1, 0}, {1, 11, 0}, 4.f), {1, 5, 0});
    // Coinciding points give no direction to normalize, so the start is returned.
    ExpectNear(VectorExtension::changeDestinationByDirection({1, 1, 0}, {1, 1, 0}, 4.f), {1, 1, 0});
}

TEST(ColorAndLayers, SmallConversions) {
    EXPECT_EQ(ColorExtension::setAlpha({0.1f, 0.2f, 0.3f, 1.f}, 0.5f), (Platform::Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(ColorExtension::coppyFromVector3({0, 0, 0, 0.4f}, {1, 2, 3}), (Platform::Color{1, 2, 3, 0.4f}));
    EXPECT_EQ(ColorExtension::convertColortoVector3({1, 2, 3, 4}), Vector3(1, 2, 3));
    EXPECT_EQ(ColorExtension::converFloatToColorA(0.7f), (Platform::Color{0, 0, 0, 0.7f}));
    EXPECT_EQ(QuaternionExtensions::ToVector4({1, 2, 3, 4}), (Platform::Vector4{1, 2, 3, 4}));
    EXPECT_TRUE(Layers::LayerInLayerMask(5, 1 << 5));
    EXPECT_FALSE(Layers::LayerInLayerMask(4, 1 << 5));
    EXPECT_TRUE(Layers::LayerInLayerMask(31, -1));
    // Only layers 0 to 31 have a bit in the mask. Numbers outside must give false even when all
    // bits are set, since shifting a 32-bit value by them is undefined.
    EXPECT_FALSE(Layers::LayerInLayerMask(32, -1));
    EXPECT_FALSE(Layers::LayerInLayerMask(-1, -1));
}

class TransformHelpers : public Testing::EngineFixture {};

TEST_F(TransformHelpers, RotationsAndCirclePlacement) {
    auto parent = Platform::GameObject::Create("Parent");
    // The parent's 30 degrees make local and world angles differ, so a mix-up of the two shows up
    // below.
    parent->transform().localEulerZ = 30.f;
    auto child = Platform::GameObject::Create("Child", parent);
    Platform::Transform& t = child->transform();

    TranformExtension::RotationDirect2D(t, {0, 1});  // 90 degrees minus 90
    EXPECT_NEAR(TranformExtension::WorldEulerAngles(t).z, 0.f, 1e-4f);
    TranformExtension::RotationDirect2D(t, {-1, 0}, FacingDirection::RIGHT);
    EXPECT_NEAR(TranformExtension::WorldEulerAngles(t).z, 180.f, 1e-4f);
    // World 180 minus the parent's 30. With RIGHT, the 90 degrees taken off in the previous call
    // are not subtracted.
    EXPECT_NEAR(t.localEulerZ, 150.f, 1e-4f);

    TranformExtension::RotationLocalDirect(t, {1, 0});
    ExpectNear(t.localEulerAngles(), {0, 90, 0});
    TranformExtension::RotationLocalDirect(t, {-1, 1});
    // Angles are held in 0..360, so 315 stands for -45 and 270 for -90.
    ExpectNear(t.localEulerAngles(), {315, 270, 0});

    t.localPosition = {3, 4, 7};
    TranformExtension::TranposeAroundLocal2D(t, {0, 0}, 90.f);
    // The angle is absolute, not added to the current one: the distance 5 of (3, 4) from the
    // centre is kept and laid out at 90 degrees. Turning (3, 4) by 90 would give (-4, 3). Depth
    // stays 7.
    ExpectNear(t.localPosition, {0, 5, 7});
    TranformExtension::setLocaPosZ(t, 1.f);
    TranformExtension::setLocalPosition2D(t, {8, 9});
    ExpectNear(t.localPosition, {8, 9, 1});
}

}  // namespace

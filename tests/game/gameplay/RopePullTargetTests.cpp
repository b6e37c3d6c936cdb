/*
 * Checks how RopePullTarget fills a Spline with points between its own object and a target. The
 * fixture places the two ends 100 units apart on a horizontal line, and the tests set distance,
 * amplitude or curveAmplitude, call GenerateSplineToTarget and measure the points against that
 * line. Refused input is recognised by one log line and an unchanged spline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/gameplay/RopePullTarget.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::Ref;
using Platform::Vector3;

namespace {

class RopeTest : public Testing::EngineFixture {
protected:
    RopeTest() {
        auto ropeObject = Platform::GameObject::Create("Rope");
        ropeObject->transform().SetPosition(from);
        rope = ropeObject->AddComponent<RopePullTarget>();
        spline = ropeObject->AddComponent<Spline>();
        target = Platform::GameObject::Create("Hook");
        target->transform().SetPosition(to);
        rope->spline = spline;
        rope->target = target;
    }

    // Distance of `p` (in the x-y plane) from the line point at t.
    float OffsetAt(Vector3 p, float t) const {
        const Vector3 onLine = from + (to - from) * t;
        return Platform::Vector2{p.x - onLine.x, p.y - onLine.y}.Magnitude();
    }

    // Both ends share y = 20, so t = 0.3 lies at x = 40 and the overshoot of a tenth ends at x =
    // 120.
    const Vector3 from{10.f, 20.f, 0.f};
    const Vector3 to{110.f, 20.f, 0.f};
    Ref<RopePullTarget> rope;
    Ref<Spline> spline;
    Ref<Platform::GameObject> target;
};

TEST_F(RopeTest, PointsRunFromTheObjectAlongTheLineToTenPercentBeyondTheTarget) {
    // The params are multiples of distance, with the last step cut to 1: 0.3 gives 0.3, 0.6, 0.9
    // and then 1 rather than 1.2, and 2.5 goes straight to 1.
    const struct {
        float distance;
        std::vector<float> params;
    } cases[] = {
        {0.2f, {0.2f, 0.4f, 0.6f, 0.8f, 1.f}},
        {0.3f, {0.3f, 0.6f, 0.9f, 1.f}},
        {0.5f, {0.5f, 1.f}},
        {1.f, {1.f}},
        {2.5f, {1.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        rope->distance = c.distance;
        rope->GenerateSplineToTarget();
        const auto& points = spline->points();
        ASSERT_EQ(points.size(), c.params.size() + 2);
        EXPECT_EQ(points.front(), from);
        EXPECT_NEAR(points.back().x, 120.f, 1e-4f);
        EXPECT_NEAR(points.back().y, 20.f, 1e-4f);
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            // Curve 1 x amplitude 1: each point sits one unit off the line, in the plane.
            EXPECT_NEAR(OffsetAt(points[i + 1], c.params[i]), 1.f, 1e-3f) << i;
            EXPECT_EQ(points[i + 1].z, 0.f);
        }
    }
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(RopeTest, TheCurveAndAmplitudeScaleThePushOffTheLine) {
    rope->amplitude = 3.f;
    // With this curve the push grows along the rope: at t = 0.4 it is 3 x 0.4 = 1.2 units.
    rope->curveAmplitude = [](float t) { return t; };
    rope->GenerateSplineToTarget();
    const auto& points = spline->points();
    ASSERT_EQ(points.size(), 7u);
    for (int i = 1; i <= 5; ++i) {
        const float t = 0.2f * static_cast<float>(i);
        EXPECT_NEAR(OffsetAt(points[static_cast<std::size_t>(i)], t), 3.f * t, 1e-3f) << i;
    }
    rope->amplitude = 0.f;
    rope->GenerateSplineToTarget();
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(OffsetAt(spline->points()[static_cast<std::size_t>(i)], 0.2f * i), 0.f, 1e-5f);
}

TEST_F(RopeTest, ADistanceThatCannotReachTheEndIsRefusedAndTheRopeKeepsItsShape) {
    rope->GenerateSplineToTarget();
    // Held as a copy, so the later calls cannot change what they are compared with.
    const auto shaped = spline->points();
    // 1e-9 is positive yet refused: added to a float t it is rounded away once t reaches about
    // 0.03, so a loop stepping by it would never reach 1.
    for (float distance : {0.f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 1e-9f,
                           -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(distance);
        engine().log().Clear();
        rope->distance = distance;
        rope->GenerateSplineToTarget();
        EXPECT_EQ(engine().log().Count("RopePullTarget: Rope distance"), 1u);
        EXPECT_EQ(engine().log().Lines().size(), 1u);
        EXPECT_EQ(spline->points(), shaped);
    }
    // The smallest accepted step still ends.
    rope->distance = RopePullTarget::kMinDistance;
    rope->GenerateSplineToTarget();
    // Two ends plus 1000 or 1001 steps; the spare one leaves room for float rounding.
    EXPECT_GE(spline->points().size(), 1002u);
    EXPECT_LE(spline->points().size(), 1003u);
}

TEST_F(RopeTest, ItActsOnlyOnValidationOrRequestAndNeedsBothEnds) {
    Frames(5);
    EXPECT_TRUE(spline->points().empty());

    // With an end missing, OnValidate stays silent, while a direct request logs the reason.
    rope->target = nullptr;
    rope->OnValidate();
    EXPECT_TRUE(spline->points().empty());
    EXPECT_TRUE(engine().log().Lines().empty());
    rope->GenerateSplineToTarget();
    EXPECT_EQ(engine().log().Count("RopePullTarget: Rope needs a spline and a target"), 1u);

    rope->target = target;
    rope->OnValidate();
    EXPECT_EQ(spline->points().size(), 7u);
}

}  // namespace

/*
 * Shakes a transform and looks at where it is after each frame, as an offset from where it began.
 * Record() does the run for the first four tests, which check reach, fading, whole units and
 * repeatability on the list it returns; the last two make their own shake to see how it ends. The
 * path is drawn from the engine's seed, so the tests compare limits or two whole runs, not single
 * positions on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class ShakeTest : public Testing::EngineFixture {
protected:
    // Offsets from `origin` seen each frame while a 1 s shake of strength 10 runs.
    std::vector<Vector3> Record(Vector3 origin, bool snapping, bool fadeOut) {
        auto t = GameObject::Create("Shaken")->transformRef();
        t->localPosition = origin;
        Tweens::ShakePosition(t, 1.f, 10.f, 10, 90.f, snapping, fadeOut);
        std::vector<Vector3> path;
        // 70 frames at 60 per second are about 1.17 s, so the last offsets come after the 1 s
        // shake has ended.
        for (int i = 0; i < 70; ++i) {
            Frames(1);
            path.push_back(t->localPosition - origin);
        }
        return path;
    }
    static float Reach(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};

TEST_F(ShakeTest, StaysWithinItsStrengthKeepsZAndEndsWhereItBegan) {
    const auto path = Record({5.f, -3.f, 2.f}, false, true);
    float widest = 0.f;
    for (const Vector3& offset : path) {
        EXPECT_LE(Reach(offset), 10.f + 1e-3f);
        EXPECT_EQ(offset.z, 0.f);
        widest = std::max(widest, Reach(offset));
    }
    EXPECT_GT(widest, 3.f) << "it does shake";
    EXPECT_NEAR(Reach(path.back()), 0.f, 1e-4f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(ShakeTest, FadingOutShrinksTheMovesTowardsTheEnd) {
    const auto fading = Record({}, false, true);
    auto widest = [](auto begin, auto end) {
        float w = 0.f;
        for (auto it = begin; it != end; ++it) w = std::max(w, Reach(*it));
        return w;
    };
    // Frames 45 to 59 are the last quarter of the 1 s shake, frames 0 to 14 the first.
    EXPECT_LT(widest(fading.begin() + 45, fading.begin() + 60), widest(fading.begin(), fading.begin() + 15));
}

TEST_F(ShakeTest, SnappingGivesWholeUnits) {
    for (const Vector3& offset : Record({0.5f, 0.f, 0.f}, true, true)) {
        // The position snaps, not the offset: at x = 3 the offset from 0.5 is 2.5, so the origin
        // is added back first.
        const float x = offset.x + 0.5f;
        EXPECT_EQ(x, std::round(x));
        EXPECT_EQ(offset.y, std::round(offset.y));
    }
}

TEST_F(ShakeTest, TheSameSeedShakesTheSameWay) {
    const auto first = Record({}, false, false);
    Restart();  // a new engine with the same seed
    const auto second = Record({}, false, false);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "frame " << i;
}

TEST_F(ShakeTest, ACompletedShakeCanPutTheTargetBack) {
    // The background shake of a tap: on completion the local position returns to zero.
    auto t = GameObject::Create("Background")->transformRef();
    t->localPosition = {3.f, 4.f, 0.f};
    // The callback has to run after the shake's own last write, or that write would leave (3, 4,
    // 0) behind.
    Tweens::ShakePosition(t, 0.25f, 0.5f, 10, 90.f, true).OnComplete([t] { t->localPosition = Vector3::Zero(); });
    Seconds(0.5);
    EXPECT_EQ(t->localPosition, Vector3::Zero());
}

TEST_F(ShakeTest, AScaleShakeReturnsToTheStartScaleAndTakesNoValues) {
    auto t = GameObject::Create("Pulse")->transformRef();
    t->localScale = {2.f, 2.f, 2.f};
    Tween shake = Tweens::ShakeScale(t, 0.5f, 0.3f);
    Frames(10);
    EXPECT_NE(t->localScale, (Vector3{2.f, 2.f, 2.f}));
    shake.ChangeEndValue(Vector3{});
    EXPECT_TRUE(LogContains("ChangeEndValue refused, this tween takes no values (it is a shake)"));
    Seconds(1.0);
    EXPECT_NEAR(t->localScale.x, 2.f, 1e-5f);
    EXPECT_NEAR(t->localScale.y, 2.f, 1e-5f);
    EXPECT_EQ(t->localScale.z, 2.f);
}

}  // namespace

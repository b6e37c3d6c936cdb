/*
 * Builds a jagged path from this object to a target by pushing regularly spaced points off the
 * straight line in random directions, then hands it to the spline, with new offsets on each run.
 */
#include "game/gameplay/RopePullTarget.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace Plumvale {

namespace {

// A random point inside the unit circle, scaled to length 1; zero when it is too short to scale.
Platform::Vector2 RandomDirection() {
    const float angle = Platform::Random::Range(0.f, 2.f * std::numbers::pi_v<float>);
    // The square root spreads the points evenly over the area of the disc instead of crowding them
    // at the centre.
    const float radius = std::sqrt(Platform::Random::value());
    const Platform::Vector2 point{radius * std::cos(angle), radius * std::sin(angle)};
    const float length = point.Magnitude();
    if (length <= 0.00001f) return {};
    return point * (1.f / length);
}

}  // namespace

void RopePullTarget::OnValidate() {
    if (spline && target) GenerateSplineToTarget();
}

void RopePullTarget::GenerateSplineToTarget() {
    if (!spline || !target) {
        Platform::Debug::LogError("RopePullTarget: " + name() + " needs a spline and a target");
        return;
    }
    // Written so that NaN fails too: the steps below must move t on to 1.
    if (!(distance >= kMinDistance)) {
        Platform::Debug::LogError("RopePullTarget: " + name() + " distance " + std::to_string(distance) +
                                  " is refused, it must be at least " + std::to_string(kMinDistance));
        return;
    }

    std::vector<float> params;
    for (float t = 0.f; t < 1.f;) {
        // The cap makes the last step land exactly on 1, which ends the loop: a distance of 0.4
        // gives 0.4, 0.8 and 1.
        t = std::min(t + distance, 1.f);
        params.push_back(t);
    }

    const Platform::Vector3 from = transform().position();
    const Platform::Vector3 to = target->transform().position();
    const Platform::Vector3 span = to - from;

    std::vector<Platform::Vector3> points;
    points.reserve(params.size() + 2);
    points.push_back(from);
    for (float t : params) {
        // The direction has length 1, so push is the whole offset. Without a curve it equals
        // amplitude at every t, including t = 1.
        const float push = (curveAmplitude ? curveAmplitude(t) : 1.f) * amplitude;
        Platform::Vector3 point = from + span * t + Platform::Vector3(RandomDirection() * push);
        // Only the pushed points are flattened; the first and last keep the depth of the line.
        point.z = 0.f;
        points.push_back(point);
    }
    // Ends a tenth of the span beyond the target: from x = 0 to x = 10, this point is at 11.
    points.push_back(from + span * 1.1f);

    spline->SetPoints(std::move(points));
    spline->Rebuild();
}

}  // namespace Plumvale

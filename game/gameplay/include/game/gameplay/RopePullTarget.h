#pragma once
// A design-time tool that shapes a rope spline from its own object towards a target: evenly spaced
// points along the straight line, each pushed sideways in a random direction by the amplitude
// curve, and a last point 10 % beyond the target. It does nothing while the game runs: it acts
// when its settings are validated or on request.

#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Plumvale {

// The rope's curve: control points in world space. New points take shape at the next Rebuild.
class Spline : public Platform::Behaviour {
public:
    Spline() = default;
    Spline(const Spline&) = default;

    void SetPoints(std::vector<Platform::Vector3> worldPoints) { pending_ = std::move(worldPoints); }
    void Rebuild() { points_ = pending_; }
    // The points of the last rebuild.
    const std::vector<Platform::Vector3>& points() const { return points_; }

private:
    std::vector<Platform::Vector3> pending_;
    std::vector<Platform::Vector3> points_;
};

class RopePullTarget : public Platform::Behaviour {
public:
    // Smallest step between two parameters; a smaller one would make an absurd number of points
    // (and at 0 or below, never reach the end).
    static constexpr float kMinDistance = 0.001f;

    Platform::Ref<Spline> spline;
    Platform::Ref<Platform::GameObject> target;
    float distance = 0.2f;  // step of the parameter along the rope, in (0, 1]
    float amplitude = 1.f;
    std::function<float(float)> curveAmplitude = [](float) { return 1.f; };  // over t in [0, 1]
    float thickness = 1.f;  // drawing only: the points do not depend on it

    RopePullTarget() = default;
    RopePullTarget(const RopePullTarget&) = default;

    // The editor's settings check: rebuilds the rope when both the spline and the target are set.
    void OnValidate();
    // Rebuilds the rope at once. Without a spline or a target, or with a distance below
    // kMinDistance (NaN included), logs one error line and leaves the spline as it was.
    void GenerateSplineToTarget();
};

}  // namespace Plumvale

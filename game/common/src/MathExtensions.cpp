/*
 * Computes vector, angle and curve values and applies them to engine transforms. Free helpers at
 * the top settle degenerate input and build the Euler angles that the rotation methods set. World
 * rotation here is the component-wise sum of Euler angles up the parent chain, so WorldEulerAngles
 * and SetWorldEuler must change together. Nothing is kept between calls.
 */
#include "game/common/MathExtensions.h"

#include <cmath>
#include <limits>

namespace Plumvale {

using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The unit vector, or zero for one too short to have a direction.
Vector3 Normalized(Vector3 v) {
    const float m = v.Magnitude();
    return m > 1e-5f ? v * (1.f / m) : Vector3::Zero();
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    // fmod keeps the sign of its input: -45 is lifted to 315.
    if (d < 0) d += 360.f;
    return d;
}

int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    // Casting a float outside the int range is undefined, so it saturates. The maximum becomes
    // 2147483648 as a float, hence >=.
    if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Euler angles (pitch, yaw, 0) of a rotation whose forward axis is `direction`, +y up.
Vector3 LookAngles(Vector2 direction) {
    const Vector3 f{direction.x, direction.y, 0.f};
    if (f.Magnitude() <= 1e-5f) return {};
    // With z at zero, yaw is 90, -90 or 0. For (1, 1) it is 90 and pitch -45, returned as (315,
    // 90, 0).
    const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
    const float pitch = -std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * kRadToDeg;
    return {Wrap360(pitch), Wrap360(yaw), 0.f};
}

void SetWorldEuler(Platform::Transform& transform, Vector3 world) {
    Vector3 above;
    // The ancestors' share is taken off: a wanted z of 90 under parents summing to 30 becomes a
    // local 60.
    if (auto parent = transform.parent()) above = TranformExtension::WorldEulerAngles(*parent);
    transform.SetLocalEulerAngles(world - above);
}

}  // namespace

float MathExtends::InverseLerpWithOutClamp(float a, float b, float t) {
    // Equal bounds would divide by zero.
    if (a == b) return 1.f;
    return (t - a) / std::fabs(a - b);
}

std::vector<float> MathExtends::intersectLine(float start1, float start2, float end1, float end2) {
    const float low = std::fmin(start1, start2);
    const float high = std::fmax(start1, start2);
    std::vector<float> out;
    if (end1 >= low && end1 <= high) out.push_back(end1);
    if (end2 >= low && end2 <= high) out.push_back(end2);
    return out;
}

Vector3 MathExtends::paraboldDraw(Vector3 start, Vector3 end, float height, float t) {
    // p runs from -1 to 1, so lift is 0 at both ends and height at t = 0.5; t = 0.25 gives 0.75 of
    // it.
    const float p = t * 2.f - 1.f;
    const float lift = (-p * p + 1.f) * height;
    const Vector3 travel = end - start;
    Vector3 result = start + travel * t;
    if (std::fabs(start.y - end.y) < 0.1f) {
        result.y += lift;
        return result;
    }
    const Vector3 level = end - Vector3{start.x, end.y, start.z};
    // Tilts the lift perpendicular to a sloping travel: from (0, 0, 0) to (4, 3, 0) its direction
    // ends as (-0.6, 0.8, 0). A vertical travel makes both cross products zero and gets no lift.
    const Vector3 right = Cross(travel, level);
    Vector3 up = Cross(right, travel);
    // An upward travel makes the double cross product point down.
    if (end.y > start.y) up = up * -1.f;
    return result + Normalized(up) * lift;
}

float Vector2Ultis::ParabolLength(Vector3 start, Vector3 end, float height) {
    float length = 0.f;
    Vector2 last = start.xy();
    for (int k = 1; k <= 99; ++k) {
        // Straight chords between samples 0.01 apart in t; z adds no length.
        const Vector2 next = SampleParabola(start, end, height, static_cast<float>(k) / 100.f).xy();
        length += (next - last).Magnitude();
        last = next;
    }
    return length;
}

Vector2 VectorExtension::Rotate(Vector2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vector2 VectorExtension::Rotate2DAround(Vector2 /*vector*/, Vector2 pivot, float radius, float angle) {
    const float r = angle * kDegToRad;
    return pivot + Vector2{std::cos(r), std::sin(r)} * radius;
}

Pos VectorExtension::ConvetPos(Vector2 v) { return {TruncateToInt(v.x), TruncateToInt(v.y)}; }

float VectorExtension::Angle(Vector2 v) {
    // The swapped arguments measure clockwise from +y: (1, 0) gives 90, and (-1, 0) gives -90,
    // shifted to 270.
    float angle = std::atan2(v.x, v.y) * kRadToDeg;
    if (v.x < 0) angle += 360.f;
    return angle;
}

Vector3 VectorExtension::changeDestinationByDirection(Vector3 from, Vector3 to, float distance) {
    return from + Normalized(to - from) * distance;
}

void TranformExtension::RotationLocalDirect(Platform::Transform& transform, Vector2 direction) {
    transform.SetLocalEulerAngles(LookAngles(direction));
}

void TranformExtension::RotationDirect(Platform::Transform& transform, Vector2 direction) {
    SetWorldEuler(transform, LookAngles(direction));
}

void TranformExtension::RotationDirect2D(Platform::Transform& transform, Vector2 direction,
                                         std::optional<FacingDirection> facing) {
    // The enum's value is read as degrees. Without one, 90 is taken off, so direction (0, 1) gives
    // 0; a zero direction is not skipped and gives -90.
    const float offset = facing ? static_cast<float>(static_cast<int>(*facing)) : 90.f;
    SetWorldEuler(transform, {0.f, 0.f, std::atan2(direction.y, direction.x) * kRadToDeg - offset});
}

// The angle is absolute, not a step: the distance from pivot is kept and the old bearing
// discarded, so 0 lands on the +x side.
void TranformExtension::TranposeAroundLocal2D(Platform::Transform& transform, Vector2 pivot, float angle) {
    const Vector3 local = transform.localPosition;
    const float radius = (local.xy() - pivot).Magnitude();
    const float r = angle * kDegToRad;
    transform.localPosition = {pivot.x + radius * std::cos(r), pivot.y + radius * std::sin(r), local.z};
}

void TranformExtension::setLocalPosition2D(Platform::Transform& transform, Vector2 position) {
    transform.localPosition.x = position.x;
    transform.localPosition.y = position.y;
}

Vector3 TranformExtension::WorldEulerAngles(const Platform::Transform& transform) {
    Vector3 sum = transform.localEulerAngles();
    for (auto p = transform.parent(); p; p = p->parent()) sum = sum + p->localEulerAngles();
    return sum;
}

Platform::Ref<Platform::Camera> CameraExtension::getCameraByName(std::string_view name) {
    for (auto& camera : Platform::Camera::allCameras()) {
        if (camera->name() == name) return camera;
    }
    return {};
}

}  // namespace Plumvale

#pragma once
// Number, vector, transform, colour and layer helpers of the extension library, and `Pos`, a
// whole-number grid position.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Quaternion.h"

namespace Plumvale {

struct Pos {
    int x = 0;
    int y = 0;

    static constexpr Pos Zero() { return {0, 0}; }
    static constexpr Pos None() { return {-1, -1}; }
    Platform::Vector2 vec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    // Arithmetic wraps around on overflow rather than being undefined.
    friend constexpr Pos operator+(Pos a, Pos b) { return {Wrap(Bits(a.x) + Bits(b.x)), Wrap(Bits(a.y) + Bits(b.y))}; }
    friend constexpr Pos operator-(Pos a, Pos b) { return {Wrap(Bits(a.x) - Bits(b.x)), Wrap(Bits(a.y) - Bits(b.y))}; }
    friend constexpr Pos operator*(Pos a, int k) { return {Wrap(Bits(a.x) * Bits(k)), Wrap(Bits(a.y) * Bits(k))}; }
    friend constexpr Pos operator*(int k, Pos a) { return a * k; }
    friend constexpr bool operator==(Pos, Pos) = default;

private:
    static constexpr std::uint32_t Bits(int v) { return static_cast<std::uint32_t>(v); }
    static constexpr int Wrap(std::uint32_t v) { return static_cast<int>(v); }
};

enum class FacingDirection { UP = 270, DOWN = 90, LEFT = 180, RIGHT = 0 };

struct MathExtends {
    // min when value < min, else value when value <= max, else max (the bounds are not checked
    // against each other).
    template <class T>
    static T Clamp(T value, T max, T min) {
        if (value < min) return min;
        if (value <= max) return value;
        return max;
    }
    static float LerpWithOutClamp(float a, float b, float t) { return a + (b - a) * t; }
    // (t - a) / |a - b|; 1 when a equals b.
    static float InverseLerpWithOutClamp(float a, float b, float t);
    // Those of end1 and end2, in that order, that lie between start1 and start2 (inclusive).
    static std::vector<float> intersectLine(float start1, float start2, float end1, float end2);
    // The point at t of an arc from start to end whose lift above the chord is
    // height * (1 - (2t - 1)^2): straight up when the ends' heights differ by less than 0.1,
    // else perpendicular to the chord in its vertical plane (upwards), none for a vertical chord.
    static Platform::Vector3 paraboldDraw(Platform::Vector3 start, Platform::Vector3 end, float height, float t);
};

struct Vector2Ultis {
    static Platform::Vector3 SampleParabola(Platform::Vector3 start, Platform::Vector3 end, float height, float t) {
        return MathExtends::paraboldDraw(start, end, height, t);
    }
    // Length in the x-y plane of the polyline from start through the samples at t = 0.01 ... 0.99.
    static float ParabolLength(Platform::Vector3 start, Platform::Vector3 end, float height);
};

struct VectorExtension {
    // Turned counter-clockwise by `degrees`.
    static Platform::Vector2 Rotate(Platform::Vector2 vector, float degrees);
    // pivot + radius * (cos angle, sin angle), angle in degrees; `vector` is not used.
    static Platform::Vector2 Rotate2DAround(Platform::Vector2 vector, Platform::Vector2 pivot, float radius, float angle);
    static Platform::Vector3 insert(Platform::Vector3 v3, Platform::Vector2 v2) { return {v2.x, v2.y, v3.z}; }
    // The coordinates truncated toward zero (saturating at the int range; NaN gives 0).
    static Pos ConvetPos(Platform::Vector2 v);
    // The clockwise angle from +y, in [0, 360).
    static float Angle(Platform::Vector2 v);
    // The point `distance` from `from` toward `to`; `from` itself when the two coincide.
    static Platform::Vector3 changeDestinationByDirection(Platform::Vector3 from, Platform::Vector3 to, float distance);
};

// Rotations are the transform's Euler angles. The engine turns no child with its parent, so an
// object's world rotation is taken as the sum of the Euler angles up its hierarchy, and the
// world forms set the local angles that give it.
struct TranformExtension {
    // Looking along (direction.x, direction.y, 0) with +y up; a zero direction gives no rotation.
    static void RotationLocalDirect(Platform::Transform& transform, Platform::Vector2 direction);
    static void RotationDirect(Platform::Transform& transform, Platform::Vector2 direction);
    // About the forward axis by atan2(y, x) in degrees minus the facing's degrees (90 without).
    static void RotationDirect2D(Platform::Transform& transform, Platform::Vector2 direction,
                                 std::optional<FacingDirection> facing = std::nullopt);
    // Onto the circle around `pivot` through the current local position, at `angle` degrees; z kept.
    static void TranposeAroundLocal2D(Platform::Transform& transform, Platform::Vector2 pivot, float angle);
    static void setLocalPosition2D(Platform::Transform& transform, Platform::Vector2 position);
    static void setLocaPosX(Platform::Transform& transform, float x) { transform.localPosition.x = x; }
    static void setLocaPosY(Platform::Transform& transform, float y) { transform.localPosition.y = y; }
    static void setLocaPosZ(Platform::Transform& transform, float z) { transform.localPosition.z = z; }
    // The sum of the Euler angles of the transform and its ancestors.
    static Platform::Vector3 WorldEulerAngles(const Platform::Transform& transform);
};

struct QuaternionExtensions {
    static Platform::Vector4 ToVector4(Platform::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
};

struct ColorExtension {
    static Platform::Color setAlpha(Platform::Color c, float a) { return {c.r, c.g, c.b, a}; }
    static Platform::Color converFloatToColorA(float v) { return {0.f, 0.f, 0.f, v}; }
    static Platform::Vector3 convertColortoVector3(Platform::Color c) { return {c.r, c.g, c.b}; }
    static Platform::Color coppyFromVector3(Platform::Color c, Platform::Vector3 v) { return {v.x, v.y, v.z, c.a}; }
};

struct Layers {
    // Whether the mask has the layer's bit; false for a layer outside 0..31.
    static bool LayerInLayerMask(int layer, int mask) {
        if (layer < 0 || layer > 31) return false;
        return (static_cast<std::uint32_t>(mask) >> layer & 1u) != 0;
    }
};

struct CameraExtension {
    // The first of the enabled cameras on active objects whose object has that name.
    static Platform::Ref<Platform::Camera> getCameraByName(std::string_view name);
};

}  // namespace Plumvale

template <>
struct std::hash<Plumvale::Pos> {
    // Always 0: every Pos falls in one bucket, so hashed tables of them search linearly.
    std::size_t operator()(const Plumvale::Pos&) const noexcept { return 0; }
};

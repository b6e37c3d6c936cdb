#pragma once
// Four-component values: a plain vector and a rotation quaternion. Transforms keep Euler angles;
// these exist for code that hands rotations around as quaternions.

namespace Platform {

struct Vector4 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;
    friend constexpr bool operator==(Vector4, Vector4) = default;
};

struct Quaternion {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 1.f;
    static constexpr Quaternion identity() { return {}; }
    friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

}  // namespace Platform

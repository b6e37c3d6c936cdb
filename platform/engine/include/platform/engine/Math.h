/*
 * Plain float values passed by copy, with arithmetic that returns a new value and leaves its
 * operands alone. Equality compares each field exactly, with no tolerance, so results that differ
 * only by rounding are unequal.
 */
#pragma once
// Small value types of the engine: vectors, colours and rectangles.

#include <cmath>

namespace Platform {

struct Vector2 {
    float x = 0.f;
    float y = 0.f;
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    // Lets a Vector2 stand where a Vector3 is expected, with z set to 0; going back through xy()
    // drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}  // NOLINT: implicit like the engine's
    static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }
    static constexpr Vector3 Zero() { return {}; }
    constexpr Vector2 xy() const { return {x, y}; }
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
    // Multiplies axis by axis, unlike operator*, which applies one factor to all three: (2, 3, 4)
    // with (1, 2, 0.5) gives (2, 6, 2).
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// A default Color is opaque white, equal to White() and not to Clear().
struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;
    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
    friend constexpr bool operator==(Color, Color) = default;
};

struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    // The low edges are inside and the high edges outside, so rectangles sharing an edge don't
    // both claim a point on it: with x 0 and width 100, 0 is in and 100 is out. A zero or negative
    // width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace Platform

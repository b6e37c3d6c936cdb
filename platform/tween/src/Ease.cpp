/*
 * Turns an elapsed fraction into an eased one through a constant table with one entry for each
 * Ease. Evaluate clamps its input, finds the entry by the enum's numeric value and calls its
 * function; ToString reads the name from the same entry. A static_assert ties table order to enum
 * order, since the lookup does not compare the stored ease.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;            // overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPi / 3.f;  // one period every 0.3 of the run
// InOutElastic multiplies t by 20, so one swing takes 4.5 / 20 = 0.225 of the run.
constexpr float kElasticInOut = 2.f * kPi / 4.5f;

// Four parabolas that meet at 1, each with a shallower dip than the one before. For t = 0.5 the
// second applies: 0.5 - 1.5 / 2.75 is about -0.0455, its square times 7.5625 is about 0.0156, and
// the result is about 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The ease field is there for the order check; lookups go by index.
struct Curve {
    Ease ease;
    const char* name;
    float (*fn)(float);
};

// Indexed by the enum's value; the static_assert below keeps the two in step.
constexpr std::array kCurves{
    Curve{Ease::Linear, "Linear", [](float t) { return t; }},
    Curve{Ease::InSine, "InSine", [](float t) { return 1.f - std::cos(t * kPi / 2.f); }},
    Curve{Ease::OutSine, "OutSine", [](float t) { return std::sin(t * kPi / 2.f); }},
    Curve{Ease::InOutSine, "InOutSine", [](float t) { return -(std::cos(kPi * t) - 1.f) / 2.f; }},
    Curve{Ease::InQuad, "InQuad", [](float t) { return t * t; }},
    Curve{Ease::OutQuad, "OutQuad", [](float t) { return 1.f - (1.f - t) * (1.f - t); }},
    Curve{Ease::InOutQuad, "InOutQuad",
          [](float t) { return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f; }},
    Curve{Ease::InCubic, "InCubic", [](float t) { return t * t * t; }},
    Curve{Ease::OutCubic, "OutCubic", [](float t) { return 1.f - std::pow(1.f - t, 3.f); }},
    Curve{Ease::InOutCubic, "InOutCubic",
          [](float t) { return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f; }},
    Curve{Ease::InQuart, "InQuart", [](float t) { return t * t * t * t; }},
    Curve{Ease::OutQuart, "OutQuart", [](float t) { return 1.f - std::pow(1.f - t, 4.f); }},
    Curve{Ease::InOutQuart, "InOutQuart",
          [](float t) { return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f; }},
    Curve{Ease::InQuint, "InQuint", [](float t) { return t * t * t * t * t; }},
    Curve{Ease::OutQuint, "OutQuint", [](float t) { return 1.f - std::pow(1.f - t, 5.f); }},
    Curve{Ease::InOutQuint, "InOutQuint",
          [](float t) { return t < 0.5f ? 16.f * std::pow(t, 5.f) : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f; }},
    Curve{Ease::InExpo, "InExpo", [](float t) { return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f); }},
    Curve{Ease::OutExpo, "OutExpo", [](float t) { return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t); }},
    Curve{Ease::InOutExpo, "InOutExpo",
          [](float t) {
              // The powers do not reach zero: without this line t = 0 would give 2^-10 / 2, about
              // 0.0005, and t = 1 about 0.9995.
              if (t <= 0.f || t >= 1.f) return t;
              return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
          }},
    Curve{Ease::InCirc, "InCirc", [](float t) { return 1.f - std::sqrt(1.f - t * t); }},
    Curve{Ease::OutCirc, "OutCirc", [](float t) { return std::sqrt(1.f - (t - 1.f) * (t - 1.f)); }},
    Curve{Ease::InOutCirc, "InOutCirc",
          [](float t) {
              return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                              : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
          }},
    Curve{Ease::InBack, "InBack", [](float t) { return (kBack + 1.f) * t * t * t - kBack * t * t; }},
    Curve{Ease::OutBack, "OutBack",
          [](float t) {
              // u runs from -1 to 0, so the polynomial gives 1 - (kBack + 1) + kBack = 0 at the
              // start and 1 at the end.
              const float u = t - 1.f;
              return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
          }},
    Curve{Ease::InOutBack, "InOutBack",
          [](float t) {
              // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
              return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                              : (std::pow(2.f * t - 2.f, 2.f) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) + 2.f) / 2.f;
          }},
    Curve{Ease::InElastic, "InElastic",
          [](float t) {
              // Pins the ends: at t = 0 the formula alone would leave about -0.0005.
              if (t <= 0.f || t >= 1.f) return t;
              return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElastic);
          }},
    Curve{Ease::OutElastic, "OutElastic",
          [](float t) {
              // Pins the ends: at t = 1 the formula alone would give about 1.0005.
              if (t <= 0.f || t >= 1.f) return t;
              return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
          }},
    Curve{Ease::InOutElastic, "InOutElastic",
          [](float t) {
              if (t <= 0.f || t >= 1.f) return t;
              return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) / 2.f
                              : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) / 2.f + 1.f;
          }},
    Curve{Ease::InBounce, "InBounce", [](float t) { return 1.f - OutBounce(1.f - t); }},
    Curve{Ease::OutBounce, "OutBounce", OutBounce},
    Curve{Ease::InOutBounce, "InOutBounce",
          [](float t) { return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f; }},
};

// Runs at compile time. A swapped or missing entry would make Find return the wrong curve, so the
// build stops instead.
constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < kCurves.size(); ++i) {
        if (static_cast<std::size_t>(kCurves[i].ease) != i) return false;
    }
    // The loop alone would accept a table cut short at its tail. This line must name the last
    // enumerator; a curve added after InOutBounce has to take its place here.
    return static_cast<std::size_t>(Ease::InOutBounce) + 1 == kCurves.size();
}
static_assert(TableInEnumOrder(), "the curve table must list every Ease in enum order");

const Curve* Find(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // A negative enum value becomes a huge index in the cast, so this one test covers both sides
    // of the range.
    return i < kCurves.size() ? &kCurves[i] : nullptr;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.f)) t = 0.f;  // NaN too
    if (t > 1.f) t = 1.f;
    const Curve* curve = Find(ease);
    // A value outside the enum eases linearly.
    return curve ? curve->fn(t) : t;
}

const char* ToString(Ease ease) {
    const Curve* curve = Find(ease);
    return curve ? curve->name : "Unknown";
}

int EaseCount() { return static_cast<int>(kCurves.size()); }

}  // namespace Platform

#pragma once
// The tween records and their drivers, shared by the handle and the makers.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/tween/Tween.h"

namespace Platform::detail {


namespace values {

// Frame deltas are sums of 1/60 and durations come in as floats (0.1f is a hair above 0.1), so
// an end within 10 microseconds counts as reached; otherwise a tween could end a frame late.
constexpr double kSlack = 1e-5;

inline float Lerp(float a, float b, float f) { return a + (b - a) * f; }
inline int Lerp(int a, int b, float f) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * f));
}
inline Vector2 Lerp(Vector2 a, Vector2 b, float f) { return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f)}; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float f) { return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f), Lerp(a.z, b.z, f)}; }
inline Color Lerp(Color a, Color b, float f) { return {Lerp(a.r, b.r, f), Lerp(a.g, b.g, f), Lerp(a.b, b.b, f), Lerp(a.a, b.a, f)}; }

template <class T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, float>) return "a float";
    else if constexpr (std::is_same_v<T, int>) return "a whole number";
    else if constexpr (std::is_same_v<T, Vector2>) return "a Vector2";
    else if constexpr (std::is_same_v<T, Vector3>) return "a Vector3";
    else return "a Color";
}

template <class T>
std::optional<T> Convert(const TweenValue& value) {
    if (const T* exact = std::get_if<T>(&value)) return *exact;
    if constexpr (std::is_same_v<T, float>) {
        if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    } else if constexpr (std::is_same_v<T, int>) {
        if (const float* f = std::get_if<float>(&value)) return static_cast<int>(std::lround(*f));
    }
    return std::nullopt;
}

}  // namespace values

using values::Convert;
using values::Lerp;
using values::TypeName;
using values::kSlack;

// What a tween animates: it reads the start from the target and writes eased values into it.
struct Driver {
    virtual ~Driver() = default;
    virtual void Capture() = 0;
    // `t` is the fraction of the loop (already mirrored for a yoyo's way back); `offset` is the
    // number of whole runs an incremental loop has moved on.
    virtual void Apply(long offset, float t, Ease ease) = 0;
    // Null when `value` fits; otherwise the kind of value the driver takes.
    virtual const char* Check(const TweenValue& value) const = 0;
    // Only with values that passed Check.
    virtual void SetStart(const TweenValue& value) = 0;
    virtual void SetEnd(const TweenValue& value) = 0;
};

template <class T>
struct ValueDriver final : Driver {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{};
    T end{};

    void Capture() override {
        if (get) start = get();
    }
    void Apply(long offset, float t, Ease ease) override {
        if (set) set(Lerp(start, end, static_cast<float>(offset) + Evaluate(ease, t)));
    }
    const char* Check(const TweenValue& value) const override { return Convert<T>(value) ? nullptr : TypeName<T>(); }
    void SetStart(const TweenValue& value) override { start = Convert<T>(value).value_or(start); }
    void SetEnd(const TweenValue& value) override { end = Convert<T>(value).value_or(end); }
};

struct ShakeDriver final : Driver {
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    Vector3 origin;
    std::vector<Vector3> points;  // offsets from the origin; the first and last are zero
    bool snapping = false;

    void Capture() override {
        if (get) origin = get();
    }
    void Apply(long, float t, Ease ease) override {
        if (!set || points.size() < 2) return;
        const std::size_t legs = points.size() - 1;
        const float along = t * static_cast<float>(legs);
        const std::size_t leg = std::min(static_cast<std::size_t>(std::max(along, 0.f)), legs - 1);
        const float f = Evaluate(ease, along - static_cast<float>(leg));
        Vector3 v = origin + Lerp(points[leg], points[leg + 1], f);
        if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        set(v);
    }
    const char* Check(const TweenValue&) const override { return "no values (it is a shake)"; }
    void SetStart(const TweenValue&) override {}
    void SetEnd(const TweenValue&) override {}
};

struct TweenRecord {
    std::unique_ptr<Driver> driver;
    std::string maker;  // for log lines
    RefBase target;
    bool hasTarget = false;
    TweenId id;
    Ease ease = kDefaultEase;
    double duration = 0.0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    double delay = 0.0;
    double delayLeft = 0.0;
    double position = 0.0;  // seconds along the whole run, every loop counted
    bool started = false;   // the start value has been read (or given)
    bool playing = true;
    bool complete = false;
    bool backwards = false;
    bool autoKill = true;
    bool unscaled = false;
    bool killed = false;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;

    bool TargetGone() const { return hasTarget && !target.GetObject(); }
    // Killed, or as good as killed: the next step drops it without a callback.
    bool Dead() const { return killed || TargetGone(); }
    bool Finite() const { return loops > 0; }
    double Total() const { return Finite() ? duration * loops : std::numeric_limits<double>::infinity(); }
    long LoopsDone(double at) const {
        if (duration <= 0.0) return 0;
        const long done = static_cast<long>(std::floor((at + kSlack) / duration));
        return Finite() ? std::min<long>(done, loops) : done;
    }
};

struct TweenMaker {
    static Tween Wrap(std::weak_ptr<TweenRecord> record) { return Tween(std::move(record)); }
};

// Per-engine list of tweens and the stage hook that steps them.
struct TweenRunner {
    std::vector<std::shared_ptr<TweenRecord>> tweens;
    std::uint64_t hook = 0;

    void Update();
};


// The engine's runner, made (with its stage hook) on first use.
TweenRunner& Runner();
// Kills every live tween `match` takes; returns how many.
int KillWhere(const std::function<bool(const TweenRecord&)>& match, bool complete);

}  // namespace Platform::detail

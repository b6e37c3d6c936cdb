#pragma once
// Easing curves and the tracks a tween player (or a timeline) samples. A track animates one value
// over a window [min, max] of its owner's normalized time, eased by a customizable interpolator.
// Tracks are owned by their player; copying the player deep-copies its tracks.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Reflection.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/UI.h"

namespace VexaEngine::Tween {

// --- easing -----------------------------------------------------------------------------------

// A curve type and its strength; every type but Parabolic and Sine maps 0 to 0 and 1 to 1.
struct Interpolator {
    enum class Type {
        Linear = 0,
        Accelerate = 1,
        Decelerate = 2,
        AccelerateDecelerate = 3,
        Anticipate = 4,
        Overshoot = 5,
        AnticipateOvershoot = 6,
        Bounce = 7,
        Parabolic = 8,
        Sine = 9,
        CustomCurve = -1,
    };

    Type type = Type::Linear;
    float strength = 0.f;

    // The eased value at f; CustomCurve has no curve here and answers f.
    float operator()(float f) const;

    // The table the types index, with strength k.
    static float Evaluate(Type type, float k, float f);

    // Fixed one-argument forms.
    static float Accelerate(float f);
    static float AccelerateWeakly(float f);
    static float AccelerateStrongly(float f);
    static float Decelerate(float f);
    static float DecelerateWeakly(float f);
    static float DecelerateStrongly(float f);
    static float AccelerateDecelerate(float f);
    static float AccelerateDecelerateWeakly(float f);
    static float AccelerateDecelerateStrongly(float f);
};

const char* ToString(Interpolator::Type type);

// What a track eases with: a table curve, or an editor-authored curve for CustomCurve.
struct CustomizableInterpolator {
    using Type = Interpolator::Type;
    Type type = Type::Linear;
    float strength = 0.f;
    std::function<float(float)> customCurve;  // CustomCurve without one answers f

    float operator()(float f) const;
};

// --- tracks -----------------------------------------------------------------------------------

class TweenAnimation {
public:
    virtual ~TweenAnimation() = default;
    virtual std::unique_ptr<TweenAnimation> Clone() const = 0;

    bool enabled = true;
    CustomizableInterpolator _interpolator;
    bool _foldout = true;
    std::string _comment;
    float cacheSample = 0.f;  // the time of the last sample

    float minNormalizedTime() const { return _minNormalizedTime; }
    float maxNormalizedTime() const { return _maxNormalizedTime; }
    // Both clamp into [0, 1] and drag the other end along so that min <= max.
    void SetMinNormalizedTime(float value);
    void SetMaxNormalizedTime(float value);
    bool holdBeforeStart() const { return _holdBeforeStart; }
    void SetHoldBeforeStart(bool value) { _holdBeforeStart = value; }
    bool holdAfterEnd() const { return _holdAfterEnd; }
    void SetHoldAfterEnd(bool value) { _holdAfterEnd = value; }

    // Runs the first time the owner's time reaches the window after a sample at 0 or before it.
    virtual void onEnterAnimation() {}
    // Points a component track at the matching component of `root`'s object.
    virtual void setTarget(const Platform::Ref<Platform::GameObject>& /*root*/) {}
    virtual void Reset() { cacheSample = 0.f; }
    // Shows the value at an eased factor (not clamped: overshooting curves go past the ends).
    virtual void Interpolate(float factor) = 0;

    // t is the owner's normalized time.
    void Sample(float t);

protected:
    TweenAnimation() = default;
    TweenAnimation(const TweenAnimation&) = default;
    TweenAnimation& operator=(const TweenAnimation&) = default;

private:
    float _minNormalizedTime = 0.f;
    float _maxNormalizedTime = 1.f;
    bool _holdBeforeStart = true;
    bool _holdAfterEnd = true;
};

// Componentwise sum and unclamped blend of the value types tracks animate.
inline float Addictive(float a, float b) { return a + b; }
inline Platform::Vector2 Addictive(Platform::Vector2 a, Platform::Vector2 b) { return a + b; }
inline Platform::Vector3 Addictive(Platform::Vector3 a, Platform::Vector3 b) { return a + b; }
inline Platform::Color Addictive(Platform::Color a, Platform::Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline float LerpUnclamped(float a, float b, float f) { return a + (b - a) * f; }
inline Platform::Vector2 LerpUnclamped(Platform::Vector2 a, Platform::Vector2 b, float f) { return a + (b - a) * f; }
inline Platform::Vector3 LerpUnclamped(Platform::Vector3 a, Platform::Vector3 b, float f) { return a + (b - a) * f; }
inline Platform::Color LerpUnclamped(Platform::Color a, Platform::Color b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// A track from `from` to `to` (or to from + to when `relative`).
template <class V>
class TweenFromTo : public TweenAnimation {
public:
    bool runtimeFrom = false;  // take `from` from the current value on entering the window
    V from{};
    V to{};
    V cacheFrom{};
    bool relative = false;

    virtual V current() const = 0;
    virtual void SetCurrent(const V& value) = 0;

    V destination() const { return relative ? Addictive(from, to) : to; }

    void onEnterAnimation() override {
        cacheFrom = from;
        if (runtimeFrom) from = current();
    }
    void Interpolate(float factor) override { SetCurrent(LerpUnclamped(from, destination(), factor)); }

    void LetFromEqualCurrent() { from = current(); }
    void LetToEqualCurrent() { to = current(); }
    void LetCurrentEqualFrom() { SetCurrent(from); }
    void LetCurrentEqualTo() { SetCurrent(to); }
    void SwapFromWithTo() { std::swap(from, to); }

protected:
    TweenFromTo() = default;
    TweenFromTo(const TweenFromTo&) = default;
};

// A from-to track on one component; with no target (or a gone one) it reads zero and writes
// nothing.
template <class V, class C>
class TweenFromToComponent : public TweenFromTo<V> {
public:
    Platform::Ref<C> target;

    void setTarget(const Platform::Ref<Platform::GameObject>& root) override {
        if (root) target = root->template GetComponent<C>();
    }
    V current() const override { return target ? Read(*target) : V{}; }
    void SetCurrent(const V& value) override {
        if (target) Write(*target, value);
    }

protected:
    TweenFromToComponent() = default;
    TweenFromToComponent(const TweenFromToComponent&) = default;
    virtual V Read(const C& c) const = 0;
    virtual void Write(C& c, const V& value) const = 0;
};

namespace detail {
template <class Derived, class Base>
class ClonedAs : public Base {
public:
    std::unique_ptr<TweenAnimation> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};
}  // namespace detail

// Transform and rect-transform tracks.
class TweenPosition final : public detail::ClonedAs<TweenPosition, TweenFromToComponent<Platform::Vector3, Platform::Transform>> {
    Platform::Vector3 Read(const Platform::Transform& t) const override { return t.localPosition; }
    void Write(Platform::Transform& t, const Platform::Vector3& v) const override { t.localPosition = v; }
};
class TweenScale final : public detail::ClonedAs<TweenScale, TweenFromToComponent<Platform::Vector3, Platform::Transform>> {
    Platform::Vector3 Read(const Platform::Transform& t) const override { return t.localScale; }
    void Write(Platform::Transform& t, const Platform::Vector3& v) const override { t.localScale = v; }
};
// The transform turns about z only.
class TweenEulerAngles final : public detail::ClonedAs<TweenEulerAngles, TweenFromToComponent<float, Platform::Transform>> {
    float Read(const Platform::Transform& t) const override { return t.localEulerZ; }
    void Write(Platform::Transform& t, const float& v) const override { t.localEulerZ = v; }
};
class TweenAnchoredPosition final
    : public detail::ClonedAs<TweenAnchoredPosition, TweenFromToComponent<Platform::Vector2, Platform::Transform>> {
    Platform::Vector2 Read(const Platform::Transform& t) const override { return t.anchoredPosition(); }
    void Write(Platform::Transform& t, const Platform::Vector2& v) const override { t.SetAnchoredPosition(v); }
};
class TweenSizeDelta final : public detail::ClonedAs<TweenSizeDelta, TweenFromToComponent<Platform::Vector2, Platform::Transform>> {
    Platform::Vector2 Read(const Platform::Transform& t) const override { return t.sizeDelta; }
    void Write(Platform::Transform& t, const Platform::Vector2& v) const override { t.sizeDelta = v; }
};

// UI tracks.
class TweenCanvasGroupAlpha final
    : public detail::ClonedAs<TweenCanvasGroupAlpha, TweenFromToComponent<float, Platform::CanvasGroup>> {
    float Read(const Platform::CanvasGroup& c) const override { return c.alpha; }
    void Write(Platform::CanvasGroup& c, const float& v) const override { c.alpha = v; }
};
class TweenGraphicColor final : public detail::ClonedAs<TweenGraphicColor, TweenFromToComponent<Platform::Color, Platform::Graphic>> {
    Platform::Color Read(const Platform::Graphic& g) const override { return g.color; }
    void Write(Platform::Graphic& g, const Platform::Color& v) const override { g.color = v; }
};
class TweenImageFillAmount final : public detail::ClonedAs<TweenImageFillAmount, TweenFromToComponent<float, Platform::Image>> {
    float Read(const Platform::Image& i) const override { return i.fillAmount; }
    void Write(Platform::Image& i, const float& v) const override { i.SetFillAmount(v); }
};

// Reflection tracks: a named member of a component (and further members set to the same value).
// A member whose component is gone reads zero and is not written; the others still are.
template <class V>
class ReflectionTween : public TweenFromTo<V> {
public:
    std::vector<Platform::MemberRef> extraValue;

    V current() const override {
        const Platform::MemberRef& member = mainMember();
        if (!member.component) return Zero();
        return member.template Get<V>().value_or(Zero());
    }
    void SetCurrent(const V& value) override {
        const Platform::MemberRef& member = mainMember();
        if (member.component) member.Set(value);
        for (const auto& extra : extraValue) {
            if (extra.component) extra.Set(value);
        }
    }

protected:
    ReflectionTween() = default;
    ReflectionTween(const ReflectionTween&) = default;
    virtual const Platform::MemberRef& mainMember() const = 0;
    static V Zero() {
        if constexpr (std::is_same_v<V, Platform::Color>) {
            return Platform::Color::Clear();
        } else {
            return V{};
        }
    }
};

class FloatReflectionTween final : public detail::ClonedAs<FloatReflectionTween, ReflectionTween<float>> {
public:
    Platform::MemberRef valueFloat;

private:
    const Platform::MemberRef& mainMember() const override { return valueFloat; }
};
class Vector2ReflectionTween final : public detail::ClonedAs<Vector2ReflectionTween, ReflectionTween<Platform::Vector2>> {
public:
    Platform::MemberRef valueVector2;
    std::array<bool, 2> toggle{true, true};  // editor presentation only

private:
    const Platform::MemberRef& mainMember() const override { return valueVector2; }
};
class Vector3ReflectionTween final : public detail::ClonedAs<Vector3ReflectionTween, ReflectionTween<Platform::Vector3>> {
public:
    Platform::MemberRef valueVector3;
    std::array<bool, 3> toggle{true, true, true};  // editor presentation only

private:
    const Platform::MemberRef& mainMember() const override { return valueVector3; }
};
class ColorReflectionTween final : public detail::ClonedAs<ColorReflectionTween, ReflectionTween<Platform::Color>> {
public:
    Platform::MemberRef valueColor;
    std::array<bool, 2> toggle{true, true};  // editor presentation only

private:
    const Platform::MemberRef& mainMember() const override { return valueColor; }
};

}  // namespace VexaEngine::Tween

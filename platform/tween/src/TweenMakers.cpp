// The tween makers: each reads its target, builds a driver and hands the record to the runner.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "TweenRecord.h"

namespace Platform {

using detail::TweenRecord;

// --- makers -------------------------------------------------------------------------------------

namespace {

// NaN, infinite, zero and negative durations all become 0.0, so a record holds only a finite
// length of zero or more. TweenRecord::LoopsDone tests for zero before it divides by the duration,
// and Total() multiplies by it.
double SafeDuration(float duration) { return std::isfinite(duration) && duration > 0.f ? duration : 0.0; }

// The runner's list holds the owning pointer and the caller gets a weak one, so a Tween handle
// doesn't keep its record alive. Nothing is read from the target here: `started` stays false and
// the start value comes later, through the driver's Capture.
std::weak_ptr<TweenRecord> Add(std::unique_ptr<detail::Driver> driver, std::string maker, const RefBase* target,
                               float duration) {
    auto r = std::make_shared<TweenRecord>();
    r->driver = std::move(driver);
    r->maker = std::move(maker);
    // FloatValue and IntValue pass null. `hasTarget` then stays false, which keeps TargetGone()
    // from taking the unset `target` for a destroyed object and dropping the tween.
    if (target) {
        r->target = *target;
        r->hasTarget = true;
    }
    r->duration = SafeDuration(duration);
    detail::Runner().tweens.push_back(r);
    return r;
}

// Only the end value is stored. `start` stays T{} until Capture calls `get`, so a change made to
// the target between making the tween and its capture becomes part of the start. An empty `get` or
// `set` is tolerated, because the driver tests each one before calling it.
template <class T>
Tween MakeValue(const char* maker, const RefBase* target, std::function<T()> get, std::function<void(T)> set,
                T to, float duration) {
    auto driver = std::make_unique<detail::ValueDriver<T>>();
    driver->get = std::move(get);
    driver->set = std::move(set);
    driver->end = to;
    return detail::TweenMaker::Wrap(Add(std::move(driver), maker, target, duration));
}

// Makers call this before they build anything, so a bad target costs one error line and an empty
// Tween, and no record reaches the runner.
bool Missing(const RefBase& target, const char* maker) {
    if (target.GetObject()) return false;
    Debug::LogError(std::string("Tweens::") + maker + ": the target is missing or destroyed; no tween made");
    return true;
}

// Accessors that read and write through a Ref, touching nothing once the object is gone.
template <class T, class Read>
auto Getter(Ref<T> ref, Read read) {
    // The lambda holds its own copy of the Ref and tests it on each call. A target that has gone
    // reads as a value-initialized result, for example 0 for a float.
    return [ref, read] { return ref ? read(*ref) : decltype(read(*ref)){}; };
}
// V can't be deduced from the arguments, so callers spell out T and V, as in Setter<Transform,
// float>, and leave Write to deduction.
template <class T, class V, class Write>
auto Setter(Ref<T> ref, Write write) {
    return [ref, write](V v) {
        if (T* p = ref.Get()) write(*p, v);
    };
}

// The whole path is drawn once, here, as offsets from an origin that is captured later. Further
// loops of the same tween therefore replay the same points instead of drawing new ones. `scale`
// picks localScale over localPosition; the path itself is built the same way for both.
Tween MakeShake(const char* maker, Ref<Transform> target, float duration, Vector2 strength, int vibrato,
                float randomness, bool snapping, bool fadeOut, bool scale) {
    if (Missing(target, maker)) return {};
    auto driver = std::make_unique<detail::ShakeDriver>();
    if (scale) {
        driver->get = Getter(target, [](Transform& t) { return t.localScale; });
        driver->set = Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localScale = v; });
    } else {
        driver->get = Getter(target, [](Transform& t) { return t.localPosition; });
        driver->set = Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localPosition = v; });
    }
    driver->snapping = snapping;

    const double d = SafeDuration(duration);
    // `vibrato` counts moves per second: 10 over 0.5 s gives 5 moves and so 6 points. The minimum
    // of 2 guarantees one displaced point between the two zero ends, even for a zero duration or a
    // negative vibrato.
    const int moves = std::max(2, static_cast<int>(std::max(0, vibrato) * d));
    // The finite test has to come first, since std::clamp would let a NaN through and every later
    // angle would become NaN too.
    const float spread = std::clamp(std::isfinite(randomness) ? randomness : 0.f, 0.f, 180.f);
    constexpr float kDegrees = 3.14159265358979f / 180.f;
    driver->points.reserve(static_cast<std::size_t>(moves) + 1);
    driver->points.push_back({});
    float angle = Random::Range(0.f, 360.f);
    for (int i = 1; i < moves; ++i) {
        // Each point after the first swings to the opposite side, give or take `spread` degrees.
        // With a spread of 0 and a first angle of 30 the angles run 30, 210, 390, back and forth
        // along one line.
        if (i > 1) angle += 180.f + Random::Range(-spread, spread);
        // With 5 moves the fading reach is 0.8, 0.6, 0.4, 0.2, and the closing zero point
        // completes the ramp. The float casts matter, as integer division would give 0 for each i
        // here.
        const float reach = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(moves) : 1.f;
        // The z offset is zero, so a shake leaves depth, or z scale, at its captured value unless
        // snapping rounds it.
        driver->points.push_back(
            {std::cos(angle * kDegrees) * strength.x * reach, std::sin(angle * kDegrees) * strength.y * reach, 0.f});
    }
    // ShakeDriver interpolates between neighbouring points, so this last zero is what leads the
    // target back to its origin. Without it the shake would end on a displaced point.
    driver->points.push_back({});
    return detail::TweenMaker::Wrap(Add(std::move(driver), maker, &target, duration));
}

}  // namespace

Tween Tweens::Move(Ref<Transform> target, Vector3 to, float duration) {
    if (Missing(target, "Move")) return {};
    return MakeValue<Vector3>("Move", &target, Getter(target, [](Transform& t) { return t.position(); }),
                              Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.SetPosition(v); }),
                              to, duration);
}

Tween Tweens::MoveX(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "MoveX")) return {};
    return MakeValue<float>("MoveX", &target, Getter(target, [](Transform& t) { return t.position().x; }),
                            Setter<Transform, float>(target,
                                                     [](Transform& t, float v) {
                                                         // The position is read afresh on each write and only
                                                         // x is replaced, so a MoveY or other code can change
                                                         // the remaining axes while this tween runs.
                                                         Vector3 p = t.position();
                                                         p.x = v;
                                                         t.SetPosition(p);
                                                     }),
                            to, duration);
}

Tween Tweens::MoveY(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "MoveY")) return {};
    return MakeValue<float>("MoveY", &target, Getter(target, [](Transform& t) { return t.position().y; }),
                            Setter<Transform, float>(target,
                                                     [](Transform& t, float v) {
                                                         Vector3 p = t.position();
                                                         p.y = v;
                                                         t.SetPosition(p);
                                                     }),
                            to, duration);
}

Tween Tweens::LocalMove(Ref<Transform> target, Vector3 to, float duration) {
    if (Missing(target, "LocalMove")) return {};
    return MakeValue<Vector3>("LocalMove", &target, Getter(target, [](Transform& t) { return t.localPosition; }),
                              Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localPosition = v; }),
                              to, duration);
}

Tween Tweens::LocalMoveX(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "LocalMoveX")) return {};
    return MakeValue<float>("LocalMoveX", &target, Getter(target, [](Transform& t) { return t.localPosition.x; }),
                            Setter<Transform, float>(target, [](Transform& t, float v) { t.localPosition.x = v; }),
                            to, duration);
}

Tween Tweens::LocalMoveY(Ref<Transform> target, float to, float duration) {
    if (Missing(target, "LocalMoveY")) return {};
    return MakeValue<float>("LocalMoveY", &target, Getter(target, [](Transform& t) { return t.localPosition.y; }),
                            Setter<Transform, float>(target, [](Transform& t, float v) { t.localPosition.y = v; }),
                            to, duration);
}

Tween Tweens::AnchorPos(Ref<Transform> target, Vector2 to, float duration) {
    if (Missing(target, "AnchorPos")) return {};
    return MakeValue<Vector2>(
        "AnchorPos", &target, Getter(target, [](Transform& t) { return t.anchoredPosition(); }),
        Setter<Transform, Vector2>(target, [](Transform& t, Vector2 v) { t.SetAnchoredPosition(v); }), to, duration);
}

Tween Tweens::Scale(Ref<Transform> target, Vector3 to, float duration) {
    if (Missing(target, "Scale")) return {};
    return MakeValue<Vector3>("Scale", &target, Getter(target, [](Transform& t) { return t.localScale; }),
                              Setter<Transform, Vector3>(target, [](Transform& t, Vector3 v) { t.localScale = v; }),
                              to, duration);
}

// A uniform 2 becomes (2, 2, 2). The target check is left to the Vector3 overload, so a missing
// target is logged once.
Tween Tweens::Scale(Ref<Transform> target, float uniform, float duration) {
    return Scale(std::move(target), Vector3{uniform, uniform, uniform}, duration);
}

// `to` goes through as given, with no range check here, and writes use SetFillAmount instead of
// the field the getter reads.
Tween Tweens::Fill(Ref<Image> target, float to, float duration) {
    if (Missing(target, "Fill")) return {};
    return MakeValue<float>("Fill", &target, Getter(target, [](Image& i) { return i.fillAmount; }),
                            Setter<Image, float>(target, [](Image& i, float v) { i.SetFillAmount(v); }), to, duration);
}

// All four channels are interpolated, alpha included, so a Tint and a Fade running on the same
// Graphic both write its alpha.
Tween Tweens::Tint(Ref<Graphic> target, Color to, float duration) {
    if (Missing(target, "Tint")) return {};
    return MakeValue<Color>("Tint", &target, Getter(target, [](Graphic& g) { return g.color; }),
                            Setter<Graphic, Color>(target, [](Graphic& g, Color c) { g.color = c; }), to, duration);
}

Tween Tweens::Fade(Ref<Graphic> target, float alpha, float duration) {
    if (Missing(target, "Fade")) return {};
    return MakeValue<float>("Fade", &target, Getter(target, [](Graphic& g) { return g.color.a; }),
                            Setter<Graphic, float>(target, [](Graphic& g, float a) { g.color.a = a; }), alpha,
                            duration);
}

Tween Tweens::Fade(Ref<CanvasGroup> target, float alpha, float duration) {
    if (Missing(target, "Fade")) return {};
    return MakeValue<float>("Fade", &target, Getter(target, [](CanvasGroup& g) { return g.alpha; }),
                            Setter<CanvasGroup, float>(target, [](CanvasGroup& g, float a) { g.alpha = a; }), alpha,
                            duration);
}

Tween Tweens::ShakePosition(Ref<Transform> target, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakeShake("ShakePosition", std::move(target), duration, {strength, strength}, vibrato, randomness, snapping,
                     fadeOut, false);
}

// Separate strengths allow a shake along one axis: {10, 0} moves the target only sideways.
Tween Tweens::ShakePosition(Ref<Transform> target, float duration, Vector2 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakeShake("ShakePosition", std::move(target), duration, strength, vibrato, randomness, snapping, fadeOut,
                     false);
}

// Snapping is fixed to false because it rounds to whole numbers: a scale of 1.1 would be written
// as 1.
Tween Tweens::ShakeScale(Ref<Transform> target, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    return MakeShake("ShakeScale", std::move(target), duration, {strength, strength}, vibrato, randomness, false,
                     fadeOut, true);
}

// With no target on record, the tween doesn't stop when an object used by the callbacks is
// destroyed, and KillTarget can't find it. Whatever the callbacks capture must stay valid until
// the tween ends or is killed, by id or through KillAll.
Tween Tweens::FloatValue(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float duration) {
    return MakeValue<float>("FloatValue", nullptr, std::move(getter), std::move(setter), to, duration);
}

// Steps are rounded to the nearest whole number, not truncated: from 0 to 10, an eased fraction of
// 0.26 gives 2.6 and writes 3.
Tween Tweens::IntValue(std::function<int()> getter, std::function<void(int)> setter, int to, float duration) {
    return MakeValue<int>("IntValue", nullptr, std::move(getter), std::move(setter), to, duration);
}

int Tweens::Kill(const TweenId& id, bool complete) {
    // A record's id is default-made until one is set, so an empty id must not reach the
    // comparison, where it could match tweens that were never given one.
    if (id.IsEmpty()) return 0;
    return detail::KillWhere([&id](const TweenRecord& r) { return r.id == id; }, complete);
}

// Compares slot and generation without resolving the object. The generation tells the object apart
// from another that used the same slot, so slot 7 generation 1 doesn't match slot 7 generation 2.
int Tweens::KillTarget(const RefBase& target, bool complete) {
    if (target.Slot() == RefBase::kNoSlot) return 0;
    return detail::KillWhere(
        [&target](const TweenRecord& r) {
            return r.hasTarget && r.target.Slot() == target.Slot() && r.target.Generation() == target.Generation();
        },
        complete);
}

int Tweens::KillAll(bool complete) {
    return detail::KillWhere([](const TweenRecord&) { return true; }, complete);
}

// Dead records can stay in the list until a step drops them, so its size could be too high. Paused
// tweens count, as do completed ones still held by the runner, because Dead() looks only at the
// kill flag and the target.
int Tweens::ActiveCount() {
    const auto& tweens = detail::Runner().tweens;
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [](const auto& r) { return !r->Dead(); }));
}

}  // namespace Platform

#pragma once
// The tweening library: moves, scales, fills, colours, shakes and value tweens, stepped once a
// frame in the engine's tween stage (after routines, before LateUpdate).
//
// A `Tween` is a weak handle to a running tween: copies name the same tween, and once the tween
// is killed (by a call, by auto-kill after it completes, or because its engine is gone) every call
// on the handle does nothing and every query answers false or 0.
//
// Rules a caller must know:
//   - New tweens ease with `kDefaultEase` (OutQuad), play once, and are killed when they complete.
//   - The start value is read from the target when the tween first steps (after its delay), not
//     when it is created.
//   - A tween whose target object is gone is killed quietly, without a callback. Value tweens have
//     no target unless given one with SetTarget; give them the component their setter touches.
//   - Callbacks may create, kill or complete tweens (their own included). A tween created inside a
//     callback of the tween stage first steps in the next frame.
//   - Scaled time stands still at time scale 0; a tween on unscaled time goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"

namespace Platform {

class Image;
class Graphic;
class CanvasGroup;

enum class LoopType {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run back from the end value to the start value
    Incremental,  // each loop starts where the last one ended
};

const char* ToString(LoopType type);

// What a tween is tagged with for Kill: any text, any whole number, or an engine object.
// An empty Ref makes an empty id, which no tween matches.
class TweenId {
public:
    TweenId() = default;
    TweenId(const char* text) : value_(std::string(text ? text : "")) {}  // NOLINT: implicit by design
    TweenId(std::string text) : value_(std::move(text)) {}                // NOLINT
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    TweenId(I number) : value_(static_cast<std::int64_t>(number)) {}  // NOLINT
    TweenId(const RefBase& object);  // NOLINT
    TweenId(const Object& object);   // NOLINT

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    friend bool operator==(const TweenId&, const TweenId&) = default;

private:
    struct ObjectKey {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        friend bool operator==(const ObjectKey&, const ObjectKey&) = default;
    };
    std::variant<std::monostate, std::string, std::int64_t, ObjectKey> value_;
};

// A start or end value handed to a tween after it was made. Whole numbers and floats convert into
// each other; any other mismatch with the tween's own type is refused with one error line.
using TweenValue = std::variant<float, int, Vector2, Vector3, Color>;

namespace detail {
struct TweenRecord;
struct TweenMaker;
}  // namespace detail

class Tween {
public:
    Tween() = default;

    // --- settings (each returns the same handle, for chaining) ---------------------------------
    Tween SetEase(Ease ease);
    Tween SetDelay(float seconds);
    // `loops` runs in all; -1 (or any negative) loops forever; 0 counts as 1.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween SetId(TweenId id);
    // The object whose loss kills the tween quietly.
    Tween SetTarget(const RefBase& target);
    // Off: the tween survives its completion and can be played again; kill it yourself.
    Tween SetAutoKill(bool autoKill);
    // On: the tween advances by the unscaled frame time, so it plays while the time scale is 0.
    Tween SetUnscaledTime(bool unscaled = true);

    // --- callbacks ------------------------------------------------------------------------------
    // After every step that set a value (also the final one).
    Tween OnUpdate(std::function<void()> callback);
    // At the end of each loop, after OnUpdate; not when playing backwards.
    Tween OnStepComplete(std::function<void()> callback);
    // Once the last loop ends (or on Complete), after OnStepComplete, before auto-kill.
    Tween OnComplete(std::function<void()> callback);

    // --- values ---------------------------------------------------------------------------------
    // Each rewinds the tween to its start without pausing it (a completed tween stays stopped
    // until Play or Restart) and shows the new start at once.
    Tween ChangeStartValue(TweenValue start);
    // With `snapStartValue` the start becomes the target's current value.
    Tween ChangeEndValue(TweenValue end, bool snapStartValue = false);
    Tween ChangeValues(TweenValue start, TweenValue end);

    // --- control --------------------------------------------------------------------------------
    void Play();                              // resume; a tween at its end stays there
    void Pause();
    void Restart(bool includeDelay = true);   // back to the start and play forward
    void Rewind(bool includeDelay = true);    // back to the start and pause
    void PlayForward();
    void PlayBackwards();                     // run back towards the start, stopping there
    // Jump to the end: the end value, OnUpdate, OnStepComplete, OnComplete. An endless tween
    // ends with its current loop.
    void Complete();
    void Kill(bool complete = false);

    // --- queries --------------------------------------------------------------------------------
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    float Duration() const;      // of one loop
    float Elapsed() const;       // seconds into the current loop
    int CompletedLoops() const;
    TweenId Id() const;

private:
    friend struct detail::TweenMaker;
    explicit Tween(std::weak_ptr<detail::TweenRecord> record) : record_(std::move(record)) {}
    std::weak_ptr<detail::TweenRecord> record_;
};

// Makers and the kill switches. A maker given an empty or gone target logs one error line and
// returns an inert handle.
struct Tweens {
    // Transform: world position, local position, one axis of either, the anchored position (the
    // local x and y of a UI object) and the local scale.
    static Tween Move(Ref<Transform> target, Vector3 to, float duration);
    static Tween MoveX(Ref<Transform> target, float to, float duration);
    static Tween MoveY(Ref<Transform> target, float to, float duration);
    static Tween LocalMove(Ref<Transform> target, Vector3 to, float duration);
    static Tween LocalMoveX(Ref<Transform> target, float to, float duration);
    static Tween LocalMoveY(Ref<Transform> target, float to, float duration);
    static Tween AnchorPos(Ref<Transform> target, Vector2 to, float duration);
    static Tween Scale(Ref<Transform> target, Vector3 to, float duration);
    static Tween Scale(Ref<Transform> target, float uniform, float duration);

    // UI: an image's fill amount, a graphic's colour or alpha, a canvas group's alpha.
    static Tween Fill(Ref<Image> target, float to, float duration);
    static Tween Tint(Ref<Graphic> target, Color to, float duration);
    static Tween Fade(Ref<Graphic> target, float alpha, float duration);
    static Tween Fade(Ref<CanvasGroup> target, float alpha, float duration);

    // Shakes of the local position or the local scale in the x-y plane (z stays). `vibrato`
    // moves per second; `randomness` in degrees (0..180) is how far each move may turn from the
    // straight way back; `snapping` rounds to whole units; with `fadeOut` the moves shrink to
    // nothing by the end. Each move eases with the tween's ease, and the shake ends where it
    // began. Directions come from the engine's seeded random source, drawn when the shake is made.
    static Tween ShakePosition(Ref<Transform> target, float duration, float strength = 1.f, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Ref<Transform> target, float duration, Vector2 strength, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeScale(Ref<Transform> target, float duration, float strength = 1.f, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true);

    // Values through a getter (read once, when the tween first steps) and a setter. Whole numbers
    // are rounded to the nearest value, halves away from zero.
    static Tween FloatValue(std::function<float()> getter, std::function<void(float)> setter, float to,
                            float duration);
    static Tween IntValue(std::function<int()> getter, std::function<void(int)> setter, int to, float duration);

    // Kill every live tween with that id, or with that target (the component a maker animates:
    // the Transform, the Image, ...; or what SetTarget named); with `complete` each completes
    // first. Return how many were killed.
    static int Kill(const TweenId& id, bool complete = false);
    static int KillTarget(const RefBase& target, bool complete = false);
    static int KillAll(bool complete = false);
    // Tweens alive, paused and completed-but-kept ones included; none whose target is gone.
    static int ActiveCount();
};

}  // namespace Platform

/*
 * Eases values, samples tracks and steps players once a frame. Enabling a player registers it with
 * the engine's UpdateHost, whose first registration installs the tween-stage hook and the
 * end-of-frame coroutine. A walk over a phase calls OnUpdate, which passes the frame delta to
 * StepTimeline; that moves the normalized time and calls Sample, and each enabled track maps the
 * time into its window, eases it and writes its value. Two switches must both be on for time to
 * advance: _registered follows the component's enabling, _enable says the timeline is playing.
 */
#include "framework/TweenPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "framework/TweenStep.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace VexaEngine::Tween {

// --- easing -----------------------------------------------------------------------------------

namespace {

float Bounce(float k, float f) {
    const float a = 0.3f + 0.4f * k;
    const float b = 1.f + 2.f * a + 2.f * a * a + 2.f * a * a * a;
    const float bf = b * f;
    if (f < 1.f / b) return bf * bf;
    if (f < (1.f + 2.f * a) / b) {
        // x is the distance from the middle of the dip, running from -a to a, so both ends give
        // exactly 1 and the pieces meet without a jump.
        const float x = bf - 1.f - a;
        return x * x + 1.f - a * a;
    }
    if (f < (1.f + 2.f * a + 2.f * a * a) / b) {
        const float x = bf - 1.f - 2.f * a - a * a;
        return x * x + 1.f - a * a * a * a;
    }
    const float x = bf - 1.f - 2.f * a - 2.f * a * a - a * a * a;
    return x * x + 1.f - a * a * a * a * a * a;
}

}  // namespace

// k blends a weak form at 0 with a strong one at 1 for the accelerating and decelerating types. It
// is not clamped, and neither is f.
float Interpolator::Evaluate(Type type, float k, float f) {
    const float u = 1.f - f;
    switch (type) {
        case Type::Linear:
            return f;
        case Type::Accelerate:
            // k = 0 gives f²(2 - f), k = 1 gives f³, and k = 0.5 gives plain f², the same as the
            // one-argument Accelerate.
            return f * f * ((1.f - k) * (2.f - f) + k * f);
        case Type::Decelerate:
            return 1.f - u * u * ((1.f - k) * (2.f - u) + k * u);
        case Type::AccelerateDecelerate:
            // At k = 0.5 the two polynomials average to f²(3 - 2f), the one-argument
            // AccelerateDecelerate.
            return f * f *
                   ((1.f - k) * (6.f - 14.f * f + 15.f * f * f - 6.f * f * f * f) +
                    k * (10.f * f - 15.f * f * f + 6.f * f * f * f));
        case Type::Anticipate:
            // Dips below 0 before rising: k = 0 and f = 0.25 give 0.0625 * -0.5 = -0.03125.
            return f * f * ((2.f * k + 2.f) * (f - 1.f) + 1.f);
        case Type::Overshoot:
            // Anticipate mirrored through u = 1 - f, so it passes 1 before settling: k = 0 and f =
            // 0.75 give 1.03125.
            return 1.f - u * u * ((2.f * k + 2.f) * (u - 1.f) + 1.f);
        case Type::AnticipateOvershoot: {
            const float a = -12.f * k - 6.f;
            return f * f * (a + (10.f - 4.f * a) * f + (5.f * a - 15.f) * f * f + (6.f - 2.f * a) * f * f * f);
        }
        case Type::Bounce:
            return Bounce(k, f);
        case Type::Parabolic:
            // A round trip: 0 at both ends and 1 at f = 0.5, so a track held after its end shows
            // its `from` value again.
            return 4.f * f * (1.f - f);
        case Type::Sine:
            // The 1.5 shifts the phase so that f = 0 starts at the sine's low point: 0 at the
            // ends, 1 in the middle.
            return 0.5f + 0.5f * std::sin(std::numbers::pi_v<float> * (2.f * f + 1.5f));
        case Type::CustomCurve:
            break;
    }
    return f;
}

float Interpolator::operator()(float f) const { return Evaluate(type, strength, f); }

float Interpolator::Accelerate(float f) { return f * f; }
float Interpolator::AccelerateWeakly(float f) { return f * f * (2.f - f); }
float Interpolator::AccelerateStrongly(float f) { return f * f * f; }
float Interpolator::Decelerate(float f) { return (2.f - f) * f; }
float Interpolator::DecelerateWeakly(float f) {
    const float u = 1.f - f;
    return 1.f - u * u * (2.f - u);
}
float Interpolator::DecelerateStrongly(float f) {
    const float u = 1.f - f;
    return 1.f - u * u * u;
}
float Interpolator::AccelerateDecelerate(float f) { return (3.f - 2.f * f) * f * f; }
float Interpolator::AccelerateDecelerateWeakly(float f) { return Evaluate(Type::AccelerateDecelerate, 0.f, f); }
float Interpolator::AccelerateDecelerateStrongly(float f) { return Evaluate(Type::AccelerateDecelerate, 1.f, f); }

const char* ToString(Interpolator::Type type) {
    switch (type) {
        case Interpolator::Type::Linear: return "Linear";
        case Interpolator::Type::Accelerate: return "Accelerate";
        case Interpolator::Type::Decelerate: return "Decelerate";
        case Interpolator::Type::AccelerateDecelerate: return "AccelerateDecelerate";
        case Interpolator::Type::Anticipate: return "Anticipate";
        case Interpolator::Type::Overshoot: return "Overshoot";
        case Interpolator::Type::AnticipateOvershoot: return "AnticipateOvershoot";
        case Interpolator::Type::Bounce: return "Bounce";
        case Interpolator::Type::Parabolic: return "Parabolic";
        case Interpolator::Type::Sine: return "Sine";
        case Interpolator::Type::CustomCurve: return "CustomCurve";
    }
    return "?";
}

float CustomizableInterpolator::operator()(float f) const {
    // The null check matters because calling an empty std::function throws.
    if (type == Type::CustomCurve) return customCurve ? customCurve(f) : f;
    return Interpolator::Evaluate(type, strength, f);
}

// --- tracks -----------------------------------------------------------------------------------

void TweenAnimation::SetMinNormalizedTime(float value) {
    // Raising the start past the end collapses the window: on [0.2, 0.5], a start of 0.8 leaves
    // [0.8, 0.8]. Sample handles that zero width.
    _minNormalizedTime = std::clamp(value, 0.f, 1.f);
    if (_maxNormalizedTime < _minNormalizedTime) _maxNormalizedTime = _minNormalizedTime;
}

void TweenAnimation::SetMaxNormalizedTime(float value) {
    _maxNormalizedTime = std::clamp(value, 0.f, 1.f);
    if (_minNormalizedTime > _maxNormalizedTime) _minNormalizedTime = _maxNormalizedTime;
}

void TweenAnimation::Sample(float t) {
    const float lo = _minNormalizedTime;
    const float hi = _maxNormalizedTime;
    // Must run before cacheSample is overwritten, since it compares the previous sample with the
    // window. For a window starting at 0 nothing is below lo, so the test for 0 is what lets it
    // enter. With lo = 0.5, samples 0, 0.25 and 0.6 enter on the third.
    if (t >= lo && (cacheSample < lo || cacheSample == 0.f)) onEnterAnimation();
    cacheSample = t;
    if (t < lo) {
        // Without the hold nothing is written, and the target keeps whatever value it has.
        if (_holdBeforeStart) Interpolate(_interpolator(0.f));
    } else if (t > hi) {
        if (_holdAfterEnd) Interpolate(_interpolator(1.f));
    } else {
        // On [0.25, 0.75], t = 0.5 gives 0.5. A zero-width window gets here only when t equals
        // both ends; it shows the end value instead of dividing 0 by 0.
        const float f = hi == lo ? 1.f : (t - lo) / (hi - lo);
        Interpolate(_interpolator(f));
    }
}

// --- helpers ----------------------------------------------------------------------------------

const char* ToString(WrapMode mode) {
    switch (mode) {
        case WrapMode::Clamp: return "Clamp";
        case WrapMode::Loop: return "Loop";
        case WrapMode::PingPong: return "PingPong";
    }
    return "?";
}

const char* ToString(ArrivedAction action) {
    switch (action) {
        case ArrivedAction::KeepPlaying: return "KeepPlaying";
        case ArrivedAction::StopOnForwardArrived: return "StopOnForwardArrived";
        case ArrivedAction::StopOnBackArrived: return "StopOnBackArrived";
        case ArrivedAction::AlwaysStopOnArrived: return "AlwaysStopOnArrived";
    }
    return "?";
}

const char* ToString(PlayDirection direction) { return direction == PlayDirection::Forward ? "Forward" : "Back"; }

float GetUnitedDeltaTime(TimeMode mode) {
    return mode == TimeMode::Unscaled ? Platform::Time::unscaledDeltaTime() : Platform::Time::deltaTime();
}

Platform::Ref<Platform::Transform> rectTransform(const Platform::Component& component) {
    return component.GetGameObject().transformRef();
}

// --- the update host --------------------------------------------------------------------------

namespace {

// UpdateMode values are used directly as indexes into the phases, so a new mode needs this count
// raised.
constexpr std::size_t kModeCount = 5;

// One per engine: the registered steps of each phase. Walks go over a copy, so a step may
// register or unregister players (its own included); each entry is re-checked before it runs.
// The copies reuse their storage: a phase is walked several times a frame.
struct UpdateHost {
    using List = std::vector<Platform::Ref<ConfigurableUpdateComponent>>;
    std::array<List, kModeCount> phases;
    std::vector<List> spare;  // one per walk in progress
    bool installed = false;

    static UpdateHost& Get() { return Platform::Engine::Current().Static<UpdateHost>(); }

    // A player registered during a walk waits for the next walk of its phase. One that moves from
    // Update to LateUpdate in its own step is stepped again in the same frame, because that phase
    // is walked later.
    void Run(UpdateMode mode) {
        const auto index = static_cast<std::size_t>(mode);
        if (phases[index].empty()) return;
        List copy;
        if (!spare.empty()) {
            // Taken out of `spare` rather than shared, so a walk started inside another one gets a
            // list of its own.
            copy = std::move(spare.back());
            spare.pop_back();
        }
        copy.assign(phases[index].begin(), phases[index].end());
        // Leaving a phase takes a player off the list at once, so a gone entry is rare: the list is
        // swept only when the walk met one.
        bool gone = false;
        for (const auto& entry : copy) {
            ConfigurableUpdateComponent* c = entry.Get();
            if (!c) {
                gone = true;
                continue;
            }
            // An earlier step in this walk may have disabled this player or moved it to another
            // phase since the copy was made.
            if (c->registered() && c->updateMode() == mode) c->OnUpdate();
        }
        // Drops the references but keeps the capacity for the next walk.
        copy.clear();
        spare.push_back(std::move(copy));
        if (gone) std::erase_if(phases[index], [](const auto& e) { return !e; });
    }
};

Platform::Routine EndOfFrameSteps() {
    for (;;) {
        co_await Platform::WaitForEndOfFrame{};
        UpdateHost::Get().Run(UpdateMode::EndOfFrame);
    }
}

// Players step in the order they registered. The duplicate check keeps a player to one step per
// walk even if it is registered twice.
void Register(ConfigurableUpdateComponent& c, UpdateMode mode) {
    auto& host = UpdateHost::Get();
    if (!host.installed) {
        host.installed = true;
        auto& engine = Platform::Engine::Current();
        engine.AddStageHook(Platform::Stage::Tweens, [] {
            auto& h = UpdateHost::Get();
            h.Run(UpdateMode::FixedUpdate);
            h.Run(UpdateMode::AfterFixedUpdate);
            h.Run(UpdateMode::Update);
            h.Run(UpdateMode::LateUpdate);
        });
        engine.RunDetached(EndOfFrameSteps());
    }
    auto& list = host.phases[static_cast<std::size_t>(mode)];
    const Platform::Ref<ConfigurableUpdateComponent> ref(&c);
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void Unregister(ConfigurableUpdateComponent& c, UpdateMode mode) {
    auto& list = UpdateHost::Get().phases[static_cast<std::size_t>(mode)];
    const Platform::Ref<ConfigurableUpdateComponent> ref(&c);
    std::erase_if(list, [&](const auto& e) { return e == ref; });
}

}  // namespace

void ConfigurableUpdateComponent::SetUpdateMode(UpdateMode mode) {
    if (mode == _updateMode) return;
    if (_registered) {
        // Needs the old mode to find the list, so _updateMode changes only afterwards. The player
        // joins the new phase at the end of its list.
        Unregister(*this, _updateMode);
        Register(*this, mode);
    }
    _updateMode = mode;
}

void ConfigurableUpdateComponent::OnEnable() {
    Register(*this, _updateMode);
    _registered = true;
}

void ConfigurableUpdateComponent::OnDisable() {
    Unregister(*this, _updateMode);
    _registered = false;
}

// --- TweenPlayer ------------------------------------------------------------------------------

TweenPlayer::TweenPlayer(const TweenPlayer& other)
    : ConfigurableUpdateComponent(other),
      timeMode(other.timeMode),
      wrapMode(other.wrapMode),
      arrivedAction(other.arrivedAction),
      sampleOnAwake(other.sampleOnAwake),
      runOnEnable(other.runOnEnable),
      direction(other.direction),
      _enable(other._enable),
      _duration(other._duration),
      _onForwardArrived(other._onForwardArrived),
      _onBackArrived(other._onBackArrived),
      _normalizedTime(other._normalizedTime),
      _state(other._state) {
    _animations.reserve(other._animations.size());
    // Cloned one by one, keeping list order, so that editing or sampling the copy's tracks leaves
    // the source's track objects alone.
    for (const auto& track : other._animations) _animations.push_back(track->Clone());
}

// Runs whether or not the player is playing, and poses only the tracks already in the list.
void TweenPlayer::Awake() {
    if (sampleOnAwake) Sample(0.f);
}

void TweenPlayer::OnEnable() {
    ConfigurableUpdateComponent::OnEnable();
    if (runOnEnable) {
        // Play returns at once for a playing timeline, so the flag is cleared to force the
        // restart.
        _enable = false;
        Play();
    }
}

void TweenPlayer::OnUpdate() {
    const Platform::Ref<TweenPlayer> self(this);
    if (!self) return;
    // With a duration of 2 s, time 0.25 and a delta of 0.5 s, the forward step reaches 1.0 of 2 s
    // and stores 0.5. A zero delta, as on the scaled clock at time scale 0, neither samples nor
    // fires anything.
    detail::StepTimeline(*this, GetUnitedDeltaTime(timeMode));
}

double TweenPlayer::StepDuration() const { return detail::FlooredDuration(_duration); }

// Called by StepTimeline when it gives up on a frame. At the minimum duration of 0.0001 s, the
// limit corresponds to about 10 s of delta.
void TweenPlayer::LogLapLimit() const {
    Platform::Debug::LogWarning("TweenPlayer on \"" + name() + "\": more than " +
                                std::to_string(detail::kMaxLapsPerStep) +
                                " laps in one frame; the rest of the frame's time is dropped");
}

// Leaves the direction as it is. _state needs no reset here: the next forward step clears it
// because the time is below 1, so the arrival event can fire again.
void TweenPlayer::Play() {
    if (_enable) return;
    _enable = true;
    _normalizedTime = 0.f;
    Sample(0.f);
}

// Without a sample at 0 the tracks keep their cacheSample. After a finished forward run that is 1,
// so a track whose window starts at 0 does not run onEnterAnimation again on this path.
void TweenPlayer::ForcePlayRuntime() {
    direction = PlayDirection::Forward;
    if (_enable) return;
    _normalizedTime = 0.f;
    _enable = true;
}

void TweenPlayer::ForcePlayBackRuntime() {
    direction = PlayDirection::Back;
    if (_enable) return;
    _normalizedTime = 1.f;
    _enable = true;
}

PlayDirection TweenPlayer::ForcePlayBackReserveRuntime() {
    if (!_enable) {
        _enable = true;
        // Idle at 1, or stopped partway at 0.4, it heads back from there; at 0 it goes forward.
        // The exact comparison works because an arrival back stores exactly 0.
        direction = _normalizedTime != 0.f ? PlayDirection::Back : PlayDirection::Forward;
    } else {
        ReverseDirection();
    }
    return direction;
}

// Afterwards normalizedTime() reads 0 while the tracks show the pose for 1. No arrival event
// fires.
void TweenPlayer::Stop() {
    _enable = false;
    _normalizedTime = 0.f;
    Sample(1.f);
}

void TweenPlayer::restartAndDisable() {
    _enable = false;
    _normalizedTime = 0.f;
    Sample(0.f);
}

// Poses the tracks without changing _normalizedTime. If two tracks write the same value, the later
// one wins. A track must not add or remove tracks of this player while being sampled, as that
// would invalidate the loop.
void TweenPlayer::Sample(float t) {
    for (const auto& track : _animations) {
        // Lets a window starting at 0 enter again after a run that left its cache at 1. Disabled
        // tracks are cleared too, though they are not sampled.
        if (t == 0.f) track->cacheSample = 0.f;
        if (track->enabled) track->Sample(t);
    }
}

// A seek: it fires no arrival event and neither starts nor stops playing.
void TweenPlayer::SetNormalizedTime(float value) {
    _normalizedTime = std::clamp(value, 0.f, 1.f);
    Sample(_normalizedTime);
}

// NaN fails the comparison and also becomes the minimum. The normalized time is kept, so going
// from 1 s to 4 s at time 0.5 leaves 2 s to play forward.
void TweenPlayer::SetDuration(float value) { _duration = value >= _minDuration ? value : _minDuration; }

void TweenPlayer::ReverseDirection() {
    direction = direction == PlayDirection::Forward ? PlayDirection::Back : PlayDirection::Forward;
}

// Resumes from the current time, where ForcePlayRuntime would send an idle player back to 0.
void TweenPlayer::SetForwardDirectionAndEnabled() {
    direction = PlayDirection::Forward;
    _enable = true;
}

void TweenPlayer::SetBackDirectionAndEnabled() {
    direction = PlayDirection::Back;
    _enable = true;
}

// The player keeps ownership; the pointer is valid until that track is removed or the player is
// destroyed.
TweenAnimation* TweenPlayer::GetAnimation(int index) const {
    if (index < 0 || index >= animationCount()) return nullptr;
    return _animations[static_cast<std::size_t>(index)].get();
}

// Destroys the track and moves later ones down one index; an index out of range is ignored.
void TweenPlayer::RemoveAnimation(int index) {
    if (index < 0 || index >= animationCount()) return;
    _animations.erase(_animations.begin() + index);
}

// Matches by address. After a true result the caller's pointer dangles, because the track has been
// destroyed.
bool TweenPlayer::RemoveAnimation(const TweenAnimation* track) {
    const auto it = std::find_if(_animations.begin(), _animations.end(), [&](const auto& p) { return p.get() == track; });
    if (it == _animations.end()) return false;
    _animations.erase(it);
    return true;
}

}  // namespace VexaEngine::Tween

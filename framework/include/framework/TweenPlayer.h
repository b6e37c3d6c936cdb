#pragma once
// TweenPlayer: plays a list of tracks over a normalized time [0, 1] that advances every frame,
// forward or back, and clamps, loops or ping-pongs at the ends, firing an arrived-forward or
// arrived-back event once per arrival. Defaults: unscaled time (it goes on at time scale 0), 1 s,
// Clamp, stop on every arrival. An arrival listener sees the player already stopped (for a
// stopping arrival rule) and may restart it from inside the event.
//
// Players step in the engine's tween stage (update modes 0 to 3, the fixed and after-physics
// modes first, then the normal and late ones) or at the end of the frame (mode 4), while their
// component is enabled on an active object.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/TweenAnimation.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace VexaEngine::Tween {

enum class UpdateMode { Update = 0, LateUpdate = 1, FixedUpdate = 2, AfterFixedUpdate = 3, EndOfFrame = 4 };
enum class TimeMode { Normal = 0, Unscaled = 1 };
enum class WrapMode { Clamp = 0, Loop = 1, PingPong = 2 };
// Bit 0: stop on arriving forward; bit 1: stop on arriving back.
enum class ArrivedAction { KeepPlaying = 0, StopOnForwardArrived = 1, StopOnBackArrived = 2, AlwaysStopOnArrived = 3 };
enum class PlayDirection { Forward = 0, Back = 1 };

const char* ToString(WrapMode mode);
const char* ToString(ArrivedAction action);
const char* ToString(PlayDirection direction);

// The frame delta of a clock: unscaled for Unscaled, scaled for Normal.
float GetUnitedDeltaTime(TimeMode mode);
// The component's transform (every transform here is also a rect transform).
Platform::Ref<Platform::Transform> rectTransform(const Platform::Component& component);

// A component that steps once a frame in its chosen update phase while enabled.
class ConfigurableUpdateComponent : public Platform::Behaviour {
public:
    UpdateMode updateMode() const { return _updateMode; }
    // Moves a live registration to the new phase.
    void SetUpdateMode(UpdateMode mode);
    bool registered() const { return _registered; }

    virtual void OnUpdate() = 0;
    void OnEnable() override;
    void OnDisable() override;

protected:
    ConfigurableUpdateComponent() = default;
    // A copy starts unregistered; its own OnEnable registers it.
    ConfigurableUpdateComponent(const ConfigurableUpdateComponent& other)
        : Platform::Behaviour(other), _updateMode(other._updateMode) {}

    UpdateMode _updateMode = UpdateMode::Update;
    bool _registered = false;
};

namespace detail {
template <class Timeline>
void StepTimeline(Timeline& timeline, double delta);
}  // namespace detail

class TweenPlayer : public ConfigurableUpdateComponent {
public:
    static constexpr float _minDuration = 0.0001f;

    TweenPlayer() = default;
    TweenPlayer(const TweenPlayer& other);

    TimeMode timeMode = TimeMode::Unscaled;
    WrapMode wrapMode = WrapMode::Clamp;
    ArrivedAction arrivedAction = ArrivedAction::AlwaysStopOnArrived;
    bool sampleOnAwake = true;  // sample 0 when created
    bool runOnEnable = false;   // restart from 0 whenever enabled
    PlayDirection direction = PlayDirection::Forward;

    // Start playing from 0 with a sample at 0; nothing while already playing.
    void Play();
    // Turn forward; when idle also start from 0 (no sample, so the old pose stays until the step).
    void ForcePlayRuntime();
    // Turn back; when idle also start from 1.
    void ForcePlayBackRuntime();
    // When idle, start towards the far end; when playing, flip. Returns the new direction.
    PlayDirection ForcePlayBackReserveRuntime();
    // Stop with the time at 0 but the tracks at their end pose.
    void Stop();
    // Stop with the time at 0 and the tracks at their start pose.
    void restartAndDisable();
    // Every track in list order; at 0 each track's cached sample is cleared first.
    void Sample(float t);

    float normalizedTime() const { return _normalizedTime; }
    // Clamps into [0, 1], stores and samples.
    void SetNormalizedTime(float value);
    float duration() const { return _duration; }
    // Never below _minDuration.
    void SetDuration(float value);
    int state() const { return _state; }

    bool IsEnable() const { return _enable; }
    void SetIsEnable(bool value) { _enable = value; }

    void ReverseDirection();
    void SetForwardDirection() { direction = PlayDirection::Forward; }
    void SetBackDirection() { direction = PlayDirection::Back; }
    void SetForwardDirectionAndEnabled();
    void SetBackDirectionAndEnabled();

    // Arrival events; listeners are called in the order they were added.
    Platform::Event<>& onForwardArrived() { return _onForwardArrived; }
    Platform::Event<>& onBackArrived() { return _onBackArrived; }

    int animationCount() const { return static_cast<int>(_animations.size()); }
    // Creates a track of kind T at the end of the list; the player owns it.
    template <class T>
    T& AddAnimation() {
        static_assert(std::is_base_of_v<TweenAnimation, T>);
        if (_animations.capacity() == 0) _animations.reserve(4);
        auto track = std::make_unique<T>();
        T& ref = *track;
        _animations.push_back(std::move(track));
        return ref;
    }
    // nullptr out of range.
    TweenAnimation* GetAnimation(int index) const;
    void RemoveAnimation(int index);
    bool RemoveAnimation(const TweenAnimation* track);

    void Awake() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    template <class Timeline>
    friend void detail::StepTimeline(Timeline&, double);
    bool KeepStepping() const { return _enable; }
    double StepDuration() const;
    void SampleStep(float t) { Sample(t); }
    void StopPlaying() { _enable = false; }
    void FireForwardArrived() { _onForwardArrived.Invoke(); }
    void FireBackArrived() { _onBackArrived.Invoke(); }
    void LogLapLimit() const;

    bool _enable = false;
    float _duration = 1.f;
    Platform::Event<> _onForwardArrived;
    Platform::Event<> _onBackArrived;
    std::vector<std::unique_ptr<TweenAnimation>> _animations;
    float _normalizedTime = 0.f;
    int _state = 0;
};

}  // namespace VexaEngine::Tween

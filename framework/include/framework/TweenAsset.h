#pragma once
// Tween timelines as data. AnimationInfo plays like a TweenPlayer (same step, same tracks) but
// is a plain object; TweenAsset stores one as an editor asset; TweenBehavior, a cross-scene
// singleton, steps pushed timelines in its Update until each stands at the end of its direction
// or has stopped at an end.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/Singleton.h"
#include "framework/TweenPlayer.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Event.h"

namespace VexaEngine::Tween {

class AnimationInfo {
public:
    AnimationInfo() = default;
    AnimationInfo(const AnimationInfo& other);
    AnimationInfo& operator=(const AnimationInfo&) = delete;

    std::string _id;
    TimeMode timeMode = TimeMode::Unscaled;
    WrapMode wrapMode = WrapMode::Clamp;
    ArrivedAction arrivedAction = ArrivedAction::AlwaysStopOnArrived;
    PlayDirection direction = PlayDirection::Forward;
    bool enabled = true;  // playing

    // No lower bound here; the step floors it so that 0 or a negative value cannot stall a loop.
    float duration() const { return _duration; }
    void SetDuration(float value) { _duration = value; }
    float normalizedTime() const { return _normalizedTime; }
    // Clamps into [0, 1], stores and samples.
    void SetNormalizedTime(float value);
    int state() const { return _state; }

    int animationCount() const { return static_cast<int>(_animations.size()); }
    template <class T>
    T& AddAnimation() {
        static_assert(std::is_base_of_v<TweenAnimation, T>);
        auto track = std::make_unique<T>();
        T& ref = *track;
        _animations.push_back(std::move(track));
        return ref;
    }
    TweenAnimation* GetAnimation(int index) const;

    Platform::Event<>& onForwardArrived() { return _onForwardArrived; }
    Platform::Event<>& onBackArrived() { return _onBackArrived; }

    // Every enabled track samples t; unlike the player, a sample at 0 keeps the cached samples.
    void Sample(float t);
    // Back between the ends and playing, with every track aimed at `root` and reset.
    void OnStart(const Platform::Ref<Platform::GameObject>& root);
    // One frame of the player's step on this timeline's clock; stopping clears `enabled`.
    void OnUpdate();

private:
    template <class Timeline>
    friend void detail::StepTimeline(Timeline&, double);
    bool KeepStepping() const { return enabled; }
    double StepDuration() const;
    void SampleStep(float t) { Sample(t); }
    void StopPlaying() { enabled = false; }
    void FireForwardArrived() { _onForwardArrived.Invoke(); }
    void FireBackArrived() { _onBackArrived.Invoke(); }
    void LogLapLimit() const;

    float _duration = 1.f;
    Platform::Event<> _onForwardArrived;
    Platform::Event<> _onBackArrived;
    std::vector<std::unique_ptr<TweenAnimation>> _animations;
    float _normalizedTime = 0.f;
    int _state = 0;
};

// Reads "_animation": {"_id", "_duration", "timeMode", "wrapMode", "arrivedAction", "direction"}
// (enums as their numbers); tracks are added in code.
class TweenAsset : public Platform::SerializableAsset {
public:
    std::shared_ptr<AnimationInfo> _animation = std::make_shared<AnimationInfo>();

    void ReadFields(const nlohmann::json& data) override;
};

class TweenBehavior : public Core::PersistentSingleton<TweenBehavior> {
public:
    std::vector<std::shared_ptr<AnimationInfo>> runningAnimations;

    // Sets the direction, starts the timeline on `root` and appends it; the time is kept.
    void pushAnimation(std::shared_ptr<AnimationInfo> timeline, const Platform::Ref<Platform::GameObject>& root,
                       PlayDirection direction);
    void Update() override;
};

}  // namespace VexaEngine::Tween

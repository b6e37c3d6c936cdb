/*
 * Holds timelines as data, reads their settings from JSON and plays them. TweenAsset fills its own
 * AnimationInfo field by field, and a bad enum value leaves that field as it was. TweenBehavior
 * takes shared timelines: pushAnimation sets the direction and starts the tracks on a target, and
 * Update then steps the timelines and drops those that stand at an end. Position and arrival state
 * live in the timeline itself, so one timeline pushed twice shares both.
 */
#include "framework/TweenAsset.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/TweenStep.h"
#include "platform/engine/Log.h"

namespace VexaEngine::Tween {

AnimationInfo::AnimationInfo(const AnimationInfo& other)
    : _id(other._id),
      timeMode(other.timeMode),
      wrapMode(other.wrapMode),
      arrivedAction(other.arrivedAction),
      direction(other.direction),
      enabled(other.enabled),
      _duration(other._duration),
      _onForwardArrived(other._onForwardArrived),
      _onBackArrived(other._onBackArrived),
      _normalizedTime(other._normalizedTime),
      _state(other._state) {
    // Each track is cloned, so sampling or retargeting the copy leaves the original's tracks
    // alone.
    for (const auto& track : other._animations) _animations.push_back(track->Clone());
}

void AnimationInfo::SetNormalizedTime(float value) {
    _normalizedTime = std::clamp(value, 0.f, 1.f);
    Sample(_normalizedTime);
}

TweenAnimation* AnimationInfo::GetAnimation(int index) const {
    if (index < 0 || index >= animationCount()) return nullptr;
    return _animations[static_cast<std::size_t>(index)].get();
}

void AnimationInfo::Sample(float t) {
    for (const auto& track : _animations) {
        if (track->enabled) track->Sample(t);
    }
}

void AnimationInfo::OnStart(const Platform::Ref<Platform::GameObject>& root) {
    // A state left from an earlier run could read as an arrival in TweenBehavior::Update and
    // remove the timeline too early.
    _state = 0;
    enabled = true;
    for (const auto& track : _animations) {
        track->setTarget(root);
        track->Reset();
    }
}

void AnimationInfo::OnUpdate() { detail::StepTimeline(*this, GetUnitedDeltaTime(timeMode)); }

double AnimationInfo::StepDuration() const { return detail::FlooredDuration(_duration); }

void AnimationInfo::LogLapLimit() const {
    Platform::Debug::LogWarning("AnimationInfo \"" + _id + "\": more than " + std::to_string(detail::kMaxLapsPerStep) +
                                " laps in one frame; the rest of the frame's time is dropped");
}

// --- TweenAsset -------------------------------------------------------------------------------

namespace {

template <class E>
void ReadEnum(const Platform::SerializableAsset& asset, const nlohmann::json& data, const char* key, int count, E& field) {
    const auto it = data.find(key);
    if (it == data.end()) return;
    // The integer test comes first because get on a JSON string or object would throw. With a
    // count of 3, the values 0 to 2 pass, while 3, -1 and 1.0 are logged and leave the field
    // unchanged.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() >= count) {
        Platform::Debug::LogError("TweenAsset \"" + asset.name() + "\": \"" + key + "\" is not a known value; kept " +
                                  std::to_string(static_cast<int>(field)));
        return;
    }
    field = static_cast<E>(it->get<int>());
}

}  // namespace

void TweenAsset::ReadFields(const nlohmann::json& data) {
    const auto it = data.find("_animation");
    if (it == data.end()) return;
    if (!it->is_object()) {
        Platform::Debug::LogError("TweenAsset \"" + name() + "\": \"_animation\" is not an object; kept as it was");
        return;
    }
    const nlohmann::json& a = *it;
    AnimationInfo& info = *_animation;
    ReadField(a, "_id", info._id);
    float duration = info.duration();
    // The current duration is the starting value, and the setter is reached only when ReadField
    // returns true.
    if (ReadField(a, "_duration", duration)) info.SetDuration(duration);
    ReadEnum(*this, a, "timeMode", 2, info.timeMode);
    ReadEnum(*this, a, "wrapMode", 3, info.wrapMode);
    ReadEnum(*this, a, "arrivedAction", 4, info.arrivedAction);
    ReadEnum(*this, a, "direction", 2, info.direction);
}

// --- TweenBehavior ----------------------------------------------------------------------------

void TweenBehavior::pushAnimation(std::shared_ptr<AnimationInfo> timeline, const Platform::Ref<Platform::GameObject>& root,
                                  PlayDirection direction) {
    if (!timeline) {
        Platform::Debug::LogError("TweenBehavior: pushAnimation without a timeline; nothing is played");
        return;
    }
    timeline->direction = direction;
    timeline->OnStart(root);
    runningAnimations.push_back(std::move(timeline));
}

void TweenBehavior::Update() {
    // Last to first; a timeline pushed from an arrival event is appended and waits for the next
    // frame.
    for (std::size_t i = runningAnimations.size(); i-- > 0;) {
        // Should a step shorten the list, this index may lie past its end, so it is tested again.
        if (i >= runningAnimations.size()) continue;
        // This shared_ptr copy keeps the timeline alive through its own step, even if the list
        // lets go of it.
        const auto timeline = runningAnimations[i];
        timeline->OnUpdate();
        // State and direction must agree: state 1 while playing Back is a timeline leaving the
        // forward end, so it stays unless it is disabled.
        const bool atEnd = (timeline->state() == 1 && timeline->direction == PlayDirection::Forward) ||
                           (timeline->state() == -1 && timeline->direction == PlayDirection::Back);
        // A ping-pong timeline turns round as it arrives, so one that stopped there no longer
        // faces the end it stands at; it is done all the same.
        const bool stoppedAtAnEnd = !timeline->enabled && timeline->state() != 0;
        if (atEnd || stoppedAtAnEnd) runningAnimations.erase(runningAnimations.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace VexaEngine::Tween

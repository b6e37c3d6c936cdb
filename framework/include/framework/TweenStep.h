#pragma once
// The per-frame step shared by TweenPlayer and AnimationInfo. A timeline provides direction,
// wrapMode, arrivedAction, _normalizedTime and _state, plus KeepStepping, StepDuration (never
// below the minimum, so a zero or negative duration cannot stall a loop), SampleStep,
// StopPlaying, FireForwardArrived, FireBackArrived and LogLapLimit.

#include <algorithm>
#include <limits>

#include "framework/TweenPlayer.h"

namespace VexaEngine::Tween::detail {

// One frame may pass several ends; past this many the rest of the frame's time is dropped.
inline constexpr int kMaxLapsPerStep = 100'000;

inline bool StopsOn(ArrivedAction action, int bit) { return (static_cast<int>(action) & bit) != 0; }

template <class Timeline>
void StepTimeline(Timeline& tl, double d) {
    constexpr double kSmallest = std::numeric_limits<float>::denorm_min();
    for (int laps = 0; tl.KeepStepping() && d > kSmallest; ++laps) {
        if (laps == kMaxLapsPerStep) {
            tl.LogLapLimit();
            return;
        }
        const double duration = tl.StepDuration();
        if (tl.direction == PlayDirection::Forward) {
            float t = tl._normalizedTime;
            if (t < 1.f) {
                tl._state = 0;
            } else if (tl.wrapMode == WrapMode::Loop) {
                t = 0.f;
                tl._normalizedTime = 0.f;
                tl._state = 0;
            }
            const double s = d + t * duration;
            if (s < duration) {
                tl._normalizedTime = static_cast<float>(std::clamp(s / duration, 0.0, 1.0));
                tl.SampleStep(tl._normalizedTime);
                return;
            }
            tl._normalizedTime = 1.f;
            tl.SampleStep(1.f);
            if (tl._state != 1) {
                tl._state = 1;
                if (StopsOn(tl.arrivedAction, 1)) tl.StopPlaying();
                tl.FireForwardArrived();
            }
            if (tl.wrapMode == WrapMode::Clamp) return;
            if (tl.wrapMode == WrapMode::PingPong) tl.direction = PlayDirection::Back;
            d = s - duration;
        } else {
            float t = tl._normalizedTime;
            if (t > 0.f) {
                tl._state = 0;
            } else if (tl.wrapMode == WrapMode::Loop) {
                t = 1.f;
                tl._normalizedTime = 1.f;
                tl._state = 0;
            }
            const double s = t * duration - d;
            if (s > 0.0) {
                tl._normalizedTime = static_cast<float>(std::clamp(s / duration, 0.0, 1.0));
                tl.SampleStep(tl._normalizedTime);
                return;
            }
            tl._normalizedTime = 0.f;
            tl.SampleStep(0.f);
            if (tl._state != -1) {
                tl._state = -1;
                if (StopsOn(tl.arrivedAction, 2)) tl.StopPlaying();
                tl.FireBackArrived();
            }
            if (tl.wrapMode == WrapMode::Clamp) return;
            if (tl.wrapMode == WrapMode::PingPong) tl.direction = PlayDirection::Forward;
            d = -s;
        }
    }
}

// The floored duration the step divides by; NaN counts as too small.
inline double FlooredDuration(float duration) {
    return duration >= TweenPlayer::_minDuration ? static_cast<double>(duration) : TweenPlayer::_minDuration;
}

}  // namespace VexaEngine::Tween::detail

/*
 * Simulates the timing of particle effects from the scaled frame time, without making particles.
 * Play resets the counters, Update advances them while playing, and Stop ends the run but keeps
 * the last values readable. UIParticleEffect also raises events, and its listeners may call Play
 * or Stop from inside them, so state is settled before an event fires.
 */
#include "platform/media/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace Platform {

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other), emissionRate(other.emissionRate), simulationSpeed(other.simulationSpeed),
      playOnAwake(other.playOnAwake) {}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.f;
    emitted_ = 0.0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!playing_) return;
    // At a frame time of 0.02, speed 2 and rate 10, the step is 0.04 and 0.4 particles are added;
    // fractions add up across frames, and emitted() drops the remainder.
    const float step = Time::deltaTime() * std::max(simulationSpeed, 0.f);
    time_ += step;
    emitted_ += static_cast<double>(step) * std::max(emissionRate, 0.f);
}

std::string ParticleSystem::Describe() const {
    if (!playing_ || !isActiveAndEnabled()) return {};
    return "particles";
}

// The events are left out, so a copy starts without the original's listeners.
UIParticleEffect::UIParticleEffect(const UIParticleEffect& other)
    : Behaviour(other), target(other.target), count(other.count), interval(other.interval),
      flightTime(other.flightTime) {}

void UIParticleEffect::Play() {
    playing_ = true;
    time_ = 0.f;
    arrived_ = 0;
}

void UIParticleEffect::Stop() {
    if (!playing_) return;
    // Cleared before the event, so a listener calling Stop returns at once and one calling Play is
    // not undone.
    playing_ = false;
    onStopped.Invoke();
}

void UIParticleEffect::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    // With a count of 0 the next Update ends the effect: onStopped fires and onFirstArrived does
    // not.
    const int total = std::max(count, 0);
    // Particle i leaves at i * interval and lands flightTime later.
    int landed = 0;
    const float flight = std::max(flightTime, 0.f);
    const float gap = std::max(interval, 0.f);
    for (int i = 0; i < total; ++i) {
        // With the default values, particle 0 lands at 0.6 seconds and particle 9 at 9 * 0.05 +
        // 0.6 = 1.05.
        if (time_ >= static_cast<float>(i) * gap + flight) ++landed;
    }
    // Has to be worked out before arrived_ is overwritten, or the change from zero would be lost.
    const bool first = arrived_ == 0 && landed > 0;
    arrived_ = landed;
    if (first) onFirstArrived.Invoke();
    // A listener may have stopped or restarted the effect.
    if (playing_ && arrived_ >= total) {
        playing_ = false;
        onStopped.Invoke();
    }
}

std::string UIParticleEffect::Describe() const {
    if (!playing_ || !isActiveAndEnabled()) return {};
    return "particles flying";
}

}  // namespace Platform

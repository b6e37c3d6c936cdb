#pragma once
// Particle systems and the UI particle effect, as far as the game drives them: play, stop,
// emission rate and simulation speed. No particle is drawn; the effect that flies particles to a
// target keeps each particle's flight so arrival is timed like the real thing.

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace Platform {

class ParticleSystem : public Behaviour {
public:
    float emissionRate = 10.f;     // particles per second
    float simulationSpeed = 1.f;   // multiplies the scaled frame time
    bool playOnAwake = false;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Simulated seconds since the last Play.
    float time() const { return time_; }
    // Particles emitted since the last Play.
    int emitted() const { return static_cast<int>(emitted_); }

    void Awake() override;
    void Update() override;
    std::string Describe() const override;

private:
    bool playing_ = false;
    float time_ = 0.f;
    double emitted_ = 0.0;
};

// Emits `count` particles, one every `interval` seconds, each flying to `target` in
// `flightTime` seconds (scaled time). `onFirstArrived` fires when the first particle reaches the
// target, `onStopped` when the last one has (or on Stop while particles fly). Playing again
// restarts the effect.
class UIParticleEffect : public Behaviour {
public:
    Ref<Transform> target;
    int count = 10;
    float interval = 0.05f;
    float flightTime = 0.6f;

    Event<> onFirstArrived;
    Event<> onStopped;

    UIParticleEffect() = default;
    UIParticleEffect(const UIParticleEffect& other);

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int arrived() const { return arrived_; }

    void Update() override;
    std::string Describe() const override;

private:
    bool playing_ = false;
    float time_ = 0.f;
    int arrived_ = 0;
};

}  // namespace Platform

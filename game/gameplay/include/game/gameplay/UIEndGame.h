#pragma once
// The end-of-level screen of a won level: the finished monster and its decoration dancers dance
// while the player taps to speed them up. The tap meter (TapToDance) raises a speed from 1 to 2;
// the speed picks one of four dance states, sets the music pitch and the effects, and each of
// states 1 to 3 pays coins the first time it is reached in a dance (preference flags
// "OnChangeState0" to "OnChangeState3"). The done panel opens 2 s after the dance starts, or 2 s
// after the first-time tap hint was pressed.
//
// The screen hands itself to its meter and its done panel when it wakes.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "game/gameplay/Tutorial.h"

namespace Plumvale {

class DoneUIController;
class ProcessBar;
class UIEndGame;

class TapToDance : public Platform::Behaviour {
public:
    static constexpr float defaultTimescale = 1.f;
    static constexpr float maxTimescale = 2.f;
    static constexpr float timeDelay = 0.5f;
    static constexpr float kDecayPerFrame = 0.005f;
    static constexpr float kIndexWidth = 0.45f;
    static constexpr int kTapVibrateMs = 50;

    Platform::Ref<UIEndGame> uiEndGame;
    Platform::Ref<ProcessBar> processBar;
    // One marker per paying state on the bar; a marker plays its animation when activated.
    std::vector<Platform::Ref<Platform::GameObject>> animCheckPoint;
    float currentTimescale = defaultTimescale;
    // Speed added by one tap, by the integer part of (speed - 1) / 0.45. An index past the table
    // uses its last entry; an empty table adds nothing.
    std::vector<float> step{0.025f, 0.025f, 0.025f};
    float timer = 0.f;
    float shakeDuration = 0.25f;
    float shakeStreng = 0.5f;
    bool up = false;
    Platform::Ref<Platform::ParticleSystem> VFXTap;
    bool CanTap = true;

    TapToDance() = default;
    TapToDance(const TapToDance&) = default;

    // Activates marker `point` (0-based); a position past the markers does nothing.
    void OnCheckPoint(int point);

    // The entry of a step table of `count` entries (count > 0) for speed `timescale`: the integer
    // part of (timescale - 1) / 0.45, held within the table (a speed below 1 takes the first entry,
    // one past the table the last). The party's tap meter reads its table the same way.
    static std::size_t StepIndex(float timescale, std::size_t count);

    void Start() override;
    void Update() override;

private:
    void Tap();
};

class UIEndGame : public Platform::Behaviour {
public:
    static constexpr float kDoneUIDelaySeconds = 2.f;
    static constexpr float kPitchBase = 0.75f;
    static constexpr float kPitchPerSpeed = 0.35000002f;
    static constexpr float kStateWidth = 0.3f;
    static constexpr int kNewStateVibrateMs = 500;
    static constexpr const char* kStateKey = "OnChangeState";
    static constexpr const char* kIdleAnimation = "idle";
    static constexpr const char* kWingAnimation = "Wing";

    Platform::Ref<Platform::Transform> Background;
    Platform::Ref<Platform::SkeletonGraphic> mainCharacter;
    std::vector<Platform::Ref<Platform::SkeletonGraphic>> decoCharacter;
    Platform::Ref<DoneUIController> doneUI;
    Platform::Ref<TapToDance> tapToDance;
    Platform::Template prefTutTapEndGame;  // holds a Tutorial
    std::vector<Platform::Ref<Platform::UIParticleEffect>> VFXChangeAnim;
    std::vector<Platform::Ref<Platform::ParticleSystem>> VFXOnTab;  // two expected
    std::vector<Platform::Ref<Platform::ParticleSystem>> VFXEndGame;
    std::vector<Platform::Ref<Platform::ParticleSystem>> VFXMaxTap;
    std::vector<Platform::Ref<Platform::ParticleSystem>> VFXDisco;  // the disco effect's systems
    // One animation per dance state 0 to 3, filled when the dance starts; empty names when the
    // monster has no win animations.
    std::array<std::string, 4> currentWinAnim;

    UIEndGame() = default;
    UIEndGame(const UIEndGame&) = default;

    // Activates the screen, hides the banner and shows the MREC.
    void Show();
    // Starts the dance of the finished monster wearing `skin`.
    void Initialized(const Platform::Skin& skin);
    void Hide();
    void SetCanTap(bool canTap);

    // Run by the meter every frame.
    void SetSpeedAnim(float speed, bool up);
    void SetVFX(float speed);
    void OnChangeState(int state);
    void OnMaxState();
    void ShowDoneUI();

    static float GetValue(float value, float min, float max) { return (value - 1.f) * (max - min) + min; }
    // Dance state of a speed above 1: 0 to 3.
    static int StateOf(float speed);

    void Awake() override;

private:
    Platform::Routine ShowDoneUILater();
    void FillWinAnimations();
};

}  // namespace Plumvale

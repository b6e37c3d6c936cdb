/*
 * Runs the end-of-level dance, where tapping speeds up the characters and reaching a higher speed
 * band pays out once. Initialized prepares the skins, four win animations and cleared state flags,
 * then opens the done panel, after a tap hint if one is still due. TapToDance::Update turns taps
 * into a timescale and passes it to SetSpeedAnim and SetVFX. SetSpeedAnim maps it to a state from
 * 0 to 3 and reaches OnChangeState through the animation callback. Awake links the meter and the
 * panel to the screen.
 */
#include "game/gameplay/UIEndGame.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "TevoSDK/ads/AdsManager.h"
#include "game/common/AudioManager.h"
#include "game/common/ProcessBar.h"
#include "game/data/GameData.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CharacterSkinController.h"
#include "game/gameplay/DoneUIController.h"
#include "game/gameplay/GameplayUIController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace Plumvale {

using Platform::Ref;
using Platform::SkeletonGraphic;

namespace {

constexpr const char* kTag = "UIEndGame: ";

// The device has one vibration length; the lengths asked for are kept for the reader.
void Vibrate(int /*milliseconds*/) { Platform::Handheld::Vibrate(); }

std::string StateKey(int state) { return std::string(UIEndGame::kStateKey) + std::to_string(state); }

// An animation request: nothing without a graphic or a name; a track already playing `name`
// keeps it and the callback does not run.
void Request(const Ref<SkeletonGraphic>& graphic, const std::string& name, int track,
             const std::function<void()>& callback = {}) {
    if (name.empty()) return;
    CharacterSkinController::PlayAnimation(graphic, name, track, true, callback);
}

void ResetPose(const Ref<SkeletonGraphic>& graphic) {
    if (graphic) graphic->skeleton().SetToSetupPose();
}

}  // namespace

// --- the tap meter -------------------------------------------------------------------------------

void TapToDance::Start() {
    // The screen hands itself over when it wakes; a meter placed elsewhere looks upwards.
    if (!uiEndGame) uiEndGame = GetGameObject().GetComponentInParent<UIEndGame>();
    currentTimescale = defaultTimescale;
    if (processBar) {
        processBar->currentvalue = 0.f;
        processBar->SetFillImage();
    }
}

// Picks the tap gain for the current speed, one entry per kIndexWidth above 1. With four entries,
// a speed 2.7 widths above 1 gives index 2, and 4 widths or more give index 3.
std::size_t TapToDance::StepIndex(float timescale, std::size_t count) {
    if (count == 0) return 0;
    const float k = (timescale - 1.f) / kIndexWidth;
    // NaN and speeds below 1 take the first entry; the cast of a negative would be undefined.
    if (!(k >= 1.f)) return 0;
    // Compared as floats before the cast, because converting a huge or infinite k to an integer
    // would be undefined.
    if (k >= static_cast<float>(count)) return count - 1;
    return std::min(static_cast<std::size_t>(k), count - 1);
}

void TapToDance::Tap() {
    Vibrate(kTapVibrateMs);
    if (VFXTap) {
        const Platform::Vector2 at = Platform::PointerInput::Position();
        VFXTap->transform().SetPosition({at.x, at.y, 0.f});
        VFXTap->Play();
    }
    if (uiEndGame && uiEndGame->Background) {
        if (auto camera = CameraController::Instance()) {
            camera->ShakeTarget(uiEndGame->Background, shakeDuration, shakeStreng, 10, 90.f, true);
        }
    }
    if (!step.empty()) {
        const auto index = StepIndex(currentTimescale, step.size());
        // The gain depends on the speed before this tap. The cap yields exactly maxTimescale,
        // which the equality test in Update relies on.
        currentTimescale = std::min(maxTimescale, currentTimescale + step[index]);
    }
    // Restarts the grace period: the speed decays only once more than timeDelay seconds have
    // passed since the last tap.
    timer = static_cast<float>(Platform::Time::time());
    up = true;
}

void TapToDance::Update() {
    if (Platform::PointerInput::WentDownThisFrame()) {
        // A press while taps are off freezes the whole frame.
        if (!CanTap) return;
        Tap();
    }
    if (static_cast<float>(Platform::Time::time()) - timer > timeDelay) {
        up = false;
        // The loss is per frame, not per second, and stops at defaultTimescale.
        currentTimescale = std::max(defaultTimescale, currentTimescale - kDecayPerFrame);
    }
    if (processBar) {
        // The bar shows the speed above 1, so a timescale of 1.5 is 0.5 before clamping.
        processBar->currentvalue = std::clamp(currentTimescale - 1.f, processBar->MinValue, processBar->MaxValue);
        processBar->up = up;
    }
    if (uiEndGame) {
        uiEndGame->SetSpeedAnim(currentTimescale, up);
        uiEndGame->SetVFX(currentTimescale);
    }
    if (currentTimescale == maxTimescale) {
        if (uiEndGame) uiEndGame->OnMaxState();
        // Deactivating the meter stops its updates, so the decay ends, the dance stays at full
        // speed and OnMaxState is not repeated on the next frame.
        GetGameObject().SetActive(false);
    }
}

void TapToDance::OnCheckPoint(int point) {
    // Negative points are refused before the cast, which would turn them into huge indices.
    if (point < 0 || static_cast<std::size_t>(point) >= animCheckPoint.size()) return;
    if (auto& marker = animCheckPoint[static_cast<std::size_t>(point)]) marker->SetActive(true);
}

// --- the screen ----------------------------------------------------------------------------------

void UIEndGame::Awake() {
    if (tapToDance) tapToDance->uiEndGame = Ref<UIEndGame>(this);
    if (doneUI) doneUI->uiEndGame = Ref<UIEndGame>(this);
}

void UIEndGame::Show() {
    GetGameObject().SetActive(true);
    Tevo::AdsManager::Banner::Hide("");
    Tevo::AdsManager::MREC::Show("");
}

void UIEndGame::Hide() { GetGameObject().SetActive(false); }

void UIEndGame::SetCanTap(bool canTap) {
    if (tapToDance) tapToDance->CanTap = canTap;
}

void UIEndGame::FillWinAnimations() {
    // Cleared first, so that without win animations the names stay empty, a case SetSpeedAnim
    // handles separately.
    currentWinAnim.fill(std::string());
    auto monster = CharacterSkinController::Instance();
    if (!monster || monster->winAnimations.empty()) {
        Platform::Debug::LogError(std::string(kTag) + "no win animations; the dancers keep their animation");
        return;
    }
    const auto& w = monster->winAnimations;
    const int count = static_cast<int>(w.size());
    const int done = GameData::DoneLevelCount();
    for (int i = 0; i < 4; ++i) {
        // While the done count is below the number of animations, the slots take consecutive
        // entries and wrap: 5 animations and 3 done levels give 3, 4, 0, 1. Otherwise each slot is
        // drawn on its own, so names can repeat.
        const int at = done >= 0 && done < count ? (done + i) % count : Platform::Random::Range(0, count);
        currentWinAnim[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(at)];
    }
}

void UIEndGame::Initialized(const Platform::Skin& skin) {
    FillWinAnimations();
    // PlayerPrefs outlasts the screen, so the flags of the last dance are cleared here; a flag
    // left at 1 would make OnChangeState skip that payout.
    for (int state = 0; state < 4; ++state) Platform::PlayerPrefs::SetInt(StateKey(state), 0);

    auto monster = CharacterSkinController::Instance();
    for (auto& dancer : decoCharacter) {
        if (!dancer) continue;
        dancer->SetEnabled(true);
        if (monster && !monster->characterSkins.empty()) {
            const int pick = Platform::Random::Range(0, static_cast<int>(monster->characterSkins.size()));
            dancer->skeleton().SetSkin(monster->characterSkins[static_cast<std::size_t>(pick)]);
        }
        // Follows the skin change so that the slots take their attachments from the new skin.
        ResetPose(dancer);
    }
    if (mainCharacter) {
        mainCharacter->skeleton().SetSkin(skin);
        ResetPose(mainCharacter);
    }

    // The hint is due while the stored count is 1 or less. Its tap raises the count and only then
    // starts the delay before the done panel.
    if (GameData::TutorialEndGame() > 1) {
        StartCoroutine(ShowDoneUILater());
    } else {
        // The hint's callback checks this reference because the screen may be gone by then; the
        // count is saved either way.
        Ref<UIEndGame> self(this);
        auto afterHint = [self] {
            GameData::SetTutorialEndGame(Platform::SaturatingAdd(GameData::TutorialEndGame(), 1));
            if (self) self->StartCoroutine(self->ShowDoneUILater());
        };
        Ref<Tutorial> hint;
        if (auto copy = Platform::Instantiate(prefTutTapEndGame, GetGameObject().transformRef())) hint = copy->GetComponent<Tutorial>();
        if (hint) {
            hint->InitTutorial(afterHint);
        } else {
            // Without the hint the panel must still open.
            Platform::Debug::LogError(std::string(kTag) + "no tap hint template; opening the done panel without it");
            StartCoroutine(ShowDoneUILater());
        }
    }
    // Track 1 leaves track 0 free for the idle and win animations that SetSpeedAnim requests.
    Request(mainCharacter, kWingAnimation, 1);
}

Platform::Routine UIEndGame::ShowDoneUILater() {
    co_await Platform::WaitForSeconds(kDoneUIDelaySeconds);
    ShowDoneUI();
}

void UIEndGame::ShowDoneUI() {
    if (doneUI) doneUI->ShowUI();
    else Platform::Debug::LogError(std::string(kTag) + "no done panel");
}

// Each state spans kStateWidth above speed 1, and the cast drops the fraction: 2.9 widths give
// state 2, 3 or more give state 3.
int UIEndGame::StateOf(float speed) { return std::clamp(static_cast<int>((speed - 1.f) / kStateWidth), 0, 3); }

// The meter calls this repeatedly with the same speed band, which is harmless because a track
// already playing the requested name is left alone.
void UIEndGame::SetSpeedAnim(float speed, bool up) {
    if (mainCharacter) mainCharacter->animationState().SetTimeScale(speed);
    for (auto& dancer : decoCharacter) {
        if (dancer) dancer->animationState().SetTimeScale(speed);
    }
    if (auto audio = AudioManager::Instance()) audio->SetPitchWinAudioClip(kPitchBase + (speed - 1.f) * kPitchPerSpeed);

    // Exactly 1 is the resting speed; returning here keeps the win animation of state 0 for speeds
    // above it.
    if (speed == 1.f) {
        Request(mainCharacter, kIdleAnimation, 0);
        for (auto& dancer : decoCharacter) Request(dancer, kIdleAnimation, 0);
        return;
    }
    const int state = StateOf(speed);
    const std::string& name = currentWinAnim[static_cast<std::size_t>(state)];
    Ref<UIEndGame> self(this);
    auto onNewAnimation = [self, up, state] {
        // up is the value at the time of the request, so a speed falling into a lower band changes
        // the animation without paying. State 0 pays nothing either.
        if (self && up && state > 0) self->OnChangeState(state);
    };
    if (name.empty()) {
        // No animation to change: the state's flag alone keeps the payout to once.
        onNewAnimation();
        return;
    }
    // Only the main character carries the callback; the dancers follow without triggering the
    // state change again.
    Request(mainCharacter, name, 0, onNewAnimation);
    for (auto& dancer : decoCharacter) Request(dancer, name, 0);
}

void UIEndGame::SetVFX(float speed) {
    const float a = speed - 1.f;
    // The casts drop the fraction. At speed 1.5, a is 0.5 and the rates are 25 and 75; they run
    // from 1 and 1 at speed 1 to 50 and 150 at speed 2.
    const float rates[2] = {static_cast<float>(static_cast<int>(a * 49.f + 1.f)),
                            static_cast<float>(static_cast<int>(a * 149.f + 1.f))};
    for (std::size_t i = 0; i < VFXOnTab.size() && i < 2; ++i) {
        if (!VFXOnTab[i]) continue;
        VFXOnTab[i]->emissionRate = rates[i];
        // Tap effects start slower than normal: 0.75 at speed 1, 1.125 at speed 1.5.
        VFXOnTab[i]->simulationSpeed = a * 0.75f + 0.75f;
    }
    for (auto& system : VFXEndGame) {
        if (system) system->simulationSpeed = a * 4.f + 1.f;
    }
    for (auto& system : VFXDisco) {
        if (system) system->simulationSpeed = speed;
    }
}

void UIEndGame::OnChangeState(int state) {
    if (state < 0 || state > 3) {
        Platform::Debug::LogError(std::string(kTag) + "no dance state " + std::to_string(state));
        return;
    }
    if (Platform::PlayerPrefs::GetInt(StateKey(state), 0) == 1) return;
    // Marked before the effects and coins below, so another request for this state stops at the
    // check above.
    Platform::PlayerPrefs::SetInt(StateKey(state), 1);
    // Markers start at state 1, hence the shift: state 1 lights marker 0, and state 0 would give
    // -1, which OnCheckPoint ignores.
    if (tapToDance) tapToDance->OnCheckPoint(state - 1);
    for (auto& effect : VFXChangeAnim) {
        if (effect) effect->Play();
    }
    Vibrate(kNewStateVibrateMs);
    if (doneUI) doneUI->CollectCoin(state);
    // Assigned rather than added, so the controller holds the latest state paid out.
    if (auto controller = GameplayUIController::Instance()) controller->_winCoinState = state;
    Platform::SoundLibrary::PlaySound("cheer");
}

void UIEndGame::OnMaxState() {
    for (auto& system : VFXMaxTap) {
        if (system) system->Play();
    }
}

}  // namespace Plumvale

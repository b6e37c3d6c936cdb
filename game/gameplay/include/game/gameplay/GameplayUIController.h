#pragma once
// The controller of the gameplay scene, alive for one level (one load of the scene): it sets the
// level up when the scene starts, starts it when the select popup has put a monster on stage,
// applies every tried or committed food item to the monster, runs the win sequence from the done
// button, leaves for home, and owns the heads-up display (coin counter, not-enough-coins label,
// flying coins, animated background). A scene singleton.
//
// Screens of other parts of the game are reached through the hooks below; an empty hook logs one
// line and the level goes on without that screen.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"
#include "game/data/CharacterItemUI.h"
#include "game/data/Enums.h"
#include "game/gameplay/CharacterSkinController.h"
#include "platform/assets/Variables.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class GiftBox;

class GameplayUIController : public VexaEngine::Core::Singleton<GameplayUIController> {
public:
    static constexpr float kCounterSeconds = 0.25f;
    static constexpr float kLabelRise = 100.f;
    static constexpr float kLabelSeconds = 0.5f;
    static constexpr double kWinEffectSeconds = 2.5;
    static constexpr double kSetupPauseSeconds = 0.25;
    static constexpr double kBackgroundFrameSeconds = 0.5;

    // --- editor references -----------------------------------------------------------------------
    Platform::Ref<Platform::GameObject> foodSelectTab;
    Platform::Ref<Platform::Text> goldTxt;
    Platform::Ref<Platform::GameObject> notEnoughGoldTxt;
    Platform::Ref<Platform::Image> bg;
    std::vector<std::string> bgSprites;  // entries 0-3 and 6-14 are shown
    std::vector<Platform::Ref<Platform::GameObject>> endGameFX;
    Platform::Ref<Platform::UIParticleEffect> coinFX;  // template object of the flying coins
    Platform::Ref<Platform::Transform> coinIcon;
    std::shared_ptr<Platform::GameEvent<>> endGameEvent;  // raised when a won level is left
    std::shared_ptr<Platform::GameEvent<>> onClaimCoinEffect;
    Platform::Ref<Platform::GameObject> adsCoinIcon;
    Platform::Ref<Platform::GameObject> NotifyIcon;
    Platform::Ref<GiftBox> giftBox;  // the select popup's gift button
    Platform::Ref<Platform::GameObject> doneUI;

    // --- hooks to other screens ------------------------------------------------------------------
    // Offers a monster; true when an offer opened.
    std::function<bool()> showSkinAdsOffer;
    std::function<void()> showSelectCharacter;
    // Shows the no-internet popup, creating it first when there is none.
    std::function<void()> showNoInternet;
    // Loads a scene by name; `before` is to run at once, before the load starts.
    std::function<void(const std::string& scene, std::function<void()> before)> loadScene;
    // Opens the end-of-level dance with the finished monster's skin.
    std::function<void(const Platform::Skin& skin)> openEndGame;
    // Replaces SetFreeCoinIcon at scene start when set.
    std::function<void()> setFreeCoinIcon;

    // --- run-time state --------------------------------------------------------------------------
    // Run when the first flying coin lands.
    Platform::Event<> OnClaimGoldSuccess;
    Platform::Skin skin{CharacterSkinController::kComposedSkinName};
    int _winCoinState = 0;

    GameplayUIController() = default;
    GameplayUIController(const GameplayUIController&) = default;

    void Awake() override;
    void Start() override;

    // The skin names each part shows now; the monster writes them, shared with it.
    const std::shared_ptr<PartSkinMirror>& partSkins() const { return skins_; }
    const std::string& BodySkin() const { return skins_->BodySkin; }
    const std::string& HeadAccSkin() const { return skins_->HeadAccSkin; }
    const std::string& EyesSkin() const { return skins_->EyesSkin; }
    const std::string& MouthSkin() const { return skins_->MouthSkin; }
    const std::string& AccSkin() const { return skins_->AccSkin; }
    const std::string& HeadOnlySkin() const { return skins_->HeadOnlySkin; }

    int NumFoodItemUnlock() const { return numFoodItemUnlock_; }
    void SetNumFoodItemUnlock(int value) { numFoodItemUnlock_ = value; }

    // Per body part, in event order, the event name of the item used last (empty: none).
    const std::vector<std::pair<BodyPart, std::string>>& foodItemUse() const { return _dicFoodItemUse; }

    // --- the level ---------------------------------------------------------------------------------
    void SetBodyStartGame(int id, const SkinData& data);
    // Starts the level and clears the won flag of an earlier level of this run.
    void OnGameStart(int id, const std::string& name);
    void ResetTrackDataLevel();
    // Applies a food item of the current step; `callback` (may be empty) runs at the end check.
    void ChangeBodyPart(int id, const std::function<void()>& callback = {});
    void CheckEndGame(const std::function<void()>& callback);
    void OnGameWin();
    void BackToHome();
    void LogDoneUIEnd(bool isWin);
    float DurationFromLevelStart() const;
    void SetCoinStateInEndUI(int state) { _winCoinState = state; }

    // --- heads-up display ----------------------------------------------------------------------------
    void SetGoldText(int amount);
    int shownGold() const { return tmp_; }
    void NotEnoughGold(Platform::Vector3 worldPosition);
    void PlayCoinFX();
    void SetAnimBG();
    void SetRandomBG();

    // --- daily coin gift (CoinGift.cpp) --------------------------------------------------------------
    // Read from the save file on every call.
    static bool IsNewDay();
    // Exactly one HUD badge: the free one on a new day, the video one otherwise.
    void SetFreeCoinIcon();
    // The HUD gift button.
    void OpenCoinGift();
    // Run by the gift panel once it has booked the coins: badges, then the flying coins.
    void ClaimRewardSuccess();
    void GetCoinReward(bool claim);

private:
    struct RunState {
        Platform::RoutineHandle cor_BG;
        Platform::Tween tweenGold;
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };

    Platform::Routine SceneStart();
    Platform::Routine IE_OnGameWin();
    Platform::Routine PlayBGAnim(std::vector<int> frames, int loop);
    void StartBGLoop(int loop, bool record);
    void ShowGold(int amount);
    static void CountKeyed(int (*last)(), void (*setLast)(int), int (*count)(), void (*setCount)(int));

    std::shared_ptr<PartSkinMirror> skins_ = std::make_shared<PartSkinMirror>();
    int numFoodItemUnlock_ = 0;
    double _timeLevelStart = 0.0;
    std::vector<std::pair<BodyPart, std::string>> _dicFoodItemUse;
    int tmp_ = 0;
    RunState run_;
};

// The mystery tile of the monster list: finished levels out of 100.
class MysteryBox : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Text> countTxt;
    Platform::Ref<Platform::Image> fill;

    void Start() override;
};

}  // namespace Plumvale

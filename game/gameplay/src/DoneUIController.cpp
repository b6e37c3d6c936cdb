/*
 * Runs the done panel of a won level: the dance payouts, an extra-gold offer for a rewarded video,
 * and the ways out by replay or party. Start derives the coin step from the tuning values, pays
 * dance state 0 and binds the buttons; other states are paid through the same CollectCoin. ShowUI
 * draws the factor that both the offer's text and its reward use. Gold goes into the saved balance
 * first and the coin effect follows. Replay passes through RestartClick, an interstitial if there
 * is one, and then Restart, which reloads the scene.
 */
#include "game/gameplay/DoneUIController.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/ads/AdControllers.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/UIEndGame.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Plumvale {

using Platform::Ref;
using P = Tracking::Params;
using E = Tracking::Events;

namespace {

constexpr const char* kTag = "DoneUIController: ";

// The tuning asset, or a new one's values when none is loaded.
std::shared_ptr<const GameConfig> Config() {
    auto config = GameConfig::Instance();
    if (config) return config;
    return std::make_shared<const GameConfig>();
}

void PlayCoinFX() {
    if (auto controller = GameplayUIController::Instance()) controller->PlayCoinFX();
}

}  // namespace

void DoneUIController::Start() {
    // Integer division drops the remainder: an end-of-level gold of 125 gives 12 per step. It has
    // to be set before CollectCoin(0), which multiplies by it.
    goldPerStep = Config()->defaultGoldEndGame / 10;
    CollectCoin(0);
    Ref<DoneUIController> self(this);
    if (BtnParty) BtnParty->onClick.AddListener([self] { if (self) self->OnclickParty(); });
    // Both belong to one press of the replay button: the log first, then the reload, behind the
    // interstitial gate when the panel has one (its continuation is the reload, run once).
    if (interstitialOnReplay) {
        interstitialOnReplay->onFinished.AddListener([self] { if (self) self->Restart(); });
    }
    if (BtnReplay) {
        BtnReplay->onClick.AddListener([self] {
            if (!self) return;
            self->RestartClick();
            if (self->interstitialOnReplay) {
                self->interstitialOnReplay->Show();
            } else {
                self->Restart();
            }
        });
    }
}

// The count-up tweens are made with auto-kill off, so reaching their end does not release them;
// they are ended here together with the panel they write to.
void DoneUIController::OnDestroy() {
    tweenLike.Kill();
    tweenTym.Kill();
}

void DoneUIController::ShowUI() {
    if (BtnReplay) BtnReplay->interactable = true;
    const auto config = Config();
    const auto& multipliers = config->defaultGoldMultiplierEndGame;
    // Positions 1 to 3 are drawn; a shorter list offers the ones it has.
    const int last = std::min(3, static_cast<int>(multipliers.size()) - 1);
    // Entry 0 is never drawn, so a list of one entry (last = 0) falls back to factor 1 just as an
    // empty one does (last = -1; the size is made an int first, so it cannot wrap).
    if (last < 1) {
        Platform::Debug::LogError(std::string(kTag) + "fewer than two end-of-level gold multipliers; factor 1");
        factor = 1;
    } else {
        // The upper bound is exclusive, hence last + 1: with three entries last is 2, and Range(1,
        // 3) gives position 1 or 2.
        factor = multipliers[static_cast<std::size_t>(Platform::Random::Range(1, last + 1))];
    }
    // Needs the factor drawn above. The coin multiplier belongs to the text only: with gold 100,
    // factor 3 and multiplier 10 the text is made from 3000, while the video books 300.
    if (extraGoldTxt) {
        extraGoldTxt->text = GameConfig::FomatText(
            Platform::SaturatingMul(Platform::SaturatingMul(config->defaultGoldEndGame, GameConfig::coinMultiplier), factor));
    }
    GetGameObject().SetActive(true);
}

// Pays one dance state as goldPerStep times that state's entry in stepsMul; a state outside the
// table pays nothing. It keeps no record of states already paid, so the caller has to see to it
// that a state is not paid twice.
void DoneUIController::CollectCoin(int state) {
    if (state < 0 || state >= static_cast<int>(stepsMul.size())) {
        Platform::Debug::LogError(std::string(kTag) + "no payout for dance state " + std::to_string(state));
        return;
    }
    amount = Platform::SaturatingMul(goldPerStep, stepsMul[static_cast<std::size_t>(state)]);
    // Saturating arithmetic holds a very large balance at the limit instead of letting it
    // overflow.
    GameData::SetGold(Platform::SaturatingAdd(GameData::Gold(), amount));
    PlayCoinFX();
}

void DoneUIController::ShowVideoExtraGold() {
    Tevo::AnalyticsManager::LogEvent(E::extra_gold_click, {{P::level_id, GameData::LastDoneLevelCountString()}});
    Ref<DoneUIController> self(this);
    // The factor of this panel, kept in case the panel goes before the answer comes.
    const int reward = Platform::SaturatingMul(Config()->defaultGoldEndGame, factor);
    // The reward is captured by value and the balance is global, so the gold is paid even when the
    // panel is gone; only the button needs the panel.
    Tevo::AdsManager::VideoReward::Show([self, reward](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> rewarded) {
        const std::string level = GameData::LastDoneLevelCountString();
        if (status == Tevo::AdShowStatus::ShowOK && rewarded) {
            Tevo::AnalyticsManager::LogEvent(E::extra_gold_success, {{P::level_id, level}});
            GameData::SetGold(Platform::SaturatingAdd(GameData::Gold(), reward));
            // Hidden after a paid video so that the offer is not taken again; after a skip or
            // failure it stays for another try.
            if (self && self->goldExtraBtn) self->goldExtraBtn->SetActive(false);
            PlayCoinFX();
            return;
        }
        const std::string failure = status == Tevo::AdShowStatus::ShowOK ? "SkipVideo" : Tevo::ToString(status);
        Tevo::AnalyticsManager::LogEvent(E::extra_gold_failed, {{P::level_id, level}, {P::status, failure}});
        if (status != Tevo::AdShowStatus::ShowOK &&
            Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) {
            Tevo::AdsManager::VideoReward::Load();
        }
    });
}

// The button is switched off before the interstitial or the reload begins, so a second press
// cannot log or start another replay. ShowUI switches it on again.
void DoneUIController::RestartClick() {
    if (BtnReplay) BtnReplay->interactable = false;
    Tevo::AnalyticsManager::LogEvent(E::done_onemore_click, {{P::level_id, GameData::LastDoneLevelCountString()}});
    if (auto controller = GameplayUIController::Instance()) controller->LogDoneUIEnd(true);
}

// Stopping the coroutines also cancels a pending ShowGoldBtnLater, which would otherwise still act
// on the buttons of the screen being left.
void DoneUIController::Restart() {
    StopAllCoroutines();
    if (auto audio = AudioManager::Instance()) audio->StopWinAudio();
    if (auto preload = NativeAdsPreload::Instance()) preload->Initialized();
    // Kept as one callable because both paths need it: the scene loader receives it as a
    // continuation, the direct load calls it itself.
    auto afterLoad = [] { Tevo::AdsManager::MREC::Hide(""); };
    if (loadScene) {
        loadScene("Gameplay", afterLoad);
    } else {
        Platform::Debug::LogWarning(std::string(kTag) + "no scene loader; loading \"Gameplay\" directly");
        Platform::SceneManager::LoadScene("Gameplay");
        afterLoad();
    }
}

void DoneUIController::OnclickParty() {
    // Taps are turned off first, so the dance meter does not go on reacting behind the party
    // screen.
    if (uiEndGame) uiEndGame->SetCanTap(false);
    Tevo::AnalyticsManager::LogEvent(E::party_btn_click, {{P::level_id, GameData::DoneLevelCountString()},
                                                          {P::position, std::string("in_game")}});
    Tevo::AdsManager::MREC::Hide("");
    GameManager::Instance()->SaveCountClickModePartyMonster();
    if (openParty) openParty();
    else Platform::Debug::LogWarning(std::string(kTag) + "no party screen to open");
}

// --- operations for scene binding ------------------------------------------------------------------

void DoneUIController::CountUp(Platform::Tween& tween, int& shown, Ref<Platform::Text> text, int value,
                               Ref<DoneUIController> self) {
    // The tween is built on the first call and reused afterwards, which is why auto-kill is off.
    // The text is captured at that moment, so each tween has to keep to one label, as ShowLike and
    // ShowTym do.
    if (!tween.IsActive()) {
        // Points at the controller's own counter, not at a local, so it stays valid as long as the
        // controller does; both callbacks test `self` before using it.
        int* counter = &shown;
        tween = Platform::Tweens::IntValue(
                    [self, counter] { return self ? *counter : 0; },
                    [self, counter, text](int v) {
                        if (!self) return;
                        *counter = v;
                        if (text) text->text = std::to_string(v);
                    },
                    value, kCountUpSeconds)
                    .SetAutoKill(false)
                    .SetTarget(self);
    }
    // Starts from the number now shown, so a new value during a run continues without a jump: with
    // 40 shown and 100 asked for, it counts from 40 to 100.
    tween.ChangeValues(shown, value);
    tween.Restart();
}

void DoneUIController::ShowLike(int value) { CountUp(tweenLike, tmpLike, likeTxt, value, Ref<DoneUIController>(this)); }
void DoneUIController::ShowTym(int value) { CountUp(tweenTym, tmpTym, tymTxt, value, Ref<DoneUIController>(this)); }

void DoneUIController::ShowGoldBtn() { StartCoroutine(ShowGoldBtnLater()); }

// Both gold buttons appear together after the delay, and either may be unset.
Platform::Routine DoneUIController::ShowGoldBtnLater() {
    co_await Platform::WaitForSeconds(kGoldBtnDelaySeconds);
    if (goldBtn) goldBtn->SetActive(true);
    if (goldExtraBtn) goldExtraBtn->SetActive(true);
}

}  // namespace Plumvale

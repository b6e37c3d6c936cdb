/*
 * Hands out the coin gift that is free once per new day and otherwise costs a rewarded video. A
 * press on the HUD or in the select popup goes through ClaimCoinGift, which settles the price and
 * raises the coin-gift event without touching the balance. The claim panel books the coins and
 * moves the day stamp as soon as it is enabled; its box animation and the flying coins only
 * display what is already saved. Buttons and panel share that saved stamp, so whether a gift is
 * free is worked out afresh at each use.
 */
#include "game/gameplay/CoinGift.h"

#include <algorithm>
#include <optional>
#include <string>

#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "framework/UIElement.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/Helper.h"
#include "game/gameplay/GameplayUIController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/SaveFile.h"

namespace Plumvale {

using Platform::Ref;

namespace {

constexpr const char* kFree = "free";
constexpr const char* kVideo = "video";

// The one test behind both buttons' icons, the price of a press and the panel's amount. It reads
// the saved stamp each time, so its answer can change once the panel writes a new one.
bool NewDay() { return Helper::CheckNewDay(GameData::TimeFreeCoin()); }

void SetActive(const Ref<Platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The gift amount of the loaded tuning asset, else that of a new one.
int GiftAmount(bool free) {
    if (auto config = GameConfig::Instance()) return free ? config->freeGoldGift : config->goldGiftAds;
    Platform::Debug::LogError("PanelClaimGiftCoin: no GameConfig loaded; using the gift amounts of a new one");
    const GameConfig fresh;
    return free ? fresh.freeGoldGift : fresh.goldGiftAds;
}

}  // namespace

// A video gift is not settled when this returns: the outcome arrives in the callback, and a skip
// or failure raises no event. `position` labels the click and the failure, `successPosition` the
// success; the HUD passes "in_game" and "ingame", so the two are not interchangeable.
void ClaimCoinGift(const std::shared_ptr<Platform::GameEvent<>>& event, const std::string& position,
                   const std::string& successPosition) {
    if (!event) {
        Platform::Debug::LogError("CoinGift: no coin-gift event; the gift at \"" + position + "\" is not offered");
        return;
    }
    if (NewDay()) {
        Tracking::LogClaimBoxRewardClick(position, kFree);
        event->Raise();
        Tracking::LogClaimBoxRewardSuccess(successPosition, kFree);
        return;
    }
    Tracking::LogClaimBoxRewardClick(position, kVideo);
    // The event asset is kept, so a reward that arrives after its button went still opens the gift.
    Tevo::AdsManager::VideoReward::Show(
        [event, position, successPosition](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
            // Both conditions count: ShowOK with an empty reward is logged as a skipped video and
            // gives nothing.
            if (status == Tevo::AdShowStatus::ShowOK && reward) {
                event->Raise();
                Tracking::LogClaimBoxRewardSuccess(successPosition, kVideo);
                return;
            }
            if (status == Tevo::AdShowStatus::ShowOK) {
                Tracking::LogClaimBoxRewardFailed(position, "SkipVideo");
                return;
            }
            Tracking::LogClaimBoxRewardFailed(position, std::string(Tevo::ToString(status)));
            // A new video is requested only after one failed to show, and only while a network is
            // reachable; a skipped video has already returned above.
            if (Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) {
                Tevo::AdsManager::VideoReward::Load();
            }
        });
}

// --- the HUD gift --------------------------------------------------------------------------------

bool GameplayUIController::IsNewDay() { return NewDay(); }

void GameplayUIController::SetFreeCoinIcon() {
    const bool free = IsNewDay();
    SetActive(adsCoinIcon, !free);
    SetActive(NotifyIcon, free);
}

void GameplayUIController::OpenCoinGift() { ClaimCoinGift(onClaimCoinEffect, "in_game", "ingame"); }

// Run by the panel once its box has opened. It adds no gold, because the panel booked it on
// enabling.
void GameplayUIController::ClaimRewardSuccess() {
    SetFreeCoinIcon();
    PlayCoinFX();
    if (giftBox) giftBox->CheckNewdayIcon();
}

// Raises the event directly, with no day check, video or tracking.
void GameplayUIController::GetCoinReward(bool claim) {
    if (claim && onClaimCoinEffect) onClaimCoinEffect->Raise();
}

// --- the select popup's gift ---------------------------------------------------------------------

bool GiftBox::IsNewDay() { return NewDay(); }

void GiftBox::CheckNewdayIcon() {
    const bool free = IsNewDay();
    SetActive(NotifyIcon, free);
    SetActive(adsCoinIcon, !free);
}

// The icons are refreshed at once, without waiting for a video's answer; the panel refreshes them
// again after it has moved the stamp.
void GiftBox::ClickReward() {
    ClaimCoinGift(onClaimCoinEffect, "popup_character", "popup_character");
    CheckNewdayIcon();
}

void GiftBox::Start() {
    if (BtnClaim) {
        Ref<GiftBox> self(this);
        BtnClaim->onClick.AddListener([self] { if (self) self->ClickReward(); });
    } else {
        Platform::Debug::LogError("GiftBox: no claim button");
    }
    CheckNewdayIcon();
}

// --- the panel -----------------------------------------------------------------------------------

namespace Scripts::UI {

void PanelClaimGiftCoin::OnEnable() {
    SetActive(giftClaim, true);
    SetActive(giftOpen, false);
    SetActive(coinEffect, false);
    // The amount has to be chosen before the stamp is moved below, since the same stamp decides
    // between the free and the video amount.
    _cacheCoin = GiftAmount(GameplayUIController::IsNewDay());
    // The gift is booked as the panel opens on its claim, in one write of the save file; the
    // opening only shows it. A kill while the box opens keeps the coins of a watched video.
    {
        Platform::SaveFile::Batch together;
        GameData::SetTimeFreeCoin(Platform::WallClock::Now());
        GameData::SetGold(Platform::SaturatingAdd(GameData::Gold(), _cacheCoin));
    }
    // The gift is used up: both buttons say what the next one costs.
    if (auto controller = GameplayUIController::Instance()) {
        controller->SetFreeCoinIcon();
        if (controller->giftBox) controller->giftBox->CheckNewdayIcon();
    }
    // Arms OnEffectOpenSuccess for one run per opening.
    pending_ = true;
    SetTextValue(_cacheCoin);
    if (giftBox) giftBox->animationState().SetAnimation(0, kOpenAnimation, false);
    else Platform::Debug::LogError("PanelClaimGiftCoin: no gift box graphic");
    if (auto controller = GameplayUIController::Instance()) {
        Ref<PanelClaimGiftCoin> self(this);
        closeListener_ = controller->OnClaimGoldSuccess.AddListener([self] { if (self) self->OnCloseUI(); });
        // The controller is kept so that OnDisable removes the listener from the very object it
        // was added to, whatever Instance() returns by then.
        listenedController_ = controller;
    }
}

// Undoes what OnEnable set up, so the panel can be opened again without a second listener. Closing
// before the box has opened loses no coins, only their effect.
void PanelClaimGiftCoin::OnDisable() {
    if (listenedController_) listenedController_->OnClaimGoldSuccess.RemoveListener(closeListener_);
    listenedController_ = {};
    closeListener_ = 0;
    pending_ = false;
    if (giftBox) {
        giftBox->animationState().ClearTracks();
        // Clearing the tracks stops the animation but leaves the last pose, so the box is put back
        // for the next opening.
        giftBox->skeleton().SetToSetupPose();
    }
}

// The multiplier scales the text only; the balance receives the bare amount. With a multiplier of
// 10, a gift of 50 is formatted from 500.
void PanelClaimGiftCoin::SetTextValue(int value) {
    if (!txtCoinValue) return;
    txtCoinValue->text = "+" + GameConfig::FomatText(Platform::SaturatingMul(value, GameConfig::coinMultiplier));
}

void PanelClaimGiftCoin::OnEffectOpenSuccess() {
    // An opening that reports its end twice flies the coins once.
    if (!pending_) {
        Platform::Debug::LogWarning("PanelClaimGiftCoin: no open gift to book");
        return;
    }
    // Cleared before the effect starts, so a repeated report during the calls below is turned away
    // too.
    pending_ = false;
    if (auto controller = GameplayUIController::Instance()) {
        controller->ClaimRewardSuccess();
        return;
    }
    // Nothing would land on a counter to close the panel.
    Platform::Debug::LogError("PanelClaimGiftCoin: no gameplay controller; the gift is booked and the panel closes");
    OnCloseUI();
}

void PanelClaimGiftCoin::OnCloseUI() {
    if (uiElement) uiElement->close();
    else GetGameObject().SetActive(false);
}

}  // namespace Scripts::UI

}  // namespace Plumvale

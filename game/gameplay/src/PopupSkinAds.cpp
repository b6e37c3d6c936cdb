/*
 * Offers a monster not yet offered or unlocked in exchange for a rewarded video. Show picks the
 * first eligible roster entry and records it as shown, Init dresses the preview, and
 * OnAdRewardClick plays the video, whose success leads to Claim. Claim unlocks and selects the
 * monster, then asks for a level start with it. getReward links Claim to Close: when set, the
 * popup closes straight into the level; when clear, the select popup comes back.
 */
#include "game/gameplay/PopupSkinAds.h"

#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/PopupSelectCharacter.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"

namespace Plumvale {

using Platform::Ref;

// Returns false without opening the content when the roster is missing, empty or has nothing left
// to offer. The old offer is dropped first, so it cannot be claimed after such a return.
bool PopupSkinAds::Show() {
    characterItemUI.reset();
    getReward = false;
    const auto* roster = MonsterRoster();
    if (!roster || roster->empty()) return false;

    std::string shown = GameData::PopupSkinAdsIdShown();
    const CharacterItemUIConfig* offer = nullptr;
    for (const auto& entry : *roster) {
        if (!HasFlag(entry.unlockType, UnlockType::Popup)) continue;
        // Bracketed, so that "[11]" does not count as a marker of id 1.
        const std::string marker = "[" + std::to_string(entry.id) + "]";
        // The marker is built from entry.id while the unlock state is keyed by entry.index; the
        // two must not be swapped. With "[3][11]" stored, id 3 is passed over, and a still locked
        // id 7 makes the string "[3][11][7]".
        if (shown.find(marker) != std::string::npos || GameData::GetUnlockCharacterItemUI(entry.index)) continue;
        offer = &entry;
        shown += marker;
        // Stored before the popup opens, so an offer the player declines also counts as shown and
        // is not repeated.
        GameData::SetPopupSkinAdsIdShown(shown);
        break;
    }
    if (!offer) return false;
    if (content) content->show();
    Init(*offer);
    return true;
}

void PopupSkinAds::Init(const CharacterItemUIConfig& entry) {
    characterItemUI = entry;
    // _id carries the roster index, not entry.id: Claim and the ad callback use it as the key for
    // unlocking.
    _id = entry.index;
    if (skinName) skinName->text = entry.characterName;
    _charNameTracking = Tracking::GetCharName(entry.id, entry.characterName);
    if (!skeletonGraphic || !skeletonGraphic->skeletonData) return;
    auto& skeleton = skeletonGraphic->skeleton();
    skeleton.SetSkin(entry.skinName);
    // Slots keep the attachments of the previous skin until they return to the setup pose, so this
    // follows SetSkin.
    skeleton.SetSlotsToSetupPose();
    characterSkin = GameManager::SetSkinWithData(entry, skeletonGraphic);
    if (!entry.animName.empty()) skeletonGraphic->animationState().SetAnimation(0, entry.animName, true);
}

void PopupSkinAds::OnAdRewardClick() {
    const std::string name = _charNameTracking;
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::skin_ad_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                      {Tracking::Params::name, name}});
    // The callback can run after the popup is destroyed, so what it needs without self is copied
    // here; offered then stands in for characterItemUI.
    const Ref<PopupSkinAds> self(this);
    const int id = _id;
    const bool offered = characterItemUI.has_value();
    Tevo::AdsManager::VideoReward::Show([self, id, offered, name](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
        const std::string level = GameData::DoneLevelCountString();
        if (status == Tevo::AdShowStatus::ShowOK && reward) {
            Tevo::AnalyticsManager::LogEvent(Tracking::Events::skin_ad_success,
                                             {{Tracking::Params::level_id, level}, {Tracking::Params::name, name}});
            if (self) {
                self->Claim();
            } else if (offered) {
                // The scene went while the video played: the watched monster stays the player's.
                GameData::SetUnlockCharacterItemUI(id);
            }
            return;
        }
        // ShowOK without a reward is logged as "SkipVideo". Unlike the other failures it does not
        // lead to a new Load below.
        const std::string why = status == Tevo::AdShowStatus::ShowOK ? "SkipVideo" : Tevo::ToString(status);
        Tevo::AnalyticsManager::LogEvent(Tracking::Events::skin_ad_failed,
                                         {{Tracking::Params::level_id, level},
                                          {Tracking::Params::name, name},
                                          {Tracking::Params::status, why}});
        if (status != Tevo::AdShowStatus::ShowOK &&
            Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) {
            Tevo::AdsManager::VideoReward::Load();
        }
    });
}

void PopupSkinAds::Close() {
    if (content) content->close();
    if (getReward) return;
    if (auto select = PopupSelectCharacter::Instance()) {
        select->Show();
    } else {
        Platform::Debug::LogError("PopupSkinAds: no select popup in the scene");
    }
}

void PopupSkinAds::Claim() {
    // Without a current offer nothing is granted. The flag must be set before the call to Close,
    // which would otherwise bring up the select popup while the level starts.
    getReward = characterItemUI.has_value();
    if (!getReward) return;
    const CharacterItemUIConfig entry = *characterItemUI;
    GameData::SetUnlockCharacterItemUI(_id);
    Platform::SoundLibrary::PlayGroup("ui_unlock");
    GameData::SetSelectedCharacterID(std::to_string(_id));
    GameData::SetCharacterSelectedCount(_id);
    Close();
    // A level taken from the offer is a level start too: a win of an earlier level must not
    // make leaving this one count as won.
    GameManager::Instance()->SetGameCompleted(false);
    if (const auto baseId = entry.BaseBody()) {
        MonsterSelectHooks::CallSetBodyStartGame(*baseId, entry.DefaultData ? *entry.DefaultData : SkinData{});
    } else {
        Platform::Debug::LogError("PopupSkinAds: monster " + std::to_string(_id) + " has no base body in \"" +
                                  entry.skinName + "\"");
    }
    // Counted even when no base body was found; the saturating add keeps the counter from
    // overflowing.
    GameData::SetNumStartGame(Platform::SaturatingAdd(GameData::NumStartGame(), 1));
}

}  // namespace Plumvale

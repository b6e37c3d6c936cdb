#pragma once
// The monster offer of the gameplay scene: on some level starts one popup-only roster monster is
// offered for a rewarded video. Taking it starts the level with that monster; closing the popup
// without it opens the monster select popup. Each popup-only monster is offered at most once per
// install ("popup_skin_ads_id_shown" holds the "[id]" markers of those offered).

#include <optional>
#include <string>

#include "framework/Singleton.h"
#include "framework/UIElement.h"
#include "game/data/CharacterItemUI.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class PopupSkinAds : public VexaEngine::Core::Singleton<PopupSkinAds> {
public:
    Platform::Ref<VexaEngine::UI::UIElement> content;        // editor
    Platform::Ref<Platform::Text> skinName;                  // editor: the monster's name
    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;  // editor

    int _id = 0;  // roster position of the offered monster
    bool getReward = false;
    std::optional<CharacterItemUIConfig> characterItemUI;  // the offer; empty when none
    std::string _charNameTracking;
    Platform::Skin characterSkin{"character-base"};

    PopupSkinAds() = default;
    PopupSkinAds(const PopupSkinAds&) = default;

    // Opens the panel with the first popup-only monster neither owned nor offered before, and
    // marks it offered at once. False, with nothing shown, when there is none.
    bool Show();
    void Init(const CharacterItemUIConfig& entry);
    // The video button. The popup stays open after a failure.
    void OnAdRewardClick();
    // Closes the panel; without a claimed reward the select popup opens.
    void Close();
    // Owns and puts the offered monster on stage and counts the level start; nothing without an
    // offer. It does not run the level flow's OnGameStart, and leaves "character_selected" alone.
    void Claim();
};

}  // namespace Plumvale

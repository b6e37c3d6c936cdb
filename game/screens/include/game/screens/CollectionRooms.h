#pragma once
// The pieces that show a room of the monster collection and pay its gifts: the room view record,
// the party's strip of rooms, a room cell, one dancing monster slot and the gift panel.
//
// Room records are the live collection's own objects (shared, never copied), so a gift claimed
// through a slot is seen by every view built later.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/BaseBox.h"
#include "framework/UIElement.h"
#include "game/data/SaveRecords.h"
#include "game/screens/HomeUIController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// One room as the views list it: a stored room itself, or a native-ad placeholder that exists
// only in view lists.
struct CharacterCollectionData {
    std::shared_ptr<CharacterSaveInfo> baseCharacter;

    static std::shared_ptr<CharacterCollectionData> Of(std::shared_ptr<CharacterSaveInfo> room);
    // A placeholder room: native, no id, no looks.
    static std::shared_ptr<CharacterCollectionData> Placeholder();
    bool IsNative() const { return !baseCharacter || baseCharacter->isNative; }
    std::string baseCharacterID() const { return baseCharacter ? baseCharacter->baseCharacterID : std::string(); }
};

// One room cell of the strip (and of the second collection view).
class CharacterCollectionItem : public VexaEngine::UI::BaseItem<CharacterCollectionData> {
public:
    Platform::Ref<Platform::GameObject> ItemContain;
    Platform::Ref<Platform::GameObject> NativeAdsContain;  // made from PrefNativeAds on first need
    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;
    Platform::Ref<Platform::GameObject> notice;
    Platform::Ref<Platform::Image> backgroundImage;
    std::string bgChoose;
    std::string bgUnChoose;
    Platform::Ref<Platform::GameObject> border;
    std::function<void(std::shared_ptr<CharacterCollectionData>, Platform::Ref<CharacterCollectionItem>)> OnChooseCharacterEvent;
    std::function<void()> CallbackChooseChar;
    bool Selected = false;
    Platform::Template PrefNativeAds;

    CharacterCollectionItem() = default;
    CharacterCollectionItem(const CharacterCollectionItem&) = default;

    // The cell's other InitCell forms stay callable beside the one below.
    using VexaEngine::UI::BaseItem<CharacterCollectionData>::InitCell;
    void InitCell(const Record& record, Platform::Ref<Platform::Component> owner) override;
    void setData(Record record) override;
    // Index, selection and the choose callback; marks the stored room as the screen's selection.
    void InitCell(int index, std::function<void()> callback);
    void RefreshItem();
    void SelectedItem();
    void UpdateSpriteBackground();
    void CheckNoti();
    void OnChooseCharacter();
    void ActiveNatveAds(bool native);
    static bool CheckNewDataTransform(const CharacterSaveInfo& room);

private:
    void SetSkeleton(const std::string& id);
};

// The party screen's horizontal strip of rooms: the data source of a recyclable list.
class ScrollCharParty : public Platform::Behaviour, public Platform::IRecyclableScrollDataSource {
public:
    Platform::Ref<Platform::RecyclableScrollList> scrollList;
    int rowCount = 0;
    std::vector<std::string> rows;
    std::vector<std::shared_ptr<CharacterCollectionData>> ListCharacterOwner;

    ScrollCharParty() = default;
    ScrollCharParty(const ScrollCharParty&) = default;

    void InitData(const std::vector<std::shared_ptr<CharacterCollectionData>>& rooms);
    int GetItemCount() override { return rowCount; }
    void SetCell(Platform::IRecyclableScrollCell& cell, int index) override;
    // The cell on show for the room at that index, or none (scrolled away, or no such room).
    Platform::Ref<CharacterCollectionItem> CellOf(int room) const;
    void SetContenStartPosition() {}
    void Update() override;
};

// One dancing monster: the room's base monster or one of its looks.
class SlotItemCharacterCollection : public Platform::Behaviour {
public:
    static constexpr float kLiftHeight = 300.f;
    static constexpr float kLiftSeconds = 0.25f;

    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;  // a child: its local y is the lift
    Platform::Ref<Platform::GameObject> imgGift;
    Platform::Ref<Platform::Image> bgShadow;
    Platform::Ref<Platform::Button> btnClaim;
    Platform::Ref<Platform::Transform> VFXForward;
    Platform::Ref<Platform::GameObject> AnimHold;
    Platform::Skin _characterSkin;
    std::vector<std::string> _listAnim{"win",     "win3",    "win4",    "win5",    "dance",  "dance_2",
                                       "dance_4", "dance_5", "dance_6", "dance_8", "dance_9", "dance_10"};
    std::shared_ptr<ItemCharacterData> _cacheData;
    std::array<std::string, 3> animations{"win", "win3", "win4"};
    bool CanMovePos = false;
    std::string holdAnim = "win3";
    std::string currentAnim;
    Platform::Tween tw_UpChar;
    int index = 0;

    SlotItemCharacterCollection() = default;
    SlotItemCharacterCollection(const SlotItemCharacterCollection&) = default;

    const std::string& _cacheBaseSkin() const { return cacheBaseSkin_; }
    Platform::Ref<Platform::Image> Shadow() const { return bgShadow; }

    void SetMainData(const std::string& id);
    void SetData(std::shared_ptr<ItemCharacterData> look, const std::string& roomId, int lookIndex);
    void HideItem();
    void ChangeSpeedAnim(float speed);
    void ChangeAnimation(int k);
    static std::shared_ptr<Platform::TrackEntry> PlayAnimation(const Platform::Ref<Platform::SkeletonGraphic>& graphic,
                                                               const std::string& name, int track, bool loop,
                                                               const std::function<void()>& callback = {});
    void OnClickChar();
    void OnReleaseChar();
    void MoveUpChar(float distance, float seconds);
    // The gift button. A slot showing no look (the main monster, or one never dressed) ignores
    // the press with one line.
    void OnClaimGift();
    void UpdateSkin(const std::string& body, const std::string& head, const std::string& eyes,
                    const std::string& mouth, const std::string& acc, const std::string& headOnly);

    void OnDestroy() override { tw_UpChar.Kill(); }

    // "x_y" as the device writes numbers: the shortest text that reads back to the same float.
    static std::string FormatPosition(float x, float y);

private:
    void DrawAnimations();
    std::string cacheBaseSkin_;
};

// The gift panel: pays GameConfig::coinRewardCollectionPerChar for one claimed look.
class PanelClaimGiftCollection : public Platform::Behaviour {
public:
    Platform::Ref<Platform::GameObject> giftClaim;
    Platform::Ref<Platform::GameObject> giftOpen;
    Platform::Ref<Platform::GameObject> coinEffect;
    Platform::Ref<Platform::UIParticleEffect> coinFX;  // copied for each payment
    Platform::Ref<Platform::Transform> coinIcon;
    Platform::Ref<Platform::Text> goldTxt;
    std::shared_ptr<ClaimCoinCollectionEvent> claimCoinSuccessEvent;
    Platform::Ref<VexaEngine::UI::UIElement> uiElement;
    Platform::Ref<Platform::SkeletonGraphic> giftBox;
    Platform::Ref<Platform::Text> coinShow;
    Platform::Tween tweenGold;
    int tmp = 0;

    PanelClaimGiftCollection() = default;
    PanelClaimGiftCollection(const PanelClaimGiftCollection&) = default;

    void Show();
    // The collect button: the coins the claim paid fly to the counter, once per opening; a second
    // press, or one while the panel closes, does nothing.
    void CollectionCoin();
    void SetGoldText(int value);
    bool Paid() const { return paid_; }

    void OnDisable() override;
    void OnDestroy() override { tweenGold.Kill(); }

private:
    bool paid_ = true;  // nothing to pay before the first opening
};

}  // namespace Plumvale

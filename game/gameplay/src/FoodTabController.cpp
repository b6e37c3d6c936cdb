/*
 * Fills the food tabs with pooled cells, handles taps on them and flies a food icon to the
 * monster's mouth. A tab spawns its cells on first enable; each cell looks up its item by the
 * object type bar's current index plus its id. A tap either tries the item on the monster at once
 * or goes through a video or gold unlock first, and both unlock paths end in the same try. The
 * cells of a tab share its currentItem, OnDoneStep and block, reached through the controller's
 * CurrentTab, so a tab has to be opened before its cells are used.
 */
#include "game/gameplay/FoodTabController.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/NativeAdAdmob.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/gameplay/CharacterSkinController.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/ObjectTypeBarController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/media/ObjectPool.h"
#include "platform/tween/Tween.h"

namespace Plumvale {

using Platform::Ref;
using Scripts::Core::BaseItem;
using Scripts::Core::DataFoodItem;

// Linear search within one step. Ids are compared as text, so a stored "07" is not found by 7. A
// step out of range, an empty step or an unknown id gives null, which callers have to check.
std::shared_ptr<BaseItem> FindFoodItem(int step, int id) {
    auto data = DataFoodItem::Instance();
    if (!data || step < 0 || step >= static_cast<int>(data->FoodTab.size()) || !data->FoodTab[static_cast<std::size_t>(step)]) {
        return nullptr;
    }
    const std::string text = std::to_string(id);
    for (const auto& item : data->FoodTab[static_cast<std::size_t>(step)]->FoodTab) {
        if (item && item->ID == text) return item;
    }
    return nullptr;
}

namespace {

int CurrentStep() {
    auto bar = ObjectTypeBarController::Instance();
    return bar ? bar->currentIndex : 0;
}

void SetBarButtonsInteractable(bool value) {
    if (auto bar = ObjectTypeBarController::Instance()) bar->SetButtonsInteractable(value);
}

// A sprite list shorter than the index asked for gives an empty name instead of reading past the
// end.
std::string SpriteAt(const std::vector<std::string>& sprites, std::size_t index) {
    return index < sprites.size() ? sprites[index] : std::string();
}

}  // namespace

// --- tabs ----------------------------------------------------------------------------------------

void TabFoodItem::Awake() { _cachePool = Platform::ObjectPool::Has(kPoolName); }

void TabFoodItem::OnEnable() {
    // The flag is set before the coroutine starts, so hiding and showing the tab again neither
    // restarts the filling nor doubles the cells.
    if (filled_) return;
    filled_ = true;
    StartCoroutine(FillTab());
}

// Spawns the cells one by one with a pause after each, placing native ads between them.
// FoodItem::Init searches the step the bar points at, not tabIndex, so the two have to agree until
// the last cell is made; the bar's buttons are off for that time.
Platform::Routine TabFoodItem::FillTab() {
    SetBarButtonsInteractable(false);
    if (block) block->SetActive(true);
    int placedAds = 0;
    std::vector<std::shared_ptr<BaseItem>> items;
    if (auto data = DataFoodItem::Instance(); data && tabIndex >= 0 && tabIndex < static_cast<int>(data->FoodTab.size()) &&
                                              data->FoodTab[static_cast<std::size_t>(tabIndex)]) {
        // A copy of the list: the loop is suspended between cells, and a change to the shared data
        // meanwhile does not disturb its indexes.
        items = data->FoodTab[static_cast<std::size_t>(tabIndex)]->FoodTab;
    } else {
        Platform::Debug::LogError("TabFoodItem: no food step " + std::to_string(tabIndex));
    }
    const bool nativeOn = !Tevo::DataSdkManager::IsRemoveNative() && GameData::PassReview();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Without the pool the pause below is skipped too, so the loop runs straight through, with
        // no cells and no ads.
        if (!_cachePool) continue;
        if (auto cell = Platform::ObjectPool::Spawn(kPoolName)) {
            cell->transform().SetParent(content, false);
            auto food = cell->GetComponent<FoodItem>();
            int id = 0;
            if (items[i]) {
                try {
                    id = std::stoi(items[i]->ID);
                } catch (const std::exception&) {
                    Platform::Debug::LogError("TabFoodItem: food item id \"" + items[i]->ID + "\" is not a number");
                }
            }
            // An empty entry or an id that is not a number still gets a cell, set up with id 0.
            if (food) food->Init(id);
        }
        if (nativeOn) {
            for (int v : nativeAdIndex) {
                // Each v is a place in the list counted from 1, with ads already placed included.
                // With places 4 and 8, the first ad follows cell i = 2 (4 - 0 = 2 + 2) as the 4th
                // entry; the second follows i = 5 (8 - 1 = 5 + 2), where six cells and one ad
                // precede it.
                if (v - placedAds != static_cast<int>(i) + 2) continue;
                auto preload = NativeAdsPreload::Instance();
                auto view = preload ? preload->GetNativeAdsFood() : Ref<Platform::GameObject>();
                if (!view) {
                    Platform::Debug::LogWarning("TabFoodItem: no native ad view for the food list");
                    continue;
                }
                view->transform().SetParent(content, false);
                view->transform().localScale = Platform::Vector3::One();
                view->transform().localPosition = {};
                view->SetActive(true);
                // Shown, not loaded again: a pooled view fills the ad it holds, a fresh one asks for
                // one on its first shown frame.
                if (auto native = view->GetComponent<Tevo::NativeAdAdmob>()) native->ShowAd();
                // Counted only when a view was really placed. If the ad for place 4 is lacking,
                // place 8 matches at i = 6, after seven cells, and is still the 8th entry.
                ++placedAds;
            }
        }
        co_await Platform::WaitForSecondsRealtime(kSpawnPauseSeconds);
    }
    // Also reached with an empty list, so a bad tabIndex does not leave the bar's buttons off.
    SetBarButtonsInteractable(true);
    OnDoneStep = false;
    if (block) block->SetActive(false);
}

// The number of foods in the tabs before this one. With amounts 5, 7 and 4 for parts 0, 1 and 2,
// tab 2 gives 5 + 7 = 12 and tab 0 gives 0.
int TabFoodItem::Factor() const {
    auto data = DataFoodItem::Instance();
    if (!data) return 0;
    int sum = 0;
    for (const auto& [part, amount] : data->foodAmountInTab) {
        if (static_cast<int>(part) < tabIndex) sum += amount;
    }
    return sum;
}

void FoodTabController::OpenFoodTab(int index) {
    for (auto& tab : tabs) {
        if (tab) tab->GetGameObject().SetActive(false);
    }
    // Cleared before the range check, so after a bad index all tabs are hidden and OnUseItem finds
    // no tab rather than a hidden one.
    CurrentTab = nullptr;
    if (index < 0 || index >= static_cast<int>(tabs.size()) || !tabs[static_cast<std::size_t>(index)]) {
        Platform::Debug::LogError("FoodTabController: no food tab " + std::to_string(index));
        return;
    }
    CurrentTab = tabs[static_cast<std::size_t>(index)];
    CurrentTab->GetGameObject().SetActive(true);
    // Confirming a pick leaves the block up; opening the tab again takes it down.
    if (CurrentTab->block) CurrentTab->block->SetActive(false);
}

// --- cells ---------------------------------------------------------------------------------------

void FoodItem::Init(int id) {
    _id = id;
    _itemData = FindFoodItem(CurrentStep(), id);
    if (showTween) {
        showTween->SetForwardDirection();
        showTween->Play();
    }
    // A cell without an item keeps its id and its show tween but gets no picture, and taps on it
    // do nothing.
    if (!_itemData) return;
    if (icon) {
        icon->sprite = _itemData->Icon();
        icon->preserveAspect = true;
    }
    const bool unlocked = GameData::GetUnlockFoodItem(std::to_string(id));
    if (unlocked || _itemData->useType == UseType::Free) {
        if (adsIcon) adsIcon->SetActive(false);
        if (gold) gold->SetActive(false);
        // Replaces the cell's own list, so SetBG and SetBgSelected both draw from the unlocked set
        // from here on.
        bgSprites = bgSpritesUnlock;
    } else if (_itemData->useType == UseType::Ads) {
        if (adsIcon) adsIcon->SetActive(true);
    } else if (_itemData->useType == UseType::Gold) {
        if (gold) gold->SetActive(true);
        if (goldTxt) goldTxt->text = std::to_string(Platform::SaturatingMul(_itemData->goldAmount, GameConfig::coinMultiplier));
    }
    SetBG();
}

std::string FoodItem::ItemName() const {
    if (!_itemData) return {};
    return Tracking::GetFoodItemName(_itemData->ID, ToString(_itemData->bodyPartChange));
}

void FoodItem::SetBG() {
    if (!_itemData) return;
    // Rank_3 takes entry 2, Rank_2 entry 1 and every other rank entry 0. SetBgSelected takes the
    // last entry, so the selected look needs a place of its own after these three.
    const std::size_t index = _itemData->rank == Rank::Rank_3 ? 2 : _itemData->rank == Rank::Rank_2 ? 1 : 0;
    if (BG) BG->sprite = SpriteAt(bgSprites, index);
    if (VFXSpecial) VFXSpecial->SetActive(_itemData->rank == Rank::Rank_3);
}

void FoodItem::SetBgSelected() {
    if (BG && !bgSprites.empty()) BG->sprite = bgSprites.back();
}

// Reads _itemData without a check, so the caller has to test it first, as OnFoodItemClick does in
// the same condition.
bool FoodItem::IsShownOnMonster() const {
    auto monster = CharacterSkinController::Instance();
    if (!monster) return false;
    const std::string name = monster->GetPartName(_itemData->bodyPartChange, _itemData->skinIndex);
    return CompareString(name, monster->GetPartID(_itemData->bodyPartChange));
}

void FoodItem::OnFoodItemClick() {
    if (!_itemData || IsShownOnMonster()) return;
    const std::string idText = std::to_string(_id);
    const bool unlocked = GameData::GetUnlockFoodItem(idText);
    // Any use type besides Gold and Ads counts as free here, so a newly added paid type needs its
    // own branch below.
    if (unlocked || (_itemData->useType != UseType::Gold && _itemData->useType != UseType::Ads)) {
        OnUseItem(true);
        return;
    }
    const std::string name = ItemName();
    if (_itemData->useType == UseType::Ads) {
        Tracking::LogFoodItemUnlockClick("video", name);
        Ref<FoodItem> self(this);
        // The result can come after the cell is gone, so the name and id are captured as copies
        // and the cell as a reference that is tested before use.
        Tevo::AdsManager::VideoReward::Show([self, name, idText](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
            if (status == Tevo::AdShowStatus::ShowOK && reward) {
                Tracking::LogFoodItemUnlockSuccess("video", name);
                // The video was watched: the unlock is kept even when the cell went meanwhile.
                if (self) {
                    self->OnVideoUnlocked();
                } else {
                    GameData::SetUnlockFoodItem(idText);
                    if (auto controller = GameplayUIController::Instance()) {
                        controller->SetNumFoodItemUnlock(controller->NumFoodItemUnlock() + 1);
                    }
                }
                return;
            }
            // ShowOK without a reward means the video was shown but not earned; it is logged as
            // skipped and unlocks nothing.
            if (status == Tevo::AdShowStatus::ShowOK) {
                Tracking::LogFoodItemUnlockFailed("video", name, "SkipVideo");
                return;
            }
            Tracking::LogFoodItemUnlockFailed("video", name, Tevo::ToString(status));
            if (Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) {
                Tevo::AdsManager::VideoReward::Load();
            }
        });
        return;
    }
    Tracking::LogFoodItemUnlockClick("coin", name);
    auto controller = GameplayUIController::Instance();
    if (GameData::Gold() < _itemData->goldAmount) {
        if (controller) controller->NotEnoughGold(transform().position());
        Tracking::LogFoodItemUnlockFailed("coin", name, "NotEnoughCoin");
        return;
    }
    Platform::SoundLibrary::PlaySound("ui_unlock");
    GameData::SetUnlockFoodItem(idText);
    GameData::SetGold(GameData::Gold() - _itemData->goldAmount);
    if (controller) controller->SetGoldText(GameData::Gold());
    if (gold) gold->SetActive(false);
    if (unlockFX) unlockFX->SetActive(true);
    // Has to come before OnUseItem, which picks the selected background from this list.
    bgSprites = bgSpritesUnlock;
    OnUseItem(true);
    if (controller) controller->SetNumFoodItemUnlock(controller->NumFoodItemUnlock() + 1);
    Tracking::LogFoodItemUnlockSuccess("coin", name);
}

void FoodItem::OnVideoUnlocked() {
    if (auto controller = GameplayUIController::Instance()) {
        controller->SetNumFoodItemUnlock(controller->NumFoodItemUnlock() + 1);
    }
    Platform::SoundLibrary::PlaySound("ui_unlock");
    GameData::SetUnlockFoodItem(std::to_string(_id));
    bgSprites = bgSpritesUnlock;
    if (adsIcon) adsIcon->SetActive(false);
    if (unlockFX) unlockFX->SetActive(true);
    // The second pass through the click finds the item unlocked and goes on to the try. The unlock
    // therefore has to be stored above; otherwise this call would offer the video again.
    OnFoodItemClick();
}

void FoodItem::PlayClickSound() const {
    if (clickSoundNames.empty()) return;
    Platform::SoundLibrary::PlaySound(
        clickSoundNames[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(clickSoundNames.size())))]);
}

void FoodItem::OnTransformationDone() const {
    Platform::SoundLibrary::PlaySound("pv_tranform_" + std::to_string(Platform::Random::Range(1, 10)));
    if (auto monster = CharacterSkinController::Instance()) monster->PlayDanceAnim();
}

// With isTry the item is only previewed and the player may go on choosing; without it the pick is
// confirmed, the tab is blocked and the monster dances once the change is done.
void FoodItem::OnUseItem(bool isTry) {
    auto tabs = FoodTabController::Instance();
    auto tab = tabs ? tabs->CurrentTab : Ref<TabFoodItem>();
    auto controller = GameplayUIController::Instance();
    Ref<FoodItem> self(this);
    if (isTry) {
        Tevo::AnalyticsManager::LogEvent(Tracking::Events::food_item_try,
                                         {{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                          {Tracking::Params::name, ItemName()}});
        if (tab) {
            // A new try reopens the step, so a later confirmation is accepted again.
            tab->OnDoneStep = false;
            if (tab->currentItem) {
                // The old cell gets its rank background back before this one is marked. When the
                // same cell is tapped twice both are one object, and this order leaves it looking
                // selected.
                tab->currentItem->SetBG();
                Platform::Debug::Log("check_onpreview");
            }
            tab->currentItem = self;
        }
        SetBgSelected();
        PlayClickSound();
        if (controller) controller->ChangeBodyPart(_id);
        return;
    }
    if (tab) {
        // A second confirmation of the same step stops here, before sounds, effects and the body
        // change are repeated.
        if (tab->OnDoneStep) return;
        tab->OnDoneStep = true;
        if (tab->block) tab->block->SetActive(true);
    }
    SetBgSelected();
    PlayClickSound();
    if (auto monster = CharacterSkinController::Instance()) {
        monster->OnPlayVFX();
        monster->PlayAnimIdle();
    }
    if (_itemData) {
        if (controller) controller->ChangeBodyPart(_id, [self] { if (self) self->OnTransformationDone(); });
        SetBarButtonsInteractable(true);
    }
    _isChooseItem = true;
}

void FoodItem::PlayVFX() {
    if (auto monster = CharacterSkinController::Instance()) monster->Flicker();
}

// Changes the body part and ends in the dance like a confirmed pick, but leaves the tab's block,
// OnDoneStep and currentItem alone.
void FoodItem::Transform() {
    if (auto monster = CharacterSkinController::Instance()) monster->PlayAnimIdle();
    if (selectTween) selectTween->Stop();
    if (!_itemData) return;
    Ref<FoodItem> self(this);
    if (auto controller = GameplayUIController::Instance()) {
        controller->ChangeBodyPart(_id, [self] { if (self) self->OnTransformationDone(); });
    }
    SetBarButtonsInteractable(true);
}

// --- the flying food icon ------------------------------------------------------------------------

void EatingFoodItem::Init(int id, Platform::Vector3 worldPosition, std::function<void()> onArrived,
                          std::function<void()> onEaten, int stepIndex) {
    // Runs in two stages, the flight to the mouth and then shrinking to nothing, with onArrived
    // between them and onEaten at the end. The step is passed in, so the icon does not depend on
    // where the bar stands.
    auto& object = GetGameObject();
    object.SetActive(true);
    transform().SetPosition(worldPosition);
    transform().localScale = Platform::Vector3::One();
    if (auto item = FindFoodItem(stepIndex, id); item && icon) icon->sprite = item->Icon();
    auto monster = CharacterSkinController::Instance();
    auto mouth = monster ? monster->EatingPos() : Ref<Platform::Transform>();
    // Without a monster or mouth the icon stays in place for the flight time, and the callbacks
    // still follow in order.
    const Platform::Vector3 target = mouth ? mouth->position() : worldPosition;
    Ref<Platform::Transform> self = object.transformRef();
    Ref<Platform::GameObject> owner = gameObject();
    // Copied so that the completion step need not read this component, which may be gone by then.
    const float shrink = tranformDuration;
    Platform::Tweens::Move(self, target, kFlightSeconds)
        .SetEase(Platform::Ease::Linear)
        .OnComplete([self, owner, shrink, onArrived = std::move(onArrived), onEaten = std::move(onEaten)] {
            if (onArrived) onArrived();
            // Tested after onArrived, since that callback may itself have removed the icon;
            // onEaten is then not called.
            if (!self) return;
            Platform::Tweens::Scale(self, 0.f, shrink).OnComplete([owner, onEaten] {
                if (onEaten) onEaten();
                if (owner) Platform::Destroy(owner);
            });
        });
}

}  // namespace Plumvale

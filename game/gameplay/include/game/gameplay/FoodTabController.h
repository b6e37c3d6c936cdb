#pragma once
// The food tabs of the step bar: one tab per step, filled the first time it is shown with food
// cells from the object pool "FoodItem" and native-ad cells at the tab's 1-based positions
// `nativeAdIndex` in the mixed list. A cell tap tries its item on the monster, unlocking a locked
// one first with coins or a rewarded video; next commits the item last tried in the step.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "framework/TweenPlayer.h"
#include "game/data/FoodItems.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class FoodItem;

// The item of food step `step` whose ID text is the decimal text of `id`; null when the step or
// the item is missing.
std::shared_ptr<Scripts::Core::BaseItem> FindFoodItem(int step, int id);

class TabFoodItem : public Platform::Behaviour {
public:
    static constexpr const char* kPoolName = "FoodItem";
    static constexpr double kSpawnPauseSeconds = 0.01;  // real time between two cells

    int tabIndex = 0;
    std::vector<int> nativeAdIndex;  // 1-based positions of ad cells in the mixed list
    Platform::Ref<Platform::Transform> content;
    Platform::Ref<Platform::GameObject> block;
    Platform::Ref<FoodItem> currentItem;  // tried last in this tab
    bool OnDoneStep = false;              // its item has been committed

    TabFoodItem() = default;
    TabFoodItem(const TabFoodItem&) = default;

    void Awake() override;
    void OnEnable() override;

    // Food amounts of the body parts whose value is below this tab's index.
    int Factor() const;
    // The tab has started filling (it fills once per level).
    bool filled() const { return filled_; }

private:
    Platform::Routine FillTab();

    bool _cachePool = false;  // the pool "FoodItem" was there when the tab woke
    bool filled_ = false;
};

class FoodTabController : public VexaEngine::Core::Singleton<FoodTabController> {
public:
    std::vector<Platform::Ref<TabFoodItem>> tabs;  // in step order
    Platform::Ref<TabFoodItem> CurrentTab;

    FoodTabController() = default;
    FoodTabController(const FoodTabController&) = default;

    // Shows only the tab at `index` and makes it current, its block hidden. An index without a
    // tab hides all and leaves no current tab (one log line).
    void OpenFoodTab(int index);
};

class FoodItem : public Platform::Behaviour {
public:
    static constexpr const char* kItemKeyPrefix = "food_item";

    // --- editor references -----------------------------------------------------------------------
    Platform::Ref<Platform::Image> icon;
    Platform::Ref<Platform::GameObject> adsIcon;
    Platform::Ref<Platform::GameObject> gold;
    Platform::Ref<Platform::Text> goldTxt;
    Platform::Ref<VexaEngine::Tween::TweenPlayer> showTween;
    Platform::Ref<VexaEngine::Tween::TweenPlayer> selectTween;
    Platform::Ref<Platform::Image> BG;
    // Rank 1, 2, 3 backgrounds, then the selected look last.
    std::vector<std::string> bgSprites;
    std::vector<std::string> bgSpritesUnlock;
    Platform::Ref<Platform::GameObject> unlockFX;
    Platform::Ref<Platform::GameObject> VFXSpecial;
    std::vector<std::string> clickSoundNames{"select_3", "select_4", "select_5", "select_6", "select_7"};

    FoodItem() = default;
    FoodItem(const FoodItem&) = default;

    // Looks the item up in the current step's list and shows it; without a definition only the
    // appear tween plays.
    void Init(int id);
    int id() const { return _id; }
    const std::shared_ptr<Scripts::Core::BaseItem>& itemData() const { return _itemData; }
    bool isChooseItem() const { return _isChooseItem; }
    // "<body part in lower case>_<id>"; empty without a definition.
    std::string ItemName() const;

    // Bound to the cell's button.
    void OnFoodItemClick();
    // true: try the item (a preview); false: commit it (from next).
    void OnUseItem(bool isTry);

    void SetBG();
    void SetBgSelected();

    // Offered to the cell's animations.
    void PlayVFX();
    void Transform();

    static bool CompareString(const std::string& a, const std::string& b) { return a == b; }

private:
    bool IsShownOnMonster() const;
    void OnVideoUnlocked();
    void PlayClickSound() const;
    void OnTransformationDone() const;

    int _id = 0;
    std::shared_ptr<Scripts::Core::BaseItem> _itemData;
    bool _isChooseItem = false;
};

// A food icon that flies from a cell to the monster's mouth and is swallowed.
class EatingFoodItem : public Platform::Behaviour {
public:
    static constexpr float kFlightSeconds = 0.5f;

    Platform::Ref<Platform::Image> icon;
    float tranformDuration = 0.5f;

    EatingFoodItem() = default;
    EatingFoodItem(const EatingFoodItem&) = default;

    // Shows the icon of item `id` of step `stepIndex` at `worldPosition`, flies it to the monster's
    // eating point (linear), runs `onArrived`, shrinks it to nothing, runs `onEaten` and destroys
    // the object. Without a monster eating point it is eaten where it is.
    void Init(int id, Platform::Vector3 worldPosition, std::function<void()> onArrived, std::function<void()> onEaten,
              int stepIndex);
};

}  // namespace Plumvale

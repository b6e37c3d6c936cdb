#pragma once
// The step bar of a level: six food steps walked by next and previous, with a budget of free
// step-backs ("free_back") that a rewarded video refills to 9, and the done button that stands in
// place of next on the sixth step (index 5) and starts the win. A scene singleton; the current
// step is also the index into DataFoodItem.FoodTab for every item lookup of the scene.

#include <functional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// One step icon of the bar.
class ObjectTypeItem : public Platform::Behaviour {
public:
    int tabIndex = 0;
    Platform::Ref<Platform::Image> objectImg;
    std::string normal;
    std::string selected;
    Platform::Ref<Platform::GameObject> description;
    Platform::Ref<Platform::GameObject> tick;

    // Selected look and description for the current step, normal look otherwise; tick hidden.
    void UpdateView(int currentIndex);
};

class ObjectTypeBarController : public VexaEngine::Core::Singleton<ObjectTypeBarController> {
public:
    static constexpr int kDoneStepIndex = 5;
    static constexpr int kRefilledFreeBack = 9;

    int currentIndex = 0;

    // --- editor references -----------------------------------------------------------------------
    Platform::Ref<Platform::Button> nextBtn;
    Platform::Ref<Platform::Button> prevBtn;
    Platform::Ref<Platform::Text> prevTxt;
    Platform::Ref<Platform::GameObject> prevAdsBtn;
    Platform::Ref<Platform::Text> prevAdsDesc;
    Platform::Ref<Platform::Image> prevImg;
    std::string activeBtn;
    std::string inactiveBtn;
    std::vector<Platform::Ref<ObjectTypeItem>> objectItems;  // one per step
    Platform::Ref<Platform::Button> btnDone;
    // The done button's animations; entry 1's object is shown only while they play.
    std::vector<Platform::Ref<Platform::Behaviour>> animations;
    Platform::Template prefTutItem;
    Platform::Ref<Platform::GameObject> tutorialItem;
    // Shows the item tutorial overlay (the overlay component belongs to the end-of-level screens);
    // when empty the overlay object is only activated, with one log line.
    std::function<void(Platform::Ref<Platform::GameObject>)> initTutorial;

    ObjectTypeBarController() = default;
    ObjectTypeBarController(const ObjectTypeBarController&) = default;

    void Start() override;

    void UpdateDisplay();
    void CheckFreePrev();
    void SetPrevText();
    // Done button's animations on or off; done shown exactly on step index 5, next otherwise.
    void CheckButtonDone(bool playAnim);
    void SetButtonsInteractable(bool value);

    // Bound to the bar's buttons.
    void OnNextPress();
    void OnPrevPress();
    void OnPrevAdsClick();

    // Creates the item tutorial once, under the bar's parent, and shows it.
    void ActiveTutItem();
    static bool CanTryFoodItem() { return true; }
};

}  // namespace Plumvale

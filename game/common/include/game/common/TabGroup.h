#pragma once
// The tab group and its tab buttons. A tab's index is its position in `groupTab`; page i of
// `groupLayer` belongs to tab i. Changing the tab closes the other pages (their panel's close,
// or deactivation), shows the chosen one, presses its button and releases the others; with
// `pageSwapTween` the pages slide across the viewport. An index without a page is allowed: the
// buttons change and no page shows.

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace VexaEngine::UI {

// An editor-bound event with a whole number.
class VortaEventInt : public Platform::Event<int> {};

class VexaTabDrimo;

class VexaGroupTabDrimo : public Platform::Behaviour {
public:
    static constexpr float kSlideSeconds = 0.4f;

    std::vector<Platform::Ref<VexaTabDrimo>> groupTab;
    std::vector<Platform::Ref<Platform::Transform>> groupLayer;
    bool pageSwapTween = false;
    Platform::Ref<Platform::Transform> viewPort;
    VortaEventInt onChooseIndex;
    int currentTab = 0;
    bool AtleastOneTabChoosed = false;
    bool bringToFrontOnSelect = false;
    int defaultTab = 0;
    bool isLockOnEnable = false;
    bool performOnEnable = true;
    bool refreshPageOnEnable = false;
    bool isFirst = true;

    int CurrentTab() const { return currentTab; }
    void SetCurrentTab(int value) { currentTab = value; }
    const std::vector<Platform::Ref<Platform::Transform>>& GroupLayer() const { return groupLayer; }
    std::vector<Platform::Ref<VexaTabDrimo>>& GroupTab() { return groupTab; }

    void changeTab(int index, bool raiseEvent);
    // Gives each tab its position as index and this group as parent.
    void reloadTabs();

    void OnEnable() override;
    void Start() override;

private:
    bool PageExists(int index) const;
};

class VexaTabDrimo : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Button> _button;
    Platform::Ref<Platform::Image> _image;  // not used
    bool colorActive = true;
    Platform::Color colorNormal = Platform::Color::White();
    Platform::Color colorPressed = Platform::Color::White();
    std::string normalSprite2D;
    std::string pressedSprite2D;
    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;
    VortaEventInt eventOnPressed;
    VortaEventInt eventOnUnPress;
    Platform::Ref<VexaGroupTabDrimo> parentTab;
    int _index = 0;

    VexaTabDrimo() = default;
    // A copy listens to its own button once it wakes, not through the original's listener.
    VexaTabDrimo(const VexaTabDrimo& other);

    Platform::Ref<Platform::Button> ButtonTab();
    // The image on the button's object.
    Platform::Ref<Platform::Image> ImageSkin();
    bool Pressed() const { return _pressed; }
    // A new value recolours and re-sprites the image, raises eventOnPressed or eventOnUnPress
    // with the index, then doSomeThingOnPressed; the same value does nothing.
    void SetPressed(bool value);
    int Index() const { return _index; }
    VortaEventInt& EventOnPressed() { return eventOnPressed; }
    VortaEventInt& EventOnUnPress() { return eventOnUnPress; }
    Platform::Ref<VexaGroupTabDrimo> ParentTab() const { return parentTab; }

    void performClick();
    // Loop the named animation on track 0 of the tab's skeleton graphic, when it has one.
    void PressAnimation(const std::string& name);
    void UnPressAnimation(const std::string& name);
    void RegisterClickTab();
    void UnregisterClick();

    virtual void doSomeThingOnPressed() {}

    void Awake() override { RegisterClickTab(); }

private:
    bool _pressed = false;
    Platform::Event<>::Id clickListener_ = 0;
};

}  // namespace VexaEngine::UI

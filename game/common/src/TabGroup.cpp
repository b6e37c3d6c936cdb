/*
 * Switches between pages with a row of tabs, pairing groupTab and groupLayer by index. A click
 * goes through performClick to the group's changeTab, which raises the event, slides and swaps the
 * pages, then tells each tab whether it is pressed. reloadTabs gives the tabs their index and
 * group, so it must run again after groupTab changes. OnEnable selects a tab only while isFirst is
 * false, which Start sets.
 */
#include "game/common/TabGroup.h"

#include "framework/UIElement.h"
#include "platform/tween/Tween.h"

namespace VexaEngine::UI {

bool VexaGroupTabDrimo::PageExists(int index) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return index >= 0 && static_cast<std::size_t>(index) < groupLayer.size() && groupLayer[static_cast<std::size_t>(index)];
}

// An index without a page or tab is accepted: the existing pages are then hidden and the tabs
// unpressed. The event comes first, so a listener still sees the old currentTab.
void VexaGroupTabDrimo::changeTab(int index, bool raiseEvent) {
    if (raiseEvent) onChooseIndex.Invoke(index);

    if (pageSwapTween && index != currentTab && viewPort) {
        const Platform::Rect area = viewPort->WorldRect();
        const float w = area.width;  // bottom-left to bottom-right corner
        // Moving to a higher index gives -1: the new page enters from the right, starting at
        // centre + w, and the old one leaves to centre - w. A lower index mirrors this.
        const float s = index < currentTab ? 1.f : -1.f;
        const Platform::Vector3 centre = viewPort->position();
        if (PageExists(index)) {
            auto page = groupLayer[static_cast<std::size_t>(index)];
            page->SetPosition(centre + Platform::Vector3(-w * s, 0.f, 0.f));
            Platform::Tweens::Move(page, centre, kSlideSeconds).SetEase(Platform::Ease::OutExpo);
        }
        // The old index may have no page (a change to an index out of range before).
        if (PageExists(currentTab)) {
            Platform::Tweens::Move(groupLayer[static_cast<std::size_t>(currentTab)],
                                   centre + Platform::Vector3(w * s, 0.f, 0.f), kSlideSeconds)
                .SetEase(Platform::Ease::OutExpo);
        }
    }

    // Set after the slide, which needs the old index, and before pages and tabs are called, so
    // their handlers read the new one.
    currentTab = index;

    for (std::size_t i = 0; i < groupLayer.size(); ++i) {
        if (static_cast<int>(i) == index || !groupLayer[i]) continue;
        auto& object = groupLayer[i]->GetGameObject();
        auto panel = object.GetComponent<UIElement>();
        // An active page with a UIElement is hidden through close; the rest are simply switched
        // off.
        if (object.activeSelf() && panel) {
            panel->close();
        } else {
            object.SetActive(false);
        }
    }
    if (PageExists(index)) {
        auto& object = groupLayer[static_cast<std::size_t>(index)]->GetGameObject();
        if (auto panel = object.GetComponent<UIElement>()) {
            panel->show();
        } else {
            object.SetActive(true);
        }
    }

    // A copy: a button's listener may edit the list.
    const auto tabs = groupTab;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) continue;
        if (static_cast<int>(i) == index) {
            tabs[i]->SetPressed(true);
            if (bringToFrontOnSelect) tabs[i]->transform().SetAsLastSibling();
        } else {
            tabs[i]->SetPressed(false);
        }
    }
}

void VexaGroupTabDrimo::reloadTabs() {
    for (std::size_t i = 0; i < groupTab.size(); ++i) {
        if (!groupTab[i]) continue;
        groupTab[i]->_index = static_cast<int>(i);
        groupTab[i]->parentTab = Platform::Ref<VexaGroupTabDrimo>(this);
    }
}

void VexaGroupTabDrimo::OnEnable() {
    reloadTabs();
    if (AtleastOneTabChoosed) {
        // With currentTab at another tab, only refreshPageOnEnable sends the group back to tab 0.
        if (!isFirst && !isLockOnEnable && (currentTab == 0 || refreshPageOnEnable)) changeTab(0, performOnEnable);
    } else if (refreshPageOnEnable) {
        for (const auto& tab : groupTab) {
            if (tab) tab->SetPressed(false);
        }
    }
}

void VexaGroupTabDrimo::Start() {
    isFirst = false;
    reloadTabs();
    // A tab other than 0 chosen before Start is kept.
    if (currentTab == 0 && AtleastOneTabChoosed) changeTab(defaultTab, performOnEnable);
}

// clickListener_ is not copied: its id belongs to the original's registration, and a copy holding
// it would refuse to register and could remove that listener from the shared button. A new field
// must be added here by hand.
VexaTabDrimo::VexaTabDrimo(const VexaTabDrimo& other)
    : Behaviour(other), _button(other._button), _image(other._image), colorActive(other.colorActive),
      colorNormal(other.colorNormal), colorPressed(other.colorPressed), normalSprite2D(other.normalSprite2D),
      pressedSprite2D(other.pressedSprite2D), skeletonGraphic(other.skeletonGraphic), eventOnPressed(other.eventOnPressed),
      eventOnUnPress(other.eventOnUnPress), parentTab(other.parentTab), _index(other._index), _pressed(other._pressed) {}

Platform::Ref<Platform::Button> VexaTabDrimo::ButtonTab() {
    if (!_button) _button = GetComponent<Platform::Button>();
    return _button;
}

Platform::Ref<Platform::Image> VexaTabDrimo::ImageSkin() {
    auto button = ButtonTab();
    return button ? button->GetComponent<Platform::Image>() : Platform::Ref<Platform::Image>();
}

void VexaTabDrimo::SetPressed(bool value) {
    // A repeat of the same state raises no pressed or unpressed event.
    if (value == _pressed) return;
    _pressed = value;
    if (auto image = ImageSkin()) {
        if (colorActive) image->color = value ? colorPressed : colorNormal;
        if (!normalSprite2D.empty() && !pressedSprite2D.empty()) image->sprite = value ? pressedSprite2D : normalSprite2D;
    }
    (value ? eventOnPressed : eventOnUnPress).Invoke(_index);
    doSomeThingOnPressed();
}

void VexaTabDrimo::performClick() {
    if (parentTab) parentTab->changeTab(_index, true);
}

void VexaTabDrimo::PressAnimation(const std::string& name) {
    if (skeletonGraphic) skeletonGraphic->animationState().SetAnimation(0, name, true);
}

void VexaTabDrimo::UnPressAnimation(const std::string& name) {
    if (skeletonGraphic) skeletonGraphic->animationState().SetAnimation(0, name, true);
}

void VexaTabDrimo::RegisterClickTab() {
    auto button = ButtonTab();
    // Zero means not registered, so a second call cannot add a second listener.
    if (!button || clickListener_ != 0) return;
    Platform::Ref<VexaTabDrimo> self(this);
    clickListener_ = button->onClick.AddListener([self] {
        if (self) self->performClick();
    });
}

void VexaTabDrimo::UnregisterClick() {
    if (clickListener_ == 0) return;
    if (auto button = ButtonTab()) button->onClick.RemoveListener(clickListener_);
    // Cleared even when the button is gone, so registering can start afresh.
    clickListener_ = 0;
}

}  // namespace VexaEngine::UI

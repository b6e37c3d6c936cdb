/*
 * Maps panel requests onto one optional tween player and the object's active state. Opening
 * activates the object first, then starts the tween; an animated close only starts the way back
 * and leaves deactivation to the listener added at wake.
 */
#include "framework/UIElement.h"

namespace VexaEngine::UI {

void UIElement::show(bool immediately) {
    auto object = gameObject();
    if (object && !object->activeSelf()) object->SetActive(true);
    if (localTweenShow) {
        localTweenShow->ForcePlayRuntime();
        if (immediately) localTweenShow->Sample(1.f);
    }
}

void UIElement::close() {
    if (localTweenShow) {
        localTweenShow->ForcePlayBackRuntime();
        return;
    }
    if (auto object = gameObject()) object->SetActive(false);
}

void UIElement::close(bool immediately) {
    if (!immediately) return;
    if (localTweenShow) {
        localTweenShow->Stop();
        // Stop has just sampled the end pose, so the start pose is put back before the event is
        // fired.
        localTweenShow->SetNormalizedTime(0.f);
        localTweenShow->onBackArrived().Invoke();
    }
    if (auto object = gameObject()) object->SetActive(false);
}

void UIElement::ShowBool(bool active) {
    if (active) {
        show(false);
    } else {
        // close(false) does nothing, so the overload without an argument is needed here.
        close();
    }
}

void UIElement::OnAfterDeserialize() {
    if (!localTweenShow) return;
    localTweenShow->onBackArrived().AddListener([object = gameObject()] {
        if (object) object->SetActive(false);
    });
}

void UIElement::OnBack() {
    if (RegisterOnBack) close();
}

void UIElement::OnEnable() {
    if (onShowEvent) onShowEvent();
    _onShowVortaEvent.Invoke();
}

void UIElement::OnDisable() {
    if (onHideEvent) onHideEvent();
    _onHideVortaEvent.Invoke();
}

}  // namespace VexaEngine::UI

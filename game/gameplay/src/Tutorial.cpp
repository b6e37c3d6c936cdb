/*
 * Shows an overlay that waits for one new press, runs the callback given to InitTutorial and then
 * hides itself.
 */
#include "game/gameplay/Tutorial.h"

#include <utility>

#include "platform/ui/UI.h"

namespace Plumvale {

void PointerPressWatch::Reset() { wasDown_ = Platform::PointerInput::IsDown(); }

bool PointerPressWatch::PressedSinceLastLook() {
    const bool down = Platform::PointerInput::IsDown();
    const bool pressed = down && !wasDown_;
    wasDown_ = down;
    return pressed;
}

void Tutorial::InitTutorial(std::function<void()> newCallback) {
    callback = std::move(newCallback);
    GetGameObject().SetActive(true);
}

// A press already held when the overlay appears must not dismiss it; the pointer has to be
// released and pressed again.
void Tutorial::OnEnable() { press_.Reset(); }

void Tutorial::Update() {
    if (touch || !press_.PressedSinceLastLook()) return;
    // Set before the callback runs, so later frames cannot fire it again.
    touch = true;
    Platform::Ref<Platform::GameObject> self = gameObject();
    // Taken out first: the callback may set a new one or destroy this overlay.
    auto run = std::move(callback);
    callback = nullptr;
    if (run) run();
    if (self) self->SetActive(false);
}

}  // namespace Plumvale

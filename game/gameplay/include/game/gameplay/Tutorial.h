#pragma once
// The one-tap hint overlay. InitTutorial shows it and keeps the callback; the first press of the
// primary pointer after that runs the callback and hides the overlay. An overlay reacts to one
// press in its whole life (`touch` is never cleared), so each user initialises it once.

#include <functional>

#include "platform/engine/GameObject.h"

namespace Plumvale {

// Sees presses of the primary pointer as the change from up to down between two looks. A pointer
// already down when watching begins is not a press.
class PointerPressWatch {
public:
    void Reset();
    // True once per press: the pointer is down now and was up at the last look.
    bool PressedSinceLastLook();

private:
    bool wasDown_ = false;
};

class Tutorial : public Platform::Behaviour {
public:
    std::function<void()> callback;  // may be empty
    bool touch = false;

    // Activates the overlay's object and keeps `newCallback` (empty is allowed: the press only
    // hides the overlay).
    void InitTutorial(std::function<void()> newCallback);

    void OnEnable() override;
    void Update() override;

private:
    PointerPressWatch press_;
};

}  // namespace Plumvale

#pragma once
// Scene components that screens bind to buttons and animations: one shows an interstitial
// through the pacing gate, one a rewarded video. A component destroyed before its ad answers
// raises nothing.

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"
#include "platform/engine/Routine.h"

namespace Plumvale {

class ShowInterstitialController : public Platform::Behaviour {
public:
    std::string placement;          // editor
    Platform::Event<> onFinished;   // editor; may have no listener

    // The pacing gate with this placement and the done-level count; raises onFinished after.
    void Show();
};

class ShowRewardController : public Platform::Behaviour {
public:
    std::string placement;                  // editor, read by nothing
    Platform::Event<bool> onRewardedAdDone;  // true only when the network granted the reward

    // On any status but ShowOK a new video is requested while the device is online.
    void Show();
};

// Keeps a native ad cell from catching taps while the list under it is dragged.
class NativeAdHandler : public Platform::Behaviour,
                        public Platform::IBeginDragHandler,
                        public Platform::IDragHandler,
                        public Platform::IEndDragHandler {
public:
    // The cell's collider (editor, may be empty). The platform has no collider type; any
    // switchable component that catches the pointer stands in.
    Platform::Ref<Platform::Behaviour> _collider;
    const double waitTime = 0.1;  // scaled seconds

    void OnBeginDrag(const Platform::PointerEventData& data) override;
    void OnDrag(const Platform::PointerEventData& data) override;
    void OnEndDrag(const Platform::PointerEventData& data) override;

    Platform::Routine EnableCollider();
    Platform::Routine DisableCollider();  // no caller
};

}  // namespace Plumvale

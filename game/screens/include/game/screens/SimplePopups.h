#pragma once
// Two popups that templates bind to buttons: each shows and hides its own object. The block-ads
// popup's buttons carry no action yet.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class PopupClaimReward : public Platform::Behaviour {
public:
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
};

class PopupAdsToBlockAds : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Button> btnAds1;
    Platform::Ref<Platform::Button> btnAds2;
    std::vector<Platform::Ref<Platform::Image>> imgProcess;
    float currentTimeBlock = 0.f;

    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
    void Start() override {
        if (btnAds1) btnAds1->onClick.AddListener([] {});
    }
    void OnClickBtnAds(int /*index*/) {}
};

}  // namespace Plumvale

#pragma once
// The services scene plus an ad facade with scripted network adapters behind it, as the first
// scene would hold them.

#include <string>
#include <vector>

#include "ServicesRig.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/ScriptedAdapters.h"

namespace Testing {

class AdsTest : public ServicesTest {
protected:
    void SetUp() override;
    // The services with these networks (the bootstrap not started unless `autoInit`), then the
    // facade, woken at once.
    void StartAds(Tevo::AdNetwork mediation, Tevo::AdNetwork openAd, bool autoInit = false);

    Platform::Ref<Tevo::AdsManager> ads;
    Platform::Ref<Tevo::ScriptedAdmobAdapter> admob;
    Platform::Ref<Tevo::ScriptedApplovinAdapter> applovin;
    Platform::Ref<Tevo::IronsourceManager> ironsource;
    Platform::Ref<Platform::GameObject> bannerBackground;
    Platform::Ref<Platform::GameObject> canvasCamera;
};

}  // namespace Testing

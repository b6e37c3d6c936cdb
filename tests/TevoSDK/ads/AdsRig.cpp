/*
 * Builds the scene the ad facade tests start from. SetUp grants consent first; StartAds then
 * starts the services with the chosen networks and hangs the adapters, banner background, camera
 * and facade under one object, keeping references for the tests.
 */
#include "AdsRig.h"

#include "TevoSDK/SdkSettings.h"
#include "platform/sdk/Ump.h"

namespace Testing {

using namespace Platform;
using namespace Tevo;

void AdsTest::SetUp() { Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained; }

void AdsTest::StartAds(AdNetwork mediation, AdNetwork openAd, bool autoInit) {
    // A copy, so the two overrides below leave the loaded settings object as it was.
    SdkSettings settings = *SdkSettings::Load();
    settings.MEDIATION = mediation;
    settings.OPEN_AD_NETWORK = openAd;
    StartServices(autoInit ? WithSettings(settings) : Manual(settings));

    auto go = GameObject::Create("AdsManager");
    admob = go->AddComponent<ScriptedAdmobAdapter>();
    applovin = go->AddComponent<ScriptedApplovinAdapter>();
    ironsource = go->AddComponent<IronsourceManager>();
    bannerBackground = GameObject::Create("BannerBackground", go);
    // Switched off before the component is added, so that component begins on an inactive object.
    bannerBackground->SetActive(false);
    auto background = bannerBackground->AddComponent<BannerBackground>();
    canvasCamera = GameObject::Create("TevoCanvasCamera", go);
    ads = go->AddComponent<AdsManager>();
    ads->admobManager = admob;
    ads->applovinManager = applovin;
    ads->ironsourceManager = ironsource;
    ads->bannerBackground = background;
    ads->tevoCanvasCamera = canvasCamera;
}

}  // namespace Testing

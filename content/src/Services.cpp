/*
 * Builds two root objects in code: one carries the SDK components with an ads child beneath it,
 * the other carries the game manager and its data. Both builders follow the same path: create the
 * object, add components, then store references between them in public fields. AddComponent wakes
 * a component at once, so its Awake runs before the fields assigned here are filled; code that
 * needs them has to run later.
 */
#include "content/Game.h"

#include "AdCanvas.h"
#include "content/NativeAds.h"

#include "TevoSDK/ATTrackingManager.h"
#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/AppsflyerManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/FacebookManager.h"
#include "TevoSDK/FirebaseManager.h"
#include "TevoSDK/GoogleCMPManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/RemoteConfigDefaultSettings.h"
#include "platform/engine/Resources.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/TevoSDK.h"
#include "TevoSDK/Timer.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/ApplovinManager.h"
#include "game/data/GameManager.h"

namespace Plumvale::Content {

// The services object of the first scene, wired as the editor would: it survives scene loads and
// its bootstrap starts the outside SDKs.
Platform::Ref<Platform::GameObject> BuildServices() {
    using namespace Tevo;
    auto go = Platform::GameObject::Create("TevoSDK");
    go->AddComponent<Timer>();
    go->AddComponent<DataSdkManager>()->sdkSettings = SdkSettings::Load();
    auto firebase = go->AddComponent<FirebaseManager>();
    auto appsflyer = go->AddComponent<AppsflyerManager>();
    auto analytics = go->AddComponent<AnalyticsManager>();
    // Analytics and remote config below share this one Firebase component, so both work against
    // the same instance.
    analytics->firebaseManager = firebase;
    analytics->appsflyerManager = appsflyer;
    auto remote = go->AddComponent<RemoteConfig>();
    remote->firebaseManager = firebase;
    remote->defaultValues = RemoteConfigDefaultSettings::Load();
    auto cmp = go->AddComponent<GoogleCMPManager>();
    auto att = go->AddComponent<ATTrackingManager>();
    auto facebook = go->AddComponent<FacebookManager>();
    auto sdk = go->AddComponent<TevoSDK>();
    // The switches go in before the manager references, so at this point the fields assigned below
    // are not yet filled from here.
    sdk->ApplySwitches(TevoSdkSwitches::Load());
    sdk->analyticsManager = analytics;
    sdk->atTrackingManager = att;
    sdk->googleCMPManager = cmp;
    sdk->remoteConfig = remote;
    sdk->facebookManager = facebook;

    // The adapters of both networks; the settings say which one serves each format.
    auto ads = Platform::GameObject::Create("AdsManager", go);
    auto admob = ads->AddComponent<AdmobManager>();
    auto ironsource = ads->AddComponent<IronsourceManager>();
    auto applovin = ads->AddComponent<ApplovinManager>();
    auto manager = ads->AddComponent<AdsManager>();
    manager->admobManager = admob;
    manager->ironsourceManager = ironsource;
    manager->applovinManager = applovin;
    // Both calls receive the manager by reference and run last, once its three adapter fields are
    // set.
    BuildAdCanvas(ads, *manager);
    WireNativeAds(*manager);
    return go;
}

Platform::Ref<Platform::GameObject> BuildGameManager() {
    auto go = Platform::GameObject::Create("GameManager");
    auto manager = go->AddComponent<GameManager>();
    // For a type built on GlobalConfig, Instance() loads nothing and is empty until its asset has
    // been loaded, so such assets must be loaded before this call.
    manager->addressBook = VariablesAddressBook::Instance();
    manager->dataFoodItem = Scripts::Core::DataFoodItem::Instance();
    manager->gameConfig = GameConfig::Instance();
    manager->CharacterItemUI = DataCharacterItemUI::Instance();
    manager->partyThemeCollection = PartyThemeCollection::Instance();
    manager->prefScreenParty = Platform::Resources::Load("UI/ScreenPartyMonsters");
    return go;
}

}  // namespace Plumvale::Content

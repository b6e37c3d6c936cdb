// The services layer's other-games list: the remote value "cf_other_games" as the button reads
// it, once remote configuration has fetched it. Each input gets a fresh engine with the services
// managers placed as the first scene places them, so the text arrives as a live value.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "TevoSDK/ATTrackingManager.h"
#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/AppsflyerManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/FacebookManager.h"
#include "TevoSDK/FirebaseManager.h"
#include "TevoSDK/GoogleCMPManager.h"
#include "TevoSDK/OtherGames.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/RemoteConfigDefaultSettings.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/TevoSDK.h"
#include "TevoSDK/Timer.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"
#include "platform/ui/UI.h"

using namespace Platform;
using namespace Tevo;

namespace {

void PlaceServices() {
    auto go = GameObject::Create("TevoSDK");
    go->AddComponent<Timer>();
    auto data = go->AddComponent<DataSdkManager>();
    data->sdkSettings = SdkSettings::Load();
    auto firebase = go->AddComponent<FirebaseManager>();
    auto appsflyer = go->AddComponent<AppsflyerManager>();
    auto analytics = go->AddComponent<AnalyticsManager>();
    analytics->firebaseManager = firebase;
    analytics->appsflyerManager = appsflyer;
    auto remote = go->AddComponent<RemoteConfig>();
    remote->firebaseManager = firebase;
    remote->defaultValues = RemoteConfigDefaultSettings::Load();
    auto cmp = go->AddComponent<GoogleCMPManager>();
    auto att = go->AddComponent<ATTrackingManager>();
    auto facebook = go->AddComponent<FacebookManager>();
    auto sdk = go->AddComponent<TevoSDK>();
    sdk->analyticsManager = analytics;
    sdk->atTrackingManager = att;
    sdk->googleCMPManager = cmp;
    sdk->remoteConfig = remote;
    sdk->facebookManager = facebook;

    auto holder = GameObject::Create("OtherGames");
    auto button = holder->AddComponent<OtherGames>();
    auto object = GameObject::Create("BtnOtherGame", holder);
    button->objOtherGame = object;
    button->btnGame = object->AddComponent<Button>();
    button->gameIcon = GameObject::Create("Icon", object)->AddComponent<RawImage>();
    button->txtName = GameObject::Create("Name", object)->AddComponent<Text>();
    button->defaultName = "Plum Party";
    button->defaultLink = "https://example.com/plum";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine engine(Fuzz::MemoryOnly());
    Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
    Sdk::Firebase::Simulation().remoteValues[OtherGames::kRemoteKey] = std::string(Fuzz::Text(data, size));
    TevoSDK::SetAdsInit([] {});
    engine.buildList = {{"Loading", [] { PlaceServices(); }}};
    engine.Start(0);
    engine.StepSeconds(1.0);
    // The text did arrive as a live value; the editor's game is kept whatever the list held.
    FUZZ_CHECK(RemoteConfig::IsInitCompleted());
    const auto button = Platform::FindObjectOfType<OtherGames>();
    FUZZ_CHECK(button && !button->games().empty() && button->games().front().name == "Plum Party");
    return 0;
}

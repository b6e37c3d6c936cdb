// The services layer's other-games list: the remote value "cf_other_games" as the button reads
// it, once remote configuration has fetched it. One engine serves the whole run: the first input
// starts the services object the game's first scene builds, and every input is then fetched and
// activated as a live value and read by a fresh button, which is destroyed afterwards. Starting
// the services costs far more than reading a list, and nothing else of them depends on the text.
#include <string>

#include "FuzzSupport.h"
#include "TevoSDK/OtherGames.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/TevoSDK.h"
#include "content/Game.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/Ump.h"
#include "platform/ui/UI.h"

using namespace Platform;
using namespace Tevo;

namespace {

// As long as the button may take over its list: the one second each input had when it got an
// engine of its own.
constexpr int kButtonFrames = 60;

Ref<GameObject> PlaceButton() {
    Engine::BuildScope scope;
    auto holder = GameObject::Create("OtherGames");
    auto button = holder->AddComponent<OtherGames>();
    auto object = GameObject::Create("BtnOtherGame", holder);
    button->objOtherGame = object;
    button->btnGame = object->AddComponent<Button>();
    button->gameIcon = GameObject::Create("Icon", object)->AddComponent<RawImage>();
    button->txtName = GameObject::Create("Name", object)->AddComponent<Text>();
    button->defaultName = "Plum Party";
    button->defaultLink = "https://example.com/plum";
    return holder;
}

struct Services {
    Engine engine{Fuzz::MemoryOnly()};
    std::size_t objects = 0;
    std::size_t routines = 0;

    Services() {
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        TevoSDK::SetAdsInit([] {});
        engine.buildList = {{"Loading", [] { Plumvale::Content::BuildServices(); }}};
        engine.Start(0);
        engine.StepSeconds(1.0);
        FUZZ_CHECK(RemoteConfig::IsInitCompleted());
        // Later fetches answer in the next frame: the delay is not what is fuzzed.
        Sdk::Firebase::Simulation().fetchSeconds = 0.0;
        objects = engine.ObjectCount();
        routines = engine.routines().Running();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Services services;
    Engine& engine = services.engine;

    const std::string text(Fuzz::Text(data, size));
    Sdk::Firebase::Simulation().remoteValues[OtherGames::kRemoteKey] = text;
    const auto remote = Sdk::Firebase::RemoteConfig::DefaultInstance();
    bool activated = false;
    remote.FetchAsync(0.0, [&](Sdk::TaskStatus) { remote.ActivateAsync([&](bool) { activated = true; }); });
    for (int i = 0; i < 10 && !activated; ++i) engine.StepFrame();
    // The text did arrive as a live value.
    FUZZ_CHECK(activated);
    FUZZ_CHECK(RemoteConfig::GetString(OtherGames::kRemoteKey) == text);

    const auto holder = PlaceButton();
    engine.StepFrame();
    for (int i = 1; i < kButtonFrames && engine.routines().Running() > services.routines; ++i) engine.StepFrame();
    // The editor's game is kept whatever the list held.
    const auto button = holder->GetComponent<OtherGames>();
    FUZZ_CHECK(button && !button->games().empty() && button->games().front().name == "Plum Party");

    // The button takes everything it made with it, so the next input starts where this one did.
    Platform::Destroy(holder);
    engine.StepFrame();
    FUZZ_CHECK(engine.ObjectCount() == services.objects);
    // Memory an input leaves behind makes libFuzzer run it again under the leak checker.
    engine.log().Clear();
    Sdk::Recorder::Get().Clear();
    return 0;
}

// The party screen as the game ships it: one frame with 8 rooms of 8 dancing clones, their lift
// tweens and the tap effects running, over the services with the banner ad showing; and one save
// of a collection of 500 looks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "TevoSDK/ads/AdsManager.h"
#include "content/Game.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/VariablesAddressBook.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/ui/UI.h"

namespace {

std::filesystem::path MakeFolder() {
    std::random_device rd;
    for (;;) {
        auto path = std::filesystem::temp_directory_path() / ("plumvale-party-bench-" + std::to_string(rd()));
        if (std::filesystem::create_directories(path)) return path;
    }
}

// An engine on a temporary data folder with the game's assets and templates registered and a
// collection of `rooms` rooms of `looks` looks each.
class PartyWorld {
public:
    PartyWorld(int rooms, int looks) : folder_(MakeFolder()), engine_(Options(folder_)) {
        Plumvale::Content::RegisterGame();
        manager_ = Plumvale::GameManager::Instance();
        manager_->prefScreenParty = Platform::Resources::Load("UI/ScreenPartyMonsters");
        auto record = std::make_shared<Plumvale::MainGameSaveData>();
        for (int r = 0; r < rooms; ++r) {
            auto room = std::make_shared<Plumvale::CharacterSaveInfo>();
            room->baseCharacterID = std::to_string(r + 1);
            for (int i = 0; i < looks; ++i) {
                auto look = std::make_shared<Plumvale::ItemCharacterData>();
                look->bodySkinId = "body/body_" + std::to_string(i % 20 + 1);
                look->headSkinId = "hat/hat_" + std::to_string(i % 11 + 1);
                look->eyeSkinId = "eye/eye_" + std::to_string(i % 13 + 1);
                look->mouthSkinId = "mouth/mouth_" + std::to_string(i % 13 + 1);
                look->accSkinId = "deco_than/deco_than_" + std::to_string(i % 9 + 1);
                look->headOnlySkinId = "head/head_" + std::to_string(i % 17 + 1);
                look->canClaimData = i % 2 == 0;
                room->listItemCharacterTransfer.push_back(look);
            }
            record->listCharacterSave.push_back(room);
        }
        Plumvale::VariablesAddressBook::Instance()->mainGameSaveDataVariable->SetValue(record);
    }
    ~PartyWorld() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    PartyWorld(const PartyWorld&) = delete;
    PartyWorld& operator=(const PartyWorld&) = delete;

    Platform::Engine& engine() { return engine_; }
    Plumvale::GameManager& manager() { return *manager_; }

private:
    static Platform::EngineOptions Options(const std::filesystem::path& folder) {
        Platform::EngineOptions options;
        options.persistentDataPath = folder.string();
        return options;
    }
    std::filesystem::path folder_;
    Platform::Engine engine_;
    Platform::Ref<Plumvale::GameManager> manager_;
};

void BM_PartyFrame8Rooms8Clones(benchmark::State& state) {
    PartyWorld world(8, 8);
    // The services and both ad networks, started and loaded; the screen shows the banner.
    Plumvale::Content::BuildServices();
    world.engine().StepSeconds(3);
    Plumvale::GameData::SetTutorialPartyTap(true);
    Plumvale::ScreenPartyMonsters::Open();
    auto screen = Plumvale::ScreenPartyMonsters::InstanceRaw();
    world.engine().StepFrames(2);
    // Every clone lifted by a long tween, the tap burst and a flight of coins under way.
    for (auto& clone : screen->listCloneCharActive) clone->MoveUpChar(300.f, 1.0e6f);
    if (screen->VFXTap) screen->VFXTap->Play();
    screen->panelClaim->Show();
    if (screen->panelClaim->coinFX) {
        // A claim's ten coins, flying for the whole run.
        screen->panelClaim->coinFX->count = 10;
        screen->panelClaim->coinFX->flightTime = 1.0e6f;
        screen->panelClaim->coinFX->GetGameObject().SetActive(true);
        screen->panelClaim->coinFX->Play();
    }
    world.engine().StepFrame();
    for (auto _ : state) world.engine().StepFrame();
    state.counters["clones"] = static_cast<double>(screen->listCloneCharActive.size());
    state.counters["banner_shown"] = Tevo::AdsManager::BannerBackground() &&
                                             Tevo::AdsManager::BannerBackground()->GetGameObject().activeInHierarchy()
                                         ? 1.0
                                         : 0.0;
    state.counters["rooms"] = static_cast<double>(screen->scrollCharParty->GetItemCount());
}
BENCHMARK(BM_PartyFrame8Rooms8Clones)->Unit(benchmark::kMicrosecond);

void BM_CollectionSave500Looks(benchmark::State& state) {
    PartyWorld world(10, 50);
    for (auto _ : state) world.manager().SaveMainData();
}
BENCHMARK(BM_CollectionSave500Looks)->Unit(benchmark::kMicrosecond);

}  // namespace

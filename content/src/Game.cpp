#include "content/Game.h"

#include "content/Assets.h"
#include "content/CharacterCollections.h"
#include "content/PartyPickers.h"

#include "AdCanvas.h"
#include "PartyContent.h"

#include "game/ads/GlobalManager.h"
#include "game/screens/PopupTemplates.h"
#include "platform/engine/Device.h"
#include "platform/engine/Scene.h"

namespace Plumvale::Content {

namespace {

// The first scene: the services, the game manager, the reminders and the interstitial pacing
// gate, which survive scene loads, and the start-up screen, which moves on to home.
void BuildLoading() {
    BuildServices();
    BuildGameManager();
    BuildNotifications();
    Platform::GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
    BuildLoadingScreen();
}

}  // namespace

void RegisterGame() {
    // The version of this build, as the player settings would give it; the update check compares
    // the remote "required_version" with it.
    Platform::Device::Get().appVersion = "1.0.8";
    RegisterPopupTemplates();
    RegisterAssets();
    RegisterAdTemplates();
    RegisterPartyTemplates();
    Platform::SceneManager::SetBuildList({
        {"Loading", BuildLoading},
        {"Home", BuildHome},
        {"Gameplay", BuildGameplay},
        // Played only with --scene: no scene of the game loads these.
        {"PartyPickers", BuildPartyPickers},
        {"CharacterCollections", BuildCharacterCollections},
    });
}

}  // namespace Plumvale::Content

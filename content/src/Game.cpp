#include "content/Game.h"

#include "content/Assets.h"

#include "game/screens/PopupTemplates.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

namespace {

// Stands in for the loading screen until the game's own scenes exist.
void BuildLoading() {
    using namespace Platform;
    BuildServices();
    BuildGameManager();
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto label = GameObject::Create("Text", canvas);
    label->AddComponent<Text>()->text = "Loading";
    // Until the home scene exists, the way into a level.
    auto play = GameObject::Create("BtnPlay", canvas);
    play->AddComponent<Image>();
    play->AddComponent<Button>()->onClick.AddListener([] { SceneManager::LoadScene("Gameplay"); });
}

}  // namespace

void RegisterGame() {
    // The version of this build, as the player settings would give it; the update check compares
    // the remote "required_version" with it.
    Platform::Device::Get().appVersion = "1.0.8";
    RegisterPopupTemplates();
    RegisterAssets();
    Platform::SceneManager::SetBuildList({
        {"Loading", BuildLoading},
        {"Gameplay", BuildGameplay},
    });
}

}  // namespace Plumvale::Content

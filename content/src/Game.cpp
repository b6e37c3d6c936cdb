#include "content/Game.h"

#include "content/Assets.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

namespace {

// Stands in for the loading screen until the game's own scenes exist.
void BuildLoading() {
    using namespace Platform;
    BuildServices();
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto label = GameObject::Create("Text", canvas);
    label->AddComponent<Text>()->text = "Loading";
}

}  // namespace

void RegisterGame() {
    RegisterAssets();
    Platform::SceneManager::SetBuildList({
        {"Loading", BuildLoading},
    });
}

}  // namespace Plumvale::Content

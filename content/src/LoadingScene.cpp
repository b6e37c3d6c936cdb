// The loading screen of the first scene as the editor authors it: the start-up screen with its
// label, bar, version, logo and the age question, and the cross-scene loader with its overlay.

#include <string>
#include <utility>

#include "content/Game.h"
#include "framework/TweenAnimation.h"
#include "framework/TweenPlayer.h"
#include "game/screens/AnimatedLogo.h"
#include "game/screens/Loading.h"
#include "game/screens/PrivacyScreen.h"
#include "game/screens/SceneLoader.h"
#include "platform/assets/Addressables.h"
#include "platform/engine/Log.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

#include "SceneBuilding.h"

namespace Plumvale::Content {

namespace {

using namespace Platform;

// Above the scenes' canvases, which keep the default order 0.
constexpr int kLoaderSortingOrder = 100;

Ref<Image> Bar(const Ref<GameObject>& parent, std::string name, Vector2 position) {
    auto bar = Child(parent, std::move(name), position)->AddComponent<Image>();
    bar->sprite = "loading_bar";
    bar->type = Image::Type::Filled;
    bar->raycastTarget = false;
    return bar;
}

Ref<Button> MakeButton(const Ref<GameObject>& parent, std::string name, Vector2 position) {
    auto object = Child(parent, std::move(name), position);
    object->AddComponent<Image>()->sprite = "btn_" + object->name();
    return ClickingButton(object);
}

void BuildLogo(const Ref<GameObject>& parent) {
    auto go = Child(parent, "Logo", {0.f, 300.f});
    auto graphic = go->AddComponent<SkeletonGraphic>();
    graphic->skeletonData = Addressables::LoadAssetAsync<SkeletonData>("logo").WaitForCompletion();
    if (!graphic->skeletonData) Debug::LogError("Loading: the skeleton \"logo\" is not registered");
    graphic->raycastTarget = false;
    auto logo = go->AddComponent<AnimatedLogo>();
    logo->appearAnimation = "appear";
    logo->idleAnimation = "idle";
}

// The age question; its object starts inactive and Loading opens it.
Ref<PrivacyScreen> BuildPrivacyScreen(const Ref<GameObject>& parent) {
    auto go = Child(parent, "PrivacyScreen");
    go->SetActive(false);
    go->AddComponent<Image>()->sprite = "privacy_bg";
    Label(go, "TxtTitle", "How old are you?", {0.f, 250.f});
    auto screen = go->AddComponent<PrivacyScreen>();
    screen->_textAge = Label(go, "TxtAge", "", {0.f, 50.f});
    screen->_buttonPrev = MakeButton(go, "BtnAgePrev", {-250.f, 50.f});
    screen->_buttonNext = MakeButton(go, "BtnAgeNext", {250.f, 50.f});
    screen->_buttonSubmit = MakeButton(go, "BtnSubmit", {0.f, -200.f});
    Label(screen->_buttonSubmit->gameObject(), "Caption", "OK");
    screen->_textCountDown = Label(go, "TxtCountDown", "", {0.f, -320.f});
    // The screen binds its own buttons when it first wakes.
    return screen;
}

// The loader's overlay: transparent until a load; its exit fades the canvas group out. While it
// shows it covers the whole screen above every scene's canvas, so that presses meant for the
// scene it leaves (a second press of home, a food cell) do not reach it.
void BuildSceneLoader() {
    auto root = GameObject::Create("SceneLoader");
    auto canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kLoaderSortingOrder;
    canvas->ApplyScale();  // the root's rectangle is the screen's from here, for the overlay below
    auto group = root->AddComponent<CanvasGroup>();
    auto exit = root->AddComponent<VexaEngine::Tween::TweenPlayer>();
    exit->SetDuration(0.5f);
    auto& fade = exit->AddAnimation<VexaEngine::Tween::TweenCanvasGroupAlpha>();
    fade.target = group;
    fade.from = 1.f;
    fade.to = 0.f;
    group->alpha = 0.f;

    auto bg = Child(root, "BG");
    bg->SetActive(false);
    bg->AddComponent<Image>()->sprite = "loading_bg";
    bg->transform().sizeDelta = root->transform().sizeDelta;
    auto loader = root->AddComponent<SceneLoader>();
    loader->BG = bg;
    loader->text = Label(bg, "LoaderText", "Loading", {0.f, -500.f});
    loader->processLoading = Bar(bg, "LoaderProcess", {0.f, -600.f});
    loader->tweenNextScene = exit;
}

}  // namespace

void BuildLoadingScreen() {
    auto root = GameObject::Create("Loading");
    SceneCanvas(root);
    root->AddComponent<Image>()->sprite = "loading_bg";
    BuildLogo(root);
    // Wired before the Loading component wakes; its start reads them.
    auto text = Label(root, "TxtLoading", "Loading", {0.f, -500.f});
    auto bar = Bar(root, "ProcessLoading", {0.f, -600.f});
    auto version = Label(root, "TxtVersion", "", {0.f, -850.f});
    auto privacy = BuildPrivacyScreen(root);
    auto loading = root->AddComponent<Loading>();
    loading->text = text;
    loading->processLoading = bar;
    loading->txtVersion = version;
    loading->privacyScreen = privacy;

    BuildSceneLoader();
}

}  // namespace Plumvale::Content

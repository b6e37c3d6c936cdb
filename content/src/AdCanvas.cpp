#include "AdCanvas.h"

#include "SceneBuilding.h"

#include "TevoSDK/ads/BannerBackground.h"
#include "TevoSDK/ads/PlayLoading.h"
#include "platform/engine/Resources.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

using Platform::Canvas;
using Platform::GameObject;
using Platform::Image;
using Platform::Ref;

namespace {

// Above every scene canvas and the scene loader's overlay.
constexpr int kAdCanvasSortingOrder = 200;
constexpr int kPlayLoadingSortingOrder = 300;
constexpr const char* kPlayLoadingPath = "Ads/PlayLoading";

// The resume ad's overlay: a shade over the whole screen that takes every press, a panel with
// the fill bar and its percentage.
Ref<GameObject> BuildPlayLoading() {
    auto root = GameObject::Create("PlayLoading");
    auto canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kPlayLoadingSortingOrder;
    canvas->ApplyScale();
    auto overlay = root->AddComponent<Tevo::PlayLoading>();

    auto panel = Child(root, "Panel");  // the first child: scaled up on tablets
    auto shade = panel->AddComponent<Image>();
    shade->sprite = "loading_shade";
    panel->transform().sizeDelta = root->transform().sizeDelta;
    Picture(panel, "BarFrame", "loading_bar_frame", {0.f, -600.f});
    overlay->progressSlider = Picture(panel, "BarFill", "loading_bar_fill", {0.f, -600.f});
    overlay->progressSlider->type = Image::Type::Filled;
    overlay->progressSlider->raycastTarget = false;
    overlay->txtLoading = Label(panel, "TxtLoading", "0", {0.f, -500.f});
    overlay->typeTextLoading = Tevo::PlayLoading::TypeTextLoading::Percent;
    return root;
}

}  // namespace

void RegisterAdTemplates() { Platform::Resources::Register(kPlayLoadingPath, BuildPlayLoading); }

void BuildAdCanvas(const Ref<GameObject>& ads, Tevo::AdsManager& manager) {
    auto root = Child(ads, "TevoCanvas");
    auto canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kAdCanvasSortingOrder;
    canvas->ApplyScale();
    // The canvas's world camera: natives switch it with their views.
    auto camera = Child(ads, "TevoCamera");
    camera->SetActive(false);
    auto ui = Child(root, "TevoCanvasUI");

    // The strip behind a bottom banner: pinned to the bottom edge, growing upwards.
    auto strip = Child(root, "BannerBackground", {0.f, -root->transform().sizeDelta.y * 0.5f});
    strip->transform().pivot = {0.5f, 0.f};
    strip->transform().sizeDelta = {root->transform().sizeDelta.x, 0.f};
    auto stripImage = strip->AddComponent<Image>();
    stripImage->sprite = "banner_background";
    stripImage->raycastTarget = false;
    auto background = strip->AddComponent<Tevo::BannerBackground>();
    background->canvas = canvas;

    manager.tevoCanvas = root->transformRef();
    manager.tevoCanvasUI = ui->transformRef();
    manager.tevoCanvasCamera = camera;
    manager.bannerBackground = background;
}

}  // namespace Plumvale::Content

/*
 * Builds the object trees that native ads are shown in: a framed root holding a badge and empty
 * slots for icon, texts, ad choices and a call-to-action button. One proportional layout serves
 * two kinds of root, and each root then hands the same slots to its own ad component, as
 * components in one case and mostly as transforms in the other. Cell-sized views come wrapped in a
 * template that builds on demand, while the two banner shapes are placed straight into an ads
 * manager. Nothing here loads an ad; the slots stay blank until the components that receive them
 * are given content.
 */
#include "content/NativeAds.h"

#include <algorithm>
#include <utility>

#include "SceneBuilding.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/NativeAdAdmob.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

using Platform::GameObject;
using Platform::Image;
using Platform::RawImage;
using Platform::Ref;
using Platform::Text;
using Platform::Vector2;

namespace {

// The picture does not catch presses, so a press on the icon or the ad choices mark goes through
// to whatever lies beneath it.
Ref<RawImage> RawPicture(const Ref<GameObject>& parent, std::string name, Vector2 position, Vector2 size) {
    auto object = Child(parent, std::move(name), position);
    object->transform().sizeDelta = size;
    auto image = object->AddComponent<RawImage>();
    image->raycastTarget = false;
    return image;
}

// The call-to-action: a button with its text below it.
Ref<GameObject> CtaButton(const Ref<GameObject>& parent, Vector2 position, Vector2 size) {
    auto object = Child(parent, "BtnCTA", position);
    object->transform().sizeDelta = size;
    object->AddComponent<Image>()->sprite = "btn_native_cta";
    // A plain button with no listener added here; the ad component receives the whole object and
    // its caption starts empty.
    object->AddComponent<Platform::Button>();
    Label(object, "TxtCTA", "");
    return object;
}

// The slots of either kind of view, laid out inside a frame of `size` so that the view catches
// no press outside its own cell.
struct Parts {
    Ref<RawImage> icon;
    Ref<Text> headline;
    Ref<Text> body;
    Ref<GameObject> cta;
    Ref<RawImage> adChoices;
    Ref<Text> advertiser;
};

Ref<Text> SlotText(const Ref<GameObject>& root, std::string name, Vector2 position, Vector2 size, int fontSize) {
    auto text = Label(root, std::move(name), "", position);
    text->GetGameObject().transform().sizeDelta = size;
    text->fontSize = fontSize;
    return text;
}

// Positions are offsets from the frame's centre in half extents, sizes are fractions of the full
// extents. The badge shows the limit: its centre is at -0.8w and its half width is 0.2w, so it
// ends exactly on the left edge; 0.85h plus 0.15h ends exactly on the top edge. Larger fractions
// would push it outside the frame.
Parts BuildParts(const Ref<GameObject>& root, Vector2 size) {
    const float w = size.x / 2.f;
    const float h = size.y / 2.f;
    const float side = std::min(size.x, size.y);
    // The font follows the shorter side, with a floor for small cells. A 1000 by 300 frame gives
    // 300 / 8 = 37, body 33 and advertiser 31; a side of 72 gives 9, raised to 10, and both
    // smaller texts stop at 8.
    const int font = std::max(10, static_cast<int>(side / 8.f));
    Parts parts;
    auto badge = Label(root, "AdLabel", "AD", {-w * 0.8f, h * 0.85f});
    badge->GetGameObject().transform().sizeDelta = {size.x * 0.2f, size.y * 0.15f};
    badge->fontSize = font;
    parts.icon = RawPicture(root, "Icon", {-w * 0.5f, h * 0.35f}, {side * 0.35f, side * 0.35f});
    parts.headline = SlotText(root, "Headline", {w * 0.25f, h * 0.45f}, {size.x * 0.5f, size.y * 0.2f}, font);
    parts.body = SlotText(root, "Body", {0.f, 0.f}, {size.x * 0.9f, size.y * 0.25f}, std::max(8, font - 4));
    parts.advertiser = SlotText(root, "Advertiser", {0.f, -h * 0.35f}, {size.x * 0.9f, size.y * 0.12f}, std::max(8, font - 6));
    parts.cta = CtaButton(root, {0.f, -h * 0.7f}, {size.x * 0.6f, size.y * 0.2f});
    parts.adChoices = RawPicture(root, "AdChoices", {w * 0.85f, h * 0.85f}, {side * 0.12f, side * 0.12f});
    return parts;
}

Ref<GameObject> BuildNativeBanner(std::string name, Vector2 size) {
    auto root = GameObject::Create(std::move(name));
    root->transform().sizeDelta = size;
    root->AddComponent<Image>()->sprite = "native_banner_frame";
    const Parts parts = BuildParts(root, size);
    auto banner = root->AddComponent<Tevo::NativeAdBanner>();
    // This component takes transforms for all its slots, so text and picture components are traced
    // back to their objects first.
    banner->adIcon = parts.icon->GetGameObject().transformRef();
    banner->adHeadline = parts.headline->GetGameObject().transformRef();
    banner->adDescription = parts.body->GetGameObject().transformRef();
    banner->adChoiceIcon = parts.adChoices->GetGameObject().transformRef();
    banner->buttonCTA = parts.cta->transformRef();
    banner->advertiser = parts.advertiser->GetGameObject().transformRef();
    return root;
}

}  // namespace

Ref<GameObject> BuildNativeAdView(std::string name, std::string adName, Vector2 size) {
    auto root = GameObject::Create(std::move(name));
    root->transform().sizeDelta = size;
    root->AddComponent<Image>()->sprite = "native_ad_frame";
    const Parts parts = BuildParts(root, size);
    auto view = root->AddComponent<Tevo::NativeAdAdmob>();
    view->adName = std::move(adName);
    // The icon goes in as an object, while the headline, body and ad choices go in as components.
    view->adIconTexture = parts.icon->gameObject();
    view->adHeadline = parts.headline;
    view->adDescription = parts.body;
    view->adChoiceIcon = parts.adChoices;
    view->adButtonCTA = parts.cta;
    view->adAdvertiserText = parts.advertiser;
    return root;
}

Platform::Template NativeAdViewTemplate(std::string path, std::string name, std::string adName, Vector2 size) {
    // The strings are held by value because the builder runs after this call has returned. They
    // are passed on as copies, not moved, so the same template can build again with its names
    // intact.
    return Platform::Template(std::move(path), [name = std::move(name), adName = std::move(adName), size] {
        return BuildNativeAdView(name, adName, size);
    });
}

void WireNativeAds(Tevo::AdsManager& ads) {
    // Each field is filled just when it is empty, so a template or texture set beforehand is kept
    // and a second call changes nothing.
    if (!ads.nativeBannerLandscape) {
        ads.nativeBannerLandscape = Platform::Template("Ads/NativeBannerLandscape", [] {
            return BuildNativeBanner("NativeBannerLandscape", {1000.f, 300.f});
        });
    }
    if (!ads.nativeBannerPortrait) {
        ads.nativeBannerPortrait = Platform::Template("Ads/NativeBannerPortrait", [] {
            return BuildNativeBanner("NativeBannerPortrait", {1000.f, 600.f});
        });
    }
    if (!ads.textureNoAdIcon) {
        // A picture of its own: the PNG signature and the name are all the platform reads.
        ads.textureNoAdIcon = Platform::Texture2D::LoadImage(std::string("\x89PNG\r\n\x1a\n", 8) + "no_ad_icon", "no_ad_icon");
    }
}

}  // namespace Plumvale::Content

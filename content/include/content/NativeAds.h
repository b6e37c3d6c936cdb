#pragma once
// The native ad views as the editor authors them: the scene views placed in the game's lists, and
// the facade's native-banner templates and fallback icon.

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

namespace Tevo {
class AdsManager;
}

namespace Plumvale::Content {

// A native ad cell named `name`: a framed view with its NativeAdAdmob serving the NativeCustom
// unit `adName`, and its six slots "Icon" (picture), "Headline", "Body", "BtnCTA" (a button with
// its text "TxtCTA"), "AdChoices" (picture) and "Advertiser".
Platform::Ref<Platform::GameObject> BuildNativeAdView(std::string name, std::string adName, Platform::Vector2 size);
Platform::Template NativeAdViewTemplate(std::string path, std::string name, std::string adName,
                                        Platform::Vector2 size = {100.f, 100.f});

// Gives the facade its landscape and portrait NativeAdBanner templates ("Ads/NativeBannerLandscape",
// "Ads/NativeBannerPortrait") and its fallback icon "no_ad_icon"; a field already set is kept.
// Call it where the facade is built.
void WireNativeAds(Tevo::AdsManager& ads);

}  // namespace Plumvale::Content

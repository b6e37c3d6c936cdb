/*
 * Asks each native ad view found on the game object itself to load, and returns false when it has
 * none.
 */
#include "TevoSDK/ads/NativeAdView.h"

namespace Tevo {

bool LoadNativeAdViews(const Platform::GameObject& view) {
    bool any = false;
    for (std::size_t i = 0; i < view.ComponentCount(); ++i) {
        if (auto* native = dynamic_cast<INativeAdView*>(view.ComponentAt(i))) {
            native->LoadAd();
            any = true;
        }
    }
    return any;
}

}  // namespace Tevo

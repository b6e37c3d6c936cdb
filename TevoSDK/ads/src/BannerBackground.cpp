/*
 * Sizes a banner's backdrop once at start to the banner height AdsManager reports for the canvas
 * scale, then hides it.
 */
#include "TevoSDK/ads/BannerBackground.h"

#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/ads/AdsManager.h"

namespace Tevo {

void BannerBackground::Awake() { rect_ = GetGameObject().transformRef(); }

// Relies on Awake having stored rect_, since SetHeight skips a missing one.
void BannerBackground::Start() {
    float scaleFactor = 1.f;
    if (canvas) {
        scaleFactor = canvas->scaleFactor;
    } else {
        TevoLogger::LogWarning("BannerBackground: no canvas is set; the banner height is taken at scale 1");
    }
    SetHeight(AdsManager::GetBannerHeight(scaleFactor, false));
    GetGameObject().SetActive(false);
}

void BannerBackground::SetHeight(float height) {
    if (rect_) rect_->sizeDelta.y = height;
}

}  // namespace Tevo

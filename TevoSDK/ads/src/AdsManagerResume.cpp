// The facade's share of returns from the background: the pause stamp, the resume decision, the
// app-open ad behind the loading overlay, and the banner strip height.

#include <algorithm>
#include <cmath>

#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/ScreenUtils.h"
#include "TevoSDK/TevoLogger.h"
#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"

namespace Tevo {

using Platform::Ref;

namespace {

constexpr const char* kOpenAdIntervalKey = "ad_openad_time_interval_show";

float Now() { return static_cast<float>(Platform::Time::realtimeSinceStartup()); }

}  // namespace

// Builds the loading overlay once as a child of the facade, so it survives scene changes with it,
// and keeps it hidden. Without a template or a PlayLoading component playLoading_ stays empty, and
// OnApplicationPause then starts no resume ad.
void AdsManager::Start() {
    if (Instance().Get() != this) return;  // a second facade, about to go
    const Platform::Template overlayTemplate = DataSdkManager::PLAY_LOADING_TEMPLATE();
    if (!overlayTemplate) return;
    auto overlay = Platform::Instantiate(overlayTemplate, GetGameObject().transformRef());
    if (!overlay) return;
    playLoading_ = overlay->GetComponentInChildren<PlayLoading>(true);
    if (!playLoading_) {
        TevoLogger::LogError("AdsManager: the overlay template " + overlayTemplate.path() + " has no PlayLoading");
        Platform::Destroy(overlay);
        return;
    }
    overlay->SetActive(false);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (Instance().Get() != this) return;
    if (paused) {
        pauseBeginTime_ = Now();
        return;
    }
    // Another full-screen ad is still up (the player left from inside it): no overlay and no
    // app-open ad over it, and its stamp stays until it closes.
    if (IsFullScreenAdOnScreen()) return;
    const float now = Now();
    const float interval = static_cast<float>(RemoteConfig::GetDouble(kOpenAdIntervalKey, kDefaultOpenAdInterval));
    // No network serving the app-open ad means nothing could be shown: no overlay for nothing.
    const bool served = OpenAdNetwork() == AdNetwork::Admob || OpenAdNetwork() == AdNetwork::Applovin;
    if (!isResumeRoutineRunning_ && now - pauseBeginTime_ > interval && IsCanShowPopupOpenAd() &&
        !DataSdkManager::IsRemoveOpenAd() && now - LastTimeCallShowFullScreenAd() > kFullScreenShowGap && playLoading_ &&
        served) {
        isResumeRoutineRunning_ = true;
        StartCoroutine(LoadShowOpenAd());
    }
    ClearFullScreenStamp();
}

// Covers the screen, waits for an ad up to kOpenAdWaitLimit, shows it if there is one and restores
// the banners through EndResumeRoutine.
Platform::Routine AdsManager::LoadShowOpenAd() {
    BannerAllSize::PauseShowing();
    if (playLoading_) {
        playLoading_->SetFill(0.f);
        playLoading_->GetGameObject().SetActive(true);
    }
    const float start = Now();
    float lastCheck = kNever;
    bool seenLoaded = false;
    const auto fill = [this](float percent) {
        if (playLoading_) playLoading_->SetFill(percent);
    };

    for (;;) {
        const float now = Now();
        const float elapsed = now - start;
        // The loaded test is polled once a second, during the first 5 s only.
        if (now - lastCheck > 1.f && kOpenAdWaitLimit - elapsed > 3.f) {
            // A load that failed is tried again at the next poll, because the ad is then neither
            // loading nor loaded.
            if (!DataSdkManager::IsRemoveOpenAd() && !OpenAd::IsLoading() && !OpenAd::IsLoaded()) OpenAd::Load(false);
            lastCheck = now;
            seenLoaded = OpenAd::IsLoaded();
        }
        if (elapsed > kOpenAdWaitLimit || seenLoaded) {
            fill(kLoadingShare);
            co_await Platform::WaitForSecondsRealtime(0.5);
            break;
        }
        // Waiting fills the bar up to kLoadingShare: half the limit gives half that share. The
        // rest is filled after the show step.
        fill(elapsed / kOpenAdWaitLimit * kLoadingShare);
        co_await Platform::NextFrame{};
    }

    // Asked again because the loop may have ended on the time limit: an ad that arrived after the
    // last poll is still shown.
    if (OpenAd::IsLoaded()) {
        OpenAd::Show();
        co_await Platform::WaitForSecondsRealtime(1.0);
    }
    fill(1.f);
    co_await Platform::WaitForSecondsRealtime(0.25);
    EndResumeRoutine();
}

void AdsManager::EndResumeRoutine() {
    // Both the routine's end and OnDisable come here. The flag makes the second call do nothing,
    // so banners paused by someone else are not resumed.
    if (!isResumeRoutineRunning_) return;
    if (playLoading_) playLoading_->GetGameObject().SetActive(false);
    BannerAllSize::UnpauseShowing();
    isResumeRoutineRunning_ = false;
}

void AdsManager::OnDisable() {
    // A routine cut short by the facade going inactive would leave the banners paused and block
    // every later resume ad.
    EndResumeRoutine();
}

float AdsManager::GetBannerHeight(float scaleFactor, bool ignoreSafeY) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(scaleFactor > 0.f) || !std::isfinite(scaleFactor)) {
        TevoLogger::LogError("AdsManager: GetBannerHeight with a scale factor of " + std::to_string(scaleFactor) +
                             "; using 1");
        scaleFactor = 1.f;
    }
    // Used when neither network supplies an adaptive height.
    float heightDp = 50.f;
    if (auto* a = ApplovinFor(Mediation())) {
        heightDp = a->GetAdaptiveBannerHeight(-1.f);
    } else if (auto* a = AdmobFor(Mediation())) {
        heightDp = a->GetAdaptiveBannerHeight(-1.f);
    }
    const auto& device = Platform::Device::Get();
    float pixels = static_cast<float>(ScreenUtils::ConvertDpToPixel(heightDp));
    if (!ignoreSafeY) pixels += device.safeArea.y;
    // The strip may take at most 15% of the screen height. On a 2000 px screen the cap is 300 px:
    // a 150 px banner with a 200 px inset is cut from 350 to 300, and a scale factor of 2 returns
    // 150.
    pixels = std::min(pixels, 0.15f * static_cast<float>(device.screenHeight));
    return pixels / scaleFactor;
}

}  // namespace Tevo

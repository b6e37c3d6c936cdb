#include "game/screens/Loading.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include "LoadingDots.h"
#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/ads/GlobalManager.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace Plumvale {

using Platform::NextFrame;
using Platform::Time;
using Platform::WaitForSeconds;
using Tevo::AdsManager;

namespace {
constexpr int kHomeSceneIndex = 1;
}

void Loading::Awake() {
    Time::SetTargetFrameRate(60);
    // The home scene loads underneath; this screen stays until start-up is over.
    Platform::DontDestroyOnLoad(gameObject());
}

void Loading::OnEnable() { SetFill(0.f); }

void Loading::Start() {
    if (txtVersion) txtVersion->text = "v" + Platform::Application::version();
    // No banner, MREC or resume app-open ad until start-up ends.
    AdsManager::SetIsCanShowPopupOpenAd(false);
    AdsManager::SetIsCanShowBanner(false);
    StartTextLoading();
    StartCoroutine(StartLoadingScene());
}

void Loading::StartTextLoading() { detail::StartDotsTween(*this, &Loading::_time, text); }

void Loading::SetFill(float value) {
    if (processLoading) processLoading->SetFillAmount(value);
}

StartAdChoice Loading::ChooseStartAd() {
    StartAdChoice choice;
    try {
        bool active = true;
        if (GameData::IsShownPrivacyScreen()) {
            choice.typeAppOpenAd = static_cast<std::int32_t>(Tevo::RemoteConfig::GetLong("ad_app_open_type", 0));
            active = Tevo::RemoteConfig::GetBoolean("ad_app_open_active", true);
        } else {
            // First open: one key says both. A whole number other than 0 asks for the app-open
            // ad; a truth value such as "true" reads as no number and asks for the interstitial.
            choice.typeAppOpenAd = static_cast<std::int32_t>(Tevo::RemoteConfig::GetLong("ad_first_open_active", 0));
            active = Tevo::RemoteConfig::GetBoolean("ad_first_open_active", Tevo::DataSdkManager::IsOpenAdShowInFirstOpen());
        }
        choice.isShowAppOpenAd = active;
        if (active) {
            if (choice.typeAppOpenAd != 0) {
                choice.isShowAppOpenAd = !Tevo::DataSdkManager::IsRemoveOpenAd();
            } else {
                choice.isShowAppOpenAd = !Tevo::DataSdkManager::IsRemoveInters() &&
                                         Tevo::RemoteConfig::GetBoolean("ad_inters_open_active", true);
            }
        }
    } catch (const std::exception& e) {
        Platform::Debug::LogException(std::string("Loading: reading the start-ad choice failed: ") + e.what());
    } catch (...) {
        Platform::Debug::LogException("Loading: reading the start-ad choice failed");
    }
    return choice;
}

bool Loading::QueryStartAdLoaded(int typeAppOpenAd) const {
    return typeAppOpenAd != 0 ? AdsManager::OpenAd::IsLoaded() : AdsManager::Interstitial::CheckIsLoaded(InterOpenAdName);
}

void Loading::RequestStartAd(int typeAppOpenAd) const {
    if (typeAppOpenAd != 0) {
        if (!AdsManager::OpenAd::IsLoading() && !AdsManager::OpenAd::IsLoaded()) AdsManager::OpenAd::Load(false);
    } else if (!AdsManager::Interstitial::CheckIsLoading(InterOpenAdName) &&
               !AdsManager::Interstitial::CheckIsLoaded(InterOpenAdName)) {
        AdsManager::Interstitial::Load(InterOpenAdName);
    }
}

Platform::Routine Loading::StartLoadingScene() {
    const double timeStartLoading = Time::realtimeSinceStartup();
    co_await WaitForSeconds(1.0);

    SetFill(0.f);
    float curPercent = 0.f;
    float timeStepLoading = 0.f;

    // Services: ads and analytics ready, or 30 s. Remote configuration is not awaited.
    for (;;) {
        SetFill(curPercent + maxPercentLoadSDK * timeStepLoading / maxTimeLoadSDK);
        if (timeStepLoading > maxTimeLoadSDK || (AdsManager::IsInitialized() && Tevo::AnalyticsManager::IsInitialized())) break;
        co_await NextFrame{};
        timeStepLoading += Time::deltaTime();
    }
    timeStepLoading = 0.f;
    curPercent += maxPercentLoadSDK;

    // The home scene, activated as soon as it is loaded.
    const std::shared_ptr<Platform::AsyncOperation> asyncLoad = Platform::SceneManager::LoadSceneAsync(kHomeSceneIndex);
    if (!asyncLoad) Platform::Debug::LogError("Loading: no home scene at build index 1; start-up goes on without it");
    while (asyncLoad && !asyncLoad->isDone()) {
        SetFill(curPercent + asyncLoad->progress() / 0.9f * maxPercentLoadScene);
        co_await NextFrame{};
    }
    curPercent += maxPercentLoadScene;
    timeStepLoading = 0.f;

    const StartAdChoice choice = ChooseStartAd();

    // A pause that lets the home scene settle; longer on a weak device that shows no ad.
    const float maxTimeWaitShowScene = GlobalManager::IsLowConfig() && !choice.isShowAppOpenAd ? 6.f : 3.f;
    while (timeStepLoading < maxTimeWaitShowScene) {
        SetFill(curPercent + timeStepLoading / maxTimeWaitShowScene * maxPercentShowScene);
        co_await NextFrame{};
        timeStepLoading += Time::deltaTime();
    }
    curPercent += maxPercentShowScene;
    timeStepLoading = 0.f;
    bool isOpenAdLoaded = false;
    float timeCheckLoadingOpenAd = std::numeric_limits<float>::max();  // the first check requests at once
    float timeCheckOpenLoaded = 0.f;

    // The start ad: requested about every 2 s, asked about every second, for at most 8 s.
    for (;;) {
        SetFill(curPercent + maxPercentLoadOpenAd * timeStepLoading / maxTimeLoadOpenAd);
        if (timeStepLoading > maxTimeLoadOpenAd) isOpenAdLoaded = QueryStartAdLoaded(choice.typeAppOpenAd);
        if (isOpenAdLoaded || !(AdsManager::IsInitialized() && choice.isShowAppOpenAd) || timeStepLoading > maxTimeLoadOpenAd) break;
        if (timeCheckLoadingOpenAd > 2.1f) {
            RequestStartAd(choice.typeAppOpenAd);
            timeCheckLoadingOpenAd = 0.f;
            isOpenAdLoaded = QueryStartAdLoaded(choice.typeAppOpenAd);
        }
        if (timeCheckOpenLoaded > 1.f) {
            isOpenAdLoaded = QueryStartAdLoaded(choice.typeAppOpenAd);
            timeCheckOpenLoaded = 0.f;
        }
        co_await NextFrame{};
        const float dt = Time::deltaTime();
        timeStepLoading += dt;
        timeCheckLoadingOpenAd += dt;
        timeCheckOpenLoaded += dt;
    }

    SetFill(1.f);
    if (!GameData::IsShownPrivacyScreen()) {
        if (privacyScreen) {
            const auto isShowDone = std::make_shared<bool>(false);
            privacyScreen->Show([isShowDone] { *isShowDone = true; });
            // A question destroyed before it was answered cannot answer: go on without it.
            while (!*isShowDone && privacyScreen) co_await NextFrame{};
        } else {
            Platform::Debug::LogError("Loading: no age question is wired; start-up goes on without asking");
        }
    }

    isOpenAdLoaded = QueryStartAdLoaded(choice.typeAppOpenAd);
    if (isOpenAdLoaded && choice.isShowAppOpenAd) {
        AdsManager::MREC::Hide("");
        co_await WaitForSeconds(0.5);
        // The ad answers nothing here: start-up goes on whether or not it shows.
        if (choice.typeAppOpenAd != 0) {
            AdsManager::OpenAd::Show();
        } else {
            AdsManager::Interstitial::Show(InterOpenAdName);
        }
        co_await WaitForSeconds(1.5);
    } else {
        co_await WaitForSeconds(0.5);
    }

    // Finish. Deactivating stops this routine only at its next wait, so the rest still runs.
    GetGameObject().SetActive(false);
    AdsManager::SetIsCanShowBanner(true);
    AdsManager::SetIsCanShowPopupOpenAd(true);
    Tevo::AnalyticsManager::LogEvent("loading_end", "duration",
                                     static_cast<std::int32_t>(Time::realtimeSinceStartup() - timeStartLoading));
    AdsManager::MREC::Show("");
    const auto manager = GameManager::Instance();
    manager->SetIsCanShowRating(true);
    manager->ShowRate();
    UnLoadSplashScene();
}

void Loading::UnLoadSplashScene() {
    Platform::Tweens::Kill(Platform::TweenId(gameObject()));
    Platform::Destroy(gameObject());
}

}  // namespace Plumvale

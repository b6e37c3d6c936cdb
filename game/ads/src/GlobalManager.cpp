/*
 * Decides whether an interstitial may appear now, shows it, logs the outcome and lets the game go
 * on. ShowInterstitial wraps the caller's continuation so that it runs at most once, then calls it
 * directly when no ad can be shown or from the ad's callback when one is. The step test compares
 * the stored player step count with a field of the single manager instance, so Awake must have
 * registered a manager before an ad can pass.
 */
#include "game/ads/GlobalManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/TevoSDK.h"
#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/store/PlayerPrefs.h"

namespace Plumvale {

using Platform::Ref;
using Tevo::AdShowStatus;
using Tevo::AnalyticsManager;
using Tevo::RemoteConfig;

namespace {

struct GlobalState {
    Ref<GlobalManager> instance;
    std::optional<bool> isLowConfig;
};

GlobalState& State() { return Platform::Engine::Current().Static<GlobalState>(); }

constexpr const char* kCountPlayerStep = "CountPlayerStep";

// Runs the wrapped action the first time only.
std::function<void()> RunOnce(std::function<void()> action) {
    // The flag is shared because std::function copies its target: a run through one copy also
    // silences the others.
    auto done = std::make_shared<bool>(false);
    return [action = std::move(action), done] {
        // The flag is set before the action runs, so an action that calls the wrapper again does
        // nothing.
        if (*done) return;
        *done = true;
        if (action) action();
    };
}

}  // namespace

void GlobalManager::Awake() {
    GlobalState& state = State();
    // A later manager destroys its own object and returns before it touches the shared state, so
    // the first one stays registered across scene loads.
    if (state.instance && state.instance.Get() != this) {
        Platform::Destroy(gameObject());
        return;
    }
    Platform::DontDestroyOnLoad(gameObject());
    state.instance = Ref<GlobalManager>(this);
    // Far below any normal count, so the first step test passes early: with a stored count of 0
    // the difference is 999.
    lastNumWinShow = -999;
}

Ref<GlobalManager> GlobalManager::instance() { return State().instance; }

int GlobalManager::CountPlayerStep() { return Platform::PlayerPrefs::GetInt(kCountPlayerStep, 0); }
void GlobalManager::SetCountPlayerStep(int value) { Platform::PlayerPrefs::SetInt(kCountPlayerStep, value); }

bool GlobalManager::IsLowConfig() {
    auto& cached = State().isLowConfig;
    // The optional tells "not measured yet" from a measured false, so memory is compared with the
    // limit only once.
    if (!cached) cached = Platform::Device::Get().systemMemoryMB < kLowConfigMemoryMB;
    return *cached;
}

void GlobalManager::SwitchCameraNative(bool on) {
    if (auto camera = Tevo::AdsManager::TevoCanvasCamera()) camera->SetActive(on);
}

void GlobalManager::ShowInterstitial(const std::string& placement, const std::string& levelId,
                                     std::function<void()> continuation) {
    auto done = RunOnce(std::move(continuation));

    const auto self = instance();
    if (!self) {
        // Without the manager the step test has nothing to read: no ad, the game goes on.
        Platform::Debug::LogError("GlobalManager: ShowInterstitial without a GlobalManager; no interstitial");
        done();
        return;
    }

    const auto step = RemoteConfig::GetLong("ad_inters_step");
    const auto interval = RemoteConfig::GetLong("ad_inters_time_interval");
    const auto reduce = RemoteConfig::GetLong("ad_inters_time_reduce_reward");
    auto play = RemoteConfig::GetLong("ad_inters_time_play_to_show");
    // On a first open the longer of the two waits applies: 60 and 120 give 120, and so do 120 and
    // 60.
    if (Tevo::TevoSDK::IsFirstOpen()) play = std::max(play, RemoteConfig::GetLong("ad_inters_time_first_open_to_show"));

    // All five conditions must hold. With a step of 3 and a last value of 10, a count of 13 passes
    // and 12 does not. The subtraction is done in 64 bits because taking away -999 from a large
    // int could overflow. The elapsed times pass when equal to their limits, while the play time
    // must exceed its own.
    const bool open = !Tevo::DataSdkManager::IsRemoveInters() &&
                      static_cast<float>(std::int64_t{CountPlayerStep()} - self->lastNumWinShow) >= static_cast<float>(step) &&
                      Tevo::AdsManager::Interstitial::GetShowTimeElapsed() >= static_cast<float>(interval) &&
                      Tevo::AdsManager::VideoReward::GetShowTimeElapsed() >= static_cast<float>(reduce) &&
                      static_cast<float>(Platform::Time::realtimeSinceStartup()) > static_cast<float>(play);
    if (!open) {
        done();
        return;
    }

    // Logged before availability is known, so this event counts attempts, including those that end
    // as failed.
    AnalyticsManager::LogEvent("show_interstitial", {{"level_id", levelId}, {"position", placement}});
    if (Tevo::AdsManager::Interstitial::IsLoaded()) {
        // The callback owns copies of the texts, as the caller's references may be gone when it
        // runs.
        Tevo::AdsManager::Interstitial::Show([done, placement, levelId](AdShowStatus status) {
            done();
            AnalyticsManager::LogEvent(status == AdShowStatus::ShowOK ? "show_interstitial_success" : "show_interstitial_failed",
                                       {{"level_id", levelId}, {"status", std::string(Tevo::ToString(status))}, {"position", placement}});
        });
    } else {
        done();
        AnalyticsManager::LogEvent("show_interstitial_failed",
                                   {{"level_id", levelId}, {"status", std::string("AdNotAvailable")}, {"position", placement}});
    }
}

}  // namespace Plumvale

#pragma once
// The start-up screen of the first scene. Once started it waits for the ad and analytics
// services (at most 30 s of game time), loads the home scene underneath itself, chooses the
// start ad, pauses, waits for that ad (at most 8 s), asks the age question until it has been
// answered once, shows the ad, then opens the ad gates, logs "loading_end", lets the rating rule
// run and removes itself. Every wait and counter is scaled game time, so the consent form's time
// scale 0 holds it.
//
// Its object is the root of the whole loading UI (the age question included): the object
// survives the home scene's load and goes at the end.

#include <cstdint>

#include "game/screens/PrivacyScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// Which start ad the remote values and switches ask for.
struct StartAdChoice {
    bool isShowAppOpenAd = true;  // a start ad is wanted
    int typeAppOpenAd = 0;        // 0: interstitial "inter open"; any other value: app-open ad
};

class Loading : public Platform::Behaviour {
public:
    static constexpr const char* InterOpenAdName = "inter open";

    // Budgets of the progress bar (they add up to 1) and the phase limits, in seconds.
    static constexpr float maxPercentLoadSDK = 0.05f;
    static constexpr float maxPercentLoadScene = 0.6f;
    static constexpr float maxPercentShowScene = 0.3f;
    static constexpr float maxPercentLoadOpenAd = 0.05f;
    static constexpr float maxTimeLoadSDK = 30.f;
    static constexpr float maxTimeLoadOpenAd = 8.f;

    // Editor references.
    Platform::Ref<Platform::Text> text;  // the animated "Loading" label
    Platform::Ref<Platform::Image> processLoading;
    Platform::Ref<Platform::Text> txtVersion;
    Platform::Ref<PrivacyScreen> privacyScreen;

    int _time = 0;  // dots shown after "Loading"

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // The start-ad choice from the remote values, the removal switches and whether the age
    // question was answered before. A failing read keeps what was read so far.
    static StartAdChoice ChooseStartAd();

private:
    Platform::Routine StartLoadingScene();
    void StartTextLoading();
    void UnLoadSplashScene();
    void SetFill(float value);
    bool QueryStartAdLoaded(int typeAppOpenAd) const;
    void RequestStartAd(int typeAppOpenAd) const;
};

}  // namespace Plumvale

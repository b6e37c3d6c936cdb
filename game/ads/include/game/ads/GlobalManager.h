#pragma once
// The cross-scene ad manager: the pacing gate every in-game interstitial passes, the low-memory
// test of start-up, and the switch of the ad canvas's camera while popups cover native ads.
// It must exist before the first interstitial request (the step test reads its lastNumWinShow).

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"

namespace Plumvale {

class GlobalManager : public Platform::Behaviour {
public:
    static constexpr int kLowConfigMemoryMB = 2800;

    int lastNumWinShow = 0;  // -999 once created, never changed

    void Awake() override;
    static Platform::Ref<GlobalManager> instance();

    // Shows an interstitial when every threshold allows it, else only runs the continuation.
    // The continuation (may be empty) runs exactly once on every path, and before the result
    // event; while a shown ad has not answered it has not run yet.
    static void ShowInterstitial(const std::string& placement, const std::string& levelId,
                                 std::function<void()> continuation);
    // Less than 2800 MB of system memory; decided on the first call, kept for the run.
    static bool IsLowConfig();
    // Switches the ad canvas's camera object on or off; nothing without a camera.
    static void SwitchCameraNative(bool on);
    static int CountPlayerStep();  // preference "CountPlayerStep"
    static void SetCountPlayerStep(int value);
};

}  // namespace Plumvale

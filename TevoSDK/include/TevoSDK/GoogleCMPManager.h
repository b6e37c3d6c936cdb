#pragma once
// The Google UMP consent flow: consent information update, then the consent form when it is
// required. While the form is on screen the game's time scale is 0, which freezes every scaled
// wait. Each gather ends by running the completion listeners exactly once, with an error text
// or none; listeners are kept for the run, so a later gather runs earlier listeners again.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Tevo {

class GoogleCMPManager : public Platform::Behaviour {
public:
    using CompleteListener = std::function<void(const std::optional<std::string>& error)>;

    void Awake() override;
    static Platform::Ref<GoogleCMPManager> Instance();

    static bool CanRequestAds();  // the consent SDK's live answer
    static bool IsEnable() { return true; }
    static void AddOnComplete(CompleteListener listener);
    // Runs the gather flow; `listener` (may be empty) is added first.
    static void GatherConsent(CompleteListener listener);
    // The privacy options form; its outcome goes to `listener` only, not to the completion list.
    static void ShowPrivacyOptionsForm(CompleteListener listener);
    static bool IsNeedEnablePrivacyButton();

private:
    void Gather();
    void Complete(const std::optional<std::string>& error);

    std::vector<CompleteListener> onComplete_;
};

}  // namespace Tevo

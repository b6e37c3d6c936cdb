#pragma once
// The remote version check: one second of real time after it starts, it compares the app
// version with the remote "required_version" ("1.0.8" when that is empty) and opens the update
// popup when the app is older.

#include <string>
#include <string_view>

#include "framework/UIElement.h"
#include "platform/engine/GameObject.h"

namespace Plumvale {

class CheckVersion : public Platform::Behaviour {
public:
    static constexpr const char* kRequiredVersionKey = "required_version";
    static constexpr const char* kFallbackRequiredVersion = "1.0.8";
    static constexpr double kDelaySeconds = 1.0;

    std::string _currentVersion;
    Platform::Ref<VexaEngine::UI::UIElement> _uiElement;  // the update popup
    std::string BaseVersion;                              // not read

    CheckVersion() = default;
    CheckVersion(const CheckVersion&) = default;

    // Takes and logs the app version, then starts the check.
    void Start() override;

    // Whether `current` must be updated to reach `required`. Both must have exactly three
    // "."-separated parts; the order tests compare the parts as whole numbers (anything else is
    // 0), the equality tests compare their texts, so "01" is not "1".
    static bool IsUpdateRequired(std::string_view current, std::string_view required);

    // For the popup's buttons.
    void ShowErrorPopup();
    void GotoStore();
};

// Marks the update popup's panel.
class PanelCheckVersion : public Platform::Behaviour {
public:
    PanelCheckVersion() = default;
    PanelCheckVersion(const PanelCheckVersion&) = default;
};

}  // namespace Plumvale

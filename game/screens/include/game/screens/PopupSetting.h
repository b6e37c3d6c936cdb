#pragma once
// The settings popup and its two switches (sound and music). The home screen makes the popup
// from its template on first use; each switch stores its mute flag and logs its state when it is
// created and whenever it is switched.

#include <string>

#include "framework/Singleton.h"
#include "framework/UIElement.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/UI.h"

namespace Plumvale {

enum class ToggleType { Sound = 0, Music = 1 };

class PopupSetting : public VexaEngine::Core::Singleton<PopupSetting> {
public:
    Platform::Ref<VexaEngine::UI::UIElement> content;
    Platform::Ref<Platform::Text> txtVersion;

    PopupSetting() = default;
    PopupSetting(const PopupSetting&) = default;

    // Writes "v" and the app version.
    void Start() override;
    // Shows the ad canvas's camera, then opens the panel.
    void Show();
    // For the close button: hides the ad canvas's camera, then closes the panel.
    void Close();
};

// Sits on the object of a toggle control; the toggle's value-changed event calls OnSwitch. The
// knob and the label are authored at their "on" positions; "off" mirrors them through the centre.
class SwitchToggle : public Platform::Behaviour {
public:
    static constexpr float kKnobSeconds = 0.2f;

    ToggleType toggleType = ToggleType::Sound;
    Platform::Ref<Platform::Transform> handle;
    Platform::Ref<Platform::Transform> statusTxt;
    Platform::Vector2 handlePos;  // taken at creation
    Platform::Vector2 statusPos;  // taken at creation
    Platform::Ref<Platform::Image> background;
    Platform::Ref<Platform::Image> iconMusicHandle;
    Platform::Ref<Platform::Image> iconSoundHandle;
    Platform::Ref<Platform::Image> musicHandle;
    Platform::Ref<Platform::Image> soundHandle;
    std::string backgroundOn, iconMusicHandleOn, iconSoundHandleOn, musicOn, musicOff;
    std::string backgroundOff, iconMusicHandleOff, iconSoundHandleOff, soundOn, soundOff;

    SwitchToggle() = default;
    SwitchToggle(const SwitchToggle&) = default;

    // Takes the on positions, then applies the stored mute flag (logging it) and sets the toggle
    // without notifying, so the state is applied and logged once.
    void Awake() override;
    // Moves the knob, sets the label and sprites, stores the mute flag and logs the switch.
    void OnSwitch(bool on);
};

}  // namespace Plumvale

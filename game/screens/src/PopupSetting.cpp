/*
 * Drives the settings popup and its sound and music switches. A switch reads its saved mute flag
 * when it wakes, and OnSwitch then moves the knob, swaps the sprites, writes the flag back and
 * logs the state. Start-up and later toggles share that method, so waking also sends one event per
 * switch.
 */
#include "game/screens/PopupSetting.h"

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "game/ads/GlobalManager.h"
#include "game/data/GameData.h"
#include "platform/engine/Device.h"
#include "platform/tween/Tween.h"

namespace Plumvale {

using Platform::Ref;
using Platform::Vector2;

// --- PopupSetting ------------------------------------------------------------------------------

void PopupSetting::Start() {
    if (txtVersion) txtVersion->text = "v" + Platform::Application::version();
}

void PopupSetting::Show() {
    // Close passes false to undo this, so the two calls have to stay paired.
    GlobalManager::SwitchCameraNative(true);
    if (content) content->show();
}

void PopupSetting::Close() {
    GlobalManager::SwitchCameraNative(false);
    if (content) content->close();
}

// --- SwitchToggle ------------------------------------------------------------------------------

namespace {

void SetSprite(const Ref<Platform::Image>& image, const std::string& sprite) {
    if (image) image->sprite = sprite;
}

}  // namespace

void SwitchToggle::Awake() {
    // The positions found here are taken as the on state. They must be read before OnSwitch moves
    // anything, or a mirrored place could be kept as the on place.
    if (handle) handlePos = handle->anchoredPosition();
    if (statusTxt) statusPos = statusTxt->anchoredPosition();
    // The saved flags mean muted while on means audible, so the value is inverted here and again
    // when OnSwitch stores it.
    const bool on = toggleType == ToggleType::Sound ? !GameData::MutedSound() : !GameData::MutedMusic();
    OnSwitch(on);
    // Without notifying: the value-changed listener would apply and log the same state twice.
    if (auto toggle = GetComponent<Platform::Toggle>()) toggle->SetIsOnWithoutNotify(on);
}

void SwitchToggle::OnSwitch(bool on) {
    // Off is the on position mirrored through the anchor: a knob at (40, 0) slides to (-40, 0),
    // and a label at (-30, 0) jumps to (30, 0).
    const Vector2 knob = on ? handlePos : Vector2{-handlePos.x, -handlePos.y};
    const Vector2 label = on ? statusPos : Vector2{-statusPos.x, -statusPos.y};
    if (handle) Platform::Tweens::AnchorPos(handle, knob, kKnobSeconds);
    if (statusTxt) {
        statusTxt->SetAnchoredPosition(label);
        if (auto text = statusTxt->GetComponent<Platform::Text>()) text->text = on ? "ON" : "OFF";
    }
    SetSprite(background, on ? backgroundOn : backgroundOff);
    if (toggleType == ToggleType::Sound) {
        SetSprite(soundHandle, on ? soundOn : soundOff);
        SetSprite(iconSoundHandle, on ? iconSoundHandleOn : iconSoundHandleOff);
        GameData::SetMutedSound(!on);
    } else {
        SetSprite(musicHandle, on ? musicOn : musicOff);
        SetSprite(iconMusicHandle, on ? iconMusicHandleOn : iconMusicHandleOff);
        GameData::SetMutedMusic(!on);
    }
    const char* event = toggleType == ToggleType::Music ? Tracking::Events::btn_setting_music_click
                                                        : Tracking::Events::btn_setting_sound_click;
    Tevo::AnalyticsManager::LogEvent(event, {{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                             {Tracking::Params::status, std::string(on ? "turn_on" : "turn_off")}});
}

}  // namespace Plumvale

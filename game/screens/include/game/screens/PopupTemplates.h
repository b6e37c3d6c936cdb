#pragma once
// The popup templates as the editor authors them.

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Plumvale {

// Registers "UI/PopupNoInternet" and "UI/PopupRateApp" with the resources.
void RegisterPopupTemplates();

// The settings popup, for the home screen's template reference: "PopupSetting" with
// "BtnClose", "TxtVersion", "ToggleSound" and "ToggleMusic".
Platform::Template PopupSettingTemplate();

// The version check with its update popup ("PopupUpdate", closed, with "BtnUpdate") under
// `canvas`; returns the check's object.
Platform::Ref<Platform::GameObject> BuildCheckVersion(Platform::Ref<Platform::GameObject> canvas);

// The no-video message ("PopupNoVideo", closed) under `canvas`.
Platform::Ref<Platform::GameObject> BuildPopupNoVideo(Platform::Ref<Platform::GameObject> canvas);

}  // namespace Plumvale

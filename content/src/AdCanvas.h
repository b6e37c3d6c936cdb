#pragma once
// The ads' canvas on the services object and the resume ad's overlay template.

#include "TevoSDK/ads/AdsManager.h"
#include "platform/engine/GameObject.h"

namespace Plumvale::Content {

// Registers "Ads/PlayLoading", the overlay the facade makes at start.
void RegisterAdTemplates();

// The canvas above every scene with the banner strip, wired into the facade.
void BuildAdCanvas(const Platform::Ref<Platform::GameObject>& ads, Tevo::AdsManager& manager);

}  // namespace Plumvale::Content

#pragma once
// What the scene native view and the managed native unit share: filling the six slots from an
// AdMob native ad, and the native funnel events.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdk/Admob.h"
#include "platform/ui/UI.h"

namespace Tevo::NativeDetail {

// The slots to fill; an empty one is skipped.
struct Slots {
    Platform::Ref<Platform::GameObject> iconObject;  // registered as the icon
    Platform::Ref<Platform::RawImage> icon;          // where the icon image goes
    Platform::Ref<Platform::Text> headline;
    Platform::Ref<Platform::Text> body;
    Platform::Ref<Platform::GameObject> cta;         // registered; its text is the first below it
    Platform::Ref<Platform::RawImage> adChoices;
    Platform::Ref<Platform::Text> advertiser;
};

// Fills in order icon, headline, body, call-to-action, AdChoices, advertiser. A refused
// registration logs "<errorPrefix>Error registering <part>" and filling goes on; with
// `hideRefusedAdChoices` a refused AdChoices logo is switched off.
void Fill(Platform::Sdk::Admob::NativeAd& ad, const Slots& slots, const std::string& errorPrefix, bool hideRefusedAdChoices);

bool High();
void LoadEvent(const std::string& name);
void LoadSuccessEvent(const std::string& name, std::int32_t duration, const Platform::Sdk::Admob::ResponseInfo* response);
void LoadFailedEvent(const std::string& name, const Platform::Sdk::Admob::LoadAdError& error, std::int32_t duration);
void ShowSuccessEvent(const std::string& name, const Platform::Sdk::Admob::ResponseInfo* response);
void ShowFailedEvent(const std::string& name, const std::string& what, const Platform::Sdk::Admob::ResponseInfo* response);

}  // namespace Tevo::NativeDetail

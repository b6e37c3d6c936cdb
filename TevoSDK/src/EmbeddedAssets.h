#pragma once
// The JSON texts of the settings assets, built into the program (see cmake/EmbedAssets.cmake).

namespace Tevo::detail {

extern const char* const kTevoSdkSettingsJson;
extern const char* const kTevoRemoteConfigDefaultSettingsJson;

}  // namespace Tevo::detail

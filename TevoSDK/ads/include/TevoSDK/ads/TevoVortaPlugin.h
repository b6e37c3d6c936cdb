#pragma once
// Bridge to the services layer's Android plugin, which measures the anchored adaptive AdMob
// banner. Its lines go to the engine's logger without the services tag.

#include <cstdint>

namespace Tevo {

struct TevoVortaPlugin {
    static constexpr const char* kPluginClass = "com.tevo.plugin.vorta.TevoVortaPlugin";
    static constexpr float kMinHeightDp = 50.f;

    // The banner height in dp for a width in dp (below 1: the screen width), at most 15 % of the
    // screen height and at least 50. A plugin call that fails or answers no finite number keeps
    // 50 dp, with one error line.
    static float GetAdmobAdaptiveBannerHeight(std::int32_t widthInDp);
};

}  // namespace Tevo

/*
 * Asks the Java plugin for a banner height in dp, then holds the answer between the minimum height
 * and 15 % of the screen height. An AndroidJavaException is logged here and does not reach the
 * caller: the minimum stands in for the answer and passes through the same clamps.
 */
#include "TevoSDK/ads/TevoVortaPlugin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "TevoSDK/ScreenUtils.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/os/AndroidJava.h"

namespace Tevo {

float TevoVortaPlugin::GetAdmobAdaptiveBannerHeight(std::int32_t widthInDp) {
    const auto& device = Platform::Device::Get();
    const std::int32_t screenWidthDp = ScreenUtils::ConvertPixelToDp(static_cast<float>(device.screenWidth));
    const std::int32_t screenHeightDp = ScreenUtils::ConvertPixelToDp(static_cast<float>(device.screenHeight));
    // Zero or a negative width asks for the full screen width.
    const std::int32_t width = widthInDp >= 1 ? widthInDp : screenWidthDp;

    float height = kMinHeightDp;
    try {
        // Both handles are released when they leave this scope, also when the call throws.
        const auto activity = Platform::Os::AndroidJava::CurrentActivity();
        const Platform::Os::AndroidJavaClass plugin(kPluginClass);
        const float answer = plugin.CallStaticFloat("getAdaptiveBannerHeight", {&activity, static_cast<int>(width), true});
        // A NaN would pass both clamps below unchanged, since every ordered comparison with it is
        // false.
        if (std::isfinite(answer)) {
            height = answer;
        } else {
            Platform::Debug::LogError("TevoVortaPlugin: getAdaptiveBannerHeight answered " + fmt::format("{}", answer) +
                                      "; keeping 50 dp");
        }
    } catch (const Platform::Os::AndroidJavaException& e) {
        Platform::Debug::LogError(std::string("TevoVortaPlugin: getAdaptiveBannerHeight failed: ") + e.what() +
                                  "; keeping 50 dp");
    }
    // 50 wins over the 15 % cap on a very low screen.
    height = std::min(height, 0.15f * static_cast<float>(screenHeightDp));
    // On 800 dp an answer of 150 becomes about 120; on 300 dp the cap is 45, so 50 is returned.
    height = std::max(height, kMinHeightDp);
    Platform::Debug::Log("pelko - heightInDp TevoPlugin " + fmt::format("{}", height));
    return height;
}

}  // namespace Tevo

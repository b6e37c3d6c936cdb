/*
 * Classifies the screen by its shape and converts between density-independent units and pixels,
 * reading the device afresh on each call.
 */
#include "TevoSDK/ScreenUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Device.h"

namespace Tevo {

namespace {

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN gives 0.
std::int32_t RoundHalfToEven(float value) {
    if (std::isnan(value)) return 0;
    const double v = value;
    double whole = std::floor(v);
    const double fraction = v - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // Casting a double outside the int32 range is undefined, so infinities and huge values are
    // clamped first.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(whole, lo, hi));
}

}  // namespace

bool ScreenUtils::IsTablet() {
    const auto& device = Platform::Device::Get();
    const int shorter = std::min(device.screenWidth, device.screenHeight);
    const int longer = std::max(device.screenWidth, device.screenHeight);
    // 2048x1536 has ratio 1.33 and counts as a tablet; 1920x1080 has 1.78 and does not.
    return shorter > 0 && static_cast<float>(longer) / static_cast<float>(shorter) < 1.65f;
}

float ScreenUtils::ScreenDpi() {
    const float dpi = Platform::Device::Get().dpi;
    // Written as a negation so that NaN also takes the fallback.
    if (!(dpi > 0.f)) return kFallbackDpi;
    if (dpi <= 1.f) return dpi * 1.5f;
    return dpi;
}

std::int32_t ScreenUtils::ConvertDpToPixel(float dp) { return RoundHalfToEven(ScreenDpi() * dp / 160.f); }

std::int32_t ScreenUtils::ConvertPixelToDp(float pixels) { return RoundHalfToEven(pixels * 160.f / ScreenDpi()); }

// A square screen is neither landscape nor portrait.
bool ScreenUtils::IsLandscape() {
    const auto& device = Platform::Device::Get();
    return device.screenWidth > device.screenHeight;
}

bool ScreenUtils::IsPortrait() {
    const auto& device = Platform::Device::Get();
    return device.screenWidth < device.screenHeight;
}

}  // namespace Tevo

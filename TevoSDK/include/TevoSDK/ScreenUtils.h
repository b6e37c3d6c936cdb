#pragma once
// Screen measures of the device, in pixels and dp (1/160 inch). Conversions round to the nearest
// whole number, halves to the even neighbour (82.5 -> 82, 83.5 -> 84).

#include <cstdint>

namespace Tevo {

struct ScreenUtils {
    // The shorter side is above 0 and the longer divided by the shorter is below 1.65.
    static bool IsTablet();
    // The reported dots per inch; 264 when the screen reports 0 or less, 1.5 times the reported
    // value when it reports more than 0 and at most 1.
    static float ScreenDpi();
    // A result beyond the 32-bit range is clamped to it; NaN gives 0.
    static std::int32_t ConvertDpToPixel(float dp);
    static std::int32_t ConvertPixelToDp(float pixels);
    // Width greater than height, and less than height: a square screen is neither.
    static bool IsLandscape();
    static bool IsPortrait();

    static constexpr float kFallbackDpi = 264.f;
};

}  // namespace Tevo

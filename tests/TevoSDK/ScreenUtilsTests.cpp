/*
 * Checks the tablet, density, conversion and orientation answers of ScreenUtils against a
 * simulated screen. Each test writes size or dpi into the shared Device object and then calls the
 * static functions, which take no screen argument. The conversions depend on the dpi fallback, so
 * some of their rows use a reported dpi of 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TevoSDK/ScreenUtils.h"
#include "platform/engine/Device.h"
#include "support/EngineFixture.h"

using Platform::Device;
using Tevo::ScreenUtils;

namespace {

class ScreenUtilsTest : public Testing::EngineFixture {
protected:
    void Screen(int width, int height) {
        Device::Get().screenWidth = width;
        Device::Get().screenHeight = height;
    }
    void Dpi(float dpi) { Device::Get().dpi = dpi; }
};

TEST_F(ScreenUtilsTest, TabletIsAShortScreenRatio) {
    // The longer side is divided by the shorter one and must be below 1.65: 2048 / 1536 = 1.33 is
    // a tablet, 1650 / 1000 is not. A zero side gives false instead of a division.
    const struct {
        int width, height;
        bool tablet;
    } cases[] = {
        {1080, 1920, false},  // 1.78
        {1536, 2048, true},   // 1.33
        {2048, 1536, true},   // either orientation
        {1000, 1650, false},  // exactly 1.65 is not below it
        {1000, 1649, true},
        {0, 1920, false},     // no screen
        {1080, 0, false},
    };
    for (const auto& c : cases) {
        Screen(c.width, c.height);
        EXPECT_EQ(ScreenUtils::IsTablet(), c.tablet) << c.width << "x" << c.height;
    }
}

TEST_F(ScreenUtilsTest, DpiFallsBackWhenTheScreenReportsNoneOrAFactor) {
    // Zero, negative and NaN readings become 264. Readings above 0 and up to 1 count as a factor
    // and are multiplied by 1.5, so 0.5 gives 0.75, while 1.01 is already used as it is.
    const struct {
        float reported, used;
    } cases[] = {
        {420.f, 420.f}, {0.f, 264.f}, {-5.f, 264.f}, {std::numeric_limits<float>::quiet_NaN(), 264.f},
        {1.f, 1.5f},    {0.5f, 0.75f}, {1.01f, 1.01f},
    };
    for (const auto& c : cases) {
        Dpi(c.reported);
        EXPECT_FLOAT_EQ(ScreenUtils::ScreenDpi(), c.used) << c.reported;
    }
}

TEST_F(ScreenUtilsTest, ConversionsRoundHalvesToTheEvenNeighbour) {
    // Pixels are dp * dpi / 160, so 50 dp at 420 dpi is 131.25. Exact halves go to the even
    // neighbour: 82.5 down to 82, 83.5 up to 84, -2.5 to -2.
    const struct {
        float dpi, dp;
        int pixels;
    } toPixels[] = {
        {420.f, 50.f, 131},  // 131.25
        {0.f, 50.f, 82},     // 82.5 at the fallback 264
        {264.f, 51.f, 84},   // 84.15
        {160.f, 83.5f, 84},  // 83.5 goes up to the even 84
        {160.f, -2.5f, -2},
        {160.f, 0.f, 0},
    };
    for (const auto& c : toPixels) {
        Dpi(c.dpi);
        EXPECT_EQ(ScreenUtils::ConvertDpToPixel(c.dp), c.pixels) << c.dpi << " dpi, " << c.dp << " dp";
    }
    // The inverse is pixels * 160 / dpi, with the same rounding: 5 px at 320 dpi is 2.5 and gives
    // 2, 7 px is 3.5 and gives 4.
    const struct {
        float dpi, pixels;
        int dp;
    } toDp[] = {
        {420.f, 131.f, 50},  // 49.90
        {320.f, 5.f, 2},     // 2.5
        {320.f, 7.f, 4},     // 3.5
        {264.f, 0.f, 0},
    };
    for (const auto& c : toDp) {
        Dpi(c.dpi);
        EXPECT_EQ(ScreenUtils::ConvertPixelToDp(c.pixels), c.dp) << c.dpi << " dpi, " << c.pixels << " px";
    }
}

TEST_F(ScreenUtilsTest, ConversionsOutsideTheIntRangeAreClamped) {
    // At 160 dpi one dp is one pixel, so the huge inputs reach the clamp unscaled. NaN has no
    // nearest limit and becomes 0.
    Dpi(160.f);
    EXPECT_EQ(ScreenUtils::ConvertDpToPixel(1e20f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ScreenUtils::ConvertDpToPixel(-1e20f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ScreenUtils::ConvertDpToPixel(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(ScreenUtilsTest, ASquareScreenIsNeitherLandscapeNorPortrait) {
    const struct {
        int width, height;
        bool landscape, portrait;
    } cases[] = {{1920, 1080, true, false}, {1080, 1920, false, true}, {1000, 1000, false, false}};
    for (const auto& c : cases) {
        Screen(c.width, c.height);
        EXPECT_EQ(ScreenUtils::IsLandscape(), c.landscape);
        EXPECT_EQ(ScreenUtils::IsPortrait(), c.portrait);
    }
}

}  // namespace

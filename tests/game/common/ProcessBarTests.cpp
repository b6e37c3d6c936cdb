/*
 * Exercises a bar that clamps a value into its range and shows it through the fill of an image.
 * The fixture puts both components on one object and links them. Tests then set a value and the
 * rising flag, run frames, and read the fill and the log: a falling or steady value is shown at
 * once, a rising one is eased towards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/common/ProcessBar.h"
#include "support/EngineFixture.h"

using namespace Plumvale;

namespace {

class ProcessBarTest : public Testing::EngineFixture {
protected:
    ProcessBarTest() {
        auto object = Platform::GameObject::Create("Bar");
        img = object->AddComponent<Platform::Image>();
        img->type = Platform::Image::Type::Filled;
        bar = object->AddComponent<ProcessBar>();
        bar->img = img;
    }
    Platform::Ref<Platform::Image> img;
    Platform::Ref<ProcessBar> bar;
};

TEST_F(ProcessBarTest, SetValueClampsIntoTheRangeAndStoresTheRisingFlag) {
    const struct {
        float min, max, value, stored;
    } cases[] = {
        {0.f, 1.f, 1.7f, 1.f}, {0.f, 1.f, -0.3f, 0.f}, {0.f, 1.f, 0.4f, 0.4f},
        {0.2f, 0.8f, 0.9f, 0.8f}, {0.2f, 0.8f, 0.1f, 0.2f}, {0.f, 1.f, std::numeric_limits<float>::infinity(), 1.f},
    };
    // The same bar serves all rows, so the range has to be set before the value, which is clamped
    // against the range of that moment: 0.9 in 0.2..0.8 is stored as 0.8.
    for (const auto& c : cases) {
        bar->MinValue = c.min;
        bar->MaxValue = c.max;
        bar->SetValueFillImg(c.value, true);
        EXPECT_FLOAT_EQ(bar->currentvalue, c.stored) << c.value << " in " << c.min << ".." << c.max;
        EXPECT_TRUE(bar->up);
        bar->SetValueFillImg(c.value, false);
        EXPECT_FALSE(bar->up);
    }
    // Clamping is silent, even for infinity; only NaN earns a log line.
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(ProcessBarTest, ANaNValueIsRefusedWithOneLine) {
    // A known value goes in first, so that a refused NaN can be told from a reset to zero.
    bar->SetValueFillImg(0.5f, false);
    bar->SetValueFillImg(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_FLOAT_EQ(bar->currentvalue, 0.5f);
    EXPECT_EQ(engine().log().Count("ProcessBar: a NaN value is refused"), 1u);
}

TEST_F(ProcessBarTest, NotRisingFillsAtOnceRisingEasesOverATenthOfASecond) {
    bar->Initialized(0.3f);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.3f);
    // Writing the fields directly leaves the fill alone, so any change below comes from the
    // frames.
    bar->currentvalue = 0.6f;
    bar->up = true;
    Frames(1);
    EXPECT_LT(img->fillAmount, 0.6f);
    // A new tween every frame while rising: each starts over from where the fill is, so the fill
    // closes in on the value rather than landing on it.
    Seconds(0.3);
    EXPECT_NEAR(img->fillAmount, 0.6f, 1e-3);
    EXPECT_FALSE(LogContains("check_max_value_process"));
}

TEST_F(ProcessBarTest, RisingAtTheMaximumLogsTheCheckLineEachFrame) {
    // 5 is clamped to the maximum, which together with the rising flag meets the condition for the
    // log line in each of the three frames.
    bar->SetValueFillImg(5.f, true);
    Frames(3);
    EXPECT_EQ(engine().log().Count("check_max_value_process"), 3u);
    // Clearing the flag stops the line although the value is still at the maximum, and the fill is
    // set without easing.
    bar->up = false;
    Frames(1);
    EXPECT_EQ(engine().log().Count("check_max_value_process"), 3u);
    EXPECT_FLOAT_EQ(img->fillAmount, 1.f);
}

TEST_F(ProcessBarTest, TheCheckPointFollowsTheValue) {
    auto marker = Platform::GameObject::Create("Marker");
    marker->transform().localPosition = {12.f, 3.f, 7.f};
    bar->checkPoint = marker->transformRef();
    bar->SetValueFillImg(0.25f, false);
    // y becomes 0.25 * 400 = 100, x is kept, and z is reset from 7 to 0.
    bar->SetCheckPointPosition(400.f);
    EXPECT_EQ(marker->transform().localPosition, (Platform::Vector3{12.f, 100.f, 0.f}));
}

}  // namespace

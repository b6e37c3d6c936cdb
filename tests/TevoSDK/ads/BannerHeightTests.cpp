/*
 * Checks how banner heights are worked out and shown, and how the loading overlay draws its
 * progress. The bridge tests program the simulated Android plugin, ask for a height in dp, then
 * compare the result with the engine log and the recorded plugin call. The strip tests feed a
 * height in dp through the ads manager and expect pixels divided by the canvas scale, which the
 * background strip takes on its first frame. The overlay tests build a small object tree and step
 * frames or seconds. Device, simulation and recorder are shared state, so each test sets the
 * values it needs before making the call.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "TevoSDK/ads/BannerBackground.h"
#include "TevoSDK/ads/PlayLoading.h"
#include "TevoSDK/ads/TevoVortaPlugin.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/os/AndroidJava.h"
#include "platform/sdk/Recorder.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Tevo;
using Platform::Os::PluginFault;

// The engine's lines that start with `prefix`, untagged as this bridge writes them.
std::vector<std::string> EngineLines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : Engine::Current().log().Lines()) {
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a prefix test that doesn't scan the rest of the line.
        if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    }
    return out;
}

// --- the plugin bridge ------------------------------------------------------------------------------

class PluginBridge : public Testing::EngineFixture {};

// One row of the plugin table. The answer and the fault are independent: the fault rows also carry
// an answer of 72, so getting 50 back shows that the answer was not used.
struct BridgeCase {
    const char* label;
    int screenHeight;                  // pixels, at the default 1080 wide and 420 dpi
    std::optional<double> answer;      // the plugin's height; none: the simulated SDK's
    PluginFault fault;
    float expected;
    bool errorLine;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the label instead of raw bytes.
void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.label; }

class PluginAnswers : public PluginBridge, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(PluginAnswers, TheHeightIsClampedAndABadAnswerKeepsFiftyDp) {
    const BridgeCase& c = GetParam();
    engine().device().screenHeight = c.screenHeight;
    auto& sim = Os::AndroidPluginSimulation();
    sim.adaptiveBannerHeight = c.answer;
    sim.fault = c.fault;

    const float height = TevoVortaPlugin::GetAdmobAdaptiveBannerHeight(-1);

    EXPECT_FLOAT_EQ(height, c.expected);
    EXPECT_EQ(EngineLines("TevoVortaPlugin: ").size(), c.errorLine ? 1u : 0u);
    const auto lines = EngineLines("pelko - heightInDp TevoPlugin ");
    // An assertion rather than an expectation, because the next line indexes the first element.
    ASSERT_EQ(lines.size(), 1u) << "one line, without the services tag";
    // The comparison is exact, so the logged number needs enough digits to read back as the same
    // float, also for a fractional height such as the cap of 109.65.
    EXPECT_EQ(std::stof(lines[0].substr(std::string("pelko - heightInDp TevoPlugin ").size())), height);
    EXPECT_EQ(Os::AndroidJava::LiveHandles(), 0) << "the handles are released, also after a failure";
}

constexpr float kCap = 0.15f * 731.f;  // 1920 px at 420 dpi is 731 dp
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The limits work in dp. At 1920 px the cap is 0.15 * 731 = 109.65, so 72 passes and 400 is cut.
// At 300 px the screen is about 114 dp high and 15 % is about 17, below the floor, so the floor of
// 50 wins over the cap. NaN compares false with both limits and infinity would merely become the
// cap, so these rows require non-finite answers to be rejected with an error line, while a
// negative one is clamped silently.
INSTANTIATE_TEST_SUITE_P(
    Plugin, PluginAnswers,
    ::testing::Values(BridgeCase{"the simulated SDK's height for 411 dp", 1920, std::nullopt, PluginFault::None, 64.f, false},
                      BridgeCase{"an answer within the limits", 1920, 72.0, PluginFault::None, 72.f, false},
                      BridgeCase{"a tall answer is capped at 15 % of the screen", 1920, 400.0, PluginFault::None, kCap, false},
                      BridgeCase{"a negative answer becomes 50", 1920, -5.0, PluginFault::None, 50.f, false},
                      BridgeCase{"a very low screen still gets 50", 300, 90.0, PluginFault::None, 50.f, false},
                      BridgeCase{"NaN keeps 50", 1920, kNaN, PluginFault::None, 50.f, true},
                      BridgeCase{"infinity keeps 50", 1920, kInf, PluginFault::None, 50.f, true},
                      BridgeCase{"the plugin class is missing", 1920, 72.0, PluginFault::MissingClass, 50.f, true},
                      BridgeCase{"the method is missing", 1920, 72.0, PluginFault::MissingMethod, 50.f, true},
                      BridgeCase{"the call raises", 1920, 72.0, PluginFault::Throws, 50.f, true}));

// Zero and negative widths stand for the full screen width, 1080 * 160 / 420 = 411 dp after
// truncation; 1 is the smallest width passed on unchanged. No answer or fault is set here, so the
// heights come from the simulation's defaults.
TEST_F(PluginBridge, CallsThePluginWithTheActivityTheWidthInDpAndTrue) {
    struct WidthCase {
        int given;
        std::int64_t passed;
    };
    for (const WidthCase c : {WidthCase{-1, 411}, WidthCase{0, 411}, WidthCase{1, 1}, WidthCase{320, 320}}) {
        // Cleared on every pass so that the first record belongs to this call.
        Sdk::Recorder::Get().Clear();
        TevoVortaPlugin::GetAdmobAdaptiveBannerHeight(c.given);
        const auto& records = Sdk::Recorder::Get().Records();
        ASSERT_EQ(records.size(), 1u);
        const auto& r = records[0];
        EXPECT_EQ(r.backend, "android");
        EXPECT_EQ(r.kind, "plugin_call");
        EXPECT_EQ(r.name, "com.tevo.plugin.vorta.TevoVortaPlugin.getAdaptiveBannerHeight");
        ASSERT_EQ(r.params.size(), 4u);
        EXPECT_EQ(std::get<std::string>(r.params[0].second), Os::kActivityClass);
        EXPECT_EQ(std::get<std::int64_t>(r.params[1].second), c.passed) << "given " << c.given;
        EXPECT_EQ(std::get<std::int64_t>(r.params[2].second), 1);
    }
    // The log is not cleared in the loop, so this counts over all four calls: the two that passed
    // 411 dp logged 64, and the widths 1 and 320 must log something else.
    EXPECT_EQ(EngineLines("pelko - heightInDp TevoPlugin 64").size(), 2u);
}

// --- the banner strip height -----------------------------------------------------------------------

class BannerHeight : public Testing::AdsTest {};

// One row of the strip table. The inset and the screen height are in pixels; the expected height
// is in pixels divided by the scale factor.
struct HeightCase {
    const char* label;
    AdNetwork mediation;
    float safeBottom;
    int screenHeight;
    float scaleFactor;
    bool ignoreSafeY;
    float expected;
};
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.label; }

class BannerHeights : public BannerHeight, public ::testing::WithParamInterface<HeightCase> {};

// The steps add up in pixels: 50 dp round to 131, an inset of 48 makes 179, and a scale of 2 gives
// 89.5. On a 1000 px screen the same 179 exceeds 15 %, so 150 comes out.
TEST_P(BannerHeights, TheNetworksHeightInPixelsPlusTheSafeInsetCappedAndScaled) {
    const HeightCase& c = GetParam();
    StartAds(c.mediation, AdNetwork::None);
    // The two networks get different heights, so 163 or 131 px tells which of them was asked.
    applovin->adaptiveBannerHeight = 62.f;
    admob->adaptiveBannerHeight = 50.f;
    // The area starts at the inset and loses the same amount in height, so it still ends at the
    // screen edge: 48 on 1920 gives 48 and 1872. That leaves the bottom inset as the sole vertical
    // one.
    engine().device().safeArea = {0.f, c.safeBottom, 1080.f, static_cast<float>(c.screenHeight) - c.safeBottom};
    engine().device().screenHeight = c.screenHeight;
    EXPECT_FLOAT_EQ(AdsManager::GetBannerHeight(c.scaleFactor, c.ignoreSafeY), c.expected);
}

// 420 dpi: 50 dp are 131.25 px (131), 62 dp are 162.75 px (163).
INSTANTIATE_TEST_SUITE_P(
    Banner, BannerHeights,
    ::testing::Values(HeightCase{"AdMob, no inset", AdNetwork::Admob, 0.f, 1920, 1.f, false, 131.f},
                      HeightCase{"AdMob, inset added", AdNetwork::Admob, 48.f, 1920, 1.f, false, 179.f},
                      HeightCase{"AdMob, inset ignored", AdNetwork::Admob, 48.f, 1920, 1.f, true, 131.f},
                      HeightCase{"AdMob, scaled", AdNetwork::Admob, 48.f, 1920, 2.f, false, 89.5f},
                      HeightCase{"AdMob, capped at 15 % of the screen", AdNetwork::Admob, 48.f, 1000, 1.f, false, 150.f},
                      HeightCase{"AppLovin's adaptive height", AdNetwork::Applovin, 0.f, 1920, 1.f, false, 163.f},
                      HeightCase{"no network: 50 dp", AdNetwork::None, 0.f, 1920, 1.f, false, 131.f},
                      HeightCase{"a scale factor of 0 counts as 1", AdNetwork::None, 0.f, 1920, 0.f, false, 131.f}));

// The 131 px for 50 dp are divided by the canvas scale of 0.5, hence 262. The strip begins with a
// height of 10 so that the change is visible.
TEST_F(BannerHeight, TheBackgroundTakesTheHeightBeforeItsFirstFrameAndSwitchesItselfOff) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    admob->adaptiveBannerHeight = 50.f;
    auto canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->scaleFactor = 0.5f;
    auto strip = GameObject::Create("Strip", canvas->gameObject());
    strip->transform().sizeDelta = {1080.f, 10.f};
    auto background = strip->AddComponent<BannerBackground>();
    background->canvas = canvas;
    // Registers the strip with the ads object before the banner is shown; the strip is inactive by
    // then and is expected to be switched back on from there.
    ads->bannerBackground = background;
    EXPECT_TRUE(strip->activeSelf());

    Frames(1);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_FLOAT_EQ(strip->transform().sizeDelta.y, 262.f);
    EXPECT_FLOAT_EQ(strip->transform().sizeDelta.x, 1080.f) << "the width is kept";

    AdsManager::Banner::Show();
    EXPECT_TRUE(strip->activeSelf()) << "from then on the banner routers switch it";
}

TEST_F(BannerHeight, ABackgroundWithoutACanvasTakesTheHeightAtScaleOneWithAWarning) {
    StartAds(AdNetwork::Admob, AdNetwork::Admob);
    auto strip = GameObject::Create("Strip");
    strip->AddComponent<BannerBackground>();
    Frames(1);
    EXPECT_FLOAT_EQ(strip->transform().sizeDelta.y, 131.f);
    EXPECT_TRUE(HasLine("BannerBackground: no canvas is set; the banner height is taken at scale 1"));
}

// --- the overlay ---------------------------------------------------------------------------------

class Overlay : public Testing::EngineFixture {
protected:
    // The root stays inactive until the bar, the text and the mode are set, so that enabling the
    // overlay finds them in place. The panel is the root's first child, which the scaling test
    // relies on; the bar and the text hang below it.
    Ref<PlayLoading> Make(PlayLoading::TypeTextLoading mode, bool withText = true) {
        auto root = GameObject::Create("PlayLoading");
        root->SetActive(false);
        auto panel = GameObject::Create("Panel", root);
        auto bar = GameObject::Create("Bar", panel)->AddComponent<Image>();
        auto overlay = root->AddComponent<PlayLoading>();
        overlay->progressSlider = bar;
        if (withText) overlay->txtLoading = GameObject::Create("Text", panel)->AddComponent<Text>();
        overlay->typeTextLoading = mode;
        root->SetActive(true);
        return overlay;
    }
};

TEST_F(Overlay, PercentModeShowsTheTruncatedPercentage) {
    auto overlay = Make(PlayLoading::TypeTextLoading::Percent);
    Frames(1);
    EXPECT_EQ(overlay->txtLoading->text, "0");
    // The float 0.9 lies slightly below nine tenths. Multiplied by 100 in float it rounds to 90,
    // but in double it would stay just under and truncate to 89, so this row guards the precision
    // of the calculation. 0.999 shows that nothing is rounded up to 100 early.
    for (const auto& [fill, text] : {std::pair{0.5f, "50"}, std::pair{0.999f, "99"}, std::pair{0.9f, "90"}, std::pair{1.f, "100"}}) {
        overlay->SetFill(fill);
        EXPECT_EQ(overlay->txtLoading->text, text);
        EXPECT_FLOAT_EQ(overlay->progressSlider->fillAmount, fill);
    }
}

TEST_F(Overlay, DotModeStepsOneToThreeDotsOnScaledTime) {
    auto overlay = Make(PlayLoading::TypeTextLoading::Dot);
    Frames(1);
    EXPECT_EQ(overlay->txtLoading->text, "Loading...");
    overlay->SetFill(0.5f);
    EXPECT_EQ(overlay->txtLoading->text, "Loading...") << "the fill leaves the dots alone";
    EXPECT_FLOAT_EQ(overlay->progressSlider->fillAmount, 0.5f);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Each wait runs slightly past a full second and is expected to bring exactly one step.
        // The text starts at three dots, so the first step wraps round to one.
        Seconds(1.05);
        seen.push_back(overlay->txtLoading->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading."}));
    Time::SetTimeScale(0.f);
    Seconds(3);
    EXPECT_EQ(overlay->txtLoading->text, "Loading.") << "the dots stand still while the game is held";
}

// Two seconds in dot mode give the text steps time to run with no text object set, which must not
// disturb the bar.
TEST_F(Overlay, WithoutATextOnlyTheBarMoves) {
    auto overlay = Make(PlayLoading::TypeTextLoading::Dot, /*withText=*/false);
    Frames(1);
    Seconds(2);
    overlay->SetFill(0.3f);
    EXPECT_FLOAT_EQ(overlay->progressSlider->fillAmount, 0.3f);
}

TEST_F(Overlay, EnablingScalesTheFirstChildForTabletsOrPhones) {
    // The width-to-height ratios are 0.5625 for the phone and 0.75 for the tablet. The screen size
    // is set before the overlay is made, because the scale is taken when it is enabled.
    for (const auto& [width, height, scale] : {std::tuple{1080, 1920, 1.f}, std::tuple{1536, 2048, 1.25f}}) {
        engine().device().screenWidth = width;
        engine().device().screenHeight = height;
        auto overlay = Make(PlayLoading::TypeTextLoading::Percent);
        const Vector3 s = overlay->transform().GetChild(0)->localScale;
        EXPECT_FLOAT_EQ(s.x, scale);
        EXPECT_FLOAT_EQ(s.y, scale);
        // The scale is set on x and y alone, and z is expected to be 0 rather than 1.
        EXPECT_FLOAT_EQ(s.z, 0.f);
    }
}

}  // namespace

/*
 * Takes the simulated AdMob native ad from load to destruction and checks what a game would hear.
 * A test sets the behaviour through Simulation() or a JSON file, creates an AdLoader, attaches
 * listeners, calls LoadAd and then moves the clock with Seconds or Frames, as the answer comes
 * only once its load time has passed. The outcome is read from three sides: the callbacks, the
 * live counts of ads and textures, and the entries left in the Recorder.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Device.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Sdk;
using namespace Platform::Sdk::Admob;

namespace {

class AdmobNativeSim : public Testing::EngineFixture {
protected:
    // The temporary stream is closed at the end of its statement, so the whole text is on disk
    // before SdkConfig learns the path. The test that needs a file calls this before it creates a
    // loader.
    void WriteSdkFile(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        std::ofstream(path) << json;
        SdkConfig::Get().file = path.string();
    }

    // What one loader heard, in order.
    struct Heard {
        std::vector<std::string> lines;
        // A strong reference that keeps the ad alive after the callback returns, which is why the
        // lifetime test below listens with a weak pointer instead.
        std::shared_ptr<NativeAd> ad;
        std::optional<LoadAdError> error;
    };
    // The handlers share ownership of the result, so a late answer still has somewhere to write
    // after the test has dropped its own pointer.
    std::shared_ptr<Heard> Listen(AdLoader& loader) {
        auto heard = std::make_shared<Heard>();
        loader.OnNativeAdLoaded.AddListener([heard](std::shared_ptr<NativeAd> ad) {
            heard->lines.push_back("loaded");
            heard->ad = std::move(ad);
        });
        loader.OnAdFailedToLoad.AddListener([heard](LoadAdError error) {
            heard->lines.push_back("failed " + std::to_string(error.code));
            heard->error = std::move(error);
        });
        loader.OnNativeAdImpression.AddListener([heard] { heard->lines.push_back("impression"); });
        return heard;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& r : Recorder::Get().Records()) {
            if (r.backend == "admob") out.push_back(r.kind + ":" + r.name);
        }
        return out;
    }
};

TEST_F(AdmobNativeSim, ByDefaultALoadFillsQuicklyWithTheSixSampleAssets) {
    auto loader = AdLoader::Create("native-1");
    auto heard = Listen(*loader);
    loader->LoadAd(AdRequest{});
    Seconds(0.3);
    ASSERT_EQ(heard->lines, std::vector<std::string>{"loaded"});
    const auto& ad = *heard->ad;
    EXPECT_EQ(ad.adUnitId(), "native-1");
    ASSERT_TRUE(ad.GetIconTexture());
    EXPECT_EQ(ad.GetIconTexture()->name(), "sample_icon.png");
    ASSERT_TRUE(ad.GetAdChoicesLogoTexture());
    EXPECT_FALSE(ad.GetHeadlineText().empty());
    EXPECT_FALSE(ad.GetBodyText().empty());
    EXPECT_EQ(ad.GetCallToActionText(), "Install");
    EXPECT_FALSE(ad.GetAdvertiserText().empty());
    EXPECT_EQ(ad.GetResponseInfo().mediationAdapterClassName, "com.google.ads.mediation.admob.AdMobAdapter");
    EXPECT_EQ(MobileAds::LiveNativeAdCount(), 1);
    // One entry for the request and one for its answer; with no asset registered there is no
    // impression entry.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"load:native", "load_result:loaded"}));
}

struct NativeLoadCase {
    const char* name;
    std::function<void(FormatBehaviour&)> set;
    bool offline;
    const char* result;  // "loaded", "failed <code>", "never"
};

TEST_F(AdmobNativeSim, LoadOutcomes) {
    const std::vector<NativeLoadCase> cases{
        {"fill", [](FormatBehaviour&) {}, false, "loaded"},
        {"no fill", [](FormatBehaviour& f) { f.fill = false; }, false, "failed 3"},
        {"error", [](FormatBehaviour& f) { f.loadError = AdError{0, "Internal error."}; }, false, "failed 0"},
        {"offline", [](FormatBehaviour&) {}, true, "failed 2"},
        {"never", [](FormatBehaviour& f) { f.loadNeverAnswers = true; }, false, "never"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start per row keeps an edit such as fill = false from reaching the rows after it.
        Restart();
        c.set(Simulation().formats[AdFormat::Native]);
        // Set after the row's own edit, so it holds for all rows. The checks at 4.9 s and 5.1 s
        // lie on either side of it.
        Simulation().formats[AdFormat::Native].loadSeconds = 5.0;  // a late answer
        Device::Get().reachability = c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
        auto loader = AdLoader::Create("native-1");
        auto heard = Listen(*loader);
        loader->LoadAd(AdRequest{});
        Seconds(4.9);
        EXPECT_TRUE(heard->lines.empty()) << "the answer waits for the load time";
        Seconds(0.2);
        const std::string got = heard->lines.empty() ? "never" : heard->lines.front();
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(MobileAds::LiveNativeAdCount(), heard->ad ? 1 : 0);
        // A failed answer still carries response info with at least one adapter entry, even when
        // offline.
        if (heard->error) {
            ASSERT_TRUE(heard->error->responseInfo);
            EXPECT_FALSE(heard->error->responseInfo->adapterResponses.empty());
        }
    }
}

TEST_F(AdmobNativeSim, TheSdkKeepsEveryAdUntilItIsDestroyedAndALoaderUntilItAnswered) {
    std::weak_ptr<NativeAd> weakAd;
    {
        auto loader = AdLoader::Create("native-1");
        loader->OnNativeAdLoaded.AddListener([&weakAd](std::shared_ptr<NativeAd> ad) { weakAd = ad; });
        loader->LoadAd(AdRequest{});
    }  // the caller let go of the loader: the request still answers
    Seconds(0.3);
    ASSERT_FALSE(weakAd.expired()) << "nobody else holds the ad: the SDK does";
    EXPECT_EQ(MobileAds::LiveNativeAdCount(), 1);
    const std::size_t textures = Texture2D::LiveCount();
    // lock() yields a temporary strong pointer that lives until the end of the statement. It keeps
    // the object valid while Destroy runs and is gone when expired() is checked.
    weakAd.lock()->Destroy();
    EXPECT_EQ(MobileAds::LiveNativeAdCount(), 0);
    EXPECT_TRUE(weakAd.expired());
    EXPECT_EQ(Texture2D::LiveCount(), textures - 2) << "icon and AdChoices logo freed";
    EXPECT_EQ(Kinds().back(), "native_ad:destroyed");
}

TEST_F(AdmobNativeSim, TheFirstRegistrationRecordsOneImpressionAndPaidValueAndRefusalsFollowTheBehaviour) {
    // Two refused assets let the test tell an attempt from a registration that holds: only the
    // latter may set off the impression and the paid event.
    Simulation().formats[AdFormat::Native].registerFails = {"cta", "adchoices"};
    Simulation().formats[AdFormat::Native].paidMicros = 2500;
    auto loader = AdLoader::Create("native-1");
    auto heard = Listen(*loader);
    loader->LoadAd(AdRequest{});
    Seconds(0.3);
    ASSERT_TRUE(heard->ad);
    auto& ad = *heard->ad;
    std::vector<std::string> paid;
    ad.OnPaidEvent.AddListener([&paid](std::optional<AdValue> v) { paid.push_back(v ? std::to_string(v->valueMicros) : "none"); });
    auto object = GameObject::Create("Slot");
    EXPECT_FALSE(ad.RegisterCallToActionGameObject(object));
    EXPECT_FALSE(ad.RegisterAdChoicesLogoGameObject(object));
    EXPECT_FALSE(ad.RegisterIconImageGameObject({})) << "an empty object is refused";
    Frames(2);
    EXPECT_EQ(heard->lines, std::vector<std::string>{"loaded"}) << "no impression before a registration holds";
    EXPECT_TRUE(ad.RegisterIconImageGameObject(object));
    // A second accepted asset, so that the single impression below shows the event belongs to the
    // ad and not to each registration.
    EXPECT_TRUE(ad.RegisterHeadlineTextGameObject(object));
    EXPECT_TRUE(ad.Registered(NativeAsset::Icon) == object);
    Frames(2);
    EXPECT_EQ(heard->lines, (std::vector<std::string>{"loaded", "impression"}));
    EXPECT_EQ(paid, std::vector<std::string>{"2500"});
    ad.Destroy();
    // The body text is not in registerFails, so this refusal comes from Destroy alone.
    EXPECT_FALSE(ad.RegisterBodyTextGameObject(object)) << "a destroyed ad registers nothing";
    const auto kinds = Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "ad_event:impression"), 1);
    // The refused attempt is recorded too.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "native_register:cta"), 1);
}

TEST_F(AdmobNativeSim, TheSdkFileSetsAssetsAndAnswersPerUnit) {
    // native-1 has no unit entry and takes the native entry with its 0.5 s: silent at 0.3 s,
    // loaded by 0.6 s. native-2 has an entry without load_seconds and is loaded by 0.3 s.
    WriteSdkFile(R"({"admob": {"native": {"headline": "Format wide", "load_seconds": 0.5},
                               "units": {"native-2": {"icon": "", "cta": "", "advertiser": "", "register_fails": ["headline"]},
                                         "native-3": {"register_fails": ["nose"]}}}})");
    auto first = AdLoader::Create("native-1");
    auto second = AdLoader::Create("native-2");
    auto a = Listen(*first);
    auto b = Listen(*second);
    first->LoadAd(AdRequest{});
    second->LoadAd(AdRequest{});
    Seconds(0.3);
    ASSERT_TRUE(b->ad) << "a unit entry starts from the defaults, not from its format's entry";
    EXPECT_FALSE(a->ad);
    Seconds(0.3);
    ASSERT_TRUE(a->ad);
    EXPECT_EQ(a->ad->GetHeadlineText(), "Format wide");
    EXPECT_FALSE(b->ad->GetIconTexture());
    EXPECT_TRUE(b->ad->GetCallToActionText().empty());
    EXPECT_TRUE(b->ad->GetAdvertiserText().empty());
    EXPECT_FALSE(b->ad->RegisterHeadlineTextGameObject(GameObject::Create("H")));
    // The bad name sits under native-3, which is never loaded here; its entry is checked all the
    // same.
    EXPECT_TRUE(LogContains("register_fails in the SDK file must list only")) << "an unknown asset name is refused";
}

}  // namespace

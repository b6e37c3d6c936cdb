/*
 * Runs the native-ad view component, the AdMob adapter and the AdsManager facade against the
 * simulated SDK, then checks the view's slots, the log lines and the records each back end
 * received. A test calls Start, places views with MakeView, steps time with Frames and Seconds,
 * and reads the recorder through Loads, Registrations and Events. Start clears the recorder last,
 * so these helpers see only what happened after set-up. Two kinds of unit are covered:
 * NativeCustom records, which a NativeAdAdmob in the scene draws, and Native records, which the
 * adapter draws into a banner of its own and the facade shows and hides by name.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/SdkSettings.h"
#include "TevoSDK/ads/AdmobManager.h"
#include "TevoSDK/ads/AdmobNative.h"
#include "TevoSDK/ads/AdsManager.h"
#include "TevoSDK/ads/NativeAdAdmob.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Admob.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Ump.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Tevo;
namespace Sim = Platform::Sdk::Admob;
using Texts = std::vector<std::string>;

// The refresh time of 30 s is what the waits in the tests are measured against: with a fill at
// about 0.3 s, a view still has one load at 29 s and a second one by 31 s.
AdUnitValue Record(std::string name, std::string id, AdUnitType type, bool manual, AdUnitSize size = AdUnitSize::None) {
    AdUnitValue v;
    v.name = std::move(name);
    v.adUnitId = std::move(id);
    v.type = type;
    v.isManualLoad = manual;
    v.size = size;
    v.timeRefresh = 30;
    return v;
}

// The two Native records differ in size on purpose: "managed" has one and gets a unit from the
// adapter, "sizeless" has none and gets no unit. "managed" is also a manual load, so the tests can
// expect no request for it until they ask through the facade.
std::vector<AdUnitValue> NativeUnits() {
    return {Record("cells", "id-cells", AdUnitType::NativeCustom, false),
            Record("manual", "id-manual", AdUnitType::NativeCustom, true),
            Record("managed", "id-managed", AdUnitType::Native, true, AdUnitSize::Banner),
            Record("sizeless", "id-sizeless", AdUnitType::Native, false, AdUnitSize::None)};
}

// One view of the scene kind, with the six slots as the content builds them.
struct View {
    Ref<GameObject> root;
    Ref<NativeAdAdmob> native;
    Ref<RawImage> icon;
    Ref<Text> headline;
    Ref<Text> body;
    Ref<GameObject> cta;
    // Not wired into the view component, which is given only the button object. A label that reads
    // "Install" after a fill shows that the component found this text below the button by itself.
    Ref<Text> ctaText;
    Ref<RawImage> adChoices;
    Ref<Text> advertiser;
};

Ref<GameObject> Slot(const Ref<GameObject>& parent, const char* name) { return GameObject::Create(name, parent); }

// Components of the view are added after the slots, as a builder that wires them would.
View MakeView(const std::string& adName, bool isShowOnStart = true, Ref<GameObject> parent = {}) {
    View v;
    // Under an inactive parent the view does not wake, so its start-up work is put off; the pool
    // tests rely on this. Without a parent it wakes here and starts on the next frame.
    v.root = GameObject::Create("NativeView", parent);
    v.icon = Slot(v.root, "Icon")->AddComponent<RawImage>();
    v.headline = Slot(v.root, "Headline")->AddComponent<Text>();
    v.body = Slot(v.root, "Body")->AddComponent<Text>();
    v.cta = Slot(v.root, "BtnCTA");
    v.cta->AddComponent<Button>();
    v.ctaText = Slot(v.cta, "TxtCTA")->AddComponent<Text>();
    v.adChoices = Slot(v.root, "AdChoices")->AddComponent<RawImage>();
    v.advertiser = Slot(v.root, "Advertiser")->AddComponent<Text>();
    v.native = v.root->AddComponent<NativeAdAdmob>();
    // The name and the show-on-start flag must be set before the next frame, since the view reads
    // them when it starts: that is when it looks up its unit and decides whether to show.
    v.native->adName = adName;
    v.native->isShowOnStart = isShowOnStart;
    v.native->adIconTexture = v.icon->gameObject();
    v.native->adHeadline = v.headline;
    v.native->adDescription = v.body;
    v.native->adButtonCTA = v.cta;
    v.native->adChoiceIcon = v.adChoices;
    v.native->adAdvertiserText = v.advertiser;
    return v;
}

// The AdMob adapter and the facade on the services object, an ad canvas with its camera, the
// native-banner templates and the fallback icon.
class NativeAdsTest : public Testing::ServicesTest {
protected:
    void Start(std::vector<AdUnitValue> units = NativeUnits(), bool withAdapter = true) {
        // Consent is settled before the services start, so no test has to get through a consent
        // form before its ads load.
        Sdk::Ump::Simulation().statusAtStart = Sdk::Ump::ConsentStatus::Obtained;
        // Taken by value, so the changes below stay in this copy and the loaded settings remain as
        // they were.
        SdkSettings settings = *SdkSettings::Load();
        settings.MEDIATION = AdNetwork::Admob;
        settings.OPEN_AD_NETWORK = AdNetwork::Admob;
        settings.ADMOB_AD_UNIT = std::move(units);
        StartServices(Testing::WithSettings(settings));
        auto go = sdk->gameObject();
        ads = go->AddComponent<AdsManager>();
        if (withAdapter) {
            admob = go->AddComponent<AdmobManager>();
            ads->admobManager = admob;
        }
        auto canvas = GameObject::Create("TevoCanvas", go);
        ads->tevoCanvas = canvas->transformRef();
        camera = GameObject::Create("TevoCanvasCamera", go);
        // Off at first, so that a test can see a managed show switch it on and HideAll switch it
        // off again.
        camera->SetActive(false);
        ads->tevoCanvasCamera = camera;
        // Both templates must be in place before the wait below, because the adapter makes the
        // managed unit's banner from one of them while it starts. Each root carries its template's
        // name, which lets a test tell from the finished object which one was used.
        ads->nativeBannerPortrait = Template("Ads/NativeBannerPortrait", [] { return MakeBanner("NativeBannerPortrait"); });
        ads->nativeBannerLandscape = Template("Ads/NativeBannerLandscape", [] { return MakeBanner("NativeBannerLandscape"); });
        // Kept in a member so that a test can compare textures by identity: an icon slot that
        // holds this very object was given the fallback, whatever the picture looks like.
        fallback = Texture2D::LoadImage(std::string("\x89PNG\r\n\x1a\n", 8) + "no_ad_icon", "no_ad_icon");
        ads->textureNoAdIcon = fallback;
        // Three seconds let the services and the adapter finish starting. Only then is the
        // recorder cleared; done earlier, start-up records would mix with the ones the tests
        // count.
        Seconds(3);
        Sdk::Recorder::Get().Clear();
    }

    // The banner component takes transforms where NativeAdAdmob takes components, so a test that
    // wants a text has to fetch it with GetComponent. The label below the button is not wired here
    // either.
    static Ref<GameObject> MakeBanner(const char* name) {
        auto root = GameObject::Create(name);
        auto banner = root->AddComponent<NativeAdBanner>();
        auto icon = Slot(root, "Icon");
        icon->AddComponent<RawImage>();
        auto headline = Slot(root, "Headline");
        headline->AddComponent<Text>();
        auto body = Slot(root, "Body");
        body->AddComponent<Text>();
        auto cta = Slot(root, "BtnCTA");
        Slot(cta, "TxtCTA")->AddComponent<Text>();
        auto choices = Slot(root, "AdChoices");
        choices->AddComponent<RawImage>();
        auto advertiser = Slot(root, "Advertiser");
        advertiser->AddComponent<Text>();
        banner->adIcon = icon->transformRef();
        banner->adHeadline = headline->transformRef();
        banner->adDescription = body->transformRef();
        banner->buttonCTA = cta->transformRef();
        banner->adChoiceIcon = choices->transformRef();
        banner->advertiser = advertiser->transformRef();
        return root;
    }

    // A live reference into the simulator, not a copy: load time, load error, missing assets and
    // refused registrations have to be set before the load or fill they are meant to affect.
    Sim::FormatBehaviour& NativeSim() { return Sim::Simulation().formats[Sim::AdFormat::Native]; }

    // Load requests that reached the SDK, as "<unit id>".
    Texts Loads() const {
        // Takes load records of any ad format. That is enough here because the settings in this
        // fixture hold native units only. A request for an empty id appears as an empty string,
        // not as a missing entry.
        Texts out;
        for (const auto& r : Received("admob", "load")) out.push_back(Sdk::ToText(*Testing::Param(r, "ad_unit_id")));
        return out;
    }
    // One entry for each registration attempt, in call order, made of the slot and its outcome:
    // "icon ok", "headline refused" or "body threw". A slot that was skipped leaves no entry, so
    // comparing whole lists also proves what was not registered.
    Texts Registrations() const {
        Texts out;
        for (const auto& r : Received("admob", "native_register")) out.push_back(r.name + " " + Sdk::ToText(*Testing::Param(r, "result")));
        return out;
    }
    // Each event becomes its "key=value" texts in the order they were sent. Comparing a whole
    // event therefore checks the order of the parameters too, while a search for one entry, such
    // as "duration=100", does not.
    std::vector<Texts> Events(std::string_view name) const {
        std::vector<Texts> out;
        for (const auto& r : Received("firebase")) {
            if (r.name != name) continue;
            Texts p;
            for (const auto& [k, v] : r.params) p.push_back(k + "=" + Sdk::ToText(v));
            out.push_back(std::move(p));
        }
        return out;
    }

    Ref<AdmobManager> admob;
    Ref<AdsManager> ads;
    Ref<GameObject> camera;
    Ref<Texture2D> fallback;
};

// --- the scene view ------------------------------------------------------------------------------

TEST_F(NativeAdsTest, AViewShownOnStartLoadsOnceFillsTheFrameAfterTheAdAndRefreshesAfterShownGameTime) {
    Start();
    auto v = MakeView("cells");
    Frames(1);  // starts: set-up, one load
    EXPECT_TRUE(v.root->activeSelf());
    EXPECT_EQ(Loads(), Texts{"id-cells"});
    EXPECT_TRUE(HasLine("NativeAdAdmob:cells: Loading native ad"));
    // Long enough for the simulator's default load time, so the ad arrives and is filled within
    // this step.
    Seconds(0.3);
    EXPECT_EQ(Loads().size(), 1u) << "the first shown frame finds the load under way";
    EXPECT_TRUE(HasLine("NativeAdAdmob:cells: Native ad is still loading. Do not create additional ad load request"));
    EXPECT_EQ(v.headline->text, "Plumvale Friends");
    EXPECT_EQ(v.ctaText->text, "Install");
    ASSERT_TRUE(v.icon->textureObject);
    EXPECT_EQ(v.icon->textureObject->name(), "sample_icon.png");
    EXPECT_TRUE(v.adChoices->GetGameObject().activeSelf());
    EXPECT_EQ(Registrations(), (Texts{"icon ok", "headline ok", "body ok", "cta ok", "adchoices ok", "advertiser ok"}));
    EXPECT_EQ(Events("ad_native_load_success").size(), 1u);
    EXPECT_EQ(Events("ad_native_show_success").size(), 1u) << "the SDK's impression";
    EXPECT_EQ(Received("appsflyer", "revenue").size(), 1u) << "the paid value goes to the attribution back end";

    Seconds(29);
    EXPECT_EQ(Loads().size(), 1u);
    // About 31.3 s since the start. The fill came within the first 0.3 s, so the 30 s of refresh
    // time ended by about 30.3 s and the second request is out.
    Seconds(2);
    EXPECT_EQ(Loads().size(), 2u) << "after the unit's refresh time of shown game time";
    Seconds(0.5);
    EXPECT_EQ(Sim::MobileAds::LiveNativeAdCount(), 1) << "the shown ad was destroyed when the next one came";
}

// Loads slower than the busy window overlap: each still reports its own duration, and the
// older one's answer does not end the newer one's busy window (which would start a third).
TEST_F(NativeAdsTest, OverlappingLoadsEachTimeThemselvesAndStartNoExtraLoad) {
    Start();
    // Set before the view exists so that its first load is already slow. The first answer comes at
    // about 100 s, after a second load has gone out; 230 s leaves room for that one to be answered
    // as well.
    NativeSim().loadSeconds = 100;
    auto v = MakeView("cells");
    Frames(1);
    Seconds(230);
    const auto successes = Events("ad_native_load_success");
    ASSERT_GE(successes.size(), 2u);
    // With one start time shared by both loads, the first answer would be measured from the second
    // request and give less than 100. Every event therefore has to carry the full duration.
    for (const auto& params : successes) {
        EXPECT_NE(std::find(params.begin(), params.end(), "duration=100"), params.end()) << ::testing::PrintToString(params);
    }
    EXPECT_LE(Loads().size(), successes.size() + 1) << "at most one load out beyond those answered";
}

TEST_F(NativeAdsTest, APreloadedViewLoadsOnceAndFillsOnItsFirstShownFrame) {
    Start();
    auto pool = GameObject::Create("ContainNative");
    pool->SetActive(false);
    auto v = MakeView("cells", true, pool);
    v.native->LoadAd();  // as the pool does, before the view starts
    EXPECT_EQ(Loads(), Texts{"id-cells"});
    // A single LoadAd call leaves both a request and this line, so the view asked twice and the
    // second ask was turned away while the first was out.
    EXPECT_EQ(CountLine("NativeAdAdmob:cells: Native ad is still loading. Do not create additional ad load request"), 1u);
    Seconds(1);
    EXPECT_TRUE(v.native->IsLoaded());
    EXPECT_TRUE(v.headline->text.empty()) << "nothing fills while the view is not shown";
    // Moving the view from the inactive pool to an active object is what shows it; no show call is
    // made. The frames that follow let it start and fill from the ad it already holds, hence still
    // one load.
    v.root->transform().SetParent(sdk->GetGameObject().transformRef(), false);
    Frames(2);
    EXPECT_EQ(v.headline->text, "Plumvale Friends");
    EXPECT_EQ(Loads().size(), 1u);
}

TEST_F(NativeAdsTest, AViewHiddenWhileLoadingHoldsTheAdUntilItIsShownAgain) {
    Start();
    NativeSim().loadSeconds = 2;
    auto v = MakeView("cells");
    Frames(1);
    v.native->HideAd();
    EXPECT_FALSE(v.root->activeSelf());
    // Longer than the 2 s load, so the answer arrives while the view is hidden. It must be kept
    // but not registered, since registering belongs to the fill.
    Seconds(3);
    EXPECT_TRUE(v.native->IsLoaded());
    EXPECT_TRUE(Registrations().empty());
    v.native->ShowAd();
    Frames(1);
    EXPECT_EQ(v.headline->text, "Plumvale Friends");
    // IsLoaded tells whether an unused ad is waiting, not whether one is on screen. It turns false
    // as soon as the ad is filled, although the slots still show it.
    EXPECT_FALSE(v.native->IsLoaded()) << "the ad counts as used";
}

// What a fill shows for ads with missing parts and refused registrations.
struct FillCase {
    const char* name;
    // Changes the simulated ad or its registration results. It runs before Start, so the first
    // load already has the change.
    std::function<void(Sim::FormatBehaviour&)> set;
    bool ctaActive;
    bool adChoicesActive;
    bool advertiserActive;
    // True when the icon slot should end with the facade's own texture because the ad brings no
    // icon image.
    bool fallbackIcon;
    Texts registrations;
    const char* error;  // a TevoLogger error line, or ""
};

// The SDK raising while the view is filled: the filling stops there, the slots already filled
// stay, the failure is reported in every mode, and the ad counts as used (no second try).
TEST_F(NativeAdsTest, AnErrorRaisedWhileFillingIsReportedAsAShowFailure) {
    NativeSim().registerThrows = {"body"};
    Start();
    auto v = MakeView("cells");
    Seconds(0.5);
    EXPECT_EQ(Registrations(), (Texts{"icon ok", "headline ok", "body threw"}));
    EXPECT_EQ(v.headline->text, "Plumvale Friends");
    EXPECT_EQ(Events("ad_native_show_failed"),
              (std::vector<Texts>{{"name=cells", "message=[Error] the body view cannot be registered", "ad_source=AdMob Network",
                                   "ad_platform=AdmobMediation"}}));
    // These seconds are full of shown frames. If the failed ad still counted as waiting, each of
    // them could try the fill again and send another failure event.
    Seconds(2);
    EXPECT_EQ(Events("ad_native_show_failed").size(), 1u);
    EXPECT_FALSE(v.native->IsLoaded());
}

TEST_F(NativeAdsTest, FillingFollowsTheAdsAssetsAndRegistrations) {
    // The rows show that the slots follow different rules. A missing icon shows the fallback,
    // which is not registered. An empty call to action hides the button and skips its
    // registration, but an empty advertiser is hidden and still registered. A refused AdChoices
    // registration hides the logo, while a refused headline is only logged and stays visible. In
    // each row the slots after the affected one are still processed.
    const std::vector<FillCase> cases{
        {"full ad", [](Sim::FormatBehaviour&) {}, true, true, true, false,
         {"icon ok", "headline ok", "body ok", "cta ok", "adchoices ok", "advertiser ok"}, ""},
        {"no icon image", [](Sim::FormatBehaviour& f) { f.icon = ""; }, true, true, true, true,
         {"headline ok", "body ok", "cta ok", "adchoices ok", "advertiser ok"}, ""},
        {"empty call to action and advertiser", [](Sim::FormatBehaviour& f) { f.callToAction = "", f.advertiser = ""; }, false, true,
         false, false, {"icon ok", "headline ok", "body ok", "adchoices ok", "advertiser ok"}, ""},
        {"no AdChoices logo", [](Sim::FormatBehaviour& f) { f.adChoices = ""; }, true, false, true, false,
         {"icon ok", "headline ok", "body ok", "cta ok", "advertiser ok"}, ""},
        {"AdChoices refused", [](Sim::FormatBehaviour& f) { f.registerFails = {"adchoices"}; }, true, false, true, false,
         {"icon ok", "headline ok", "body ok", "cta ok", "adchoices refused", "advertiser ok"},
         "NativeAdAdmob:FillNativeAd: Error registering AdChoices icon"},
        {"headline refused", [](Sim::FormatBehaviour& f) { f.registerFails = {"headline"}; }, true, true, true, false,
         {"icon ok", "headline refused", "body ok", "cta ok", "adchoices ok", "advertiser ok"},
         "NativeAdAdmob:FillNativeAd: Error registering headline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row changes only its own simulator fields, so Restart has to bring the defaults
        // back first: an icon left empty by the second row would spoil those after it. The row's
        // change goes in after Restart and before Start for the same reason.
        Restart();
        admob = {};
        c.set(NativeSim());
        Start();
        auto v = MakeView("cells");
        Seconds(0.5);
        EXPECT_EQ(v.cta->activeSelf(), c.ctaActive);
        EXPECT_EQ(v.adChoices->GetGameObject().activeSelf(), c.adChoicesActive);
        EXPECT_EQ(v.advertiser->GetGameObject().activeSelf(), c.advertiserActive);
        EXPECT_EQ(v.icon->textureObject == fallback, c.fallbackIcon);
        EXPECT_EQ(Registrations(), c.registrations);
        // An empty text means that the row expects no particular error line; it does not check
        // that none was logged.
        if (*c.error) {
            EXPECT_TRUE(LogContains(c.error));
        }
        EXPECT_EQ(v.headline->text, "Plumvale Friends") << "filling goes on";
    }
}

TEST_F(NativeAdsTest, AViewWithoutAUnitStaysHiddenAndAShownViewAsksOnItsFirstShownFrame) {
    Start();
    auto none = MakeView("unknown");
    auto manual = MakeView("manual", false);
    Frames(1);
    EXPECT_FALSE(none.root->activeSelf());
    EXPECT_FALSE(manual.root->activeSelf());
    EXPECT_TRUE(Loads().empty()) << "no load without a unit, nor for a view not shown on start";
    // A view without a unit has no record to take a refresh time from and falls back to 18 s,
    // which sets the waits at the end of this test.
    EXPECT_EQ(none.native->TimeRefresh(), 18.f);
    manual.native->ShowAd();
    Frames(1);
    EXPECT_EQ(Loads(), Texts{"id-manual"});
    none.native->ShowAd();
    Frames(1);
    EXPECT_EQ(Loads(), (Texts{"id-manual", ""})) << "shown anyway, it asks through a loader for the empty id";
    // At 17 s the view without a unit is not due; at 19 s it has passed its 18 s and asks again.
    // The manual view refreshes after 30 s, so it adds nothing to the count in that time.
    Seconds(17);
    EXPECT_EQ(Loads().size(), 2u);
    Seconds(2);
    EXPECT_EQ(Loads().size(), 3u) << "it asks again 18 s after the last fill or attempt";
}

TEST_F(NativeAdsTest, NativeAdsSwitchedOffRemotelyHideViewsAndStopManagedUnits) {
    // Set before Start so that the value is fetched during start-up and is in force when the first
    // view starts.
    Sdk::Firebase::Simulation().remoteValues["ad_native_active"] = "false";
    Start();
    ASSERT_TRUE(DataSdkManager::IsRemoveNative());
    auto v = MakeView("cells");
    Frames(1);
    EXPECT_FALSE(v.root->activeSelf());
    v.native->ShowAd();
    EXPECT_TRUE(HasLine("NativeAdAdmob:cells: Can not show. Remove native ad is active"));
    EXPECT_FALSE(v.root->activeSelf());
    // The switch also covers units managed by the adapter: neither the show nor the explicit load
    // may reach the SDK, and the ad camera must not come on for a banner that will not appear.
    AdsManager::Native::Show("managed");
    AdsManager::Native::Load("managed");
    Seconds(1);
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(camera->activeSelf());
}

TEST_F(NativeAdsTest, ViewsRegisterWithTheAdapterAndUnregisterWhenDestroyed) {
    Start();
    auto v = MakeView("cells");
    Frames(1);
    ASSERT_EQ(admob->NativeAdCustomList().size(), 1u);
    Seconds(0.5);
    // The half second before this lets the ad arrive, so the view owns one when it is destroyed.
    // The frame after it lets the destruction run, which both takes the view off the adapter's
    // list and releases the ad.
    Destroy(v.root);
    Frames(1);
    EXPECT_TRUE(admob->NativeAdCustomList().empty());
    EXPECT_TRUE(HasLine("NativeAdAdmob:cells: Destroying native ad"));
    EXPECT_EQ(Sim::MobileAds::LiveNativeAdCount(), 0) << "the held ad went with the view";
}

// --- faults --------------------------------------------------------------------------------------

TEST_F(NativeAdsTest, ANewAdReplacingAnUnfilledOneDestroysIt) {
    Start();
    auto v = MakeView("manual");
    Frames(1);
    v.native->HideAd();  // nothing fills: the ad waits, held
    v.native->LoadAd();
    Seconds(0.5);
    v.native->LoadAd();
    Seconds(0.5);
    EXPECT_EQ(Loads().size(), 2u);
    // Two ads were delivered and one is left: the view has to destroy the unused first ad when it
    // takes the second, because no fill will ever do it.
    EXPECT_EQ(Sim::MobileAds::LiveNativeAdCount(), 1);

    AdsManager::Native::Load("managed");
    Seconds(0.5);
    WallClock::SetLocal(WallClock::Now().AddSeconds(100));  // past the busy window of its wall clock
    AdsManager::Native::Load("managed");
    Seconds(0.5);
    // Two requests from the view and two from the managed unit. Four ads came in, and each owner
    // may keep only its latest.
    EXPECT_EQ(Loads().size(), 4u);
    EXPECT_EQ(Sim::MobileAds::LiveNativeAdCount(), 2) << "one held by the view, one by the managed unit";
}

TEST_F(NativeAdsTest, ALoadAnsweredAfterItsViewIsGoneTouchesNothing) {
    Start();
    NativeSim().loadSeconds = 2;
    // The two views go away differently. This one has started and is told of its destruction; the
    // pooled one never woke and is not, so its pending answer has to find out for itself that the
    // view is gone.
    auto shown = MakeView("cells");
    auto pool = GameObject::Create("ContainNative");
    pool->SetActive(false);
    auto preloaded = MakeView("cells", true, pool);
    preloaded.native->LoadAd();  // never wakes: it hears no OnDestroy
    Frames(1);
    EXPECT_EQ(Loads().size(), 2u);
    Destroy(shown.root);
    Destroy(pool);
    Frames(1);
    Seconds(3);  // both answers arrive
    // Each answer still brings an ad that no view can own any more. It has to be destroyed on
    // arrival, or it would stay alive with nothing left to release it.
    EXPECT_EQ(Sim::MobileAds::LiveNativeAdCount(), 0);
    EXPECT_TRUE(Events("ad_native_load_success").empty());
}

// Hides a view and, as its object goes off, places a new view that registers at once.
class SpawnOnDisable : public Behaviour {
public:
    std::function<void()> onDisable;
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

TEST_F(NativeAdsTest, HideAllWalksACopyAndDropsViewsThatAreGone) {
    Start();
    std::vector<View> views;
    for (int i = 0; i < 4; ++i) views.push_back(MakeView("cells"));
    auto pool = GameObject::Create("ContainNative");
    pool->SetActive(false);
    auto unwoken = MakeView("cells", true, pool);
    // LoadAd puts the view on the adapter's list even though it never woke. With the four started
    // views, that makes the five counted below.
    unwoken.native->LoadAd();
    Frames(1);
    ASSERT_EQ(admob->NativeAdCustomList().size(), 5u);
    Destroy(pool);  // the view never woke: it hears no OnDestroy and stays listed
    Frames(1);

    std::vector<View> spawned;
    for (auto& v : views) {
        // Enough new views to make the list grow while it is walked.
        v.root->AddComponent<SpawnOnDisable>()->onDisable = [&spawned] {
            // LoadAd registers each new view at once, without waiting for its first frame, so the
            // list grows inside the HideAll call: three for each of four views gives twelve.
            for (int i = 0; i < 3; ++i) {
                spawned.push_back(MakeView("manual"));
                spawned.back().native->LoadAd();
            }
        };
    }
    // Hiding a view runs its OnDisable before the walk moves on. Walking the list itself could
    // leave the loop's position dangling when the list grows, and would also reach the views just
    // added.
    AdsManager::Native::HideAll();
    for (const auto& v : views) EXPECT_FALSE(v.root->activeSelf());
    EXPECT_EQ(spawned.size(), 12u);
    const auto& listed = admob->NativeAdCustomList();
    EXPECT_EQ(listed.size(), 16u) << "the four views, the twelve they placed, and no ref of a view that is gone";
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](const Ref<Component>& v) { return static_cast<bool>(v); }));
}

// --- the managed unit ----------------------------------------------------------------------------

TEST_F(NativeAdsTest, TheManagedUnitDrawsIntoItsBannerUnderTheAdCanvasAndRefreshesOnlyWhileShown) {
    Start();
    auto* unit = admob->GetNativeBy("managed");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(admob->GetNativeBy("sizeless"), nullptr) << "a Native record of size None gets no unit";
    ASSERT_TRUE(unit->NativeObject()) << "its view was made on the main thread";
    EXPECT_EQ(unit->NativeObject()->GetGameObject().name(), "NativeBannerPortrait");
    EXPECT_FALSE(unit->NativeObject()->GetGameObject().activeSelf());
    // Fetched once and kept, so the later checks can see whether a fill wrote to this same text.
    const auto headline = unit->NativeObject()->adHeadline->GetComponent<Text>();

    // Never shown: the show asks for an ad and fills it when it arrives.
    AdsManager::Native::Show("managed");
    EXPECT_TRUE(HasLine("AdmobManager:Native:managed: Native ad is not ready yet"));
    EXPECT_TRUE(camera->activeSelf());
    // A second show of a unit already on screen only logs. It must not send another request, which
    // is why a single load is expected below.
    AdsManager::Native::Show("managed");
    EXPECT_TRUE(HasLine("AdmobManager:Native:managed: Native ad ad was shown before"));
    Seconds(0.5);
    EXPECT_EQ(headline->text, "Plumvale Friends");
    EXPECT_EQ(Loads(), Texts{"id-managed"});
    // The fill came within the half second before, so its 30 s of TimeRefresh end inside this step
    // and the banner, still shown, loads again.
    Seconds(30);
    EXPECT_EQ(Loads().size(), 2u) << "the next load TimeRefresh after the fill, while shown";

    // Hidden before its refresh delay ends: no load.
    AdsManager::Native::HideAll();
    EXPECT_FALSE(unit->NativeObject()->GetGameObject().activeSelf());
    EXPECT_FALSE(camera->activeSelf());
    // Long enough for another refresh to come due if the timer still counted while the banner is
    // hidden.
    Seconds(31);
    EXPECT_EQ(Loads().size(), 2u);

    // A waiting ad is filled at the show; soon after, a show finds nothing and asks for nothing.
    headline->text.clear();
    AdsManager::Native::Load("managed");
    Seconds(0.5);
    ASSERT_TRUE(unit->IsLoaded());
    AdsManager::Native::Show("managed");
    EXPECT_EQ(headline->text, "Plumvale Friends");
    AdsManager::Native::Hide("managed");
    Seconds(5);
    // The waiting ad was used by the show 5 s earlier, so nothing is left to fill, and 5 s is
    // short of the 30 s after which a show asks for a new ad. The count stays at three.
    AdsManager::Native::Show("managed");
    AdsManager::Native::Hide("managed");
    EXPECT_EQ(Loads().size(), 3u);
    // With the 5 s before, 36 s have passed since the last show that filled, so the next show asks
    // at once.
    Seconds(31);
    AdsManager::Native::Show("managed");
    EXPECT_EQ(Loads().size(), 4u) << "more than TimeRefresh since the last filled show: a load at once";
}

TEST_F(NativeAdsTest, TheFacadeHandsOutTheLandscapeBannerTemplateOnlyWhenTheScreenMayTurnToLandscape) {
    Start();
    EXPECT_EQ(AdsManager::NativeBannerTemplate().path(), "Ads/NativeBannerPortrait");
    // Either landscape flag is enough. Each is tried with the other off, so a check of only one of
    // them would fail here.
    Device::Get().autorotateToLandscapeRight = true;
    EXPECT_EQ(AdsManager::NativeBannerTemplate().path(), "Ads/NativeBannerLandscape");
    Device::Get().autorotateToLandscapeRight = false;
    Device::Get().autorotateToLandscapeLeft = true;
    EXPECT_EQ(AdsManager::NativeBannerTemplate().path(), "Ads/NativeBannerLandscape");
    EXPECT_TRUE(AdsManager::TextureNoAdIcon() == fallback);
}

TEST_F(NativeAdsTest, TheManagedUnitReportsItsFunnel) {
    // Set before Start. The managed unit loads only on request, so the show below meets the error
    // on its first load.
    NativeSim().loadError = Sim::AdError{3, "No fill."};
    Start();
    AdsManager::Native::Show("managed");
    Seconds(0.5);
    const auto failed = Events("ad_native_load_failed");
    ASSERT_EQ(failed.size(), 1u);
    // The parameters are compared in order. The answer came within half a second and is reported
    // as 0, so the duration is in whole seconds; with no ad delivered, the source is "Not
    // Detected".
    EXPECT_EQ(failed[0], (Texts{"name=managed", "message=[Error 3] No fill.", "duration=0", "ad_source=Not Detected",
                                "status=[Wifi] [AdMob Network 3]", "ad_platform=AdmobMediation"}));
    EXPECT_EQ(Events("ad_native_load").size(), 1u);
    // An unknown name is logged and otherwise ignored; callers get no exception.
    AdsManager::Native::Load("nope");
    EXPECT_TRUE(HasLine("AdmobManager:LoadNative: Ad unit does not exist (nope)"));
}

}  // namespace

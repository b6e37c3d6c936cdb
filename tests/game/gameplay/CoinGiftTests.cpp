// The daily coin gift as the gameplay scene runs it: the HUD gift and the select popup's gift box,
// the panel that opens on their shared event, plays the gift box opening and books the coins,
// driven by the wall clock, taps and rewarded-video answers, and read back from the badges, the
// save file and what the analytics back end received.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "framework/UIElement.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/gameplay/CoinGift.h"
#include "game/gameplay/GameplayUIController.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using Plumvale::Scripts::UI::PanelClaimGiftCoin;
using Tevo::AdNetwork;
using Tevo::AdShowStatus;

// Every date in these tests falls in March 2026, local time, so a case reads as a day of the month
// and a time: At(5, 23, 59, 59) is one second before At(6, 0, 0).
DateTime At(int day, int hour, int minute, int second = 0) {
    return DateTime::FromParts(2026, 3, day, hour, minute, second, DateTime::Kind::Local);
}

// Long enough for the gift box to open (1.2 s) and the first coin to land (about 0.65 s).
constexpr double kWholeClaim = 2.5;

// Fixture for every test here. The order is fixed: set the wall clock and the saved values, call
// Boot, run two frames so the scene starts, then tap or answer a video. Saved values go in before
// Boot so that the scene already sees them when it starts.
class CoinGift : public Testing::AdsTest {
protected:
    void Boot() {
        // The services start without moving the test's wall clock.
        const DateTime now = WallClock::Now();
        // The whole sequence from here to SetLocal is bracketed by the saved time: waiting for
        // analytics takes a second, which would push a case set at 23:59:59 into the next day.
        StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready
        WallClock::SetLocal(now);
        auto config = std::make_shared<GameConfig>();
        // Each Boot installs a new config, so a test that changes an amount has to do it after
        // Boot, and the change is gone at the next Boot.
        VexaEngine::Core::detail::ConfigInstance<GameConfig>() = config;
        const auto catalog = SkeletonCatalog::LoadFile(std::string(PLUMVALE_CONTENT_DATA_DIR) + "/skeletons.json");
        ASSERT_TRUE(catalog);
        // The gift box animates with the skeleton from the game's content data, so the timings
        // used in the tests depend on the length of its opening there.
        giftSkeleton = catalog->Find("gift_box");
        ASSERT_TRUE(giftSkeleton);
        BuildScene();
    }

    // The gameplay scene's gift as the editor wires it; everything wakes when the build ends.
    void BuildScene() {
        // The scope keeps components asleep while their fields are still being filled in, so none
        // of them wakes with half of its references set.
        Engine::BuildScope scope;
        root = GameObject::Create("Canvas");

        auto hud = GameObject::Create("Gameplay", root);
        controller = hud->AddComponent<GameplayUIController>();
        controller->goldTxt = GameObject::Create("GoldTxt", hud)->AddComponent<Text>();
        controller->coinIcon = GameObject::Create("CoinIcon", hud)->transformRef();
        auto fxTemplate = GameObject::Create("CoinFX", hud);
        auto fx = fxTemplate->AddComponent<UIParticleEffect>();
        fx->count = 3;
        fxTemplate->SetActive(false);
        controller->coinFX = fx;
        controller->adsCoinIcon = GameObject::Create("HudAdsIcon", hud);
        controller->NotifyIcon = GameObject::Create("HudNotifyIcon", hud);
        controller->onClaimCoinEffect = std::make_shared<GameEvent<>>();
        controller->showSelectCharacter = [] {};

        auto popup = GameObject::Create("PopupSelectCharacter", root);
        auto boxObject = GameObject::Create("GiftBox", popup);
        box = boxObject->AddComponent<GiftBox>();
        box->BtnClaim = boxObject->AddComponent<Button>();
        box->adsCoinIcon = GameObject::Create("BoxAdsIcon", boxObject);
        box->NotifyIcon = GameObject::Create("BoxNotifyIcon", boxObject);
        // The box gets no event here. The controller hands over its own when the scene starts,
        // which is why the tests run frames before they press BtnClaim.
        controller->giftBox = box;

        auto panelObject = GameObject::Create("PanelClaimGiftCoin", root);
        // The panel starts closed. Its object's active flag is what PanelOpen reads, and the event
        // listener below is what shows it.
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<PanelClaimGiftCoin>();
        panel->uiElement = panelObject->AddComponent<VexaEngine::UI::UIElement>();
        panel->giftClaim = GameObject::Create("GiftClaim", panelObject);
        panel->giftOpen = GameObject::Create("GiftOpen", panelObject);
        panel->coinEffect = GameObject::Create("CoinEffect", panelObject);
        panel->txtCoinValue = GameObject::Create("TxtCoinValue", panelObject)->AddComponent<Text>();
        panel->giftBox = GameObject::Create("GiftBoxGraphic", panelObject)->AddComponent<SkeletonGraphic>();
        panel->giftBox->skeletonData = giftSkeleton;

        // Scene bindings: the event opens the panel; the end of the opening books the gift.
        Ref<PanelClaimGiftCoin> p = panel;
        // The panel is held through a Ref that is tested before use, so an event raised after the
        // panel is destroyed does nothing.
        controller->onClaimCoinEffect->OnRaised().Add([p] { if (p) p->uiElement->show(); }, panelObject);
        // onComplete reports whichever animation ended, so the name is compared first and only the
        // end of the opening reaches OnEffectOpenSuccess.
        panel->giftBox->animationState().onComplete.AddListener([p](const TrackEntry& entry) {
            if (p && entry.animationName() == PanelClaimGiftCoin::kOpenAnimation) p->OnEffectOpenSuccess();
        });
    }

    bool PanelOpen() const { return panel->GetGameObject().activeSelf(); }

    // True when the HUD shows the free badge alone, false when the video badge alone; fails
    // when both or neither show, on either button.
    std::optional<bool> FreeBadges() const {
        const bool hudFree = controller->NotifyIcon->activeSelf();
        const bool boxFree = box->NotifyIcon->activeSelf();
        // Equal flags on one button mean both badges or neither: with both on, true == true gives
        // nullopt. The last test catches a HUD and a popup box that are each consistent but
        // disagree.
        if (hudFree == controller->adsCoinIcon->activeSelf() || boxFree == box->adsCoinIcon->activeSelf() ||
            hudFree != boxFree) {
            return std::nullopt;
        }
        return hudFree;
    }

    // Matches the full event name and keeps the order of arrival, so the size of the result is the
    // number of times the event was received.
    std::vector<Sdk::BackendRecord> Events(std::string_view name) const {
        std::vector<Sdk::BackendRecord> out;
        for (auto& r : Received("firebase")) if (r.name == name) out.push_back(r);
        return out;
    }
    // "event position status" of each gift funnel event, in order.
    std::vector<std::string> Funnel() const {
        std::vector<std::string> out;
        for (auto& r : Received("firebase")) {
            // rfind with start 0 can only match at the beginning, so this is a prefix test.
            if (r.name.rfind("claim_box_reward_", 0) != 0) continue;
            // The prefix has 17 characters, so "claim_box_reward_click" becomes "click"; with its
            // two parameters the entry reads like "click in_game free".
            out.push_back(r.name.substr(17) + " " + Value(r, "position") + " " + Value(r, "status"));
        }
        return out;
    }
    static std::string Value(const Sdk::BackendRecord& r, std::string_view key) { return Testing::ParamText(r, key); }

    std::shared_ptr<const SkeletonData> giftSkeleton;
    Ref<GameObject> root;
    Ref<GameplayUIController> controller;
    Ref<GiftBox> box;
    Ref<PanelClaimGiftCoin> panel;
};

// --- the new-day table ---------------------------------------------------------------------------

struct NewDayCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char* name;
    std::optional<DateTime> stored;  // "time_free_coin"; none: never written
    DateTime now;
    bool free;
};
// Lets a failure message show the case by name instead of a dump of the struct's bytes.
void PrintTo(const NewDayCase& c, std::ostream* os) { *os << c.name; }

class NewDay : public CoinGift, public ::testing::WithParamInterface<NewDayCase> {};

TEST_P(NewDay, BothButtonsShowOneBadgeAndTheClaimIsFreeOrAVideoByTheCalendarDay) {
    const auto& c = GetParam();
    WallClock::SetLocal(c.now);
    // Left unwritten for FirstLaunch, so that case covers a save with no gift time at all.
    if (c.stored) GameData::SetTimeFreeCoin(*c.stored);
    Boot();
    Frames(2);  // the scene starts: badges set, the gift box handed its event
    EXPECT_EQ(GameplayUIController::IsNewDay(), c.free);
    EXPECT_EQ(GiftBox::IsNewDay(), c.free);
    EXPECT_EQ(FreeBadges(), std::optional<bool>(c.free));

    controller->OpenCoinGift();
    EXPECT_EQ(PanelOpen(), c.free) << "a free gift opens at once, a paid one waits for its video";
    if (c.free) {
        // The HUD gift logs its position as "in_game" on the click but "ingame" on success. The
        // expected strings keep both spellings, since the comparison is exact.
        EXPECT_EQ(Funnel(), (std::vector<std::string>{"click in_game free", "success ingame free"}));
        // Amounts are shown at ten times the stored coins: the free gift books 50 and reads
        // "+500".
        EXPECT_EQ(panel->txtCoinValue->text, "+500");
    } else {
        // No video answer is given in this test, so the funnel stops at the click.
        EXPECT_EQ(Funnel(), (std::vector<std::string>{"click in_game video"}));
    }
}

// The rule is a later calendar date, not 24 hours passed. One second across midnight is enough
// (LateYesterday), while almost a full day within one date is not (EarlierToday). A stored date in
// the future gives no free gift, so the test for a new day must be "later than", not "different
// from".
INSTANTIATE_TEST_SUITE_P(Dates, NewDay, ::testing::Values(
    NewDayCase{"FirstLaunch", std::nullopt, At(5, 9, 0), true},
    NewDayCase{"EarlierToday", At(5, 0, 0), At(5, 23, 59, 59), false},
    NewDayCase{"LateYesterday", At(4, 23, 59, 59), At(5, 0, 0), true},
    NewDayCase{"TwoDaysAgoLaterInTheDay", At(3, 22, 0), At(5, 1, 0), true},
    NewDayCase{"ClockSetBackBeforeTheStoredDay", At(6, 9, 0), At(5, 9, 0), false},
    NewDayCase{"MinimumDate", DateTime::MinValue(), At(5, 9, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a day of gifts ----------------------------------------------------------------------------

TEST_F(CoinGift, TheFreeGiftPaysOncePerCalendarDayAndEveryOtherGiftCostsAVideo) {
    WallClock::SetLocal(At(5, 20, 0));
    GameData::SetGold(7);
    Boot();
    Frames(2);
    // Baseline taken before the panel opens, to show later that opening and closing it leaves no
    // extra listener on the controller.
    const std::size_t closeListeners = controller->OnClaimGoldSuccess.ListenerCount();

    const std::string counter = controller->goldTxt->text;
    controller->OpenCoinGift();
    ASSERT_TRUE(PanelOpen());
    // Booked with the claim, before the box opens: the time and the coins are stored, both
    // buttons ask for a video, and the counter waits for the coins to fly.
    EXPECT_EQ(GameData::Gold(), 57);
    EXPECT_EQ(GameData::TimeFreeCoin().Date().Ticks(), At(5, 0, 0).Ticks()) << "booked at the current time";
    // The stored time may lag the clock by up to a second, because frames can pass between the
    // booking and this check.
    EXPECT_LE(WallClock::Now().Ticks() - GameData::TimeFreeCoin().Ticks(), DateTime::TicksPerSecond);
    EXPECT_EQ(FreeBadges(), std::optional<bool>(false));
    EXPECT_EQ(controller->goldTxt->text, counter);
    EXPECT_EQ(Events("claim_box_reward_success").size(), 1u);
    EXPECT_TRUE(panel->giftClaim->activeSelf());
    EXPECT_FALSE(panel->giftOpen->activeSelf());
    EXPECT_FALSE(panel->coinEffect->activeSelf());
    ASSERT_TRUE(panel->giftBox->animationState().GetCurrent(0));
    EXPECT_EQ(panel->giftBox->animationState().GetCurrent(0)->animationName(), "open");
    EXPECT_FALSE(panel->giftBox->animationState().GetCurrent(0)->loop());
    EXPECT_EQ(Value(Events("claim_box_reward_success")[0], "level_id"), "0000");

    // 1.3 s falls between the end of the opening (1.2 s) and the first coin landing (about 1.85
    // s). The 1.2 s waited below brings the total to 2.5 s, the same as kWholeClaim.
    Seconds(1.3);  // the box has opened: the coins fly, and nothing more is booked
    EXPECT_EQ(GameData::Gold(), 57);
    EXPECT_EQ(FreeBadges(), std::optional<bool>(false)) << "both buttons still ask for a video";
    EXPECT_TRUE(PanelOpen()) << "the panel waits for the coins to land";
    Seconds(1.2);
    EXPECT_FALSE(PanelOpen());
    // 57 stored coins, shown times ten.
    EXPECT_EQ(controller->goldTxt->text, "570");
    EXPECT_EQ(controller->OnClaimGoldSuccess.ListenerCount(), closeListeners) << "the closed panel stops listening";
    EXPECT_FALSE(panel->giftBox->animationState().GetCurrent(0)) << "tracks cleared when the panel went";

    // The same day: a video, and the larger amount.
    box->BtnClaim->Press();
    EXPECT_FALSE(PanelOpen());
    // The reward must be granted before the close. A close with no grant counts as a skipped
    // video, as the UnpaidVideo cases show.
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(panel->txtCoinValue->text, "+1000");
    Seconds(kWholeClaim);
    // 57 + 100 for the video gift; the free gift after midnight then brings 157 to 207.
    EXPECT_EQ(GameData::Gold(), 157);
    EXPECT_FALSE(PanelOpen());

    // From midnight on the gift is free again.
    WallClock::SetLocal(At(6, 0, 0));
    EXPECT_TRUE(GameplayUIController::IsNewDay()) << "read on every call, never cached";
    controller->OpenCoinGift();
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(panel->txtCoinValue->text, "+500");
    Seconds(kWholeClaim);
    EXPECT_EQ(GameData::Gold(), 207);

    // The funnel is read for the whole test at once, so a stray or doubled event from any of the
    // three gifts would show up here.
    EXPECT_EQ(Funnel(), (std::vector<std::string>{
                            "click in_game free", "success ingame free",
                            "click popup_character video", "success popup_character video",
                            "click in_game free", "success ingame free"}));
}

TEST_F(CoinGift, AGiftAtTheTopOfIntStopsThere) {
    WallClock::SetLocal(At(5, 20, 0));
    GameData::SetGold(INT_MAX - 1);
    Boot();
    // Set after Boot, which would otherwise replace it. INT_MAX - 1 plus INT_MAX would overflow a
    // signed int, so the sum has to be capped before it is stored.
    VexaEngine::Core::detail::ConfigInstance<GameConfig>()->freeGoldGift = INT_MAX;
    Frames(2);
    controller->OpenCoinGift();
    ASSERT_TRUE(PanelOpen());
    // Ten times INT_MAX would be about 21 billion; capped at 2,147,483,647, it is shortened to "2
    // B".
    EXPECT_EQ(panel->txtCoinValue->text, "+2 B") << "the amount shown times 10 stops at the top";
    Seconds(kWholeClaim);
    EXPECT_EQ(GameData::Gold(), INT_MAX);
}

TEST_F(CoinGift, TheGiftIsDecidedAndBookedWhenThePanelOpens) {
    WallClock::SetLocal(At(5, 23, 59, 59));
    GameData::SetTimeFreeCoin(At(5, 8, 0));
    Boot();
    Frames(2);
    // GetCoinReward is called directly, without a click or a video, so the test controls the exact
    // moment of the answer. False opens nothing.
    controller->GetCoinReward(false);
    EXPECT_FALSE(PanelOpen());
    // The opening takes 1.2 s from 23:59:59 and so ends on the 6th. If the gift were booked at
    // that end, it would be stamped with the new day and use up that day's free gift.
    controller->GetCoinReward(true);  // opened as a paid gift, just before midnight
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(panel->txtCoinValue->text, "+1000");
    EXPECT_EQ(GameData::Gold(), 100);
    Seconds(kWholeClaim);  // shown after midnight
    EXPECT_EQ(GameData::Gold(), 100);
    EXPECT_EQ(GameData::TimeFreeCoin().Date().Ticks(), At(5, 0, 0).Ticks());
    EXPECT_EQ(FreeBadges(), std::optional<bool>(true)) << "booked before midnight: the new day has its own free gift";
}

// A watched video's gift stays paid when the app goes while the box still opens (the scene torn
// down with the panel open, as a kill or a restart would leave it).
TEST_F(CoinGift, AVideoGiftIsKeptWhenTheSceneGoesDuringTheOpening) {
    WallClock::SetLocal(At(5, 12, 0));
    GameData::SetTimeFreeCoin(At(5, 8, 0));
    GameData::SetGold(30);
    Boot();
    Frames(2);
    box->BtnClaim->Press();
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    ASSERT_TRUE(PanelOpen());
    Destroy(root);
    Frames(1);
    // Time runs on after the scene is gone, to show that nothing left behind books the gift again
    // or takes it back: 30 + 100 stays 130.
    Seconds(kWholeClaim);
    EXPECT_EQ(GameData::Gold(), 130);
    EXPECT_EQ(GameData::TimeFreeCoin().Date().Ticks(), At(5, 0, 0).Ticks());
}

TEST_F(CoinGift, AnOpeningThatReportsItsEndTwicePaysOnce) {
    WallClock::SetLocal(At(5, 9, 0));
    Boot();
    Frames(2);
    // With no gift open, the call must only log and leave the save alone.
    panel->OnEffectOpenSuccess();  // never opened
    EXPECT_EQ(GameData::Gold(), 0);
    EXPECT_TRUE(LogContains("PanelClaimGiftCoin: no open gift to book"));

    controller->OpenCoinGift();
    Seconds(1.3);
    ASSERT_EQ(GameData::Gold(), 50);
    // The animation's own listener has already reported the end by 1.3 s, so this is the second
    // report for the same gift.
    panel->OnEffectOpenSuccess();
    EXPECT_EQ(GameData::Gold(), 50);
    Seconds(kWholeClaim);
    EXPECT_FALSE(PanelOpen());
}

// --- videos that do not pay ----------------------------------------------------------------------

struct VideoCase {
    const char* name;
    bool fromPopup;
    bool online;
    // Plays the ad network's side: it is run once, after the tap, and ends the video in the way
    // the case describes.
    std::function<void(Tevo::ScriptedAdmobAdapter&)> answer;
    const char* funnel;  // the failure event, "position status"
    // Whether a replacement video is requested after the answer. In the table this holds for
    // failures while online, but not for a video closed early or with no internet.
    bool loadsNewVideo;
};
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class UnpaidVideo : public CoinGift, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(UnpaidVideo, BooksNothingOpensNothingAndLogsWhy) {
    const auto& c = GetParam();
    WallClock::SetLocal(At(5, 12, 0));
    GameData::SetTimeFreeCoin(At(5, 8, 0));
    GameData::SetGold(30);
    Boot();
    Frames(2);
    // Changed only after the services have started, so that just the gift and its video meet the
    // missing network.
    Device::Get().reachability = c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    if (c.fromPopup) box->BtnClaim->Press();
    else controller->OpenCoinGift();
    // Forgets the calls made up to the tap, so the load check at the end counts only what the
    // answer caused.
    admob->calls.clear();
    c.answer(*admob);
    // A panel opened by mistake could have closed again by now, so PanelOpen alone would prove
    // little. The unchanged coins and gift time below are what rule out a booking.
    Seconds(kWholeClaim);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(GameData::Gold(), 30);
    // Compares the full time, not just the date: a booking at noon would keep the date but lose
    // the stored 8:00.
    EXPECT_EQ(GameData::TimeFreeCoin().Ticks(), At(5, 8, 0).Ticks());
    EXPECT_EQ(FreeBadges(), std::optional<bool>(false));
    const std::string position = c.fromPopup ? "popup_character" : "in_game";
    EXPECT_EQ(Funnel(), (std::vector<std::string>{"click " + position + " video", std::string("failed ") + c.funnel}));
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.loadsNewVideo);
}

INSTANTIATE_TEST_SUITE_P(Answers, UnpaidVideo, ::testing::Values(
    VideoCase{"HudClosedEarly", false, true, [](Tevo::ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, "in_game SkipVideo", false},
    VideoCase{"HudShowFailedOnline", false, true, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); },
              "in_game ShowFailed", true},
    VideoCase{"HudNoInternet", false, false, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::NoInternet); },
              "in_game NoInternet", false},
    VideoCase{"PopupClosedEarly", true, true, [](Tevo::ScriptedAdmobAdapter& a) { a.CloseRewarded(); }, "popup_character SkipVideo", false},
    VideoCase{"PopupNotAvailableOnline", true, true, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::AdNotAvailable); },
              "popup_character AdNotAvailable", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the select popup's gift box ---------------------------------------------------------------------

TEST_F(CoinGift, ThePopupGiftLogsItsPositionForClickAndSuccessAndRefreshesBothButtonsOnItsClaim) {
    WallClock::SetLocal(At(5, 9, 0));
    Boot();
    Frames(2);
    box->BtnClaim->Press();
    ASSERT_TRUE(PanelOpen());
    // The tap was on the popup's box, yet the HUD's badges must change too; FreeBadges returns
    // nullopt if only one button was refreshed.
    EXPECT_EQ(FreeBadges(), std::optional<bool>(false)) << "booked with the claim: both buttons change at once";
    EXPECT_EQ(GameData::Gold(), 50);
    Seconds(kWholeClaim);
    EXPECT_EQ(GameData::Gold(), 50);
    EXPECT_EQ(FreeBadges(), std::optional<bool>(false));
    EXPECT_EQ(Funnel(), (std::vector<std::string>{"click popup_character free", "success popup_character free"}));
}

TEST_F(CoinGift, WithoutTheEventAssetNoGiftIsOfferedAndAPanelWithoutAControllerStillCloses) {
    WallClock::SetLocal(At(5, 9, 0));
    Boot();
    Frames(2);
    // Clears the controller's reference only. The HUD gift must give up before it logs a click, or
    // the funnel would hold a click with no outcome.
    controller->onClaimCoinEffect = nullptr;
    controller->OpenCoinGift();
    EXPECT_TRUE(Funnel().empty());
    EXPECT_TRUE(LogContains("CoinGift: no coin-gift event; the gift at \"in_game\" is not offered"));

    // The box still holds the event handed over at scene start.
    Destroy(controller->gameObject());
    Frames(1);
    box->BtnClaim->Press();
    ASSERT_TRUE(PanelOpen());
    // With no controller there is no coin flight to wait for, so the panel closes as soon as the
    // opening ends at 1.2 s instead of staying open past 1.3 s as it does in the full scene.
    Seconds(1.3);
    EXPECT_EQ(GameData::Gold(), 50);
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(LogContains("PanelClaimGiftCoin: no gameplay controller; the gift is booked and the panel closes"));
}

}  // namespace

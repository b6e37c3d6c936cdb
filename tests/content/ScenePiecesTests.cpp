// The pieces the scenes hold beside the play loop, as the program runs them: the daily coin gift
// from both of its buttons across calendar days, the music of the win and the dance, the
// interstitial pacing gate of the first scene, the two one-tap hints, and the animations that
// the panels, food cells and background play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "framework/TweenPlayer.h"
#include "framework/UIElement.h"
#include "game/ads/GlobalManager.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/gameplay/FoodTabController.h"
#include "game/gameplay/GameplayUIController.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Scene.h"
#include "platform/media/Audio.h"
#include "platform/ui/UI.h"

#include "SceneDriver.h"

using namespace Plumvale;
using Platform::DateTime;

namespace {

// Helpers for the gift tests: a clock within January 2026, texts read by object name, the badges,
// and one full claim.
class ScenePieces : public Testing::SceneTest {
protected:
    static DateTime At(int day, int hour, int minute) { return DateTime::FromParts(2026, 1, day, hour, minute, 0, DateTime::Kind::Local); }
    static std::string Shown(const std::string& name) {
        const auto text = Find<Platform::Text>(name);
        // A missing object gives a marker with its name, so a failed comparison says what was not
        // found instead of dereferencing null.
        return text ? text->text : "<no text " + name + ">";
    }
    // Exactly one badge on each gift button: the free one, or the video one.
    void ExpectBadges(bool free) {
        EXPECT_EQ(Active("Canvas/Gameplay/BtnGift/NotifyIcon"), free);
        EXPECT_EQ(Active("Canvas/Gameplay/BtnGift/AdsCoinIcon"), !free);
        EXPECT_EQ(Active("BoxNotifyIcon"), free);
        EXPECT_EQ(Active("BoxAdsCoinIcon"), !free);
    }
    // One claim through a gift button that opens the panel; returns the coins it booked.
    int ClaimThroughPanel(const std::string& button) {
        // Read before the tap, so the difference returned covers whatever the claim books.
        const int before = GameData::Gold();
        Tap(button);
        Frames(1);
        EXPECT_TRUE(Active("PanelClaimGiftCoin")) << button << " opened no panel";
        // The panel shows stored coins times coinMultiplier: the 50 coins that the callers expect
        // read as 500, a factor of 10. The coin text below is compared through the same factor.
        EXPECT_EQ(Shown("TxtCoinValue"), "+500");
        Seconds(3);
        EXPECT_FALSE(Active("PanelClaimGiftCoin")) << "the panel closes once the coins land";
        EXPECT_EQ(Shown("Canvas/Gameplay/Coins/GoldTxt"), std::to_string(GameData::Gold() * GameConfig::coinMultiplier));
        return GameData::Gold() - before;
    }
};

TEST_F(ScenePieces, TheCoinGiftIsFreeOncePerCalendarDayFromEitherButtonAndCostsAVideoOtherwise) {
    // Set before Launch, which writes it to the data folder before the engine starts. It stays set
    // for the second Launch further down.
    sdkFileText = R"({"settings": {"MEDIATION": "None"}})";  // the videos fail: no coins by video
    Launch();
    PlayFromHome();
    ExpectBadges(true);
    EXPECT_EQ(ClaimThroughPanel("BtnGift"), 50);
    ExpectBadges(false);
    // An ASSERT, because the next line indexes the first event.
    ASSERT_EQ(Events("claim_box_reward_success").size(), 1u);
    EXPECT_EQ(Param(Events("claim_box_reward_success")[0], "position"), "ingame");
    EXPECT_EQ(Events("claim_box_reward_success", "appsflyer").size(), 1u) << "both back ends";

    // Later the same day both buttons ask for a video, which no ad network serves here.
    const int gold = GameData::Gold();
    // Each button adds one failed event, in this order; the positions checked below rely on it.
    for (const char* button : {"BtnGift", "GiftBox"}) {
        Tap(button);
        Seconds(2);
        EXPECT_FALSE(Active("PanelClaimGiftCoin")) << button;
    }
    EXPECT_EQ(GameData::Gold(), gold);
    const auto failed = Events("claim_box_reward_failed");
    ASSERT_EQ(failed.size(), 2u);
    // The failed event spells this position in_game, while the success event above has ingame.
    EXPECT_EQ(Param(failed[0], "position"), "in_game");
    EXPECT_EQ(Param(failed[1], "position"), "popup_character");
    for (const auto& event : failed) EXPECT_EQ(Param(event, "status"), "NoMediation");
    ExpectBadges(false);

    // Just after midnight the gift is free again, here from the select popup's box.
    RestartAt(At(6, 0, 5));
    // The first run began on 5 January at 9:00, so 00:05 on the 6th is little more than 15 hours
    // later: the gift follows the calendar day, not a wait of 24 hours. Videos still fail in this
    // run, so the coins can come only from the free gift.
    Launch();
    PlayFromHome();
    ExpectBadges(true);
    EXPECT_EQ(ClaimThroughPanel("GiftBox"), 50);
    ExpectBadges(false);
    const auto success = Events("claim_box_reward_success");
    // One and not two: the first run's event does not carry over into the records read after the
    // restart.
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(Param(success[0], "position"), "popup_character");
    EXPECT_EQ(Param(success[0], "status"), "free");
}

TEST_F(ScenePieces, AGiftRaisedWhileThePanelShrinksAwayGetsAnOpeningOfItsOwn) {
    Launch();
    PlayFromHome();
    const int before = GameData::Gold();
    Tap("BtnGift");
    const auto panel = Find<VexaEngine::UI::UIElement>("PanelClaimGiftCoin");
    // The loop below reads the tween's direction to find the moment of closing.
    ASSERT_TRUE(panel && panel->localTweenShow);
    // Step until the coins have landed and the panel begins to close.
    for (int i = 0; i < 300 && panel->localTweenShow->direction != VexaEngine::Tween::PlayDirection::Back; ++i) Frames(1);
    // The loop also ends after 300 frames; this tells a panel that began to close from one that
    // never did.
    ASSERT_EQ(panel->localTweenShow->direction, VexaEngine::Tween::PlayDirection::Back);
    // The first gift is already booked while the panel is still shrinking, so the final total can
    // be split into two claims.
    ASSERT_EQ(GameData::Gold(), before + 50);
    // A video paid for later the same day raises the same event.
    GameplayUIController::Instance()->GetCoinReward(true);
    Frames(1);
    EXPECT_TRUE(Active("PanelClaimGiftCoin"));
    EXPECT_EQ(Shown("TxtCoinValue"), "+1000");
    Seconds(3);
    // 50 coins from the free gift and 100 from the video; the 100 are the +1000 shown above.
    EXPECT_EQ(GameData::Gold(), before + 150) << "the second opening booked the video amount";
    EXPECT_FALSE(Active("PanelClaimGiftCoin"));
}

TEST_F(ScenePieces, TheWinPlaysItsMusicThePitchFollowsTheTapsAndLeavingStopsIt) {
    Launch();
    EXPECT_TRUE(Find<AudioManager>("AudioManager")) << "home has its music player";
    StartLevel();
    PlayAllSteps();
    const auto music = AudioManager::Instance();
    ASSERT_TRUE(music && music->audioSource);
    // A reference, so each later read gives the state of that moment.
    const auto& source = *music->audioSource;
    EXPECT_TRUE(source.isPlaying());
    // Searching backwards from position 0 matches only at the start, so this is a prefix test:
    // whichever win track was picked will do.
    EXPECT_EQ(source.clip.name.rfind("Audio/Music/win_", 0), 0u) << source.clip.name;
    EXPECT_FLOAT_EQ(source.pitch, 0.75f) << "the dance starts at the lowest speed";
    for (int i = 0; i < 12; ++i) PressScreen();
    // A copy of the pitch right after the twelve taps, to compare with the value once the taps
    // have stopped.
    const float fast = source.pitch;
    EXPECT_GT(fast, 0.85f);
    Seconds(1.5);
    EXPECT_LT(source.pitch, fast) << "the pitch decays with the speed";
    Tap("BtnHome");
    EXPECT_FALSE(source.isPlaying());
    // Leaving must also undo the slowed pitch, or the next clip on this source would play at the
    // dance's speed.
    EXPECT_FLOAT_EQ(source.pitch, 1.f);
}

TEST_F(ScenePieces, TheFirstScenesPacingGateSurvivesIntoTheLevelAndAnswersEveryRequest) {
    Launch();
    const auto gate = GlobalManager::instance();
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->lastNumWinShow, -999);
    PlayFromHome();
    // The same object after a scene change, and the count below shows that no second gate was made
    // beside it.
    EXPECT_EQ(GlobalManager::instance(), gate);
    EXPECT_EQ(Platform::FindObjectsOfType<GlobalManager>().size(), 1u);
    int continued = 0;
    // The callback must run exactly once. At 0 the caller would never go on, and at 2 it would go
    // on twice.
    GlobalManager::ShowInterstitial("party_backhome", GameData::DoneLevelCountString(), [&continued] { ++continued; });
    Seconds(1);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(LogContains("without a GlobalManager"));
}

TEST_F(ScenePieces, TheFoodHintGoesAtTheFirstPressAndThePartyHintCompletesItsStepAtItsTap) {
    Launch();
    StartLevel();
    ASSERT_TRUE(Active("TutItem")) << "the first level shows the food hint";
    PressScreen();
    EXPECT_FALSE(Active("TutItem"));
    PlayAllSteps();
    PressScreen();
    Seconds(3);
    Tap("BtnHome");
    // Long enough for the scene loader's overlay of at least 3 s.
    Seconds(4);
    ASSERT_TRUE(Active("Canvas/HomeUI/BtnPlayGame"));
    ASSERT_TRUE(Active("TutUnlockParty")) << "the first win unlocks the party";
    // A second without input: a hint that closed on a timer of up to a second would be gone by the
    // next check.
    Seconds(1);
    EXPECT_TRUE(Active("TutUnlockParty")) << "it waits for the tap";
    EXPECT_FALSE(GameManager::Instance()->isCompletedTutorialStep1);
    PressScreen();
    EXPECT_FALSE(Active("TutUnlockParty"));
    EXPECT_TRUE(GameManager::Instance()->isCompletedTutorialStep1);
    Seconds(0.5);
    EXPECT_TRUE(Active("Canvas/HomeUI/BtnPartyNew"));

    // The restart keeps the data folder, so the finished hint and the unlocked party have to come
    // from the save.
    Restart();
    Launch();
    // Looks for the object itself, since Active would also be false for a hint that exists but is
    // hidden.
    EXPECT_FALSE(Host::FindObject("TutUnlockParty")) << "shown once";
    EXPECT_TRUE(Active("Canvas/HomeUI/BtnPartyNew"));
}

TEST_F(ScenePieces, PanelsOpenAndCloseThroughTheirShowTweens) {
    Launch();
    Tap("BtnSetting");
    PlayFromHome();
    for (const char* path : {"Canvas/PopupSelectCharacter/Content", "Canvas/PopupSkinAds/Content",
                             "Canvas/ClaimGift/PanelClaimGiftCoin", "PopupNoInternet/Content"}) {
        const auto found = Host::FindObject(path);
        // This popup may be absent, so it alone is skipped; the other paths must be found.
        if (std::string(path) == "PopupNoInternet/Content" && !found) continue;  // made only when offline
        ASSERT_TRUE(found) << found.error;
        const auto panel = found.object->GetComponent<VexaEngine::UI::UIElement>();
        ASSERT_TRUE(panel) << path;
        EXPECT_TRUE(panel->localTweenShow) << path << " opens and closes at once";
    }
    // Held before the popup closes, so that the same object can be read during and after the
    // shrinking.
    auto content = Host::FindObject("Canvas/PopupSelectCharacter/Content").object;
    Tap("BtnSelect1");
    Tap("BtnPlay");
    Frames(1);
    // The object must outlive the tap by at least a frame, since a tween on an object already
    // switched off would not be seen. Half a second later it has to be off.
    EXPECT_TRUE(content->activeSelf()) << "it shrinks away first";
    Seconds(0.5);
    EXPECT_FALSE(content->activeSelf());
}

TEST_F(ScenePieces, EveryButtonClicksOnceAlsoInTheCellsCopiedFromAPrototype) {
    Launch();
    PlayFromHome();
    for (const char* button : {"BtnSelect1", "BtnGift", "BtnSelect2"}) {
        // The history keeps growing, so just the entries added after this size belong to the tap.
        const auto before = Platform::SoundLibrary::History().size();
        Tap(button);
        const auto& played = Platform::SoundLibrary::History();
        // Guards the iterator below, which would start past the end if the history had become
        // shorter.
        ASSERT_GE(played.size(), before);
        // 0 would mean a button without its click sound, for example one lost in copying a cell,
        // and 2 a sound hooked up twice.
        EXPECT_EQ(std::count(played.begin() + static_cast<std::ptrdiff_t>(before), played.end(), "Audio/UI/ui_click"), 1) << button;
        // Gives the panel opened by BtnGift time to close before the next button is tapped.
        Seconds(3);
    }
}

TEST_F(ScenePieces, FoodCellsPopInAndJumpWhenTriedAndTheBackgroundKeepsChangingFrames) {
    Launch();
    StartLevel();
    // Laid out apart: a finger on a cell's centre lands on that cell.
    for (const char* name : {"Food1", "Food2", "Food6"}) {
        const auto food = Find<FoodItem>(name);
        ASSERT_TRUE(food) << name;
        const auto rect = food->GetGameObject().transform().WorldRect();
        // The ray may hit a child such as the icon, so the loop climbs the parents until it meets
        // the cell. If it runs out of parents, something else lies on top.
        auto hit = Platform::RaycastUI({rect.x + rect.width / 2.f, rect.y + rect.height / 2.f});
        while (hit && hit.Get() != &food->GetGameObject()) hit = hit->parent();
        EXPECT_TRUE(hit) << name << " is covered at its centre";
    }
    const auto cell = Find<FoodItem>("Food2");
    ASSERT_TRUE(cell && cell->showTween && cell->selectTween);
    // StartLevel has waited half a second, which is enough for the cell's opening tween to reach
    // full size.
    EXPECT_FLOAT_EQ(cell->GetGameObject().transform().localScale.x, 1.f) << "popped in";
    Tap("Food2");
    Frames(2);
    EXPECT_TRUE(cell->selectTween->IsEnable());
    // Two frames into the jump the icon is larger than normal. Half a second later the tween has
    // switched itself off and the scale is back at 1.
    EXPECT_GT(cell->icon->GetGameObject().transform().localScale.x, 1.f);
    Seconds(0.5);
    EXPECT_FALSE(cell->selectTween->IsEnable());
    EXPECT_NEAR(cell->icon->GetGameObject().transform().localScale.x, 1.f, 1e-4f);

    const auto bg = GameplayUIController::Instance()->bg;
    std::vector<std::string> frames;
    for (int i = 0; i < 8; ++i) {
        // A sprite is recorded when it differs from the last one recorded, so a return to an
        // earlier frame counts again.
        if (frames.empty() || frames.back() != bg->sprite) frames.push_back(bg->sprite);
        Seconds(0.25);
    }
    // The eight samples span 1.75 s. A change every 0.5 s falls into that span at least three
    // times and gives four entries or more, so three leaves room for timing.
    EXPECT_GE(frames.size(), 3u) << "the background shows a new frame every half second";
}

}  // namespace

/*
 * Runs the game's popups inside a stepped engine and checks what they leave behind: saved game
 * data, analytics events, opened URLs, active objects and tween state. A shared fixture starts the
 * services, registers the templates and builds a canvas and an ad camera; derived fixtures add how
 * one popup is made or found. Tests set up the saved data or network state, create or show a
 * popup, step frames, then tap or call it and read the results. Saved data has to be set before
 * the popup that reads it is made, and closing animations need time to run before a popup counts
 * as closed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ServicesRig.h"
#include "TevoSDK/ads/AdsManager.h"
#include "framework/UIElement.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/screens/PopupNoInternet.h"
#include "game/screens/PopupNoVideo.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSetting.h"
#include "game/screens/PopupTemplates.h"
#include "game/screens/SimplePopups.h"
#include "game/screens/StorePage.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using Sdk::BackendRecord;
using Sdk::ToText;

// The services running (so events reach the back ends), the popup templates registered and a
// canvas in the scene.
class PopupTest : public Testing::ServicesTest {
protected:
    PopupTest() {
        StartServices();
        Seconds(1);
        // Has to come before a test loads a popup by its template path, as NoInternetTest::Open
        // does.
        RegisterPopupTemplates();
        {
            // Only the ad canvas's camera, which the popups switch while they cover native ads.
            Engine::BuildScope scope;
            auto ads = GameObject::Create("AdsManager");
            camera = GameObject::Create("TevoCanvasCamera", ads);
            ads->AddComponent<Tevo::AdsManager>()->tevoCanvasCamera = camera;
        }
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // Events of the analytics back end with this name, in order.
    std::vector<BackendRecord> Events(const std::string& name) const {
        // Returns copies of the whole history since the services started, so counts add up over a
        // test and index 0 is the oldest event. A result does not grow by itself: call again after
        // a tap to see new events.
        std::vector<BackendRecord> out;
        for (auto& r : Received("firebase")) {
            if (r.name == name) out.push_back(r);
        }
        return out;
    }
    // A missing parameter becomes a visible text, so the comparison fails with a readable message
    // instead of dereferencing an empty value.
    static std::string Text(const BackendRecord& r, const char* param) {
        const auto v = Testing::Param(r, param);
        return v ? ToText(*v) : "<missing>";
    }
    // ASSERT_TRUE needs a function that returns void, and it leaves only this helper: after a null
    // object the failure is recorded but the calling test carries on.
    static void Tap(const Ref<GameObject>& object) {
        ASSERT_TRUE(object);
        EXPECT_TRUE(PointerInput::Tap(*object));
    }

    Ref<GameObject> canvas;
    // Its active flag is how the tests see whether a popup claims to be covering the ads.
    Ref<GameObject> camera;
};

// --- the settings popup ---------------------------------------------------------------------------

class SettingTest : public PopupTest {
protected:
    Ref<PopupSetting> Make() {
        auto object = Instantiate(PopupSettingTemplate(), canvas->transformRef());
        return object->GetComponent<PopupSetting>();
    }
};

// True means muted, the opposite of the toggle: a case with sound true expects ToggleSound to be
// off.
struct MuteCase {
    bool sound;
    bool music;
};

// GoogleTest finds this by argument-dependent lookup to name a failing case, so it has to stay in
// the namespace of MuteCase.
void PrintTo(const MuteCase& c, std::ostream* os) { *os << "sound muted " << c.sound << ", music muted " << c.music; }

class SettingCreation : public SettingTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(SettingCreation, EachSwitchLogsTheSavedStateOnceAndStoresItUnchanged) {
    const auto& c = GetParam();
    // The saved state is written before the popup is made, because the switches take their
    // position from it. The level count of 7 comes back in the event as "0007", padded to four
    // digits.
    GameData::SetMutedSound(c.sound);
    GameData::SetMutedMusic(c.music);
    GameData::SetDoneLevelCount(7);
    auto popup = Make();
    Frames(1);

    const auto sound = Events("btn_setting_sound_click");
    const auto music = Events("btn_setting_music_click");
    // These stop the test before an empty list is indexed below.
    ASSERT_EQ(sound.size(), 1u);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(Text(sound[0], "level_id"), "0007");
    // The status tells the state, not the change: for MuteCase{true, false} the sound event says
    // "turn_off" and the music event "turn_on", although nobody has tapped anything.
    EXPECT_EQ(Text(sound[0], "status"), c.sound ? "turn_off" : "turn_on");
    EXPECT_EQ(Text(music[0], "status"), c.music ? "turn_off" : "turn_on");
    // Setting the switches up must not write the opposite value back to the saved data.
    EXPECT_EQ(GameData::MutedSound(), c.sound);
    EXPECT_EQ(GameData::MutedMusic(), c.music);
    EXPECT_EQ(popup->GetGameObject().FindChild("ToggleSound")->GetComponent<Toggle>()->isOn(), !c.sound);
    EXPECT_EQ(popup->GetGameObject().FindChild("ToggleMusic")->GetComponent<Toggle>()->isOn(), !c.music);
    EXPECT_EQ(popup->txtVersion->text, "v1.0.5");
}

// The two mixed cases catch a popup that swaps the sound and music settings; the equal ones could
// not.
INSTANTIATE_TEST_SUITE_P(Setting, SettingCreation,
                         ::testing::Values(MuteCase{false, false}, MuteCase{true, false}, MuteCase{false, true},
                                           MuteCase{true, true}));

TEST_F(SettingTest, SwitchingSoundOffMirrorsTheKnobAndStoresTheMuteAndOnAgainMovesItBack) {
    auto popup = Make();
    Frames(1);
    auto toggle = popup->GetGameObject().FindChild("ToggleSound");
    auto sw = toggle->GetComponent<SwitchToggle>();
    // Both rest positions are read while the switch is on, since nothing has been muted yet. Off
    // is the same position with its sign reversed.
    const Vector2 on = sw->handlePos;
    const Vector2 label = sw->statusPos;
    // With x at 0 the mirrored position would equal the starting one, and the check below would
    // pass without the knob moving.
    ASSERT_NE(on.x, 0.f);

    Tap(toggle);
    // The extra tenth of a second lets the knob tween reach its end before positions are compared.
    Seconds(SwitchToggle::kKnobSeconds + 0.1);
    EXPECT_TRUE(GameData::MutedSound());
    EXPECT_FALSE(GameData::MutedMusic());
    EXPECT_FLOAT_EQ(sw->handle->anchoredPosition().x, -on.x);
    EXPECT_FLOAT_EQ(sw->handle->anchoredPosition().y, -on.y);
    EXPECT_FLOAT_EQ(sw->statusTxt->anchoredPosition().x, -label.x);
    // Text needs its namespace here, because inside the fixture the plain name finds the static
    // helper Text().
    EXPECT_EQ(sw->statusTxt->GetComponent<Platform::Text>()->text, "OFF");
    EXPECT_EQ(sw->background->sprite, sw->backgroundOff);
    EXPECT_EQ(sw->soundHandle->sprite, sw->soundOff);
    EXPECT_EQ(sw->iconSoundHandle->sprite, sw->iconSoundHandleOff);
    // Index 0 was logged when the popup was set up, index 1 by this tap; the second tap below adds
    // index 2.
    ASSERT_EQ(Events("btn_setting_sound_click").size(), 2u);
    EXPECT_EQ(Text(Events("btn_setting_sound_click")[1], "status"), "turn_off");

    Tap(toggle);
    Seconds(SwitchToggle::kKnobSeconds + 0.1);
    EXPECT_FALSE(GameData::MutedSound());
    EXPECT_FLOAT_EQ(sw->handle->anchoredPosition().x, on.x);
    EXPECT_FLOAT_EQ(sw->statusTxt->anchoredPosition().x, label.x);
    EXPECT_EQ(sw->statusTxt->GetComponent<Platform::Text>()->text, "ON");
    EXPECT_EQ(sw->soundHandle->sprite, sw->soundOn);
    EXPECT_EQ(Text(Events("btn_setting_sound_click")[2], "status"), "turn_on");
    EXPECT_EQ(Events("btn_setting_music_click").size(), 1u) << "the other switch stays quiet";
}

TEST_F(SettingTest, TheMusicSwitchStoresOnlyTheMusicMute) {
    auto popup = Make();
    Frames(1);
    auto sw = popup->GetGameObject().FindChild("ToggleMusic")->GetComponent<SwitchToggle>();
    // Calls the handler directly instead of tapping. The argument is the switch position, so false
    // stores a mute of true.
    sw->OnSwitch(false);
    EXPECT_TRUE(GameData::MutedMusic());
    EXPECT_FALSE(GameData::MutedSound());
    EXPECT_EQ(sw->musicHandle->sprite, sw->musicOff);
    EXPECT_EQ(sw->iconMusicHandle->sprite, sw->iconMusicHandleOff);
    EXPECT_EQ(Text(Events("btn_setting_music_click").back(), "status"), "turn_off");
}

TEST_F(SettingTest, ShowOpensThePanelAndTheCloseButtonClosesIt) {
    auto popup = Make();
    Frames(1);
    popup->Show();
    EXPECT_TRUE(camera->activeSelf());
    Tap(popup->GetGameObject().FindChild("BtnClose"));
    // The camera is off straight after the tap, while the panel's object stays active until its
    // shrink has finished.
    EXPECT_FALSE(camera->activeSelf());
    // The panel shrinks away first.
    EXPECT_TRUE(popup->GetGameObject().activeSelf());
    Seconds(0.5);
    EXPECT_FALSE(popup->GetGameObject().activeSelf());
    // Closing only deactivates the object, so the same instance can be shown again.
    popup->Show();
    EXPECT_TRUE(popup->GetGameObject().activeSelf());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(PopupSetting::Instance(), popup);
}

// --- the rating popup -------------------------------------------------------------------------------

class RateTest : public PopupTest {
protected:
    // Runs after the PopupTest constructor, so services and templates are ready. The level count
    // of 3 is what the events report as "0003".
    RateTest() {
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->SetIsCanShowRating(true);
        GameData::SetDoneLevelCount(3);
    }
    // Returns the manager's popup even when the manager declined to show it, so a caller has to
    // check activeSelf to learn whether it opened.
    Ref<PopupRate> ShowRate() {
        manager->ShowRate();
        return manager->popupRate().As<PopupRate>();
    }
    static Ref<GameObject> Find(const Ref<PopupRate>& popup, const std::string& path) {
        return popup->GetGameObject().FindChild("Panel/" + path);
    }
    // One flag per star, in the order of StarImages().
    static std::vector<bool> Lit(const Ref<PopupRate>& popup) {
        std::vector<bool> out;
        for (const auto& star : popup->StarImages()) out.push_back(star->GetGameObject().activeSelf());
        return out;
    }
    Ref<GameManager> manager;
};

TEST_F(RateTest, TheFirstShowingCountsAndTheSecondFinishesThePromptSoThereIsNoThird) {
    // Switched off first, so that finding it on afterwards proves the popup did it.
    camera->SetActive(false);
    auto popup = ShowRate();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->GetGameObject().activeSelf());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(GameData::ShowRateCount(), 1);
    EXPECT_FALSE(GameData::RateDone());
    ASSERT_EQ(Events("rate_show").size(), 1u);
    EXPECT_EQ(Text(Events("rate_show")[0], "level_id"), "0003");
    Frames(1);

    Tap(Find(popup, "BtnNoThanks"));
    EXPECT_FALSE(popup->GetGameObject().activeSelf());
    EXPECT_FALSE(camera->activeSelf());
    ASSERT_EQ(Events("rate_later").size(), 1u);
    EXPECT_EQ(Text(Events("rate_later")[0], "level_id"), "0003");
    EXPECT_EQ(GameData::RateCount(), 0);

    // Dismissed without stars: the rule asks again (no first level start stored).
    EXPECT_EQ(ShowRate(), popup) << "the same popup comes back";
    EXPECT_TRUE(popup->GetGameObject().activeSelf());
    EXPECT_EQ(GameData::ShowRateCount(), 2);
    // The first showing left the count at 1 and the prompt unfinished; the second makes it 2 and
    // sets the flag, with no rating given.
    EXPECT_TRUE(GameData::RateDone());
    Frames(1);
    Tap(Find(popup, "BtnNoThanks"));

    // The finished prompt holds this call back: the popup stays hidden and no third rate_show is
    // logged.
    ShowRate();
    EXPECT_FALSE(popup->GetGameObject().activeSelf());
    EXPECT_EQ(Events("rate_show").size(), 2u);
}

struct StarCase {
    int stars;  // 0: Rate tapped without choosing
    // Whether the rating is expected to open the store page, and with it to finish the prompt.
    bool store;
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << c.stars << " stars"; }

class RateStars : public RateTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(RateStars, RatingLogsTheStarsStoresThemAndOpensTheStoreFromFourOn) {
    const auto& c = GetParam();
    auto popup = ShowRate();
    Frames(1);
    // For 4 stars the path becomes "Panel/Stars/BtnStar4". For 0 no star is tapped, and Rate then
    // logs and stores 0.
    if (c.stars > 0) Tap(Find(popup, "Stars/BtnStar" + std::to_string(c.stars)));
    Tap(Find(popup, "BtnRate"));

    ASSERT_EQ(Events("rate_click").size(), 1u);
    EXPECT_EQ(Text(Events("rate_click")[0], "level_id"), "0003");
    EXPECT_EQ(Text(Events("rate_click")[0], "status"), std::to_string(c.stars));
    EXPECT_EQ(GameData::RateCount(), c.stars);
    // This is only the first showing, so a finished prompt here can come only from the rating
    // itself.
    EXPECT_EQ(GameData::RateDone(), c.store);
    if (c.store) {
        ASSERT_EQ(Device::Get().openedUrls.size(), 1u);
        EXPECT_EQ(Device::Get().openedUrls[0], StorePage::Url());
    } else {
        EXPECT_TRUE(Device::Get().openedUrls.empty());
    }
    EXPECT_FALSE(popup->GetGameObject().activeSelf());
}

// 3 and 4 sit on either side of the limit for opening the store.
INSTANTIATE_TEST_SUITE_P(Rate, RateStars,
                         ::testing::Values(StarCase{0, false}, StarCase{1, false}, StarCase{3, false},
                                           StarCase{4, true}, StarCase{5, true}));

TEST_F(RateTest, ChoosingStarsLightsExactlyThatManyAndShowingAgainDimsThemButKeepsTheRating) {
    auto popup = ShowRate();
    Frames(1);
    EXPECT_EQ(Lit(popup), std::vector<bool>(5, false));
    Tap(Find(popup, "Stars/BtnStar5"));
    EXPECT_EQ(Lit(popup), std::vector<bool>(5, true));
    // Going down from 5 to 2 checks that stars 3 to 5 are put out again, not only that chosen ones
    // light up.
    Tap(Find(popup, "Stars/BtnStar2"));
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Lit(popup), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(popup->rate, 2);

    // Called on the popup directly, without the manager's decision whether to ask. Only the lights
    // are reset; the rating of 2 stays.
    popup->Hide();
    popup->Show();
    EXPECT_EQ(Lit(popup), std::vector<bool>(5, false));
    EXPECT_EQ(popup->rate, 2);
}

TEST_F(RateTest, TheShowingCountStopsAtTheTopOfInt) {
    auto popup = ShowRate();
    ASSERT_TRUE(popup);
    // One more increment from here would overflow a signed int, so the count has to stay put and
    // still finish the prompt.
    GameData::SetShowRateCount(INT_MAX);
    popup->Show();
    EXPECT_EQ(GameData::ShowRateCount(), INT_MAX);
    EXPECT_TRUE(GameData::RateDone());
}

TEST_F(RateTest, APopupGoneWithItsSceneIsMadeAgainFromTheTemplate) {
    auto first = ShowRate();
    // An empty scene to move to. The manager is used again after the load, so it has to outlive
    // the old scene, while the popup goes with it.
    engine().buildList.push_back({"Other", [] {}});
    SceneManager::LoadScene("Other");
    Frames(1);
    EXPECT_FALSE(first);
    // Puts the saved prompt state back to never shown, so that the manager is free to ask again.
    GameData::SetShowRateCount(0);
    GameData::SetRateDone(false);
    auto second = ShowRate();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rate, 0) << "a new popup starts without a rating";
}

// --- the no-connection popup ----------------------------------------------------------------------

class NoInternetTest : public PopupTest {
protected:
    // What its users do when the device is offline.
    Ref<PopupNoInternet> Open() {
        // Reuses the living instance and otherwise makes one without a parent, at the root of the
        // scene.
        auto popup = PopupNoInternet::Instance();
        if (!popup) {
            auto object = Instantiate(Resources::Load(PopupNoInternet::kTemplatePath));
            popup = object->GetComponent<PopupNoInternet>();
        }
        popup->Show();
        return popup;
    }
    // Judged by the content object, the part that is animated and switched off, not by the popup's
    // own object.
    static bool IsOpen(const Ref<PopupNoInternet>& popup) { return popup->content->GetGameObject().activeSelf(); }
};

TEST_F(NoInternetTest, StaysOpenWhileOfflineAndStartsClosingInTheFrameTheNetworkComesBack) {
    Device::Get().reachability = NetworkReachability::NotReachable;
    auto popup = Open();
    Frames(10);
    EXPECT_TRUE(IsOpen(popup));
    // Carrier data is enough; the popup does not wait for Wi-Fi.
    Device::Get().reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    Frames(1);
    // After one frame the show tween is already playing backwards, but the content turns inactive
    // only when it has finished, within the half second below.
    ASSERT_TRUE(popup->content->localTweenShow);
    EXPECT_EQ(popup->content->localTweenShow->direction, VexaEngine::Tween::PlayDirection::Back);
    Seconds(0.5);
    EXPECT_FALSE(IsOpen(popup));
}

TEST_F(NoInternetTest, SurvivesSceneLoadsAndStaysTheSingleInstance) {
    Device::Get().reachability = NetworkReachability::NotReachable;
    auto popup = Open();
    engine().buildList.push_back({"Other", [] {}});
    SceneManager::LoadScene("Other");
    Frames(1);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(IsOpen(popup));
    // Open() has to find the surviving popup through Instance(); a second copy would also show up
    // in the count below.
    EXPECT_EQ(Open(), popup);
    EXPECT_EQ(FindObjectsOfType<PopupNoInternet>().size(), 1u);
}

TEST_F(NoInternetTest, MadeUnderASceneCanvasItSaysSoAndKeepsTheCanvasInItsScene) {
    // Unlike in Open(), the popup gets a parent here. It reports this once and still registers as
    // the instance, but must not take the canvas along out of its scene.
    auto object = Instantiate(Resources::Load(PopupNoInternet::kTemplatePath), canvas->transformRef());
    EXPECT_EQ(engine().log().Count("PopupNoInternet: not at the root of its scene"), 1u);
    EXPECT_NE(canvas->SceneHandle(), 0) << "the scene's canvas does not outlive its scene";
    EXPECT_TRUE(PopupNoInternet::Instance());
}

// --- the no-video message ------------------------------------------------------------------------

TEST_F(PopupTest, TheNoVideoMessageNamesItsCauseAndItsButtonClosesIt) {
    auto root = BuildPopupNoVideo(canvas);
    auto popup = PopupNoVideo::Instance();
    ASSERT_TRUE(popup);
    // The argument picks the cause: true for a lost connection, false for no video to play. The
    // second call changes the text of a popup that is already open.
    popup->Show(true);
    EXPECT_EQ(popup->contentTxt->text, "No Internet Connected.\n Please Try Again!");
    EXPECT_TRUE(popup->content->GetGameObject().activeSelf());
    popup->Show(false);
    EXPECT_EQ(popup->contentTxt->text, "No Video Available.\n Please Try Again!");
    Tap(root->FindChild("Content/BtnClose"));
    Seconds(0.5);
    EXPECT_FALSE(popup->content->GetGameObject().activeSelf());
}

TEST(SimplePopups, ShowAndHideSwitchTheirOwnObjectAndTheBlockButtonsDoNothing) {
    // No fixture here, so the test brings its own engine. It is declared first and therefore
    // destroyed after the references below.
    Platform::Engine engine;
    auto claimObject = Platform::GameObject::Create("PopupClaimReward");
    auto claim = claimObject->AddComponent<PopupClaimReward>();
    claim->Hide();
    EXPECT_FALSE(claimObject->activeSelf());
    claim->Show();
    EXPECT_TRUE(claimObject->activeSelf());

    auto blockObject = Platform::GameObject::Create("PopupAdsToBlockAds");
    auto button = Platform::GameObject::Create("BtnAds1", blockObject)->AddComponent<Platform::Button>();
    auto block = blockObject->AddComponent<PopupAdsToBlockAds>();
    // Assigned before the first step, so the button is known by the time its listener is checked.
    // The second step shows that listeners do not pile up frame by frame.
    block->btnAds1 = button;
    engine.StepFrame();
    EXPECT_EQ(button->onClick.ListenerCount(), 1u) << "one listener, added before the first frame";
    engine.StepFrame();
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
    // The press has to be accepted and the handler has to return; Hide() then still works on the
    // same popup.
    EXPECT_TRUE(button->Press());
    block->OnClickBtnAds(0);
    block->Hide();
    EXPECT_FALSE(blockObject->activeSelf());
}

}  // namespace

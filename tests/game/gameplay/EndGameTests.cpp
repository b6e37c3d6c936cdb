// The end of a won level: the dance screen opened through the level controller's hook, the tap
// meter driven by pointer presses frame by frame, the coin payouts of the dance states, the done
// panel with its extra-coin video, replay and party buttons, the tap hint overlay and the
// background shake.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "game/common/AudioManager.h"
#include "game/common/ProcessBar.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/VariablesAddressBook.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CharacterSkinController.h"
#include "game/gameplay/DoneUIController.h"
#include "game/gameplay/GameplayUIController.h"
#include "game/gameplay/Tutorial.h"
#include "game/gameplay/UIEndGame.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using Tevo::AdNetwork;
using Tevo::AdShowStatus;

// The order matters: with L levels done, and L below the list's length, state s dances entry (L +
// s) mod 5. Reordering or resizing this list shifts the names expected by the WinAnimations cases
// and by the tap test.
const std::vector<std::string> kWins{"W0", "W1", "W2", "W3", "W4"};

// Builds a skeleton that holds just the names the dance uses: "idle" for state 0, "Wing" for track
// 1, the win dances, and the two deco skins the monster offers in BuildScene. A name added to
// either list there needs its match here. Each call returns a new object, so no two dancers share
// their data.
std::shared_ptr<const SkeletonData> DancerData() {
    std::vector<SkeletonData::Animation> animations{{"idle", 1.f}, {"Wing", 0.8f}};
    for (const auto& w : kWins) animations.push_back({w, 1.5f});
    return std::make_shared<SkeletonData>("dancer", std::vector<std::string>{"body"},
                                          std::vector<Skin>{Skin("default"), Skin("deco/a"), Skin("deco/b")},
                                          std::move(animations));
}

// The defaults describe a third win with the hint already used up, so the done panel opens by its
// own timer and the payouts come out as small even numbers. Tests override fields through
// designated initializers; a field they leave out keeps the value given here.
struct EndGameOptions {
    std::vector<std::string> winAnimations = kWins;
    // Position 0 differs from the rest on purpose of the draw: the factor comes from positions 1
    // to 3, which hold 3 alike, so a random pick still gives a fixed factor of 3.
    std::vector<int> multipliers{1, 3, 3, 3};
    int doneLevels = 3;         // already counting the won level
    int tutorialEndGame = 2;    // hint already seen twice
    int goldEndGame = 20;       // GameConfig.defaultGoldEndGame
};

// Builds the whole end-of-level scene by hand and keeps references to the parts that tests read or
// press. A test calls Boot, opens the dance with OpenEndGame or DanceWithPanel, then advances it
// with Tap, Frames and Seconds. Screens that lie outside the scene are replaced by hooks that
// count or record into loads, hintsMade and partiesOpened. Those hooks capture the fixture by
// pointer, so they must not be called once it is gone.
class EndGame : public Testing::AdsTest {
protected:
    // Prepares the stored state before the scene exists: ads and analytics first, then the config
    // objects, the manager and the saved values, and the scene last. The 100 coins are the
    // baseline from which the tests count payouts, for example 104 after state 0.
    void Boot(const EndGameOptions& o = {}) {
        options = o;
        StartAds(AdNetwork::Admob, AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);  // analytics ready
        auto config = std::make_shared<GameConfig>();
        config->defaultGoldMultiplierEndGame = o.multipliers;
        config->defaultGoldEndGame = o.goldEndGame;
        // Replaces the shared instance with a fresh object on every Boot, so multipliers or
        // amounts set by one test do not carry over into the next one.
        VexaEngine::Core::detail::ConfigInstance<GameConfig>() = config;
        VexaEngine::Core::detail::ConfigInstance<VariablesAddressBook>() = std::make_shared<VariablesAddressBook>();
        GameManager::Instance();
        GameData::SetDoneLevelCount(o.doneLevels);
        GameData::SetTutorialEndGame(o.tutorialEndGame);
        GameData::SetGold(100);
        BuildScene();
        // One frame with the dance screen still inactive, so the always-present parts have run
        // before a test opens it.
        Frames(1);
    }

    // Creates one dancer under the given parent. The object is active itself, but it sits below
    // the dance screen, which BuildScene creates inactive.
    static Ref<SkeletonGraphic> Dancer(const char* name, Ref<GameObject> parent) {
        auto graphic = GameObject::Create(name, parent)->AddComponent<SkeletonGraphic>();
        graphic->skeletonData = DancerData();
        return graphic;
    }

    // Assembles the objects and wires every field by hand, as no scene file is loaded. The build
    // scope is a local that lives until the function returns, so the wiring as a whole happens
    // under it.
    void BuildScene() {
        Engine::BuildScope scope;
        root = GameObject::Create("Canvas");

        monster = GameObject::Create("Monster", root)->AddComponent<CharacterSkinController>();
        monster->winAnimations = options.winAnimations;
        // These are the two names a deco dancer may wear; WinAnimations checks against the same
        // pair, and DancerData has to provide both as skins.
        monster->characterSkins = {"deco/a", "deco/b"};

        auto hud = GameObject::Create("Gameplay", root);
        controller = hud->AddComponent<GameplayUIController>();
        controller->showSelectCharacter = [] {};
        controller->showSkinAdsOffer = [] { return false; };
        controller->setFreeCoinIcon = [] {};
        controller->loadScene = [](const std::string&, std::function<void()> before) { before(); };
        // The level controller opens the dance screen through its hook.
        controller->openEndGame = [this](const Skin& skin) {
            // The screen is shown before it receives the skin. Tests that call the hook directly
            // get the same order as a call made by the controller.
            screen->Show();
            screen->Initialized(skin);
        };

        auto audioObject = GameObject::Create("Audio", root);
        music = audioObject->AddComponent<AudioSource>();
        audioObject->AddComponent<AudioManager>()->audioSource = music;

        auto cameraObject = GameObject::Create("Camera", root);
        camera = cameraObject->AddComponent<CameraController>();
        camera->cameraMain = cameraObject->transformRef();

        auto screenObject = GameObject::Create("EndGame", root);
        // Inactive until the hook shows it; the meter and the done panel below it therefore stay
        // inactive in the hierarchy too.
        screenObject->SetActive(false);
        screen = screenObject->AddComponent<UIEndGame>();
        screen->Background = GameObject::Create("Background", screenObject)->transformRef();
        screen->mainCharacter = Dancer("Main", screenObject);
        screen->decoCharacter = {Dancer("Deco0", screenObject), Dancer("Deco1", screenObject)};
        maxTap = GameObject::Create("MaxTap", screenObject)->AddComponent<ParticleSystem>();
        screen->VFXMaxTap = {maxTap};
        screen->VFXOnTab = {GameObject::Create("OnTab0", screenObject)->AddComponent<ParticleSystem>(),
                            GameObject::Create("OnTab1", screenObject)->AddComponent<ParticleSystem>()};
        // The template counts how often a hint is made, which is how tests tell "not created" from
        // "created but hidden". The object is made without a parent and inactive: placing it under
        // the screen and showing it is left to the code under test.
        screen->prefTutTapEndGame = Template("TutTapEndGame", [this] {
            ++hintsMade;
            auto go = GameObject::Create("TutTapEndGame");
            go->AddComponent<Tutorial>();
            go->SetActive(false);
            return go;
        });

        auto meterObject = GameObject::Create("TapToDance", screenObject);
        meter = meterObject->AddComponent<TapToDance>();
        meter->VFXTap = GameObject::Create("VFXTap", meterObject)->AddComponent<ParticleSystem>();
        auto barObject = GameObject::Create("Bar", meterObject);
        bar = barObject->AddComponent<ProcessBar>();
        bar->img = barObject->AddComponent<Image>();
        meter->processBar = bar;
        for (int i = 0; i < 3; ++i) {
            // Three markers, one for each of the states 1 to 3. They start hidden so that the tap
            // test can see them switched on.
            auto marker = GameObject::Create("CheckPoint" + std::to_string(i), barObject);
            marker->SetActive(false);
            meter->animCheckPoint.push_back(marker);
        }
        screen->tapToDance = meter;

        auto doneObject = GameObject::Create("DoneUI", screenObject);
        // The panel starts hidden, and its activeSelf flag is what the tests read as "the panel
        // has opened".
        doneObject->SetActive(false);
        done = doneObject->AddComponent<DoneUIController>();
        done->BtnReplay = GameObject::Create("BtnReplay", doneObject)->AddComponent<Button>();
        done->BtnParty = GameObject::Create("BtnParty", doneObject)->AddComponent<Button>();
        done->extraGoldTxt = GameObject::Create("ExtraGoldTxt", doneObject)->AddComponent<Text>();
        done->goldExtraBtn = GameObject::Create("BtnExtraGold", doneObject);
        done->goldBtn = GameObject::Create("BtnGold", doneObject);
        done->likeTxt = GameObject::Create("LikeTxt", doneObject)->AddComponent<Text>();
        // Counts the openings instead of showing a party screen. The party test later sets this
        // hook to null to reach the branch without a screen.
        done->openParty = [this] { ++partiesOpened; };
        // Records the scene name and then runs the after-load step within the same call. That is
        // why the replay test can check HideMREC straight after the press, with no frame in
        // between.
        done->loadScene = [this](const std::string& scene, std::function<void()> afterLoad) {
            loads.push_back(scene);
            afterLoad();
        };
        screen->doneUI = done;
    }

    // Enters through the controller's hook instead of playing a level to its end; the done-level
    // count therefore comes from Boot and is not raised here.
    void OpenEndGame() { controller->openEndGame(Skin("character-base")); }

    // The dance open and the done panel started, so that states pay their coins.
    void DanceWithPanel() {
        // Needs the hint to be used up (tutorialEndGame of 2), otherwise the panel waits for a
        // press. The extra 0.1 s puts the check past the delay, not on its edge. A failed ASSERT
        // in a helper leaves just the helper, so the calling test would go on.
        OpenEndGame();
        Seconds(UIEndGame::kDoneUIDelaySeconds + 0.1);
        ASSERT_TRUE(done->GetGameObject().activeSelf());
    }

    // A press and a release, a frame each: well within the half second before decay.
    void Tap() {
        // Press and release need a frame of their own, since a press is noticed as a change
        // between frames. Down and Up set without a frame between them would not give the meter a
        // frame with the press.
        PointerInput::Down({540.f, 900.f});
        Frames(1);
        PointerInput::Up({540.f, 900.f});
        Frames(1);
    }

    // Reads track 0, where the dance plays; "Wing" runs on track 1 and does not show up here. An
    // empty track gives an empty string, so a comparison fails cleanly instead of following a null
    // entry.
    std::string MainAnimation() const {
        auto entry = screen->mainCharacter->animationState().GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
    // Filters what the firebase backend has received since the start of the test, in order of
    // arrival. The records are copied, so the result stays valid while more events come in.
    std::vector<Sdk::BackendRecord> Events(std::string_view name) const {
        std::vector<Sdk::BackendRecord> out;
        for (auto& r : Received("firebase")) if (r.name == name) out.push_back(r);
        return out;
    }
    static std::string Value(const Sdk::BackendRecord& r, std::string_view key) { return Testing::ParamText(r, key); }

    // Set by Boot and read by BuildScene, so changes made to it after Boot have no effect on the
    // built scene.
    EndGameOptions options;
    Ref<GameObject> root;
    Ref<CharacterSkinController> monster;
    Ref<GameplayUIController> controller;
    Ref<CameraController> camera;
    Ref<UIEndGame> screen;
    Ref<TapToDance> meter;
    Ref<ProcessBar> bar;
    Ref<DoneUIController> done;
    Ref<ParticleSystem> maxTap;
    Ref<AudioSource> music;
    std::vector<std::string> loads;
    int hintsMade = 0, partiesOpened = 0;
};

// --- the tap meter ---------------------------------------------------------------------------------

TEST_F(EndGame, TapsThirteenTwentyFiveAndThirtySevenEnterStatesOneTwoThreeAndEachPaysOnce) {
    // Speed starts at 1 and climbs by about 0.025 a tap: 20 taps reach 1.5. That puts tap 13 near
    // 1.325, tap 25 near 1.625 and tap 37 near 1.925, the first values inside states 1, 2 and 3.
    Boot();
    DanceWithPanel();
    ASSERT_EQ(done->goldPerStep, 2);
    EXPECT_EQ(GameData::Gold(), 104) << "state 0 pays when the panel starts";
    EXPECT_EQ(MainAnimation(), "idle");

    // Records the tap numbers at which the coins changed, not just the sum. A payout that came a
    // tap late, or twice, would leave the right states but a different list.
    std::vector<int> paidAt;
    std::vector<int> stateAt;
    int gold = GameData::Gold();
    for (int tap = 1; tap <= 40; ++tap) {
        Tap();
        if (GameData::Gold() != gold) paidAt.push_back(tap);
        gold = GameData::Gold();
        stateAt.push_back(UIEndGame::StateOf(meter->currentTimescale));
    }
    EXPECT_EQ(paidAt, (std::vector<int>{13, 25, 37}));
    // stateAt counts from 0, so index 11 is tap 12 and index 12 is tap 13. Each pair checks the
    // last tap of one state and the first of the next.
    EXPECT_EQ(stateAt[11], 0);
    EXPECT_EQ(stateAt[12], 1);
    EXPECT_EQ(stateAt[23], 1);
    EXPECT_EQ(stateAt[24], 2);
    EXPECT_EQ(stateAt[35], 2);
    EXPECT_EQ(stateAt[36], 3);
    // With state 0's 4 coins the dance pays 4 + 4 + 4 + 8 = 20, which is the configured
    // defaultGoldEndGame.
    EXPECT_EQ(GameData::Gold(), 104 + 4 + 4 + 8);
    EXPECT_EQ(done->amount, 8) << "state 3 pays twice the step of the others";
    EXPECT_EQ(controller->_winCoinState, 3);
    EXPECT_EQ(MainAnimation(), "W1") << "with 3 levels done, state 3 dances W[(3 + 3) mod 5]";
    // These stored flags mark a state as entered in this dance. They are what keeps a second entry
    // from paying, and opening the screen sets them back to 0.
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(PlayerPrefs::GetInt("OnChangeState" + std::to_string(s)), 1);
    for (auto& marker : meter->animCheckPoint) EXPECT_TRUE(marker->activeSelf());

    EXPECT_LT(meter->currentTimescale, 2.f) << "40 taps stay just below the top";
    EXPECT_TRUE(meter->GetGameObject().activeSelf());
    EXPECT_FALSE(maxTap->isPlaying());
    Tap();
    // The comparison is exact: the 41st tap ends on 2 itself, and the top effect and the
    // switch-off both hang on reaching it.
    EXPECT_EQ(meter->currentTimescale, 2.f);
    EXPECT_FALSE(meter->GetGameObject().activeSelf()) << "the meter switches itself off at the top";
    EXPECT_TRUE(maxTap->isPlaying());
    Seconds(1);
    EXPECT_EQ(meter->currentTimescale, 2.f) << "no decay once off";
}

TEST_F(EndGame, DecayingBelowAStateAndRisingAgainPaysNothing) {
    // Goes up into state 2, lets the speed fall back to state 1, and climbs again. The dance must
    // follow the state both ways while the coins stay where the first climb left them.
    Boot();
    DanceWithPanel();
    for (int tap = 0; tap < 25; ++tap) Tap();
    ASSERT_EQ(UIEndGame::StateOf(meter->currentTimescale), 2);
    const int gold = GameData::Gold();
    ASSERT_EQ(MainAnimation(), screen->currentWinAnim[2]);

    // Waits out the pause that follows the last press, as decay starts after it. The loop then
    // stops on the first frame below 1.6, where state 1 begins again; its limit of 60 frames makes
    // a missing decay fail instead of hang.
    Seconds(TapToDance::timeDelay);
    for (int frame = 0; frame < 60 && meter->currentTimescale >= 1.6f; ++frame) Frames(1);
    EXPECT_FALSE(meter->up);
    ASSERT_EQ(UIEndGame::StateOf(meter->currentTimescale), 1);
    EXPECT_EQ(MainAnimation(), screen->currentWinAnim[1]) << "state 1's dance again";
    EXPECT_EQ(GameData::Gold(), gold);

    // Taps just until state 2 is back, at most five times. Without the state check in the
    // condition the loop could push the speed further than the test needs.
    for (int tap = 0; tap < 5 && UIEndGame::StateOf(meter->currentTimescale) < 2; ++tap) Tap();
    ASSERT_EQ(UIEndGame::StateOf(meter->currentTimescale), 2);
    EXPECT_EQ(MainAnimation(), screen->currentWinAnim[2]);
    EXPECT_EQ(GameData::Gold(), gold) << "state 2 paid already in this dance";
}

TEST_F(EndGame, SpeedDecaysByAFixedStepPerFrameAndAPressWhileTapsAreOffFreezesTheFrame) {
    Boot();
    OpenEndGame();
    Frames(1);
    for (int tap = 0; tap < 10; ++tap) Tap();
    const float top = meter->currentTimescale;
    // Longer than the half second during which the speed holds after a press, so the decay is
    // under way and the following single frame measures one whole step.
    Seconds(0.6);
    const float decayed = meter->currentTimescale;
    EXPECT_LT(decayed, top);
    Frames(1);
    EXPECT_FLOAT_EQ(meter->currentTimescale, decayed - TapToDance::kDecayPerFrame);

    // With taps off, a press still uses up its frame: the speed neither rises nor falls, and the
    // device does not vibrate. The frame that carries the release decays again, so the freeze
    // lasts for one frame and not for as long as the finger is down.
    screen->SetCanTap(false);
    const float frozen = meter->currentTimescale;
    const int vibrations = Device::Get().vibrations;
    PointerInput::Down({10.f, 10.f});
    Frames(1);
    EXPECT_EQ(meter->currentTimescale, frozen) << "no tap and no decay in that frame";
    EXPECT_EQ(Device::Get().vibrations, vibrations);
    PointerInput::Up({10.f, 10.f});
    Frames(1);
    EXPECT_FLOAT_EQ(meter->currentTimescale, frozen - TapToDance::kDecayPerFrame);
}

TEST_F(EndGame, TheSpeedDrivesTheDancersTheMusicPitchTheBarAndTheEffects) {
    Boot();
    OpenEndGame();
    Frames(1);
    EXPECT_FLOAT_EQ(music->pitch, 0.75f) << "at rest";
    for (int tap = 0; tap < 20; ++tap) Tap();  // speed 1.5
    // The effects are computed from a, the part of the speed above rest, which runs from 0 to 1.
    // At 1.5 it is 0.5, giving a music pitch of 0.925 and a simulation speed of 1.125.
    const float speed = meter->currentTimescale;
    const float a = speed - 1.f;
    ASSERT_NEAR(speed, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(screen->mainCharacter->animationState().timeScale(), speed);
    for (auto& deco : screen->decoCharacter) {
        EXPECT_FLOAT_EQ(deco->animationState().timeScale(), speed);
        ASSERT_TRUE(deco->animationState().GetCurrent(0));
        // 1.5 lies in state 1, so the deco dancers play entry 1 of the chosen dances, the same one
        // as the main dancer.
        EXPECT_EQ(deco->animationState().GetCurrent(0)->animationName(), screen->currentWinAnim[1]);
    }
    EXPECT_FLOAT_EQ(music->pitch, 0.75f + a * 0.35000002f);
    EXPECT_FLOAT_EQ(bar->currentvalue, a);
    EXPECT_TRUE(bar->up);
    // The rates are cut to whole numbers, not rounded: with a at 0.5 the two sums 25.5 and 75.5
    // become 25 and 75. The double cast repeats that cut in the expected value.
    EXPECT_EQ(screen->VFXOnTab[0]->emissionRate, static_cast<float>(static_cast<int>(a * 49.f + 1.f)));
    EXPECT_EQ(screen->VFXOnTab[1]->emissionRate, static_cast<float>(static_cast<int>(a * 149.f + 1.f)));
    EXPECT_FLOAT_EQ(screen->VFXOnTab[0]->simulationSpeed, a * 0.75f + 0.75f);
    EXPECT_TRUE(meter->VFXTap->isPlaying());
    EXPECT_EQ(meter->VFXTap->transform().position().x, 540.f) << "the burst sits where the pointer pressed";

    Seconds(3);  // decays back to rest
    // Exactly 1, not a hair under it: the fixed decay step must stop at rest, where state 0 brings
    // the idle animation back.
    EXPECT_EQ(meter->currentTimescale, 1.f);
    EXPECT_FALSE(bar->up);
    EXPECT_EQ(MainAnimation(), "idle");
}

TEST_F(EndGame, StatesReachedBeforeThePanelStartsPayNothing) {
    // The 13 taps must end before the panel's delay has run out. State 1 is then entered and its
    // flag stored, yet the coins stay at 100, because paying needs the panel to have started.
    Boot();
    OpenEndGame();
    for (int tap = 0; tap < 13; ++tap) Tap();
    EXPECT_EQ(PlayerPrefs::GetInt("OnChangeState1"), 1);
    EXPECT_EQ(GameData::Gold(), 100);
}

// --- the dance set-up ------------------------------------------------------------------------------

struct WinAnimCase {
    // Names the case in a failure message through PrintTo; it plays no part in the test.
    const char* label;
    int doneLevels;
    std::vector<std::string> expected;  // empty: four picks from the list
};
void PrintTo(const WinAnimCase& c, std::ostream* os) { *os << c.label; }

// Combines the scene fixture with the case values, so each case boots a scene of its own.
class WinAnimations : public EndGame, public ::testing::WithParamInterface<WinAnimCase> {};

TEST_P(WinAnimations, FollowTheLevelCountUntilItPassesTheList) {
    const auto& c = GetParam();
    Boot({.winAnimations = kWins, .multipliers = {1, 3, 3, 3}, .doneLevels = c.doneLevels, .tutorialEndGame = 2});
    // Opening a dance has to clear what the last one stored. With this flag still at 1, state 2
    // would count as paid before the first tap.
    PlayerPrefs::SetInt("OnChangeState2", 1);  // left over from an earlier dance
    OpenEndGame();
    if (c.expected.empty()) {
        // The picks are random here, so the test can require no more than that each one comes from
        // the list; repeats are allowed.
        for (const auto& name : screen->currentWinAnim) {
            EXPECT_NE(std::find(kWins.begin(), kWins.end(), name), kWins.end()) << name;
        }
    } else {
        EXPECT_EQ(std::vector<std::string>(screen->currentWinAnim.begin(), screen->currentWinAnim.end()), c.expected);
    }
    // The default of -1 tells a flag that was written as 0 from one that is missing, which would
    // otherwise both read as 0.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(PlayerPrefs::GetInt("OnChangeState" + std::to_string(s), -1), 0);
    auto wing = screen->mainCharacter->animationState().GetCurrent(1);
    ASSERT_TRUE(wing);
    EXPECT_EQ(wing->animationName(), "Wing");
    for (auto& deco : screen->decoCharacter) {
        ASSERT_TRUE(deco->skeleton().skin());
        EXPECT_TRUE(deco->skeleton().skin()->name() == "deco/a" || deco->skeleton().skin()->name() == "deco/b");
    }
}

// One level gives W1 to W4 straight on; three levels start at W3 and wrap to W0 and W1. Five
// equals the length of the list and is the first count that switches to random picks.
INSTANTIATE_TEST_SUITE_P(Counts, WinAnimations, ::testing::Values(
    WinAnimCase{"first level", 1, {"W1", "W2", "W3", "W4"}},
    WinAnimCase{"three levels wrap round", 3, {"W3", "W4", "W0", "W1"}},
    WinAnimCase{"five levels: random", 5, {}},
    WinAnimCase{"many levels: random", 40, {}}));

TEST_F(EndGame, WithoutWinAnimationsTheDanceStillRunsAndPays) {
    // An empty list must cost the dance its animations and nothing else: the missing dances are
    // logged, while meter, states and payouts go on. Tap 13 pays state 1, and taps 14 to 18 stay
    // inside it.
    Boot({.winAnimations = {}, .multipliers = {1, 3, 3, 3}, .doneLevels = 3, .tutorialEndGame = 2});
    DanceWithPanel();
    EXPECT_TRUE(LogContains("UIEndGame: no win animations"));
    const int gold = GameData::Gold();
    for (int tap = 0; tap < 13; ++tap) Tap();
    EXPECT_EQ(GameData::Gold(), gold + 4);
    for (int tap = 0; tap < 5; ++tap) Tap();
    EXPECT_EQ(GameData::Gold(), gold + 4) << "still once per state";
}

TEST_F(EndGame, TheHintShowsOnTheFirstTwoWinsAndItsPressOpensThePanelTwoSecondsLater) {
    // A stored hint count of 0 makes the screen create the hint, and the panel's delay then starts
    // at the press rather than at the opening.
    Boot({.winAnimations = kWins, .multipliers = {1, 3, 3, 3}, .doneLevels = 1, .tutorialEndGame = 0});
    OpenEndGame();
    ASSERT_EQ(hintsMade, 1);
    auto hint = screen->GetGameObject().GetComponentInChildren<Tutorial>();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->transform().parent(), screen->GetGameObject().transformRef());
    // Three seconds is past the two-second delay, so a timer started by the opening would have
    // shown the panel by now.
    Seconds(3);
    EXPECT_FALSE(done->GetGameObject().activeSelf()) << "the panel waits for the hint";
    Tap();
    EXPECT_EQ(GameData::TutorialEndGame(), 1);
    EXPECT_FALSE(hint->GetGameObject().activeSelf());
    // Brackets the delay: closed at 1.9 s after the press, open at 2.1 s. The same pair of waits
    // is used in the next test, counted from the opening.
    Seconds(1.9);
    EXPECT_FALSE(done->GetGameObject().activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(done->GetGameObject().activeSelf());
}

TEST_F(EndGame, TheThirdWinShowsNoHintAndOpensThePanelAfterTwoSeconds) {
    Boot({.winAnimations = kWins, .multipliers = {1, 3, 3, 3}, .doneLevels = 3, .tutorialEndGame = 2});
    // Drops the calls made during Boot, so the banner call found below was made by opening the
    // dance.
    admob->calls.clear();
    OpenEndGame();
    EXPECT_TRUE(admob->Called("HideBanner()"));
    EXPECT_EQ(hintsMade, 0);
    Seconds(1.9);
    EXPECT_FALSE(done->GetGameObject().activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(done->GetGameObject().activeSelf());
    EXPECT_FALSE(LogContains("TutTapEndGame"));
}

// --- the done panel --------------------------------------------------------------------------------

struct ExtraGoldCase {
    // Used by PrintTo to name the failing case.
    const char* label;
    bool online;
    // Plays the network's side of the video: granting, closing or failing it. The order of the
    // calls inside is part of the case, as a reward has to come before the close.
    std::function<void(Tevo::ScriptedAdmobAdapter&)> answer;
    const char* event;
    const char* status;  // nullptr: none
    int goldAdded;
    bool loadsNewVideo;
};
void PrintTo(const ExtraGoldCase& c, std::ostream* os) { *os << c.label; }

// One scene and one video answer per case, so the event counts of 1 are not disturbed by other
// cases.
class ExtraGold : public EndGame, public ::testing::WithParamInterface<ExtraGoldCase> {};

TEST_P(ExtraGold, TheVideoPaysTheShownAmountOnlyWhenRewarded) {
    const auto& c = GetParam();
    Boot();
    DanceWithPanel();
    // Prices are shown at ten times the stored coins: the offer reads 600, while the reward adds
    // 20 x 3 = 60 to the stored amount.
    EXPECT_EQ(done->factor, 3);
    EXPECT_EQ(done->extraGoldTxt->text, "600") << "20 x 10 x 3";
    // The connection state is set before the video is asked for, because the outcome depends on
    // it: a failed show leads to a new load when online, but not without internet.
    Device::Get().reachability = c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    const int gold = GameData::Gold();
    done->ShowVideoExtraGold();
    // Cleared after the show and before the answer, so a LoadRewardedVideo found later was caused
    // by the answer.
    admob->calls.clear();
    c.answer(*admob);
    Frames(2);
    EXPECT_EQ(GameData::Gold(), gold + c.goldAdded);
    EXPECT_EQ(done->goldExtraBtn->activeSelf(), c.goldAdded == 0) << "the offer hides once taken";
    ASSERT_EQ(Events("extra_gold_click").size(), 1u);
    EXPECT_EQ(Value(Events("extra_gold_click")[0], "level_id"), "0002");
    ASSERT_EQ(Events(c.event).size(), 1u);
    EXPECT_EQ(Value(Events(c.event)[0], "level_id"), "0002");
    EXPECT_EQ(Value(Events(c.event)[0], "status"), c.status ? c.status : "<none>");
    EXPECT_EQ(admob->Called("LoadRewardedVideo()"), c.loadsNewVideo);
}

// Closing without a reward counts as skipped and does not ask for another video; among these four
// answers just the failed show while online does.
INSTANTIATE_TEST_SUITE_P(Answers, ExtraGold, ::testing::Values(
    ExtraGoldCase{"rewarded", true, [](Tevo::ScriptedAdmobAdapter& a) { a.GrantReward({"coin", 1}); a.CloseRewarded(); },
                  "extra_gold_success", nullptr, 60, false},
    ExtraGoldCase{"closed early", true, [](Tevo::ScriptedAdmobAdapter& a) { a.CloseRewarded(); },
                  "extra_gold_failed", "SkipVideo", 0, false},
    ExtraGoldCase{"show failed online", true, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::ShowFailed); },
                  "extra_gold_failed", "ShowFailed", 0, true},
    ExtraGoldCase{"no internet", false, [](Tevo::ScriptedAdmobAdapter& a) { a.FailRewarded(AdShowStatus::NoInternet); },
                  "extra_gold_failed", "NoInternet", 0, false}));

// The first entry of each longer list is 9, a value outside the allowed ones, so a draw from
// position 0 would be noticed.
struct FactorCase {
    const char* label;
    std::vector<int> multipliers;
    std::vector<int> allowed;
    bool logsError;
};
void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.label; }

class Factor : public EndGame, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(Factor, IsDrawnFromPositionsOneToThreeThatExist) {
    const auto& c = GetParam();
    Boot({.winAnimations = kWins, .multipliers = c.multipliers, .doneLevels = 3, .tutorialEndGame = 2});
    // The factor is drawn anew on each ShowUI. Twelve draws make a wrong position likely to
    // appear, and the shown text must match the factor of that same draw: factor 2 gives 200 x 2 =
    // 400 before formatting.
    for (int i = 0; i < 12; ++i) {
        done->ShowUI();
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), done->factor), c.allowed.end()) << done->factor;
        EXPECT_EQ(done->extraGoldTxt->text, GameConfig::FomatText(200 * done->factor));
    }
    EXPECT_EQ(LogContains("DoneUIController: fewer than two end-of-level gold multipliers"), c.logsError);
}

// With a single entry the factor falls back to 1, not to that entry's 9, and the same fallback
// covers an empty list; both log the error.
INSTANTIATE_TEST_SUITE_P(Lists, Factor, ::testing::Values(
    FactorCase{"four: position 0 never drawn", {9, 2, 3, 4}, {2, 3, 4}, false},
    FactorCase{"two", {9, 4}, {4}, false},
    FactorCase{"one", {9}, {1}, true},
    FactorCase{"none", {}, {1}, true}));

TEST_F(EndGame, PayoutsAtTheTopOfIntStopThere) {
    Boot({.winAnimations = kWins, .multipliers = {1, 3, 3, 3}, .doneLevels = 3, .tutorialEndGame = 2,
          .goldEndGame = INT_MAX});
    // One coin below the limit, so that any payout above 1 would overflow a plain int addition.
    // The sum has to stop at INT_MAX instead of wrapping to a negative balance.
    GameData::SetGold(INT_MAX - 1);
    DanceWithPanel();  // the panel's first start pays state 0
    EXPECT_EQ(GameData::Gold(), INT_MAX);
    EXPECT_EQ(done->extraGoldTxt->text, "2 B") << "the shown offer stops at the top too";
    // Pays once more on a full balance, with the top state's doubled amount; nothing may change.
    done->CollectCoin(3);
    EXPECT_EQ(GameData::Gold(), INT_MAX);

    // Steps back by one coin so that the video reward is tested on its own; the balance was
    // already full and could not have shown a change.
    GameData::SetGold(INT_MAX - 1);
    done->ShowVideoExtraGold();
    admob->GrantReward({"coin", 1});
    admob->CloseRewarded();
    Frames(2);
    EXPECT_EQ(Events("extra_gold_success").size(), 1u);
    EXPECT_EQ(GameData::Gold(), INT_MAX);
}

TEST_F(EndGame, ReplayLogsTheEndAndReloadsTheLevelHidingTheMrecAfterwards) {
    Boot();
    DanceWithPanel();
    // Moves the dance to state 1 before leaving it, so replay is pressed in a running dance.
    for (int tap = 0; tap < 13; ++tap) Tap();
    admob->calls.clear();
    ASSERT_TRUE(done->BtnReplay->Press());
    EXPECT_TRUE(admob->Called("HideMREC()")) << "the after-load step";
    // The button locks itself on the first press, which keeps a second press from starting another
    // load. ShowUI is what unlocks it again, as checked at the end.
    EXPECT_FALSE(done->BtnReplay->interactable);
    ASSERT_EQ(Events("done_onemore_click").size(), 1u);
    EXPECT_EQ(Value(Events("done_onemore_click")[0], "level_id"), "0002");
    ASSERT_EQ(Events("done_end").size(), 1u);
    EXPECT_EQ(Value(Events("done_end")[0], "num_unlock"), "1");
    EXPECT_EQ(loads, (std::vector<std::string>{"Gameplay"}));
    done->ShowUI();
    EXPECT_TRUE(done->BtnReplay->interactable) << "a shown panel can replay again";
}

TEST_F(EndGame, PartyStopsTheTapsLogsAndOpensTheParty) {
    Boot();
    DanceWithPanel();
    admob->calls.clear();
    ASSERT_TRUE(done->BtnParty->Press());
    EXPECT_TRUE(admob->Called("HideMREC()"));
    // The party opens over the dance, so the meter must stop taking the presses meant for it.
    EXPECT_FALSE(meter->CanTap);
    EXPECT_EQ(partiesOpened, 1);
    ASSERT_EQ(Events("party_btn_click").size(), 1u);
    // This event carries the done-level count itself, 3 as "0003", while the extra-coin and replay
    // events of the same dance carry one less, "0002".
    EXPECT_EQ(Value(Events("party_btn_click")[0], "level_id"), "0003");
    EXPECT_EQ(Value(Events("party_btn_click")[0], "position"), "in_game");

    // Calling an empty std::function would throw, so the press has to check the hook first; it
    // logs and returns.
    done->openParty = nullptr;
    ASSERT_TRUE(done->BtnParty->Press());
    EXPECT_TRUE(LogContains("DoneUIController: no party screen to open"));
}

TEST_F(EndGame, TheSceneBoundCountersCountUpAndTheGoldButtonsComeAfterThreeSeconds) {
    Boot();
    DanceWithPanel();
    // Both buttons may be visible from the panel's opening, so they are hidden by hand to make the
    // delayed showing observable.
    done->goldBtn->SetActive(false);
    done->goldExtraBtn->SetActive(false);
    done->ShowGoldBtn();
    done->ShowLike(50);
    Seconds(2.9);
    EXPECT_FALSE(done->goldBtn->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(done->goldBtn->activeSelf());
    EXPECT_TRUE(done->goldExtraBtn->activeSelf());
    // Adds up to 10.2 s since ShowLike(50), by when the count has reached its goal. The second
    // call runs on from 50 to 80 and is given the same time.
    Seconds(7.1);
    EXPECT_EQ(done->likeTxt->text, "50");
    done->ShowLike(80);  // from the value shown, with the same tween
    Seconds(10.1);
    EXPECT_EQ(done->likeTxt->text, "80");
}

// --- the hint overlay ------------------------------------------------------------------------------

class TutorialOverlay : public Testing::EngineFixture {};

TEST_F(TutorialOverlay, ReactsToOnePressInItsLifeWithOrWithoutACallback) {
    Ref<Tutorial> withCallback, without;
    {
        Engine::BuildScope scope;
        withCallback = GameObject::Create("Hint")->AddComponent<Tutorial>();
        without = GameObject::Create("Bare")->AddComponent<Tutorial>();
    }
    // InitTutorial has to switch the hint on itself, so both start out inactive.
    withCallback->GetGameObject().SetActive(false);
    without->GetGameObject().SetActive(false);
    int runs = 0;
    withCallback->InitTutorial([&] { ++runs; });
    without->InitTutorial({});
    EXPECT_TRUE(without->GetGameObject().activeSelf());
    Frames(1);
    EXPECT_EQ(runs, 0) << "no press yet";
    PointerInput::Down({1.f, 1.f});
    // Both hints are active, so the one press reaches both: each records the touch and hides, and
    // the one without a callback must not try to run an empty function.
    Frames(1);
    PointerInput::Up({1.f, 1.f});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(withCallback->touch);
    EXPECT_TRUE(without->touch);
    EXPECT_FALSE(withCallback->GetGameObject().activeSelf());
    EXPECT_FALSE(without->GetGameObject().activeSelf());

    // Shown again by hand, the hint no longer reacts: the earlier touch still counts, so it
    // neither runs the callback nor hides. A second hint needs a new object.
    withCallback->GetGameObject().SetActive(true);
    PointerInput::Down({1.f, 1.f});
    Frames(1);
    PointerInput::Up({1.f, 1.f});
    Frames(1);
    EXPECT_EQ(runs, 1) << "touch is never cleared";
    EXPECT_TRUE(withCallback->GetGameObject().activeSelf());
}

TEST_F(TutorialOverlay, APointerAlreadyDownWhenShownIsNoPress) {
    Ref<Tutorial> hint;
    {
        Engine::BuildScope scope;
        hint = GameObject::Create("Hint")->AddComponent<Tutorial>();
        hint->GetGameObject().SetActive(false);
    }
    // The finger goes down before the hint appears. The hint must react to the moment of pressing
    // and not to a pointer that is held, or the last dance tap could dismiss it unseen. After a
    // release, the next press counts.
    PointerInput::Down({1.f, 1.f});
    Frames(1);
    hint->InitTutorial({});
    Frames(2);
    EXPECT_FALSE(hint->touch);
    PointerInput::Up({1.f, 1.f});
    Frames(1);
    PointerInput::Down({1.f, 1.f});
    Frames(1);
    EXPECT_TRUE(hint->touch);
    PointerInput::Up({1.f, 1.f});
}

// --- the shake ---------------------------------------------------------------------------------------

TEST_F(EndGame, ATargetShakeIgnoresCallsWhileItRunsAndEndsAtLocalZero) {
    Boot();
    auto target = screen->Background;
    // A start away from zero shows that the shake ends at local zero rather than returning to
    // where the target stood.
    target->localPosition = {5.f, 5.f, 0.f};
    camera->ShakeTarget(target, 0.25f, 0.5f, 10, 90.f, true);
    camera->ShakeTarget(target, 5.f, 50.f, 10, 90.f, true);  // would still run at the check below
    // The first shake lasts 0.25 s and is over at 0.4 s. Had the second call replaced or joined
    // it, its 5 s tween would still be active here.
    Seconds(0.4);
    EXPECT_FALSE(camera->tw_ShakeTarget.IsActive());
    EXPECT_EQ(target->localPosition.x, 0.f);
    EXPECT_EQ(target->localPosition.y, 0.f);
}

// The step table is read by the speed band, held within the table on both sides: the party's
// tap meter shares the rule, and its speed may be set from outside the range 1 to 2.
TEST(TapStepIndex, HoldsTheBandWithinTheTable) {
    struct Case {
        float speed;
        std::size_t count;
        std::size_t index;
    };
    // The pairs 1.449 and 1.46 sit on either side of the first band change. Speeds of 9 and -40
    // are held at the last and first entry. NaN needs its own care because converting it to an
    // integer is undefined in C++. A count of 0 also gives 0, which is no valid index, so a caller
    // must handle an empty table itself.
    const Case cases[] = {
        {1.f, 3, 0},     {1.449f, 3, 0}, {1.46f, 3, 1}, {1.95f, 3, 2}, {2.f, 3, 2},
        {9.f, 3, 2},     {2.f, 1, 0},    {0.5f, 3, 0},  {-40.f, 3, 0}, {std::nanf(""), 3, 0},
        {1.f, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TapToDance::StepIndex(c.speed, c.count), c.index) << "speed " << c.speed << ", " << c.count << " entries";
    }
}

}  // namespace

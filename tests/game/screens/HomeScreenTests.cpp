/*
 * Tests the home screen's controller and the decorated monster shown on it, against a simulated
 * engine whose clock moves only when a test asks for frames or seconds. The controller tests start
 * the services and ads, load the shared variables, build a canvas with the controller wired in,
 * then advance time and read back object states, recorded events, ad calls and log lines. Starting
 * must come before building, because the wiring takes its unlock variable from the loaded address
 * book. The monster tests need only the engine: a made-up skeleton is registered under an address,
 * and the monster is then built to load it. Delays are checked from both sides, just before and
 * just after they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "ServicesRig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/VariablesAddressBook.h"
#include "game/screens/CharacterSkinDecor.h"
#include "game/screens/HomeUIController.h"
#include "game/screens/PopupNoInternet.h"
#include "game/screens/PopupTemplates.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Device.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/Firebase.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/UI.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using Remote = std::map<std::string, std::string>;

// --- the home controller ---------------------------------------------------------------------------

// The home scene as the editor lays it out: the services and the ad facade (a scripted AdMob
// behind it) running, a canvas with the play,
// settings and both party buttons, the notice dot, the shared variable and event, the tutorial
// and settings templates.
class HomeTest : public Testing::AdsTest {
protected:
    // Call this before BuildHome, which reads `book`. The remote values go in before the services
    // start, so a start-up fetch already finds them, and the second that follows gives the
    // services time to finish starting.
    void Begin(const Remote& remote = {}) {
        for (const auto& [key, value] : remote) Sdk::Firebase::Simulation().remoteValues[key] = value;
        StartAds(Tevo::AdNetwork::Admob, Tevo::AdNetwork::Admob, /*autoInit=*/true);
        Seconds(1);
        RegisterPopupTemplates();
        book = LoadAsset<VariablesAddressBook>(nlohmann::json::object(), "VariablesAddressBook");
        // StartGame loads a scene by name, so a scene called "Gameplay" has to be in the build
        // list for the play tests to reach it.
        engine().buildList.push_back({"Gameplay", [] { GameObject::Create("GameplayRoot"); }});
    }

    // `beforeWake` runs after the wiring, before the controller wakes.
    void BuildHome(const std::function<void()>& beforeWake = nullptr) {
        // The scope holds back waking until it is destroyed at the end of the function. Without it
        // the controller would wake as soon as it is added, before its fields are set. It is the
        // first local, so it is also the last to go.
        Engine::BuildScope scope;
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto root = GameObject::Create("HomeUIController", canvas);
        home = root->AddComponent<HomeUIController>();
        home->BtnPlayGame = MakeButton("BtnPlayGame");
        home->rectStartButton = home->BtnPlayGame->GetGameObject().transformRef();
        // startButtonY is read here, once, so a test that wants another start height must set it
        // before calling BuildHome.
        home->rectStartButton->SetAnchoredPosition({10.f, startButtonY});
        auto old = MakeButton("BtnPartyMonster");
        // Both party buttons, the notice and the two animation objects start inactive. A test that
        // later finds one active therefore knows the controller turned it on.
        old->GetGameObject().SetActive(false);
        home->partyMonster = old->gameObject();
        home->btnPartyNew = MakeButton("BtnPartyNew");
        home->btnPartyNew->GetGameObject().SetActive(false);
        home->objNotice = GameObject::Create("Notice", canvas);
        home->objNotice->SetActive(false);
        home->objLogoAnim = GameObject::Create("LogoAnim", canvas);
        home->objLogoAnim->SetActive(false);
        home->objMonsterAnim = GameObject::Create("MonsterAnim", canvas);
        home->objMonsterAnim->SetActive(false);
        home->unlockFeature = book->unlockFeatureData;
        home->onClaimCoinCollectionSuccess = claimed;
        home->canvasUI = canvas->GetComponent<Canvas>();
        home->prefTutUnlockParty = Template("UI/TutUnlockParty", [] { return GameObject::Create("TutUnlockParty"); });
        home->prefPopupSetting = PopupSettingTemplate();
        // Last chance to set hooks such as initTutorial or to swap a template. The controller can
        // use them while it wakes, so setting them after BuildHome would be too late for an unlock
        // that is already waiting.
        if (beforeWake) beforeWake();
    }

    // The button is parented to `canvas`, which must exist by then; BuildHome creates it first.
    Ref<Button> MakeButton(const char* name) const {
        auto object = GameObject::Create(name, canvas);
        object->AddComponent<Image>();
        return object->AddComponent<Button>();
    }

    // Replaces the whole unlock value with a list of one party entry. Listeners are called inside
    // SetValue, so a test can check the result on the next line without advancing time.
    static void PostPartyUnlock(const std::shared_ptr<VariablesAddressBook>& book) {
        book->unlockFeatureData->SetValue(UnlockFeature{{UnlockFeatureData{UnlockFeatureMode::PartyMonster, "PartyMode"}}});
    }

    // Copies the matching records in the order they were received, so index 0 is the first event
    // of that name and the size shows duplicates.
    std::vector<Sdk::BackendRecord> Events(const std::string& name) const {
        std::vector<Sdk::BackendRecord> out;
        for (auto& r : Received("firebase")) {
            if (r.name == name) out.push_back(r);
        }
        return out;
    }
    // A parameter that was not sent gives "<missing>", so a failed comparison tells an absent
    // parameter from one sent with the wrong text.
    static std::string Text(const Sdk::BackendRecord& r, const char* param) {
        const auto v = Testing::Param(r, param);
        return v ? Sdk::ToText(*v) : "<missing>";
    }
    // A null reference counts as inactive. Only the object's own flag is read, so an inactive
    // parent makes no difference.
    static bool Active(const Ref<GameObject>& object) { return object && object->activeSelf(); }

    float startButtonY = -100.f;
    std::shared_ptr<VariablesAddressBook> book;
    // Each test gets its own event object, so raising it cannot reach listeners left from another
    // test.
    std::shared_ptr<ClaimCoinCollectionEvent> claimed = std::make_shared<ClaimCoinCollectionEvent>();
    Ref<GameObject> canvas;
    Ref<HomeUIController> home;
};

// One combination of remote layout setting and stored tutorial step, with the button expected for
// it. In the rows below "1" picks the older button, while "0" or no key picks the newer one;
// without the stored step both stay hidden.
struct LayoutCase {
    const char* remote;  // nullptr: the key is missing
    bool stepStored;
    bool newShown;
    bool oldShown;
};

// Names the case in failure output. The null check is needed because streaming a null char pointer
// is undefined behaviour.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << "cf_party_monster=" << (c.remote ? c.remote : "<missing>") << " stored=" << c.stepStored;
}

// HomeTest already derives from the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in a second copy of that base.
class PartyLayoutTest : public HomeTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PartyLayoutTest, TheLayoutsPartyButtonShowsOnlyAfterTheTutorialStep) {
    const auto& c = GetParam();
    Remote remote;
    if (c.remote) remote["cf_party_monster"] = c.remote;
    Begin(remote);
    // Stored before the controller exists, as on a device where the tutorial step was reached in
    // an earlier session.
    if (c.stepStored) SaveFile::SetBool("CompleteTutorialStep1", true);
    BuildHome();
    Seconds(0.1);
    EXPECT_FALSE(Active(home->btnPartyNew->gameObject())) << "not before the 200 ms check";
    // Brings the total to 0.3 s, past the 200 ms check, so from here the button states are final
    // for this case.
    Seconds(0.2);
    EXPECT_EQ(Active(home->btnPartyNew->gameObject()), c.newShown);
    EXPECT_EQ(Active(home->partyMonster), c.oldShown);
}

INSTANTIATE_TEST_SUITE_P(Home, PartyLayoutTest,
                         ::testing::Values(LayoutCase{nullptr, true, true, false}, LayoutCase{"0", true, true, false},
                                           LayoutCase{nullptr, false, false, false}, LayoutCase{"1", true, false, true},
                                           LayoutCase{"1", false, false, false}));

TEST_F(HomeTest, APartyUnlockPostedWhileLiveShowsTheTutorialAndItsTapShowsTheButton) {
    Begin();
    Ref<GameObject> overlay;
    std::function<void()> onTap;
    BuildHome([&] {
        // The hook keeps the overlay and the tap callback instead of running a tutorial, so the
        // test chooses when the player taps.
        home->initTutorial = [&](Ref<GameObject> o, std::function<void()> tap) {
            overlay = o;
            onTap = std::move(tap);
        };
    });
    Seconds(0.5);
    ASSERT_FALSE(onTap) << "no unlock posted yet";

    PostPartyUnlock(book);
    ASSERT_TRUE(onTap);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parent(), home->gameObject()) << "made under the controller";
    // The step is already stored when the overlay appears, before any tap. A player who quits
    // during the tutorial still has it counted.
    EXPECT_TRUE(SaveFile::GetBool("CompleteTutorialStep1", false));
    EXPECT_TRUE(book->unlockFeatureData->Value().listUnlockFeature.empty()) << "the signal is consumed";

    onTap();
    EXPECT_TRUE(GameManager::Instance()->isCompletedTutorialStep1);
    // The tap starts another delayed check, so the button shows only after a further 200 ms.
    Seconds(0.3);
    EXPECT_TRUE(Active(home->btnPartyNew->gameObject()));
    EXPECT_FALSE(Active(home->partyMonster));

    // A second post makes no second overlay.
    PostPartyUnlock(book);
    // The count is still one after the second post, because the overlay from the first post is the
    // controller's only child.
    EXPECT_EQ(home->GetGameObject().children().size(), 1u);
}

TEST_F(HomeTest, AnUnlockPostedBeforeTheScreenIsEnabledIsTakenWhenItIsEnabled) {
    Begin();
    PostPartyUnlock(book);
    bool shown = false;
    BuildHome([&] { home->initTutorial = [&](Ref<GameObject>, std::function<void()>) { shown = true; }; });
    // No time has passed since BuildHome, so the waiting signal was taken during enabling itself
    // and not by a later timer.
    EXPECT_TRUE(shown);
    Seconds(0.3);
    EXPECT_TRUE(Active(home->btnPartyNew->gameObject())) << "the flag was stored before the 200 ms check";
}

TEST_F(HomeTest, WithoutATutorialHookTheUnlockSaysSoAndStillShowsTheButton) {
    Begin();
    BuildHome();
    Seconds(0.5);
    PostPartyUnlock(book);
    EXPECT_TRUE(LogContains("HomeUIController: no tutorial hook; the party tutorial counts as reached at once"));
    Seconds(0.3);
    EXPECT_TRUE(Active(home->btnPartyNew->gameObject()));
}

TEST_F(HomeTest, AnEmptyUnlockSignalChangesNothing) {
    Begin();
    BuildHome();
    // An empty list still notifies the listeners, so this covers a change without a party entry:
    // no step is stored and no overlay is made.
    book->unlockFeatureData->SetValue(UnlockFeature{});
    Seconds(0.5);
    EXPECT_FALSE(SaveFile::GetBool("CompleteTutorialStep1", false));
    EXPECT_TRUE(home->GetGameObject().children().empty()) << "no tutorial made";
    EXPECT_FALSE(Active(home->btnPartyNew->gameObject()));
}

TEST_F(HomeTest, TheSignalIsNotHeardOnceTheScreenIsDisabled) {
    Begin();
    BuildHome();
    home->SetEnabled(false);
    PostPartyUnlock(book);
    EXPECT_FALSE(SaveFile::GetBool("CompleteTutorialStep1", false));
    // The entry stays in the list because only a listening controller empties it, which is what
    // lets an unlock survive until the screen is enabled again.
    EXPECT_EQ(book->unlockFeatureData->Value().listUnlockFeature.size(), 1u) << "left for the next enable";
}

// --- notice dot --------------------------------------------------------------------------------------

TEST_F(HomeTest, TheNoticeDotShowsAWaitingGiftAfter250MsAndGoesWhenItIsClaimed) {
    Begin();
    auto look = std::make_shared<ItemCharacterData>();
    auto room = std::make_shared<CharacterSaveInfo>();
    room->baseCharacterID = "3";
    // The look is left at its defaults, which count as waiting to be claimed. With the base id set
    // above, this one room is enough to light the dot.
    room->listItemCharacterTransfer.push_back(look);
    auto record = std::make_shared<MainGameSaveData>();
    record->listCharacterSave.push_back(room);
    book->mainGameSaveDataVariable->SetValue(record);
    BuildHome();
    Seconds(0.2);
    EXPECT_FALSE(Active(home->objNotice));
    Seconds(0.1);
    EXPECT_TRUE(Active(home->objNotice));

    look->canClaimData = false;
    // The event makes the controller look at the data again, and the dot follows after its delay.
    // The look was changed in place through the shared pointer, so the record needs no new
    // SetValue.
    claimed->Raise();
    Seconds(0.3);
    EXPECT_FALSE(Active(home->objNotice));
}

TEST_F(HomeTest, TheNewDataCheckCountsOnlyStoredRoomsWithABaseIdAndAWaitingLook) {
    Begin();
    // The check is static and runs here with no controller built, so it must cope with a variable
    // that holds no record yet.
    EXPECT_FALSE(HomeUIController::CheckNewDataTransform()) << "no record";
    auto record = std::make_shared<MainGameSaveData>();
    book->mainGameSaveDataVariable->SetValue(record);
    EXPECT_FALSE(HomeUIController::CheckNewDataTransform()) << "no rooms";

    auto nameless = std::make_shared<CharacterSaveInfo>();
    nameless->listItemCharacterTransfer.push_back(std::make_shared<ItemCharacterData>());
    auto claimedRoom = std::make_shared<CharacterSaveInfo>();
    claimedRoom->baseCharacterID = "1";
    claimedRoom->listItemCharacterTransfer.push_back(std::make_shared<ItemCharacterData>());
    claimedRoom->listItemCharacterTransfer.back()->canClaimData = false;
    auto empty = std::make_shared<CharacterSaveInfo>();
    empty->baseCharacterID = "2";
    // Four rooms that must not count, each for its own reason: a waiting look but no base id, a
    // base id with only a claimed look, a base id with no looks, and a null entry that must be
    // skipped without being read.
    record->listCharacterSave = {nameless, claimedRoom, empty, nullptr};
    EXPECT_FALSE(HomeUIController::CheckNewDataTransform());

    claimedRoom->listItemCharacterTransfer.push_back(std::make_shared<ItemCharacterData>());
    // One waiting look is enough, even beside a claimed one in the same room. The record is read
    // afresh on each call, so the in-place change is seen.
    EXPECT_TRUE(HomeUIController::CheckNewDataTransform());
}

// --- play button placement ---------------------------------------------------------------------------

struct PlacementCase {
    // Also used as the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int screenHeight;
    float dpi;
    float safeBottom;
    float scale;
    // With banners off, the 40 pixel inset is not added either: -509.5 lies just 2.5 units above
    // the bottom edge at -512.
    bool bannersOff;
    float buttonY;
    // Where the button is already above the band it keeps its own height, as with -100. Where the
    // band reaches past the centre, as on the 800 pixel screen, the result stops at 0.
    float expectedY;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

class PlacementTest : public HomeTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, ThePlayButtonStaysAboveTheBottomAdBand) {
    const auto& c = GetParam();
    Remote remote;
    if (c.bannersOff) remote["ad_banner_active"] = "false";
    Begin(remote);
    auto& device = engine().device();
    device.screenHeight = c.screenHeight;
    device.screenWidth = 1536;
    device.dpi = c.dpi;
    // The inset raises the bottom and shortens the height by the same amount, so the top of the
    // safe area stays at the top of the screen. With 40 of 2048 the height is 2008.
    device.safeArea = Rect{0.f, c.safeBottom, 1536.f, static_cast<float>(c.screenHeight) - c.safeBottom};
    startButtonY = c.buttonY;
    BuildHome();
    home->canvasUI->scaleFactor = c.scale;  // the scaler set its own at wake
    // Placement happens in the frames after waking, so the scale set on the line above is the one
    // it uses.
    Frames(2);
    EXPECT_FLOAT_EQ(home->rectStartButton->anchoredPosition().y, c.expectedY);
    EXPECT_FLOAT_EQ(home->rectStartButton->anchoredPosition().x, 10.f);
}

INSTANTIATE_TEST_SUITE_P(Home, PlacementTest,
                         ::testing::Values(PlacementCase{"tablet_raised", 2048, 320.f, 0.f, 2.f, false, -400.f, -259.5f},
                                           PlacementCase{"tablet_stays", 2048, 320.f, 0.f, 2.f, false, -100.f, -100.f},
                                           PlacementCase{"safe_area_adds", 2048, 320.f, 40.f, 2.f, false, -400.f, -239.5f},
                                           PlacementCase{"banners_off", 2048, 320.f, 40.f, 2.f, true, -600.f, -509.5f},
                                           PlacementCase{"band_above_centre", 800, 320.f, 0.f, 1.f, false, -50.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- start routine and buttons -------------------------------------------------------------------------

TEST_F(HomeTest, AfterTheFirstFrameTheAnimationsAreOnAndOfflineTheNoConnectionPopupShows) {
    Begin();
    // Taken offline only after Begin, so the services still start with a connection and only the
    // home screen sees it missing.
    engine().device().reachability = NetworkReachability::NotReachable;
    BuildHome();
    EXPECT_FALSE(Active(home->objLogoAnim));
    Frames(2);
    EXPECT_TRUE(Active(home->objLogoAnim));
    EXPECT_TRUE(Active(home->objMonsterAnim));
    const auto popup = PopupNoInternet::Instance();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->content->GetGameObject().activeSelf());
}

TEST_F(HomeTest, OnlineNoConnectionPopupIsMade) {
    Begin();
    BuildHome();
    Frames(2);
    EXPECT_FALSE(PopupNoInternet::Instance());
}

TEST_F(HomeTest, PlayLogsItsEventLocksTheButtonAndLoadsTheLevel) {
    Begin();
    BuildHome();
    Frames(2);
    home->StartGame();
    EXPECT_FALSE(home->BtnPlayGame->interactable);
    ASSERT_EQ(Events("home_start_click").size(), 1u);
    EXPECT_TRUE(Events("home_start_click")[0].params.empty());
    // Four seconds cover the load and the wait before the level may activate.
    Seconds(4);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
}

TEST_F(HomeTest, TheMrecIsAskedForAQuarterSecondAfterTheFirstFrame) {
    Begin();
    BuildHome();
    Frames(1);
    Seconds(0.2);
    EXPECT_FALSE(admob->Called("ShowMREC()"));
    Seconds(0.1);
    EXPECT_EQ(std::count(admob->calls.begin(), admob->calls.end(), "ShowMREC()"), 1);
}

TEST_F(HomeTest, PlayStopsTheStartRoutineAndHidesTheMrecWhenTheLevelMayActivate) {
    Begin();
    BuildHome();
    Frames(2);
    // Pressed after two frames, well inside the quarter second the start routine waits before
    // asking for the MREC.
    home->StartGame();
    Seconds(1);
    EXPECT_FALSE(admob->Called("ShowMREC()"))
        << "the start routine was stopped before its wait ended";
    // The MREC is hidden when the level may activate, not on the press, so one second in there is
    // no call yet.
    EXPECT_FALSE(admob->Called("HideMREC()"));
    Seconds(3);
    EXPECT_EQ(std::count(admob->calls.begin(), admob->calls.end(), "HideMREC()"), 1);
}

TEST_F(HomeTest, TheSettingsButtonLogsItsEventAndMakesThePopupOnce) {
    Begin();
    GameData::SetDoneLevelCount(7);
    BuildHome();
    Frames(2);
    home->OpenSettingPopup();
    // The second press logs its click again but reuses the popup made by the first, hence two
    // events and one PopupSetting.
    home->OpenSettingPopup();
    const auto events = Events("btn_setting_click");
    ASSERT_EQ(events.size(), 2u);
    // The finished level count is sent as four digits with leading zeros, so 7 becomes "0007".
    EXPECT_EQ(Text(events[0], "level_id"), "0007");
    ASSERT_TRUE(home->popupSetting);
    EXPECT_EQ(home->popupSetting->GetGameObject().parent(), home->gameObject());
    EXPECT_EQ(FindObjectsOfType<PopupSetting>().size(), 1u);
}

TEST_F(HomeTest, WithoutASettingsTemplateNothingOpensAndItSaysSo) {
    Begin();
    // An empty template stands in for the settings popup, set before waking so the controller
    // never sees the usual one.
    BuildHome([&] { home->prefPopupSetting = Template(); });
    home->OpenSettingPopup();
    EXPECT_FALSE(home->popupSetting);
    EXPECT_TRUE(LogContains("HomeUIController: no settings popup template with a PopupSetting; nothing opens"));
}

TEST_F(HomeTest, TheNewerPartyButtonLogsItsClickAndOpensThePartyScreen) {
    Begin();
    SaveFile::SetBool("CompleteTutorialStep1", true);
    int opened = 0;
    BuildHome([&] { home->showScreenParty = [&] { ++opened; }; });
    // The newer button becomes active only after the 200 ms check, and a tap before that would
    // find it hidden.
    Seconds(0.3);
    ASSERT_TRUE(PointerInput::Tap(home->btnPartyNew->GetGameObject()));
    const auto events = Events("party_btn_click");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Text(events[0], "level_id"), "0000");
    EXPECT_EQ(Text(events[0], "position"), "home");
    EXPECT_EQ(opened, 1);

    home->showScreenParty = nullptr;
    home->OnClickPartyMonster();
    EXPECT_TRUE(LogContains("HomeUIController: no party screen yet; the party button only logs its click"));
}

TEST_F(HomeTest, TheOlderLayoutsButtonsGetNoClickFromCode) {
    Begin({{"cf_party_monster", "1"}});
    SaveFile::SetBool("CompleteTutorialStep1", true);
    BuildHome();
    Seconds(0.3);
    // This layout leaves the newer button hidden, so the test switches it on to show that it has
    // no click handler here. The taps below do land; they just log nothing.
    home->btnPartyNew->GetGameObject().SetActive(true);
    EXPECT_TRUE(PointerInput::Tap(home->btnPartyNew->GetGameObject()));
    EXPECT_TRUE(PointerInput::Tap(*home->partyMonster.Get()));
    EXPECT_TRUE(Events("party_btn_click").empty());
}

// --- the home monster --------------------------------------------------------------------------------

std::shared_ptr<SkeletonData> MakeMonster(const std::vector<std::string>& skins) {
    std::vector<Skin> list;
    list.emplace_back("default");
    for (const auto& name : skins) {
        Skin skin(name);
        skin.SetAttachment(name.substr(0, name.find('/')), name);
        list.push_back(std::move(skin));
    }
    return std::make_shared<SkeletonData>("monster",
                                          std::vector<std::string>{"body", "head", "hat", "eye", "mouth", "deco_than", "char"},
                                          std::move(list),
                                          std::vector<SkeletonData::Animation>{{"idle", 1.f}, {"dance", 1.f}, {"win", 1.f}});
}

// Gives three body candidates, two hats and one each for eyes, mouth and accessory.
// "eye/body_eye_9" sits in the eye slot but counts as a body, and "char/1" and "head/head_1" fall
// into no list.
const std::vector<std::string> kFullSkins = {"char/1",       "body/body_1",  "hat/hat_1",     "eye/eye_1",
                                             "mouth/mouth_1", "deco_than/deco_than_1", "head/head_1", "body/body_2",
                                             "eye/body_eye_9", "hat/hat_2"};

class DecorTest : public Testing::EngineFixture {
protected:
    // Must run before Make, because the monster loads its skeleton from this address while it is
    // being built.
    void Register(std::shared_ptr<SkeletonData> data) {
        Addressables::Register<SkeletonData>("monster", [data] { return data; });
    }

    Ref<CharacterSkinDecor> Make() {
        // Keeps the decorator from waking until its graphic, loader and animation names are set.
        Engine::BuildScope scope;
        auto object = GameObject::Create("Monster");
        auto graphic = object->AddComponent<SkeletonGraphic>();
        auto addressable = object->AddComponent<Scripts::Helper::SkeletonAddressable>();
        addressable->dataSkeleton = AssetReference<SkeletonData>("monster");
        auto decor = object->AddComponent<CharacterSkinDecor>();
        decor->skeletonGraphic = graphic;
        decor->skeletonAddressable = addressable;
        decor->animsHome = {"idle", "dance", "win"};
        return decor;
    }

    // Makes a roster of two, with indices 0 and 1, and fills in a look only for the second. Call
    // it before Make, since the decorator reads the chosen monster's look when it starts.
    Ref<GameManager> MakeManager() {
        auto manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->CharacterItemUI = std::make_shared<DataCharacterItemUI>();
        for (int i = 0; i < 2; ++i) {
            CharacterItemUIConfig entry;
            entry.index = i;
            entry.skinName = "char/" + std::to_string(i + 1);
            entry.DefaultData = std::make_shared<SkinData>();
            manager->CharacterItemUI->characterItemUIConfig.push_back(entry);
        }
        auto& look = *manager->CharacterItemUI->characterItemUIConfig[1].DefaultData;
        look.Body = "body/body_2";
        look.AccHead = "hat/hat_1";
        look.Eye = "eye/eye_1";
        look.Mouth = "";
        look.AccBody = "deco_than/deco_than_1";
        // MakeMonster is never given a skin of this name, so the look also covers a part the
        // skeleton lacks. It is left out of the worn parts and the others are still applied.
        look.Head = "head/head_missing";
        return manager;
    }

    // Returns an empty list when no skin is set, so a test that must tell that apart from an empty
    // skin reads the skin itself.
    static std::vector<std::string> Parts(const Ref<CharacterSkinDecor>& decor) {
        const Skin* skin = decor->skeletonGraphic->skeleton().skin();
        return skin ? skin->parts() : std::vector<std::string>{};
    }
    // Counts error lines only; warnings, such as the one for a monster outside the roster, do not
    // add to it.
    std::size_t Errors() {
        const auto& lines = engine().log().Lines();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
    }
};

TEST_F(DecorTest, BeforeTheFirstLevelTheSkinsAreSortedByTheFirstTagTheirNameHolds) {
    Register(MakeMonster(kFullSkins));
    auto decor = Make();
    using V = std::vector<std::string>;
    // The lists are checked straight after Make, so the skeleton is loaded and sorted without a
    // frame passing.
    EXPECT_EQ(decor->listBody, (V{"body/body_1", "body/body_2", "eye/body_eye_9"})) << "\"body_\" comes before \"eye_\"";
    EXPECT_EQ(decor->listHead, (V{"hat/hat_1", "hat/hat_2"}));
    EXPECT_EQ(decor->listEyes, (V{"eye/eye_1"}));
    EXPECT_EQ(decor->listMouth, (V{"mouth/mouth_1"}));
    EXPECT_EQ(decor->listAcc, (V{"deco_than/deco_than_1"}));
}

TEST_F(DecorTest, TheRandomCycleDrawsEachPeriodInItsRangeAndWearsOnePickPerPart) {
    Register(MakeMonster(kFullSkins));
    auto decor = Make();
    Frames(1);
    EXPECT_GE(decor->bodyPeriod(), 0.2f);
    for (float p : {decor->bodyPeriod(), decor->headPeriod(), decor->eyesPeriod(), decor->mouthPeriod(), decor->accPeriod()}) {
        EXPECT_GE(p, 0.1f);
        EXPECT_LE(p, 2.f);
    }
    const auto parts = Parts(decor);
    ASSERT_EQ(parts.size(), 5u) << "every part picked at the first call";
    EXPECT_EQ(decor->skeletonGraphic->skeleton().skin()->name(), "character-base");
    const std::vector<const std::vector<std::string>*> lists = {&decor->listBody, &decor->listHead, &decor->listEyes,
                                                                &decor->listMouth, &decor->listAcc};
    // The worn parts come out in the same order as `lists`: body, head, eyes, mouth, accessory.
    // Each part can therefore be looked up in the list at its own index.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(std::find(lists[i]->begin(), lists[i]->end(), parts[i]), lists[i]->end()) << parts[i];
    }

    // Over some seconds the body changes (two candidates besides a third).
    std::vector<std::string> bodies;
    for (int i = 0; i < 100; ++i) {
        Seconds(0.1);
        bodies.push_back(decor->bodySkin);
    }
    std::sort(bodies.begin(), bodies.end());
    // After sorting, std::unique moves the distinct names to the front, so the distance is the
    // number of different bodies seen over the ten seconds.
    EXPECT_GT(std::unique(bodies.begin(), bodies.end()) - bodies.begin(), 1);
}

// The fault: parts without candidates must not be drawn from.
TEST_F(DecorTest, PartsWithoutCandidatesKeepTheirSkinAndTheCycleRunsOn) {
    Register(MakeMonster({"body/body_1", "eye/eye_1", "head/head_1"}));
    auto decor = Make();
    Seconds(5);
    EXPECT_TRUE(decor->listHead.empty());
    EXPECT_TRUE(decor->listMouth.empty());
    EXPECT_TRUE(decor->listAcc.empty());
    // "head/head_1" is not worn: the head list takes hats, so this skeleton has no head candidate
    // and only the body and eye timers have anything to pick.
    EXPECT_EQ(Parts(decor), (std::vector<std::string>{"body/body_1", "eye/eye_1"}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(DecorTest, ASkeletonWithNoPartSkinsShowsNothingNewAndDoesNotFail) {
    Register(MakeMonster({"char/1", "head/head_1"}));
    auto decor = Make();
    Seconds(5);
    EXPECT_EQ(decor->skeletonGraphic->skeleton().skin(), nullptr);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(DecorTest, AfterTheFirstLevelTheChosenMonsterWearsItsDefaultLookAndLoopsAHomeAnimation) {
    Register(MakeMonster(kFullSkins));
    // With this flag set the decorator wears the selected monster's look instead of cycling, and
    // it leaves the candidate lists empty.
    GameData::SetFirstTimePlay(true);
    GameData::SetIDCharacterSelected(1);
    MakeManager();
    auto decor = Make();
    Frames(1);
    EXPECT_TRUE(decor->listBody.empty()) << "no candidates after the first level";
    EXPECT_EQ(Parts(decor), (std::vector<std::string>{"body/body_2", "hat/hat_1", "eye/eye_1", "deco_than/deco_than_1"}));
    const auto track = decor->skeletonGraphic->animationState().GetCurrent(0);
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->loop());
    EXPECT_NE(std::find(decor->animsHome.begin(), decor->animsHome.end(), track->animationName()), decor->animsHome.end());
    // Longer than the 2 s upper limit of a period, so a running cycle would have picked a body by
    // now.
    Seconds(3);
    EXPECT_EQ(decor->bodySkin, "") << "no random cycle";
}

TEST_F(DecorTest, AStoredMonsterOutsideTheRosterShowsRandomPartsWithAWarning) {
    // One id just below and one just past the roster's valid range of 0 to 1.
    for (int id : {-1, 2}) {
        // Each id needs a fresh engine. Otherwise the log line and the monster from the first pass
        // would still be there, so everything is registered and stored again.
        Restart();
        Register(MakeMonster(kFullSkins));
        GameData::SetFirstTimePlay(true);
        GameData::SetIDCharacterSelected(id);
        MakeManager();
        auto decor = Make();
        Frames(1);
        EXPECT_TRUE(LogContains("CharacterSkinDecor: the chosen monster " + std::to_string(id) +
                                " is not in the roster; the home monster shows random parts"));
        EXPECT_EQ(Parts(decor).size(), 5u) << id;
    }
}

TEST_F(DecorTest, DestroyingTheMonsterStopsItsTimersAndBadIndicesChangeNothing) {
    Register(MakeMonster(kFullSkins));
    auto decor = Make();
    Frames(1);
    const std::string body = decor->bodySkin;
    // The body list holds three entries, so 7 is out of range. No time passes between saving the
    // name and comparing it, so the random cycle cannot change the body in between.
    decor->SetBodySkin(7);
    EXPECT_EQ(decor->bodySkin, body);
    EXPECT_TRUE(LogContains("CharacterSkinDecor.SetBodySkin: no candidate 7 among 3; the part is unchanged"));

    const auto running = engine().routines().Running();
    Destroy(decor->gameObject());
    Frames(1);
    // One routine per part ends with the monster: body, head, eyes, mouth and accessory. Comparing
    // with the earlier count leaves out any routines the engine runs for others.
    EXPECT_EQ(engine().routines().Running(), running - 5);
}

}  // namespace

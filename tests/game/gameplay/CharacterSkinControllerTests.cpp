/*
 * Exercises the character skin controller on a small skeleton built here, and once on the authored
 * content files. A start look or a part change alters the part names and their mirrors, the parts
 * are composed into one skin on the graphic, and the tests read the slots back. Where two parts
 * fill the same slot the one composed last shows, so the order of parts matters. The animation
 * tests follow track 0, with the wings on track 1, in timed steps, because dances, the flicker and
 * the emoji act after a delay. Message counts show which refusals are reported and which stay
 * silent.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gameplay/CharacterSkinController.h"
#include "platform/skeleton/SkeletonData.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::Ref;

namespace {

std::shared_ptr<const Scripts::Core::SO_CharacterPart> PartList(std::vector<std::string> names) {
    auto part = std::make_shared<Scripts::Core::SO_CharacterPart>();
    part->skel = "monster";
    part->charPart = std::move(names);
    return part;
}

// The map key is the slot and the value the attachment shown there. A skin may fill several slots,
// as body/b1 does with body and wing, and two skins that name the same slot compete for it when
// they are composed.
Platform::Skin MakeSkin(std::string name, std::map<std::string, std::string> attachments) {
    Platform::Skin skin(std::move(name));
    for (auto& [slot, attachment] : attachments) skin.SetAttachment(slot, attachment);
    return skin;
}

// A small monster whose horned head also fills the hat slot.
std::shared_ptr<const Platform::SkeletonData> SmallMonster() {
    return std::make_shared<Platform::SkeletonData>(
        "monster", std::vector<std::string>{"wing", "body", "deco", "head", "eye", "mouth", "hat"},
        std::vector<Platform::Skin>{
            MakeSkin("default", {}),
            MakeSkin("body/b1", {{"body", "b1"}, {"wing", "w1"}}),
            MakeSkin("body/b2", {{"body", "b2"}}),
            MakeSkin("hat/h1", {{"hat", "h1"}}),
            MakeSkin("hat/h2", {{"hat", "h2"}}),
            MakeSkin("head/h1", {{"head", "h1"}}),
            MakeSkin("head/horned", {{"head", "horned"}, {"hat", "horns"}}),
            MakeSkin("eye/e1", {{"eye", "e1"}}),
            MakeSkin("eye/e2", {{"eye", "e2"}}),
            MakeSkin("mouth/m1", {{"mouth", "m1"}}),
            MakeSkin("mouth/m2", {{"mouth", "m2"}}),
            MakeSkin("deco/d1", {{"deco", "d1"}}),
        },
        std::vector<Platform::SkeletonData::Animation>{
            {"idle", 1.f}, {"Wing", 0.8f}, {"dance", 1.5f}, {"eat", 0.6f}, {"win", 2.f}, {"win2", 2.f}});
}

// Each name is a skin of the small monster, so a test can change one field and know that the rest
// still resolve. AccBody is filled in on purpose: the start does not wear it, and the composition
// test checks that the deco slot stays empty.
SkinData StartLook() {
    SkinData d;
    d.Head = "head/h1";
    d.AccHead = "hat/h1";
    d.Eye = "eye/e1";
    d.Mouth = "mouth/m1";
    d.AccBody = "deco/d1";
    d.Body = "body/b1";
    return d;
}

// Builds one wired controller per test and records what it hands out. Finished looks go to the
// added list instead of a real collection, so a test can count them and read their fields.
class SkinControllerTest : public Testing::EngineFixture {
protected:
    SkinControllerTest() {
        auto monster = Platform::GameObject::Create("Monster");
        graphic = monster->AddComponent<Platform::SkeletonGraphic>();
        graphic->skeletonData = SmallMonster();
        controller = monster->AddComponent<CharacterSkinController>();
        controller->skeletonGraphic = graphic;
        controller->idleAnimation = "idle";
        controller->wingAnimation = "Wing";
        controller->danceAnimations = {"dance"};
        controller->eatAnimations = {"eat"};
        controller->winAnimations = {"win", "win2"};
        controller->headSkinsSO = PartList({"head/h1", "head/horned"});
        controller->accHeadSkinsSO = PartList({"hat/h1", "hat/h2"});
        // The third eye is listed but has no skin in the skeleton. It makes the list three long,
        // so index 3 is the first one out of range for the eyes.
        controller->eyesSkinsSO = PartList({"eye/e1", "eye/e2", "eye/missing"});
        controller->mouthSkinsSO = PartList({"mouth/m1", "mouth/m2"});
        controller->accSkinsSO = PartList({"deco/d1"});
        controller->bodySkinsSO = PartList({"body/b1", "body/b2"});

        fx = Platform::GameObject::Create("TransformFX");
        burst = Platform::GameObject::Create("Burst", fx)->AddComponent<Platform::ParticleSystem>();
        // The effect starts inactive, so finding it active later proves that a part change
        // switched it on. The particle system sits on a child object, so the tests check the
        // object's state and the burst's playback separately.
        fx->SetActive(false);
        controller->transformFX = fx;
        for (const char* name : {"EatA", "EatB"}) {
            eat.push_back(Platform::GameObject::Create(name)->AddComponent<Platform::ParticleSystem>());
        }
        controller->VFXEat = eat;
        controller->addToCollection = [this](const std::string& room, const FinishedLook& look) {
            added.emplace_back(room, look);
        };
    }

    std::string Shown(const std::string& slot) const { return graphic->skeleton().GetAttachment(slot); }
    // Gives an empty string when nothing plays on the track, which lets a test compare names
    // without checking for a null entry first.
    std::string Track(int track) const {
        const auto entry = graphic->animationState().GetCurrent(track);
        return entry ? entry->animationName() : std::string();
    }
    // Counts the playing effects instead of naming one, since the tests ask how many of the two
    // were started and not which.
    int EatPlaying() const {
        int n = 0;
        for (const auto& e : eat) n += e->isPlaying() ? 1 : 0;
        return n;
    }

    Ref<Platform::SkeletonGraphic> graphic;
    Ref<CharacterSkinController> controller;
    Ref<Platform::GameObject> fx;
    Ref<Platform::ParticleSystem> burst;
    std::vector<Ref<Platform::ParticleSystem>> eat;
    std::vector<std::pair<std::string, FinishedLook>> added;
};

// --- composition ---------------------------------------------------------------------------------

TEST_F(SkinControllerTest, StartLookComposesInPartOrderHeadLastAndSkipsEmptyOrUnknownNames) {
    // Each row edits a fresh start look, then lists the parts expected in composition order and
    // the slots worth checking. With the horned head, hat/h1 is still among the parts, but the
    // head comes last and its horns replace h1 in the hat slot.
    const struct {
        const char* label;
        std::function<void(SkinData&)> change;
        std::vector<std::string> parts;
        std::map<std::string, std::string> shown;  // slot -> attachment ("" = empty)
    } cases[] = {
        {"every part",
         [](SkinData&) {},
         {"body/b1", "hat/h1", "eye/e1", "mouth/m1", "head/h1"},
         {{"body", "b1"}, {"wing", "w1"}, {"hat", "h1"}, {"eye", "e1"}, {"mouth", "m1"}, {"head", "h1"}, {"deco", ""}}},
        {"the head covers the hat on a shared slot",
         [](SkinData& d) { d.Head = "head/horned"; },
         {"body/b1", "hat/h1", "eye/e1", "mouth/m1", "head/horned"},
         {{"hat", "horns"}, {"head", "horned"}, {"eye", "e1"}}},
        {"an unknown eye is left out, the rest still shows",
         [](SkinData& d) { d.Eye = "eye/nope"; },
         {"body/b1", "hat/h1", "mouth/m1", "head/h1"},
         {{"eye", ""}, {"body", "b1"}, {"hat", "h1"}, {"mouth", "m1"}, {"head", "h1"}}},
        {"an empty hat adds no hat",
         [](SkinData& d) { d.AccHead = ""; },
         {"body/b1", "eye/e1", "mouth/m1", "head/h1"},
         {{"hat", ""}, {"head", "h1"}}},
    };
    // All rows run on the same controller, so a start must build the skin anew and not add to the
    // last one. The row with the unknown eye depends on this: the row before it showed e1, and now
    // the eye slot has to be empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SkinData data = StartLook();
        c.change(data);
        controller->SetSkinStartGame(3, data);
        EXPECT_EQ(controller->characterSkin.name(), "character-base");
        EXPECT_EQ(controller->characterSkin.parts(), c.parts);
        // Only the slots named in the row are compared. A value of "" demands an empty slot, while
        // a slot left out of the row is not checked at all.
        for (const auto& [slot, attachment] : c.shown) EXPECT_EQ(Shown(slot), attachment) << slot;
        // The composed skin is what the graphic wears.
        ASSERT_NE(graphic->skeleton().skin(), nullptr);
        EXPECT_EQ(graphic->skeleton().skin()->DisplayName(), controller->characterSkin.DisplayName());
        // The mirrors get the names as given, the accessory untouched.
        EXPECT_EQ(controller->gameplayMirror->HeadAccSkin, data.AccHead);
        EXPECT_EQ(controller->gameplayMirror->EyesSkin, data.Eye);
        EXPECT_EQ(controller->gameplayMirror->HeadOnlySkin, data.Head);
        EXPECT_EQ(controller->gameplayMirror->BodySkin, data.Body);
        EXPECT_EQ(controller->gameplayMirror->MouthSkin, data.Mouth);
        EXPECT_EQ(controller->gameplayMirror->AccSkin, "");
    }
    // Unknown names are skipped without a message.
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(SkinControllerTest, TheHeadStillCoversTheHatWhenTheHatChangesLater) {
    SkinData data = StartLook();
    data.Head = "head/horned";
    controller->SetSkinStartGame(3, data);
    // SetHeadSkin and BodyPart::Head deal with the hat list, while SetHeadOnlySkin and
    // BodyPart::HeadOnly deal with the head itself. Index 1 therefore stores hat/h2, which stays
    // hidden because the horned head is composed after it and fills the same slot.
    controller->SetHeadSkin(1);
    EXPECT_EQ(controller->GetPartID(BodyPart::Head), "hat/h2");
    EXPECT_EQ(Shown("hat"), "horns");
    // A head without horns uncovers the hat.
    controller->SetHeadOnlySkin(0);
    // The hat chosen while it was covered was kept, so h2 appears without being set again once
    // head/h1, which leaves the hat slot alone, replaces the horned head.
    EXPECT_EQ(Shown("hat"), "h2");
    EXPECT_EQ(controller->characterSkin.parts(),
              (std::vector<std::string>{"body/b1", "hat/h2", "eye/e1", "mouth/m1", "head/h1"}));
}

TEST_F(SkinControllerTest, TheAuthoredHornedHeadsCoverTheAuthoredHats) {
    const std::string dir = PLUMVALE_CONTENT_DATA_DIR;
    const auto catalog = Platform::SkeletonCatalog::LoadFile(dir + "/skeletons.json");
    ASSERT_TRUE(catalog);
    graphic->skeletonData = catalog->Find("monster");
    // The fixture wired the small monster, so the skeleton data is swapped and the graphic
    // initialised again before any authored skin is composed.
    graphic->Initialize(true);
    std::ifstream file(dir + "/character_skin_controller.json");
    std::stringstream text;
    text << file.rdbuf();
    controller->ReadEditorValues(nlohmann::json::parse(text.str()));
    // The sizes are asserted first because the loop below uses fixed indices: with 18 heads, 15 to
    // 17 are the last three.
    ASSERT_EQ(controller->headSkins().size(), 18u);
    ASSERT_EQ(controller->accHeadSkins().size(), 12u);

    SkinData data;
    data.Head = "head/head_1";
    data.AccHead = "hat/hat_1";
    data.Eye = "eye/eye_1";
    data.Mouth = "mouth/mouth_6";
    data.Body = "body/body_1";
    controller->SetSkinStartGame(1, data);
    EXPECT_EQ(Shown("hat"), "hat_1");
    for (int index : {15, 16, 17}) {
        controller->SetHeadOnlySkin(index);
        const std::string head = controller->GetPartName(BodyPart::HeadOnly, index);
        // The expected attachment is derived from the head's own name: the part after the slash
        // plus "_horns", so a name like head/head_1 would give head_1_horns. The hat slot must
        // show this in place of hat_1.
        EXPECT_EQ(Shown("hat"), head.substr(head.find('/') + 1) + "_horns") << head;
        EXPECT_EQ(controller->characterSkin.parts().back(), head);
    }
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(SkinControllerTest, UpdateCharacterSkin2ComposesTheMirrorsOnItsOwnGraphic) {
    controller->SetSkinStartGame(3, StartLook());
    *controller->gameplayMirror = PartSkinMirror{"body/b2", "hat/h2", "eye/e2", "mouth/m2", "deco/d1", "head/horned"};
    // This path reads the mirrors and not the controller's own part names. Every mirror differs
    // from the start look, so any part taken from the wrong source would show up in the list. A
    // filled accessory is composed after the mouth and before the head.
    controller->UpdateCharacterSkin2();
    EXPECT_EQ(controller->characterSkin.parts(),
              (std::vector<std::string>{"body/b2", "hat/h2", "eye/e2", "mouth/m2", "deco/d1", "head/horned"}));
    EXPECT_EQ(Shown("hat"), "horns");
    EXPECT_EQ(Shown("deco"), "d1");
    // The own fields are not touched.
    EXPECT_EQ(controller->GetPartID(BodyPart::Body), "body/b1");
}

// --- part changes ----------------------------------------------------------------------------------

TEST_F(SkinControllerTest, EachPartChangeBurstsAtItsHeightThenSwapsThePartAndItsMirror) {
    controller->SetSkinStartGame(3, StartLook());
    using Setter = void (CharacterSkinController::*)(int);
    // Ties each setter to the list index it is given, the part it changes, the mirror field that
    // must follow and the height of the burst. An empty burstY means that no burst may appear,
    // which is the case for the body alone.
    const struct {
        Setter set;
        BodyPart part;
        int index;
        const char* skin;
        std::string PartSkinMirror::*mirror;
        std::optional<float> burstY;
    } cases[] = {
        {&CharacterSkinController::SetEyesSkin, BodyPart::Eyes, 1, "eye/e2", &PartSkinMirror::EyesSkin, 600.f},
        {&CharacterSkinController::SetHeadOnlySkin, BodyPart::HeadOnly, 1, "head/horned", &PartSkinMirror::HeadOnlySkin, 600.f},
        {&CharacterSkinController::SetHeadSkin, BodyPart::Head, 1, "hat/h2", &PartSkinMirror::HeadAccSkin, 600.f},
        {&CharacterSkinController::SetMouthSkin, BodyPart::Mouth, 1, "mouth/m2", &PartSkinMirror::MouthSkin, 600.f},
        {&CharacterSkinController::SetAccSkin, BodyPart::Accessories, 0, "deco/d1", &PartSkinMirror::AccSkin, 300.f},
        {&CharacterSkinController::SetBodySkin, BodyPart::Body, 1, "body/b2", &PartSkinMirror::BodySkin, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.part));
        fx->SetActive(false);
        // The effect is moved away from both expected coordinates before each change. A setter
        // that wrote only the height would leave x at 50 and fail the check for (0, 600) or (0,
        // 300).
        fx->transform().SetAnchoredPosition({50.f, 50.f});
        burst->Stop();
        ((*controller).*c.set)(c.index);
        if (c.burstY) {
            EXPECT_TRUE(fx->activeSelf());
            EXPECT_EQ(fx->transform().anchoredPosition(), (Platform::Vector2{0.f, *c.burstY}));
            EXPECT_TRUE(burst->isPlaying());
        } else {
            EXPECT_FALSE(fx->activeSelf());
            EXPECT_FALSE(burst->isPlaying());
        }
        EXPECT_EQ(controller->GetPartID(c.part), c.skin);
        EXPECT_EQ((*controller->gameplayMirror).*c.mirror, c.skin);
        EXPECT_EQ(controller->GetPartName(c.part, c.index), c.skin);
    }
    // The rows share one controller and nothing is reset between them, so the six changes add up.
    // The final list therefore proves that no setter undid the work of an earlier one.
    EXPECT_EQ(controller->characterSkin.parts(),
              (std::vector<std::string>{"body/b2", "hat/h2", "eye/e2", "mouth/m2", "deco/d1", "head/horned"}));
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(SkinControllerTest, AnIndexOutsideThePartListIsRefusedWithOneLineAndChangesNothing) {
    controller->SetSkinStartGame(3, StartLook());
    const auto before = controller->characterSkin.DisplayName();
    // The eyes list holds three names, so 3 is the first index past its end, and -1 tests the
    // lower bound. The refusal has to come before the burst, the stored name, the mirror and the
    // skin, all of which are checked for being unchanged.
    controller->SetEyesSkin(3);
    controller->SetBodySkin(-1);
    EXPECT_EQ(engine().log().Count("CharacterSkinController: no Eyes skin at index 3"), 1u);
    EXPECT_EQ(engine().log().Count("CharacterSkinController: no Body skin at index -1"), 1u);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(controller->GetPartID(BodyPart::Eyes), "eye/e1");
    EXPECT_EQ(controller->gameplayMirror->BodySkin, "body/b1");
    EXPECT_EQ(controller->characterSkin.DisplayName(), before);

    EXPECT_EQ(controller->GetPartName(BodyPart::Mouth, 9), "");
    EXPECT_EQ(engine().log().Count("CharacterSkinController: no Mouth skin at index 9"), 1u);
    // A value outside the six is no part: empty, quietly.
    const auto lines = engine().log().Lines().size();
    // An enum value outside the six parts is treated differently from a bad index: the result is
    // empty as well, but the line count taken just before must not grow.
    EXPECT_EQ(controller->GetPartID(static_cast<BodyPart>(9)), "");
    EXPECT_EQ(controller->GetPartName(static_cast<BodyPart>(9), 0), "");
    EXPECT_EQ(engine().log().Lines().size(), lines);
}

// --- animations ------------------------------------------------------------------------------------

TEST_F(SkinControllerTest, PlayAnimationStartsOnlyWhatTheTrackDoesNotPlayAndRunsTheCallbackFirst) {
    int calls = 0;
    // Without a graphic there is no entry to return, and the callback must not run either, so the
    // call count stays at zero.
    EXPECT_EQ(CharacterSkinController::PlayAnimation({}, "idle", 0, true, [&] { ++calls; }), nullptr);
    EXPECT_EQ(calls, 0);

    // Starting from "unset" separates a callback that did not run from one that ran and found the
    // track empty, which gives "".
    std::string seenByCallback = "unset";
    const auto idle = CharacterSkinController::PlayAnimation(graphic, "idle", 0, true, [&] {
        ++calls;
        seenByCallback = Track(0);
    });
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenByCallback, "");
    EXPECT_TRUE(idle->loop());

    Seconds(0.5);
    // The track already plays idle, so the running entry comes back as it is: the callback is
    // skipped, the false loop argument is ignored, and the track time past 0.4 s shows that the
    // animation was not restarted.
    const auto again = CharacterSkinController::PlayAnimation(graphic, "idle", 0, false, [&] { ++calls; });
    EXPECT_EQ(again, idle);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(again->loop());
    EXPECT_GT(again->trackTime(), 0.4f);

    const auto eatEntry = CharacterSkinController::PlayAnimation(graphic, "eat", 0, false, [&] {
        ++calls;
        seenByCallback = Track(0);
    });
    ASSERT_NE(eatEntry, nullptr);
    // The callback still found idle on the track, so it runs before the new animation replaces the
    // old one. Code in a callback can rely on seeing the previous state.
    EXPECT_EQ(seenByCallback, "idle");
    EXPECT_EQ(Track(0), "eat");
    EXPECT_FALSE(eatEntry->loop());
}

TEST_F(SkinControllerTest, LevelStartEnablesTheMonsterLoopsIdleAndWingsAndClearsTheFill) {
    // The monster is disabled and partly filled beforehand, so the checks after the start pass
    // only if the start itself enables it and clears the fill.
    controller->EnableSkin(false);
    controller->SetFillColor(0.7f);
    controller->SetSkinStartGame(12, StartLook());
    EXPECT_TRUE(graphic->enabled());
    EXPECT_EQ(controller->bodyStartGame, 12);
    EXPECT_FLOAT_EQ(graphic->GetMaterialFloat("_FillPhase", -1.f), 0.f);
    const auto idle = graphic->animationState().GetCurrent(0);
    const auto wing = graphic->animationState().GetCurrent(1);
    ASSERT_TRUE(idle && wing);
    EXPECT_EQ(idle->animationName(), "idle");
    EXPECT_EQ(wing->animationName(), "Wing");
    EXPECT_TRUE(idle->loop() && wing->loop());
    // A second start leaves the running loops alone.
    Seconds(0.3);
    controller->SetSkinStartGame(12, StartLook());
    // Entries are compared by identity and not by name, since a restarted idle would have the same
    // name but be a new entry.
    EXPECT_EQ(graphic->animationState().GetCurrent(0), idle);
    EXPECT_EQ(graphic->animationState().GetCurrent(1), wing);
}

TEST_F(SkinControllerTest, ASecondDanceReplacesTheFirstAndRunsItsFullLengthBeforeIdle) {
    controller->SetSkinStartGame(3, StartLook());
    controller->PlayDanceAnim();
    EXPECT_TRUE(controller->cor_Dance());
    EXPECT_EQ(Track(0), "dance");
    Seconds(1.0);
    // Slowing the running dance makes the later time scale check meaningful: the second dance must
    // play at 1, whatever was done to the entry before it.
    graphic->animationState().GetCurrent(0)->SetTimeScale(0.5f);
    const auto first = controller->cor_Dance();
    controller->PlayDanceAnim();
    EXPECT_NE(controller->cor_Dance(), first);
    EXPECT_FALSE(engine().routines().IsRunning(first));
    const auto entry = graphic->animationState().GetCurrent(0);
    EXPECT_EQ(entry->animationName(), "dance");
    EXPECT_FLOAT_EQ(entry->timeScale(), 1.f);
    EXPECT_TRUE(entry->loop());

    // The first dance would have ended 1.5 s after it began.
    Seconds(1.0);
    EXPECT_EQ(Track(0), "dance");
    // A dance lasts 1.5 s. The first began at 0 and the second at 1.0, so at 2.0 the track must
    // still dance, although the first would have ended at 1.5. At 2.6 the second, due at 2.5, has
    // given way to idle.
    Seconds(0.6);
    EXPECT_EQ(Track(0), "idle");
    EXPECT_FALSE(controller->cor_Dance());
}

TEST_F(SkinControllerTest, AWinDuringADanceRecordsTheLookAtOnceAndKeepsTheDanceLooping) {
    controller->SetSkinStartGame(7, StartLook());
    controller->SetAccSkin(0);
    controller->SetHeadSkin(1);
    controller->PlayDanceAnim();
    Seconds(0.5);

    Platform::Skin handed;
    // The skin is passed by reference and filled in by the call. The look is recorded during the
    // same call, before any frame passes, which is why the list is checked without waiting.
    controller->PlayWinAnim(handed);
    EXPECT_EQ(handed.DisplayName(), controller->characterSkin.DisplayName());
    EXPECT_EQ(handed.GetAttachment("hat"), "h2");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].first, "7");
    const FinishedLook& look = added[0].second;
    EXPECT_EQ(look.bodySkinId, "body/b1");
    EXPECT_EQ(look.eyeSkinId, "eye/e1");
    EXPECT_EQ(look.mouthSkinId, "mouth/m1");
    EXPECT_EQ(look.headSkinId, "hat/h2");  // the hat
    EXPECT_EQ(look.accSkinId, "deco/d1");
    EXPECT_EQ(look.headOnlySkinId, "head/h1");
    EXPECT_TRUE(look.canClaimData);

    EXPECT_FALSE(controller->cor_Dance());
    // The win comes 0.5 s into a 1.5 s dance. Two seconds later the dance would long have returned
    // to idle if its routine were still running, so a track that still loops the dance proves that
    // the routine was stopped.
    Seconds(2.0);
    EXPECT_EQ(Track(0), "dance");
    EXPECT_TRUE(graphic->animationState().GetCurrent(0)->loop());
}

TEST_F(SkinControllerTest, AWinWithNoCollectionToWriteSaysSo) {
    controller->addToCollection = nullptr;
    controller->SetSkinStartGame(7, StartLook());
    Platform::Skin handed;
    controller->PlayWinAnim(handed);
    // A missing collection costs only the record: the composed skin is still handed over, and one
    // line names the look that was not added.
    EXPECT_EQ(handed.DisplayName(), controller->characterSkin.DisplayName());
    EXPECT_EQ(engine().log().Count("CharacterSkinController: no collection to add the finished look of 7 to"), 1u);
}

TEST_F(SkinControllerTest, TheFlickerFillsOverTheTransformDurationThenPlaysAnEatEffectAndClears) {
    controller->SetSkinStartGame(3, StartLook());
    controller->Flicker();
    // The readings fall at 0.1, 0.3 and 0.6 s against a duration of 0.5 s. The first two need only
    // rise and stay below 1, so the test does not fix the shape of the curve. The last comes after
    // the end, when the fill is cleared and one of the two eat effects plays.
    Seconds(0.1);
    const float early = graphic->GetMaterialFloat("_FillPhase");
    Seconds(0.2);
    const float later = graphic->GetMaterialFloat("_FillPhase");
    EXPECT_GT(early, 0.f);
    EXPECT_GT(later, early);
    EXPECT_LT(later, 1.f);
    EXPECT_EQ(EatPlaying(), 0);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(graphic->GetMaterialFloat("_FillPhase", -1.f), 0.f);
    EXPECT_EQ(EatPlaying(), 1);
}

TEST_F(SkinControllerTest, EatWinAndEmojiStartersOfferedToTheScene) {
    controller->PlayEatAnim();
    auto entry = graphic->animationState().GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationName(), "eat");
    EXPECT_FALSE(entry->loop());
    EXPECT_FLOAT_EQ(entry->timeScale(), 0.5f);

    controller->PlaySpecialWinAnimation();
    entry = graphic->animationState().GetCurrent(0);
    EXPECT_EQ(entry->animationName(), "win2");
    EXPECT_TRUE(entry->loop());

    auto emojiObject = Platform::GameObject::Create("Emoji");
    controller->emoji = emojiObject->AddComponent<Platform::ParticleSystem>();
    emojiObject->SetActive(false);
    controller->ShowEmoji();
    // The emoji has to appear between 0.7 and 0.8 s after the call. The two checks on either side
    // bound the delay without depending on the exact frame.
    Seconds(0.7);
    EXPECT_FALSE(emojiObject->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(emojiObject->activeSelf());
    EXPECT_TRUE(controller->emoji->isPlaying());

    controller->VFXEat.clear();
    controller->OnPlayVFX();  // nothing to play, nothing said
    controller->danceAnimations.clear();
    controller->PlayDanceAnim();
    EXPECT_EQ(engine().log().Count("CharacterSkinController: no dance animations"), 1u);
    // One line in total means that everything before the empty dance list, including the call with
    // no eat effects, ran without a message.
    EXPECT_EQ(engine().log().Lines().size(), 1u);
}

// --- editor values ---------------------------------------------------------------------------------

TEST_F(SkinControllerTest, MalformedEditorValuesAreRefusedWithOneLineAndChangeNothing) {
    // Each text spoils one value in a different place. The first also carries a valid
    // idleAnimation, so idle staying "idle" shows that the values are taken together or not at
    // all, and not field by field up to the bad one.
    for (const char* text : {R"({"idleAnimation": "other", "danceAnimations": 3})", R"([1, 2])",
                             R"({"eyesSkinsSO": {"charPart": [1]}})", R"({"tranformDuration": "slow"})"}) {
        SCOPED_TRACE(text);
        engine().log().Clear();
        controller->ReadEditorValues(nlohmann::json::parse(text));
        EXPECT_EQ(engine().log().Count("CharacterSkinController: editor values refused"), 1u);
        EXPECT_EQ(controller->idleAnimation, "idle");
        EXPECT_EQ(controller->danceAnimations, std::vector<std::string>{"dance"});
        EXPECT_EQ(controller->eyesSkins().size(), 3u);
        EXPECT_FLOAT_EQ(controller->tranformDuration, 0.5f);
    }
}

}  // namespace

// The first two scenes as the program runs them: the loading screen with its age question, home,
// and the scene loader between home and a level.

#include <gtest/gtest.h>

#include <string>

#include "content/Game.h"
#include "host/Lookup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/Recorder.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

class HomeScene : public Testing::EngineFixture {
protected:
    // The host's start-up; with no ad network answering, the services wait runs its 30 s out and
    // the age question comes a few seconds later.
    void Launch() {
        // The content has to be registered first, because it supplies the scene that index 0
        // stands for, "Loading".
        Plumvale::Content::RegisterGame();
        engine().Start(0);
    }
    // Steps start-up to its end, answering the age question (21) if it comes; returns whether
    // it came.
    bool RunStartUp() {
        bool asked = false;
        // The loop ends as soon as the loading object is gone. The limit of 45 s leaves room for
        // the 30 s services wait and the question after it, and keeps a stuck start-up from
        // looping forever.
        for (int s = 0; s < 45 && Found("Loading"); ++s) {
            Seconds(1);
            if (Active("PrivacyScreen")) {
                asked = true;
                Tap("BtnAgeNext");
                Tap("BtnSubmit");
            }
        }
        // Gives home a moment to run its first frames after the loading screen has gone.
        Seconds(1);
        return asked;
    }
    // Presses the Button component directly, without a pointer, so an object lying over it makes
    // no difference. A failed assertion leaves only this helper; the calling test runs on.
    void Tap(const std::string& name) {
        const auto found = Host::FindObject(name);
        ASSERT_TRUE(found) << found.error;
        auto button = found.object->GetComponent<Platform::Button>();
        ASSERT_TRUE(button) << name << " has no button";
        ASSERT_TRUE(button->Press()) << name << " cannot be pressed";
    }
    static bool Found(const std::string& name) { return static_cast<bool>(Host::FindObject(name)); }
    // False both for an inactive object and for a missing one; Found tells the two apart.
    static bool Active(const std::string& name) {
        const auto found = Host::FindObject(name);
        return found && found.object->activeInHierarchy();
    }
    static std::string Scene() { return Platform::SceneManager::GetActiveScene().name; }
    // Counts only Firebase events, so user properties and other backends' records with the same
    // name are left out.
    static int Count(const std::string& event) {
        int n = 0;
        for (const auto& r : Platform::Sdk::Recorder::Get().Records()) {
            if (r.backend == "firebase" && r.kind == "event" && r.name == event) ++n;
        }
        return n;
    }
};

TEST_F(HomeScene, ANewInstallIsAskedItsAgeOnceAndEveryStartUpEndsOnHome) {
    Launch();
    EXPECT_EQ(Scene(), "Loading");
    EXPECT_TRUE(Active("Loading/TxtLoading"));
    EXPECT_FALSE(Active("PrivacyScreen")) << "the question waits for the services and home";
    EXPECT_TRUE(RunStartUp()) << "a first open asks";
    EXPECT_EQ(Count("age_submit"), 1);
    EXPECT_EQ(Count("loading_end"), 1);
    EXPECT_FALSE(Found("Loading")) << "the loading screen removes itself";
    EXPECT_EQ(Scene(), "Home");
    EXPECT_TRUE(Active("Canvas/HomeUI/BtnPlayGame"));
    EXPECT_TRUE(Active("Canvas/Monster")) << "switched on after home's first frame";

    Restart();
    Launch();
    EXPECT_FALSE(RunStartUp()) << "answered once, never asked again";
    // The restart begins with empty records, so these counts belong to the second run alone: no
    // age event, and one loading_end of its own.
    EXPECT_EQ(Count("age_submit"), 0);
    EXPECT_EQ(Count("loading_end"), 1);
    EXPECT_EQ(Scene(), "Home");
}

TEST_F(HomeScene, PlayGoesThroughTheLoaderOverlayToALevelAndTheLevelsHomeButtonComesBack) {
    Launch();
    RunStartUp();
    ASSERT_EQ(Scene(), "Home");
    EXPECT_FALSE(Active("SceneLoader/BG"));
    Tap("BtnPlayGame");
    EXPECT_EQ(Count("home_start_click"), 1);
    EXPECT_TRUE(Active("SceneLoader/BG"));
    Seconds(2.5);
    EXPECT_EQ(Scene(), "Home") << "the overlay stays at least 3 s";
    // Brings the wait to 2.5 + 1.5 = 4 s, past the 3 s minimum and the exit fade.
    Seconds(1.5);
    EXPECT_EQ(Scene(), "Gameplay");
    EXPECT_FALSE(Active("SceneLoader/BG")) << "the exit fade has run";
    // The loader's object is still found after the scene change, and its group has to have faded
    // to 0.
    const auto group = Host::FindObject("SceneLoader").object->GetComponent<Platform::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_EQ(Count("level_setup"), 1);

    Tap("BtnHome");
    Seconds(4);
    EXPECT_EQ(Scene(), "Home");
    // A second trip shows that the loader is ready for use again, and level_setup then counts 2.
    Tap("BtnPlayGame");
    Seconds(4);
    EXPECT_EQ(Scene(), "Gameplay") << "the loader loads again after its exit fade";
    EXPECT_EQ(Count("level_setup"), 2);
}

TEST_F(HomeScene, TheSettingsButtonOpensTheSettingsPopupAndPartyWaitsForAWonLevel) {
    Launch();
    RunStartUp();
    ASSERT_EQ(Scene(), "Home");
    // The save is new, with no level won, so neither party button may show.
    EXPECT_FALSE(Active("BtnPartyNew"));
    EXPECT_FALSE(Active("BtnParty"));
    Tap("BtnSetting");
    Frames(2);
    EXPECT_TRUE(Active("PopupSetting"));
    EXPECT_EQ(Count("btn_setting_click"), 1);
}

struct VersionCase {
    const char* required;  // remote "required_version"; this build is 1.0.8
    bool prompted;
};

TEST_F(HomeScene, HomeAsksForAnUpdateOnlyWhenTheRemoteVersionIsAboveThisBuild) {
    // The cases lie just above, at and just below this build's version; only the one strictly
    // above prompts.
    for (const VersionCase c : {VersionCase{"1.0.9", true}, VersionCase{"1.0.8", false}, VersionCase{"1.0.7", false}}) {
        SCOPED_TRACE(c.required);
        Restart();
        // Set after the restart and before the launch, so the value is in place when start-up
        // reads it.
        Platform::Sdk::Firebase::Simulation().remoteValues["required_version"] = c.required;
        Launch();
        // The result is ignored, because the age question comes only until it has been answered
        // once.
        RunStartUp();
        ASSERT_EQ(Scene(), "Home");
        // Gives the popup time to appear, so that its absence means it was not shown rather than
        // not shown yet.
        Seconds(5);
        EXPECT_EQ(Active("Canvas/PopupUpdate"), c.prompted);
    }
}

}  // namespace

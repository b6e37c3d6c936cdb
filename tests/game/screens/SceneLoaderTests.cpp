/*
 * Runs scene loads in a simulated engine and checks how long the overlay stays, when the callbacks
 * run and what is left afterwards. The fixture registers three scenes and starts the first, whose
 * builder wires the loader by hand. A test calls LoadScene, steps frames until the target scene is
 * active, then looks at the overlay, the bar and the listeners. The loader outlives the scene
 * change, so the fixture's references can still be read after a load.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/TweenPlayer.h"
#include "game/screens/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

using namespace Platform;
using namespace Plumvale;
using VexaEngine::Tween::TweenPlayer;

// The loader as the first scene holds it: overlay background, label, bar, a 0.5 s exit player and
// a canvas group on its own object; "Home" and "Gameplay" follow in the build list.
class Loader : public Testing::EngineFixture {
protected:
    void SetUp() override {
        // Filled before Start, which takes the index of the scene to build. The names must equal
        // those of the SceneName values, since the tests compare them with the active scene.
        engine().buildList = {{"Loading", [this] { Build(); }},
                              {"Home", [] { GameObject::Create("HomeRoot"); }},
                              {"Gameplay", [] { GameObject::Create("GameplayRoot"); }}};
        engine().Start(0);
        Frames(1);
    }
    void Build() {
        auto root = GameObject::Create("SceneLoader");
        group = root->AddComponent<CanvasGroup>();
        // Starts transparent so that a test can tell whether a callback ran before or after
        // LoadScene raised the alpha to 1.
        group->alpha = 0.f;
        bg = GameObject::Create("BG", root);
        bg->SetActive(false);
        label = GameObject::Create("Text", bg)->AddComponent<Text>();
        bar = GameObject::Create("Process", bg)->AddComponent<Image>();
        exit = root->AddComponent<TweenPlayer>();
        exit->SetDuration(0.5f);
        loader = root->AddComponent<SceneLoader>();
        loader->BG = bg;
        loader->text = label;
        loader->processLoading = bar;
        loader->tweenNextScene = exit;
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }
    static double Now() { return Time::realtimeSinceStartup(); }
    // Frames until the named scene is active; the real time then, or -1 after 20 s.
    double RunUntilActive(const std::string& scene) {
        // The limit turns a load that never activates into a failed check instead of an endless
        // loop.
        const double end = Now() + 20.0;
        while (Now() < end) {
            Frames(1);
            if (Active() == scene) return Now();
        }
        return -1.0;
    }

    Ref<CanvasGroup> group;
    Ref<GameObject> bg;
    Ref<Text> label;
    Ref<Image> bar;
    Ref<TweenPlayer> exit;
    Ref<SceneLoader> loader;
};

struct TimingCase {
    const char* label;
    double frameSeconds;   // the first four frames, in which the load reaches 90 %
    double activationAt;   // seconds after the call; < 0: in the first counting frame
};
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.label; }

class LoaderTiming : public Loader, public ::testing::WithParamInterface<TimingCase> {};

// Four frames of 0.25 s reach 90 % after 1 s, so activation waits until 3 s after the call. Four
// frames of 1 s have already used up the minimum, so the very next frame activates the scene.
TEST_P(LoaderTiming, TheOverlayStaysAtLeastThreeSeconds) {
    const TimingCase& c = GetParam();
    const double called = Now();
    SceneLoader::Instance()->LoadScene(SceneName::Gameplay);
    for (int i = 0; i < 4; ++i) engine().Step(c.frameSeconds);
    ASSERT_TRUE(loader->async);
    EXPECT_FLOAT_EQ(loader->async->progress(), 0.9f);
    EXPECT_NEAR(bar->fillAmount, 0.9f, 1e-4);
    // The load has got as far as it can without activation, and the old scene must still be the
    // active one.
    EXPECT_EQ(Active(), "Loading");
    if (c.activationAt < 0) {
        Frames(1);
        EXPECT_EQ(Active(), "Gameplay");
        EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
    } else {
        // A timeout returns -1, and subtracting the call time leaves it negative, so it fails here
        // as well.
        EXPECT_NEAR(RunUntilActive("Gameplay") - called, c.activationAt, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(SceneLoader, LoaderTiming,
                         ::testing::Values(TimingCase{"90 % after 1 s", 0.25, 3.0}, TimingCase{"90 % after 4 s", 1.0, -1.0}));

// The last argument runs first, inside the LoadScene call, with the background on but the alpha
// still 0. The middle one runs once activation is allowed, while the old scene is still active.
TEST_F(Loader, CallbacksRunAroundTheOverlayAndTheExitHidesIt) {
    std::vector<std::string> seen;
    SceneLoader::Instance()->LoadScene(
        SceneName::Home,
        [&] {
            seen.push_back("after in " + Active() + (loader->async->allowSceneActivation ? ", allowed" : ""));
        },
        [&] { seen.push_back("before, alpha " + std::to_string(static_cast<int>(group->alpha)) + (bg->activeSelf() ? ", BG on" : "")); });
    // No frame has been stepped yet, which shows that the first callback does not wait for one.
    EXPECT_EQ(seen, std::vector<std::string>{"before, alpha 0, BG on"});
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);

    const double active = RunUntilActive("Home");
    ASSERT_GT(active, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"before, alpha 0, BG on", "after in Loading, allowed"}));
    EXPECT_TRUE(bg->activeSelf());  // until the exit has played
    // 0.45 s and then 0.55 s lie on either side of the 0.5 s exit.
    Seconds(0.45);
    EXPECT_TRUE(bg->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(bg->activeSelf());
    // The dots went with the exit.
    const std::string text = label->text;
    // Finding the word at position 0 means the label starts with it, however many dots it stopped
    // at.
    EXPECT_EQ(text.rfind("Loading", 0), 0u);
    Seconds(2);
    EXPECT_EQ(label->text, text);
}

// The loader and its exit player are reused by each load, so a listener added per load would make
// the count 3 after the third.
TEST_F(Loader, TheExitListenerIsAddedOnceHoweverManyLoads) {
    const SceneName order[] = {SceneName::Home, SceneName::Gameplay, SceneName::Home};
    int afters = 0;
    for (SceneName scene : order) {
        SceneLoader::Instance()->LoadScene(scene, [&] { ++afters; });
        ASSERT_GT(RunUntilActive(ToString(scene)), 0) << ToString(scene);
        // Longer than the 0.5 s exit, so the overlay is hidden again before the next load begins.
        Seconds(0.6);
        EXPECT_FALSE(bg->activeSelf()) << ToString(scene);
        EXPECT_EQ(exit->onForwardArrived().ListenerCount(), 1u) << ToString(scene);
    }
    EXPECT_EQ(afters, 3);
    EXPECT_EQ(SceneLoader::Instance(), loader);  // the one loader survived every load
}

TEST_F(Loader, AnEmptyLoaderMadeOnDemandStillChangesTheScene) {
    Destroy(loader->gameObject());
    // Gives the destroyed loader a frame to go before Instance is asked for another.
    Frames(1);
    const auto made = SceneLoader::Instance();
    ASSERT_TRUE(made);
    // The fixture wires no background, label, bar or exit player into this loader, so the load has
    // to get through without them.
    made->LoadScene(SceneName::Home);
    EXPECT_GT(RunUntilActive("Home"), 0);
    Frames(2);
    EXPECT_TRUE(SceneLoader::Instance());
}

}  // namespace

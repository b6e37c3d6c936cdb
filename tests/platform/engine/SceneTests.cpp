/*
 * Checks scene loading against a small build list whose entries are functions that create objects.
 * SetUp registers the list and starts the engine, so each test begins in "Loading". A load request
 * only queues the change; the fixture's Frames call then runs the frame in which old objects go
 * and new ones appear. The tests look at the active scene, at Refs taken before the load, and at
 * the root names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

struct Marker : Behaviour {
    std::string tag;
};

class SceneTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        // Position in the list is the build index: Loading 0, Home 1, Gameplay 2. Gameplay adds no
        // Marker.
        SceneManager::SetBuildList({
            {"Loading", [] { GameObject::Create("LoadingRoot")->AddComponent<Marker>()->tag = "loading"; }},
            {"Home", [] { GameObject::Create("HomeRoot")->AddComponent<Marker>()->tag = "home"; }},
            {"Gameplay", [] { GameObject::Create("GameplayRoot"); }},
        });
        engine().Start();
    }
    std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (auto& r : engine().AllRootObjects()) names.push_back(r->name());
        return names;
    }
};

TEST_F(SceneTest, StartLoadsTheFirstSceneOfTheBuildList) {
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"LoadingRoot"}));
}

TEST_F(SceneTest, LoadByNameHappensAtTheEndOfTheFrameAndKeepsTheSurvivors) {
    auto keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    // Taken before the load, so that this Ref can show the old scene's object was destroyed.
    auto old = FindObjectOfType<Marker>();
    SceneManager::LoadScene("Home");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading") << "not before the activation stage";
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(keeper);
    // Roots of the new scene are listed before the survivor, although Keeper was created first.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"HomeRoot", "Keeper"}));
}

TEST_F(SceneTest, LoadByIndexAndUnknownScenes) {
    SceneManager::LoadScene(2);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
    // Both bad requests log an error and leave Gameplay active.
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
    EXPECT_TRUE(LogContains("scene 'Nowhere' is not in the build list"));
    EXPECT_TRUE(LogContains("no scene at build index 7"));
}

TEST_F(SceneTest, ChildOfASurvivorSurvivesWithItsRoot) {
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child", root);
    // Marking the child is enough to keep the whole tree, because the mark counts for its root.
    DontDestroyOnLoad(child);
    SceneManager::LoadScene("Home");
    Frames(1);
    EXPECT_TRUE(root);
    EXPECT_TRUE(child);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("Home");
    ASSERT_TRUE(op);
    // Must be cleared before the first frame runs, or the scene could activate by itself.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed.AddListener([&] { completed = true; });
    float last = -1.f;
    // Twenty frames give loading ample time to reach its hold point. Progress may stand still but
    // must not fall; last starts at -1 so the first comparison passes.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
    op->allowSceneActivation = true;
    // Activation, the completed event and progress 1 all come in the one frame after permission.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
}

TEST_F(SceneTest, SceneLoadedFiresAfterTheNewObjectsWoke) {
    std::string seen;
    SceneManager::sceneLoaded().AddListener([&](Scene s) {
        // At event time the lookup must find Home's marker with its tag set, which also means that
        // the marker of Loading is no longer found.
        auto m = FindObjectOfType<Marker>();
        seen = s.name + ":" + (m ? m->tag : "none");
    });
    SceneManager::LoadScene("Home");
    Frames(1);
    EXPECT_EQ(seen, "Home:home");
}

}  // namespace

/*
 * Checks how long game objects live: which go with their scene, which survive a scene change, and
 * when their memory is freed. The first fixture builds a small level and makes round trips through
 * a second scene, comparing object counts before and after. The later tests use components that
 * record OnDestroy and their destructor, because the engine separates the two: a destroyed object
 * becomes unreachable first and is freed over later frames, a limited number at a time. Refs
 * turning false show the first step, and the recorded counts show the second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// A flying-coins effect: a ref into its own tree, so a copy has something to remap.
struct Effect : Behaviour {
    // Set to the effect's own Icon child, so a copy that kept the original's value would point
    // outside its own tree.
    Ref<Transform> icon;
};

// Makes a child under its own object as the object goes (a burst left behind).
struct MakesChildOnDisable : Behaviour {
    // Runs while the parent is already being torn down, so the new child has to be caught by the
    // same teardown or it would outlive the scene.
    void OnDisable() override { GameObject::Create("Burst", gameObject()); }
};

// Builds "Canvas/Gameplay" with an inactive "CoinFX" effect, as a level scene does.
void BuildLevel() {
    auto canvas = GameObject::Create("Canvas");
    auto gameplay = GameObject::Create("Gameplay", canvas);
    auto fx = GameObject::Create("CoinFX", gameplay);
    auto icon = GameObject::Create("Icon", fx);
    fx->AddComponent<Effect>()->icon = icon->transformRef();
    // Deactivated last, after the component and its ref are in place, so copies are taken from an
    // inactive but complete object.
    fx->SetActive(false);
}

class ObjectLifetimeTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        SceneManager::SetBuildList({{"Level", BuildLevel}, {"Home", [] { GameObject::Create("HomeRoot"); }}});
        engine().Start("Level");
        // One frame runs before a test body starts, as after each scene load in RoundTrip.
        Frames(1);
    }
    // Relies on Canvas being the first root of the active scene, so it works only while Level is
    // active; in Home the first root is HomeRoot, which has no Gameplay child.
    Ref<GameObject> Gameplay() { return engine().RootObjects(SceneManager::GetActiveScene().handle)[0]->FindChild("Gameplay"); }
    Ref<GameObject> CoinFX() { return Gameplay()->FindChild("CoinFX"); }
    // Each load is followed by a frame, and the trip ends in a freshly built Level, so Refs taken
    // before it do not refer to the new Gameplay or CoinFX.
    void RoundTrip() {
        SceneManager::LoadScene("Home");
        Frames(1);
        SceneManager::LoadScene("Level");
        Frames(1);
    }
};

struct MadeInScene {
    const char* name;
    std::function<Ref<GameObject>(ObjectLifetimeTest&)> make;
};
// Lets GoogleTest print the case's name in place of the raw bytes of the struct.
void PrintTo(const MadeInScene& m, std::ostream* os) { *os << m.name; }

class MadeInSceneTest : public ObjectLifetimeTest, public ::testing::WithParamInterface<MadeInScene> {
public:
    // The factories in the suite below are lambdas outside the class, so they cannot call the
    // protected Gameplay and CoinFX; these public forwards give them access.
    Ref<GameObject> GameplayObject() { return Gameplay(); }
    Ref<GameObject> CoinFXObject() { return CoinFX(); }
};

TEST_P(MadeInSceneTest, GoesWithItsSceneSoARoundTripKeepsTheObjectCount) {
    // The counts are taken with a fresh Level loaded. RoundTrip ends in the same state, so any
    // surplus is something left behind by the previous level.
    const std::size_t before = engine().ObjectCount();
    const std::size_t routinesBefore = engine().routines().Running();
    // Several levels, each leaving its object behind if the engine kept it.
    for (int level = 0; level < 3; ++level) {
        Ref<GameObject> made = GetParam().make(*this);
        ASSERT_TRUE(made);
        // Gives the new object two frames of ordinary life before its scene is left.
        Frames(2);
        RoundTrip();
        // The Ref itself must turn false, which a matching object count alone would not prove.
        EXPECT_FALSE(made) << "level " << level;
        EXPECT_EQ(engine().ObjectCount(), before) << "level " << level;
        EXPECT_EQ(engine().routines().Running(), routinesBefore) << "level " << level;
    }
}

// Never finishes by itself, so the running count can return to its starting value only if the
// engine ends the routine.
Routine Forever() {
    for (;;) co_await WaitForSeconds{1.f};
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MadeInSceneTest,
    ::testing::Values(
        MadeInScene{"InstantiatedInactiveCopyUnderAParent",
                    [](ObjectLifetimeTest& t) {
                        // The factory receives the base fixture, but this suite runs only
                        // MadeInSceneTest bodies, so the downcast matches the real type.
                        auto& self = static_cast<MadeInSceneTest&>(t);
                        return Instantiate(self.CoinFXObject(), self.GameplayObject()->transformRef());
                    }},
        MadeInScene{"InstantiatedCopyPlayedAndStopped",
                    [](ObjectLifetimeTest& t) {
                        auto& self = static_cast<MadeInSceneTest&>(t);
                        auto copy = Instantiate(self.CoinFXObject(), self.GameplayObject()->transformRef());
                        copy->SetActive(true);
                        // The routine is started while the copy is active and the copy is then
                        // switched off, so this case covers both a leftover object and a leftover
                        // routine.
                        copy->GetComponent<Effect>()->StartCoroutine(Forever());
                        copy->SetActive(false);
                        return copy;
                    }},
        MadeInScene{"ChildCreatedInactive",
                    [](ObjectLifetimeTest& t) {
                        auto child = GameObject::Create("Hidden", static_cast<MadeInSceneTest&>(t).GameplayObject());
                        child->SetActive(false);
                        return child;
                    }},
        MadeInScene{"RootReparentedUnderASceneObject",
                    [](ObjectLifetimeTest& t) {
                        // Created without a parent and moved afterwards, so its scene has to be
                        // right after SetParent and not just at creation.
                        auto loose = GameObject::Create("Loose");
                        loose->SetParent(static_cast<MadeInSceneTest&>(t).GameplayObject());
                        return loose;
                    }},
        MadeInScene{"MovedFromASurvivorIntoTheScene",
                    [](ObjectLifetimeTest& t) {
                        auto keeper = GameObject::Create("Keeper");
                        DontDestroyOnLoad(keeper);
                        auto child = GameObject::Create("Child", keeper);
                        // The child leaves the surviving tree before the keeper is destroyed. It
                        // must neither die with the keeper nor keep the keeper's immunity to scene
                        // changes.
                        child->SetParent(static_cast<MadeInSceneTest&>(t).GameplayObject());
                        Destroy(keeper);
                        return child;
                    }},
        MadeInScene{"ChildMadeWhileItsParentGoes",
                    [](ObjectLifetimeTest& t) {
                        auto host = GameObject::Create("Host", static_cast<MadeInSceneTest&>(t).GameplayObject());
                        // The returned Ref watches the host; the Burst child made during its
                        // teardown can be noticed only through the object count.
                        host->AddComponent<MakesChildOnDisable>();
                        return host;
                    }}),
    [](const ::testing::TestParamInfo<MadeInScene>& info) { return std::string(info.param.name); });

TEST_F(ObjectLifetimeTest, InstantiateUnderAParentKeepsTheOriginalAmongItsChildren) {
    auto gameplay = Gameplay();
    auto original = CoinFX();
    auto copy = Instantiate(original, gameplay->transformRef());
    ASSERT_TRUE(copy);
    // Two children are the original CoinFX and its copy. The order checked next means a copy is
    // appended and does not displace the original.
    ASSERT_EQ(gameplay->children().size(), 2u);
    EXPECT_EQ(gameplay->children()[0], original);
    EXPECT_EQ(gameplay->children()[1], copy);
    EXPECT_EQ(original->parent(), gameplay);
    EXPECT_EQ(copy->parent(), gameplay);
    EXPECT_FALSE(copy->activeSelf()) << "a copy of an inactive object starts inactive";
    EXPECT_EQ(copy->SceneHandle(), gameplay->SceneHandle());
    // Refs inside the copied tree point at the copy, the original's at the original.
    EXPECT_EQ(copy->GetComponent<Effect>()->icon, copy->FindChild("Icon")->transformRef());
    EXPECT_EQ(original->GetComponent<Effect>()->icon, original->FindChild("Icon")->transformRef());
}

TEST_F(ObjectLifetimeTest, DestroyingAParentDestroysItsChildrenInactiveOnesAndCopiesIncluded) {
    const std::size_t before = engine().ObjectCount();
    auto gameplay = Gameplay();
    auto original = CoinFX();
    auto copy = Instantiate(original, gameplay->transformRef());
    auto hidden = GameObject::Create("Hidden", gameplay);
    hidden->SetActive(false);
    auto grandchild = GameObject::Create("Grandchild", hidden);
    Destroy(gameplay);
    Frames(1);
    for (const auto& gone : {gameplay, original, copy, hidden, grandchild}) EXPECT_FALSE(gone);
    // The copy with its icon, Hidden and Grandchild were made after the count was taken, so they
    // cancel out when destroyed. Only the three objects from the level itself lower the figure.
    EXPECT_EQ(engine().ObjectCount(), before - 3) << "Gameplay, CoinFX and its Icon went, nothing else stayed";
}

TEST_F(ObjectLifetimeTest, ObjectsUnderASurvivorFollowIt) {
    auto keeper = GameObject::Create("Keeper");
    auto detached = GameObject::Create("Detached", keeper);
    // Detached joins the keeper before this call, while the copy and Hidden join after it, so both
    // orders of entering the surviving set are covered.
    DontDestroyOnLoad(keeper);
    auto copy = Instantiate(CoinFX(), keeper->transformRef());
    auto hidden = GameObject::Create("Hidden", keeper);
    hidden->SetActive(false);
    detached->SetParent(Ref<GameObject>());  // a root now, still in the surviving set
    RoundTrip();
    ASSERT_TRUE(keeper);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(detached);
    // Handle 0 marks the object as belonging to the surviving set and not to a loaded scene, even
    // though it no longer has a parent.
    EXPECT_EQ(detached->SceneHandle(), 0);
    const std::size_t withKeeper = engine().ObjectCount();
    Destroy(keeper);
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(hidden);
    // The four are Keeper, the copy, the copy's Icon and Hidden. Detached is not among them,
    // because it stopped being a child before the keeper was destroyed.
    EXPECT_EQ(engine().ObjectCount(), withKeeper - 4) << "the keeper, the copy with its icon, the hidden child";
}

TEST_F(ObjectLifetimeTest, AnObjectDetachedFromASceneParentStaysInThatScene) {
    const std::size_t before = engine().ObjectCount();
    auto child = GameObject::Create("Child", Gameplay());
    child->SetParent(Ref<GameObject>());
    // Losing the parent leaves the scene handle unchanged, which is why the round trip below still
    // removes the object.
    EXPECT_EQ(child->SceneHandle(), SceneManager::GetActiveScene().handle);
    RoundTrip();
    EXPECT_FALSE(child);
    EXPECT_EQ(engine().ObjectCount(), before);
}

// Counts its OnDestroy and its destructor, which may come frames later (the engine frees
// destroyed objects a few at a time).
struct Tally : Behaviour {
    // The counters are static because they must outlive the components they count. They carry over
    // between tests, so the fixture resets them before building its level.
    static inline int destroyed = 0;
    static inline int freed = 0;
    static inline int freedBeforeItsOnDestroy = 0;
    bool heardOnDestroy = false;
    void OnDestroy() override {
        heardOnDestroy = true;
        ++destroyed;
    }
    ~Tally() override {
        ++freed;
        // Catches a destructor that ran with no OnDestroy before it on the same component.
        if (!heardOnDestroy) ++freedBeforeItsOnDestroy;
    }
};

class BuriedObjectsTest : public Testing::EngineFixture {
protected:
    // Over three times the per-frame limit, so freeing the scene cannot finish in one frame.
    static constexpr int kObjects = 3 * static_cast<int>(Engine::kFreedPerFrame) + 5;
    void SetUp() override {
        Tally::destroyed = Tally::freed = Tally::freedBeforeItsOnDestroy = 0;
        SceneManager::SetBuildList({{"Level",
                                     [] {
                                         auto root = GameObject::Create("Root");
                                         // Starts at 1 because the root is itself one of the
                                         // kObjects.
                                         for (int i = 1; i < kObjects; ++i) GameObject::Create("Cell", root);
                                         for (auto& child : root->children()) child->AddComponent<Tally>();
                                         root->AddComponent<Tally>();
                                     }},
                                    {"Home", [] { GameObject::Create("HomeRoot"); }}});
        engine().Start("Level");
        Frames(1);
        // Holds the children only; the root is not in this list, though its Tally is counted.
        cells_ = engine().RootObjects(SceneManager::GetActiveScene().handle)[0]->children();
    }
    std::vector<Ref<GameObject>> cells_;
};

TEST_F(BuriedObjectsTest, ASceneLeftIsUnreachableAtOnceAndFreedWithinAFewFrames) {
    const std::size_t live = engine().registry().LiveCount();
    SceneManager::LoadScene("Home");
    Frames(1);
    EXPECT_EQ(Tally::destroyed, kObjects) << "every OnDestroy ran in the switch frame";
    for (const auto& cell : cells_) EXPECT_FALSE(cell);
    // Each object went with its transform and its tally; home has one object and its transform.
    EXPECT_EQ(engine().registry().LiveCount(), live - 3 * kObjects + 2);
    EXPECT_EQ(engine().ObjectCount(), 1u);
    EXPECT_LT(Tally::freed, kObjects) << "the switch frame does not pay for freeing the scene";
    // Division rounded up. With a limit of k the count is 3k + 5, so for k of 5 or more this gives
    // 4 frames, the last one for the remainder.
    const int frames = (kObjects + static_cast<int>(Engine::kFreedPerFrame) - 1) / static_cast<int>(Engine::kFreedPerFrame);
    Frames(frames);
    EXPECT_EQ(Tally::freed, kObjects);
    EXPECT_EQ(engine().BuriedCount(), 0u);
    EXPECT_EQ(Tally::freedBeforeItsOnDestroy, 0);
}

TEST_F(BuriedObjectsTest, TheEngineFreesWhatIsStillBuriedWhenItGoes) {
    // One cell is destroyed on its own before the scene is left, so the total also shows that it
    // is not freed twice.
    Destroy(cells_.front());
    SceneManager::LoadScene("Home");
    Frames(1);
    // The test means something only if objects are still waiting to be freed at this point.
    ASSERT_GT(engine().BuriedCount(), 0u);
    Restart();
    EXPECT_EQ(Tally::freed, kObjects);
    EXPECT_EQ(Tally::freedBeforeItsOnDestroy, 0);
}

TEST_F(BuriedObjectsTest, AComponentThatNeverWokeIsFreedInTheFrameItsObjectGoes) {
    auto hidden = GameObject::Create("Hidden");
    // Switched off before the Tally is added, so that component never wakes and is owed no
    // OnDestroy.
    hidden->SetActive(false);
    hidden->AddComponent<Tally>();
    auto shown = GameObject::Create("Shown");
    shown->AddComponent<Tally>();
    Destroy(hidden);
    Destroy(shown);
    Frames(1);
    EXPECT_EQ(Tally::freed, 1) << "the one that never heard OnDestroy lets go in its destructor, at once";
    // This one is expected here: it is the hidden Tally, whose destructor ran without OnDestroy.
    // The shown one heard OnDestroy and is freed a frame later.
    EXPECT_EQ(Tally::freedBeforeItsOnDestroy, 1);
    Frames(1);
    EXPECT_EQ(Tally::freed, 2);
}

// Says its going in OnDestroy and again from its destructor, as an ad unit does.
struct Farewell : Behaviour {
    std::string label;
    // Must be set before OnDestroy can run, since only the destructor checks for null.
    std::vector<std::string>* journal = nullptr;
    void OnDestroy() override { journal->push_back(label + ".OnDestroy"); }
    ~Farewell() override {
        if (journal) journal->push_back(label + ".freed");
    }
};

TEST(EngineTeardown, EachTreeIsFreedBeforeTheNextOneHearsOnDestroy) {
    // Declared outside the block so that it outlives the engine, whose teardown still writes to
    // it.
    std::vector<std::string> journal;
    {
        Engine engine;
        for (const char* label : {"First", "Second"}) {
            auto root = GameObject::Create(label);
            auto farewell = root->AddComponent<Farewell>();
            farewell->label = label;
            farewell->journal = &journal;
        }
        engine.StepFrame();
    }
    // The order is per tree: First is told and freed completely before Second is told, so a
    // destructor in one tree runs before the next tree's OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"First.OnDestroy", "First.freed", "Second.OnDestroy", "Second.freed"}));
}

}  // namespace

/*
 * Checks three singleton bases: one bound to its scene, one kept across scene loads, and one that
 * stays registered until it is destroyed. The test components write their hook calls to a journal
 * held by the current engine. The parameterised tests run a scenario and compare the whole journal
 * with an expected list, which fixes the order of hooks as well as the resulting instance. The
 * remaining tests look at references and flags directly. A requested destruction takes effect at
 * the end of a frame, so a test has to step the engine before it can expect a copy to be gone.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "support/EngineFixture.h"

using namespace Platform;
using VexaEngine::Core::PersistentSingleton;
using VexaEngine::Core::Singleton;
using VexaEngine::Core::SingletonStillDestroy;

namespace {

using Journal = std::vector<std::string>;

// Kept in the engine, so components made by Instance() (which get no constructor arguments) and
// hooks run at teardown can write to it.
struct HookJournal {
    Journal lines;
};
// Looks the journal up on each call instead of keeping a reference, so it follows whichever engine
// is current.
Journal& J() { return Engine::Current().Static<HookJournal>().lines; }

// A scene singleton that records its hooks.
class Screen : public Singleton<Screen> {
public:
    Screen() = default;
    explicit Screen(std::string label) : label_(std::move(label)) {}
    void Awake() override {
        // The base call registers the copy. Unregistered below leaves it out, and its
        // InstanceRaw() is still empty after creation.
        Singleton::Awake();
        J().push_back(label_ + ".Awake");
    }
    void Update() override { ++updates; }
    // Does not call the base, so the tests that expect no instance after destruction do not rely
    // on a base OnDestroy to clear it.
    void OnDestroy() override { J().push_back(label_ + ".OnDestroy"); }
    const std::string& label() const { return label_; }
    int updates = 0;

private:
    std::string label_;
};

// A scene singleton whose creation hook skips the base, so only Instance() registers it.
class Unregistered : public Singleton<Unregistered> {
public:
    void Awake() override { J().push_back("U.Awake"); }
};

// A cross-scene singleton with an editor-filled reference.
class Manager : public PersistentSingleton<Manager> {
public:
    // Used when Instance() makes the copy itself. The label tells such a copy apart from one that
    // a test or scene placed.
    Manager() : label_("(created)") {}
    explicit Manager(std::string label) : label_(std::move(label)) {}
    void Awake() override {
        PersistentSingleton::Awake();
        // Own work after the base: runs on a copy the base has just destroyed, too.
        J().push_back(label_ + ".Awake");
    }
    void OnDestroy() override { J().push_back(label_ + ".OnDestroy"); }
    const std::string& label() const { return label_; }
    // Makes the inherited flag readable, so a test can tell the copy that became the instance from
    // a duplicate waiting to be destroyed.
    bool RegisteredItself() const { return registeredItself_; }

    // Filled only on a placed copy. A copy made by Instance() has it empty, which is how losing
    // the placed one would show.
    Ref<GameObject> target;

private:
    std::string label_;
};

// Asks for the manager while the scene is still waking.
class Asker : public Behaviour {
public:
    void Awake() override {
        // Runs before the manager's own Awake when the asker was added first, so Instance() has to
        // find a copy that has not registered itself yet.
        found = Manager::Instance();
        J().push_back("Asker.Awake found " + (found ? found->label() : std::string("none")));
    }
    Ref<Manager> found;
};

// The only constructor takes a label, so nothing can make a copy without arguments: Instance()
// gives a registered copy or nothing.
class Still : public SingletonStillDestroy<Still> {
public:
    explicit Still(std::string label) : label_(std::move(label)) {}
    const std::string& label() const { return label_; }

private:
    std::string label_;
};

// Not a passive read for Manager: when no copy is found, Instance() creates one, and that copy's
// Awake line enters the journal before the line of the caller.
template <class T>
std::string InstanceLabel() {
    auto instance = T::Instance();
    return instance ? instance->label() : std::string("none");
}
template <class T>
void NoteInstance() {
    // J() returns the vector itself and not an element, so a line pushed by an Awake while the
    // argument is being built does not invalidate it.
    J().push_back("Instance=" + InstanceLabel<T>());
}

// Outside a scene builder, Awake has run by the time this returns. Inside a builder it runs after
// the builder has finished, which is why an Asker added first can still find the manager added
// after it.
template <class T>
Ref<T> Place(const std::string& label) {
    return GameObject::Create(label)->AddComponent<T>(label);
}

void SetScenes(std::vector<SceneInfo> scenes) { SceneManager::SetBuildList(std::move(scenes)); }

// The frame step lets the switch take place, so the old scene's OnDestroy and the new scene's
// Awake are in the journal when the caller notes the instance.
void LoadAndStep(Engine& e, const std::string& scene) {
    SceneManager::LoadScene(scene);
    e.StepFrame();
}

// --- hook recording ------------------------------------------------------------------------------

struct Scenario {
    const char* name;
    std::function<void(Engine&)> run;
    // Compared as a whole, so an unexpected extra hook call fails the scenario just like a missing
    // one.
    Journal expected;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failure message would show the
// raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within a suite. Each other character becomes one underscore: "wakes, the scene's" turns into
// "wakes__the_scene_s". Two scenarios that differ only in punctuation would therefore clash.
std::string ScenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class SingletonHooks : public Testing::EngineFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(SingletonHooks, RecordsTheExpectedJournal) {
    GetParam().run(engine());
    EXPECT_EQ(J(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    SceneSingleton, SingletonHooks,
    ::testing::Values(
        Scenario{"created active registers at once",
                 [](Engine&) {
                     Place<Screen>("A");
                     NoteInstance<Screen>();
                 },
                 {"A.Awake", "Instance=A"}},
        Scenario{"two copies in one scene: the one created last is the instance",
                 [](Engine& e) {
                     Place<Screen>("A");
                     Place<Screen>("B");
                     NoteInstance<Screen>();
                     // Gives a destroyed copy the time to log its OnDestroy. The expected journal
                     // has none, so both copies live on and only the registration moved to B.
                     e.StepFrame();
                     NoteInstance<Screen>();
                 },
                 {"A.Awake", "B.Awake", "Instance=B", "Instance=B"}},
        Scenario{"an inactive copy that was never active is not found until activated",
                 [](Engine&) {
                     auto go = GameObject::Create("A");
                     // Switched off before the component is added. On an active object,
                     // AddComponent would run Awake at once and register the copy.
                     go->SetActive(false);
                     go->AddComponent<Screen>("A");
                     NoteInstance<Screen>();
                     go->SetActive(true);
                     NoteInstance<Screen>();
                 },
                 {"Instance=none", "A.Awake", "Instance=A"}},
        Scenario{"after its scene is unloaded, the next scene's copy or nothing",
                 [](Engine& e) {
                     // The journal expects H.OnDestroy ahead of G.Awake: the old scene is torn
                     // down before the new one wakes. In the scene without a copy the instance is
                     // none, because this base does not create one.
                     SetScenes({{"Home", [] { Place<Screen>("H"); }},
                                {"Gameplay", [] { Place<Screen>("G"); }},
                                {"Empty", [] {}}});
                     e.Start("Home");
                     NoteInstance<Screen>();
                     LoadAndStep(e, "Gameplay");
                     NoteInstance<Screen>();
                     LoadAndStep(e, "Empty");
                     NoteInstance<Screen>();
                 },
                 {"H.Awake", "Instance=H", "H.OnDestroy", "G.Awake", "Instance=G", "G.OnDestroy", "Instance=none"}}),
    ScenarioName);

INSTANTIATE_TEST_SUITE_P(
    CrossSceneSingleton, SingletonHooks,
    ::testing::Values(
        Scenario{"created active registers and survives scene loads",
                 [](Engine& e) {
                     SetScenes({{"Home", [] { Place<Manager>("M"); }}, {"Gameplay", [] {}}});
                     e.Start("Home");
                     LoadAndStep(e, "Gameplay");
                     NoteInstance<Manager>();
                 },
                 {"M.Awake", "Instance=M"}},
        Scenario{"inactive, then activated: registers on activation",
                 [](Engine& e) {
                     auto go = GameObject::Create("M");
                     go->SetActive(false);
                     go->AddComponent<Manager>("M");
                     e.StepFrame();
                     J().push_back("activate");
                     go->SetActive(true);
                     NoteInstance<Manager>();
                 },
                 {"activate", "M.Awake", "Instance=M"}},
        Scenario{"a second copy runs its own work and is destroyed at the end of the frame",
                 [](Engine& e) {
                     Place<Manager>("M1");
                     e.StepFrame();
                     Place<Manager>("M2");
                     // Marks the point between creation and frame step. M2.OnDestroy has to come
                     // after it, which proves that the duplicate is not destroyed within its own
                     // Awake.
                     J().push_back("frame");
                     e.StepFrame();
                     NoteInstance<Manager>();
                 },
                 {"M1.Awake", "M2.Awake", "frame", "M2.OnDestroy", "Instance=M1"}},
        Scenario{"the copy placed in a scene loaded later goes, the first stays",
                 [](Engine& e) {
                     SetScenes({{"Home", [] { Place<Manager>("M1"); }}, {"Gameplay", [] { Place<Manager>("M2"); }}});
                     e.Start("Home");
                     LoadAndStep(e, "Gameplay");
                     // M2 wakes during the load, and this further step leaves a whole frame for
                     // its requested destruction to complete.
                     e.StepFrame();
                     NoteInstance<Manager>();
                 },
                 {"M1.Awake", "M2.Awake", "M2.OnDestroy", "Instance=M1"}},
        Scenario{"Instance with no copy anywhere creates one that survives scene loads",
                 [](Engine& e) {
                     SetScenes({{"Home", [] {}}, {"Gameplay", [] {}}});
                     e.Start("Home");
                     NoteInstance<Manager>();
                     LoadAndStep(e, "Gameplay");
                     NoteInstance<Manager>();
                 },
                 {"(created).Awake", "Instance=(created)", "Instance=(created)"}},
        Scenario{"an inactive copy is not found: Instance creates one, the copy goes once activated",
                 [](Engine& e) {
                     auto go = GameObject::Create("M");
                     go->SetActive(false);
                     go->AddComponent<Manager>("M");
                     // Creates and registers a new copy, since the inactive one is not found. When
                     // M is activated next, it is the duplicate and has to go.
                     NoteInstance<Manager>();
                     go->SetActive(true);
                     e.StepFrame();
                     NoteInstance<Manager>();
                 },
                 {"(created).Awake", "Instance=(created)", "M.Awake", "M.OnDestroy", "Instance=(created)"}},
        Scenario{"asked for while the scene wakes, the scene's copy is the instance and survives loads",
                 [](Engine& e) {
                     SetScenes({{"Home",
                                 [] {
                                     // The asker registers M before M's own Awake has run. That
                                     // Awake must then recognise M as the instance and not take it
                                     // for a duplicate, so no M.OnDestroy is expected.
                                     GameObject::Create("Asker")->AddComponent<Asker>();
                                     Place<Manager>("M");
                                 }},
                                {"Gameplay", [] {}}});
                     e.Start("Home");
                     LoadAndStep(e, "Gameplay");
                     NoteInstance<Manager>();
                 },
                 {"Asker.Awake found M", "M.Awake", "Instance=M"}}),
    ScenarioName);

// --- scene singleton -----------------------------------------------------------------------------

class SceneSingletonTest : public Testing::EngineFixture {};

TEST_F(SceneSingletonTest, TheReplacedCopyKeepsRunning) {
    auto a = Place<Screen>("A");
    Place<Screen>("B");
    Frames(3);
    // Being replaced as the instance does not destroy a scene singleton, so the reference must
    // still hold before it is used below.
    ASSERT_TRUE(a);
    EXPECT_GT(a->updates, 0);
    EXPECT_EQ(InstanceLabel<Screen>(), "B");
}

TEST_F(SceneSingletonTest, ACopyWhoseCreationHookSkipsTheBaseIsFoundByInstance) {
    auto u = GameObject::Create("U")->AddComponent<Unregistered>();
    // Has to come before the Instance() call, which searches, finds the copy and registers it.
    // InstanceRaw() only reports what is already registered.
    EXPECT_FALSE(Unregistered::InstanceRaw());
    EXPECT_EQ(Unregistered::Instance(), u);
    EXPECT_EQ(Unregistered::InstanceRaw(), u);
}

TEST_F(SceneSingletonTest, ADestroyedInstanceCountsAsAbsentOnceGone) {
    auto a = Place<Screen>("A");
    auto b = Place<Screen>("B");
    Destroy(b->gameObject());
    // Destroy requested: the copy finishes the frame and is still the instance.
    EXPECT_EQ(InstanceLabel<Screen>(), "B");
    Frames(1);
    // Read before Instance(), because that call searches for another live copy and registers A in
    // place of the destroyed B.
    EXPECT_FALSE(Screen::InstanceRaw());
    EXPECT_EQ(Screen::Instance(), a);
}

TEST_F(SceneSingletonTest, AFreshEngineHasNoInstance) {
    Place<Screen>("A");
    Restart();
    EXPECT_FALSE(Screen::InstanceRaw());
    // The search finds nothing either, so the restart removed the object as well as the
    // registration.
    EXPECT_FALSE(Screen::Instance());
}

// --- cross-scene singleton -----------------------------------------------------------------------

class PersistentSingletonTest : public Testing::EngineFixture {};

TEST_F(PersistentSingletonTest, ACreatedInstanceHasTheDefaultNameAndEmptyReferences) {
    auto created = Manager::Instance();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->gameObject()->name(), GameObject::kDefaultName);
    EXPECT_FALSE(created->target);
    // The same handle that a placed manager has after it survived a scene load, so a created copy
    // is kept across loads from the start.
    EXPECT_EQ(created->gameObject()->SceneHandle(), 0);
    EXPECT_EQ(Manager::Instance(), created);
}

TEST_F(PersistentSingletonTest, ASecondCopyIsStillThereUntilTheEndOfTheFrame) {
    auto first = Place<Manager>("M1");
    auto second = Place<Manager>("M2");
    // The duplicate has asked for its destruction in Awake, yet references to it stay valid until
    // the frame ends. Code that holds one can still use it during this frame.
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
    EXPECT_FALSE(second->RegisteredItself());
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Manager::Instance(), first);
}

// The copy that Instance() finds before its own creation hook ran must also be kept across scene
// loads; otherwise the next load destroys it and an empty copy without its references replaces it.
TEST_F(PersistentSingletonTest, TheCopyFoundBeforeItWokeSurvivesASceneLoadWithItsReferences) {
    // The scene builder captures these two by reference and fills them while the scene starts, so
    // they must outlive that call.
    Ref<Manager> placed;
    Ref<GameObject> child;
    SetScenes({{"Home",
                [&] {
                    GameObject::Create("Asker")->AddComponent<Asker>();
                    auto go = GameObject::Create("GameManager");
                    placed = go->AddComponent<Manager>("M");
                    // Made a child of the manager's object, so keeping the manager across a load
                    // must keep this object too.
                    child = GameObject::Create("Data", go);
                    // Set after AddComponent but still before Awake, because components wake once
                    // the builder has finished.
                    placed->target = child;
                }},
               {"Gameplay", [] {}}});
    engine().Start("Home");
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->RegisteredItself());

    SceneManager::LoadScene("Gameplay");
    Frames(2);
    ASSERT_TRUE(placed);
    EXPECT_EQ(Manager::Instance(), placed);
    EXPECT_EQ(placed->target, child);
    EXPECT_TRUE(child);
    EXPECT_EQ(placed->gameObject()->SceneHandle(), 0);
    // One Awake and no "(created)" line: the placed copy was never replaced by a new one without
    // references.
    EXPECT_EQ(J(), (Journal{"Asker.Awake found M", "M.Awake"}));
}

// A component added while a template is being built wakes after the build; Instance() asked
// inside the build registers it early, and it must still be kept across loads.
TEST_F(PersistentSingletonTest, InstanceAskedDuringABuildKeepsTheCreatedCopyAcrossLoads) {
    SetScenes({{"Home", [] {}}, {"Gameplay", [] {}}});
    engine().Start("Home");
    Ref<Manager> created;
    {
        // Waking is held back while this object lives, and leaving the block lets the created copy
        // wake. The braces are therefore part of the test, and the journal is checked on both
        // sides of them.
        Engine::BuildScope scope;
        created = Manager::Instance();
        EXPECT_TRUE(J().empty());  // not awake yet
    }
    EXPECT_EQ(J(), (Journal{"(created).Awake"}));
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    EXPECT_TRUE(created);
    EXPECT_EQ(Manager::Instance(), created);
}

TEST_F(PersistentSingletonTest, AnInstantiatedCopyOfTheInstanceDestroysItself) {
    auto first = Place<Manager>("M1");
    auto copy = Instantiate(first);
    ASSERT_TRUE(copy);
    // The source has this flag set. The copy must not take it over, or it would pass for the
    // instance and stay.
    EXPECT_FALSE(copy->RegisteredItself());
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_TRUE(first->RegisteredItself());
}

TEST_F(PersistentSingletonTest, AfterTheInstanceIsDestroyedInstanceCreatesANewOne) {
    auto first = Place<Manager>("M1");
    Destroy(first->gameObject());
    Frames(1);
    // Must be read before InstanceLabel(), which calls Instance() and so creates and registers a
    // new manager.
    EXPECT_FALSE(Manager::InstanceRaw());
    EXPECT_EQ(InstanceLabel<Manager>(), "(created)");
}

// --- registered until destroyed ------------------------------------------------------------------

class StillDestroyTest : public Testing::EngineFixture {};

TEST_F(StillDestroyTest, RegisteredOnCreationAndClearedWhenDestroyed) {
    auto a = Place<Still>("A");
    EXPECT_EQ(Still::Instance(), a);
    Destroy(a->gameObject());
    Frames(1);
    // This base does not look for other copies, so an empty result means that destroying A cleared
    // the registration.
    EXPECT_FALSE(Still::Instance());
}

// Destroying a copy that was already replaced leaves the live instance registered.
TEST_F(StillDestroyTest, DestroyingAReplacedCopyKeepsTheInstance) {
    auto a = Place<Still>("A");
    auto b = Place<Still>("B");
    // A is no longer the instance when it is destroyed, so its teardown may clear the registration
    // only if it still points to A itself.
    Destroy(a->gameObject());
    Frames(1);
    EXPECT_EQ(Still::Instance(), b);
}

TEST_F(StillDestroyTest, InstanceDoesNotSearch) {
    auto go = GameObject::Create("A");
    // Keeps Awake from running when the component is added, so the copy exists but has not
    // registered itself.
    go->SetActive(false);
    go->AddComponent<Still>("A");
    EXPECT_FALSE(Still::Instance());
}

}  // namespace

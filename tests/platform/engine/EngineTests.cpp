/*
 * Drives a real Engine frame by frame and checks what objects, components, refs, stage hooks and
 * templates do at each step. Many tests give Probe components a shared journal, to which they
 * append the name of each hook they receive, and then compare the whole journal, so a missing,
 * extra or misplaced call fails. StepFrame moves time on; what is journaled before it happened at
 * once, inside the call that caused it. The HookOrder scenarios are a table of such runs, while
 * the other tests stand alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Probe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Testing::Probe;

namespace {

using Journal = std::vector<std::string>;

// Declared before the engine fixture so the journal outlives the engine's teardown hooks.
struct JournalHolder {
    Journal j;
};

class EngineTest : public JournalHolder, public Testing::EngineFixture {};

// One row of the table: run acts on a fresh journal and engine, expected is the complete journal
// afterwards, and name also becomes part of the test's name.
struct HookScenario {
    const char* name;
    std::function<void(Journal&, Engine&)> run;
    Journal expected;
};

class HookOrder : public JournalHolder, public Testing::EngineFixture, public ::testing::WithParamInterface<HookScenario> {};

TEST_P(HookOrder, MatchesTheRecordedJournal) {
    // The comparison happens while the engine is still up, so hooks fired by its teardown are not
    // part of any expected journal.
    GetParam().run(j, engine());
    EXPECT_EQ(j, GetParam().expected);
}

// Under an active parent or none, and outside a BuildScope, Awake and OnEnable are already in the
// journal when this returns, because AddComponent wakes the component on the spot.
Ref<GameObject> WithProbe(const char* name, Journal& j, Ref<GameObject> parent = {}) {
    auto go = GameObject::Create(name, parent);
    go->AddComponent<Probe>(name, &j);
    return go;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, HookOrder,
    ::testing::Values(
        HookScenario{"created active",
                     [](Journal& j, Engine& e) {
                         WithProbe("A", j);
                         e.StepFrame();
                     },
                     {"A.Awake", "A.OnEnable", "A.Start"}},
        HookScenario{"built in a scope wakes after the whole build",
                     [](Journal& j, Engine& e) {
                         {
                             // The scope holds the wake-up back until it closes, which is why
                             // "built A" comes before A.Awake. Objects then wake one after the
                             // other, each with Awake and OnEnable together, and both Starts wait
                             // for the frame.
                             Engine::BuildScope scope;
                             WithProbe("A", j);
                             j.push_back("built A");
                             WithProbe("B", j);
                         }
                         e.StepFrame();
                     },
                     {"built A", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start"}},
        HookScenario{"inactive object wakes when first activated",
                     [](Journal& j, Engine& e) {
                         auto go = GameObject::Create("A");
                         // Must come before AddComponent, which would otherwise wake the probe at
                         // once. The frame stepped while the object is inactive adds nothing, so
                         // "activate" is the first entry.
                         go->SetActive(false);
                         go->AddComponent<Probe>("A", &j);
                         e.StepFrame();
                         j.push_back("activate");
                         go->SetActive(true);
                         e.StepFrame();
                     },
                     {"activate", "A.Awake", "A.OnEnable", "A.Start"}},
        HookScenario{"parent deactivated disables the child, reactivated enables it without a second Awake",
                     [](Journal& j, Engine& e) {
                         auto parent = WithProbe("P", j);
                         WithProbe("C", j, parent);
                         e.StepFrame();
                         // Both switches happen between frames and still journal their hooks at
                         // once, parent before child. The frame that follows adds no entry, which
                         // shows that Start isn't repeated either.
                         parent->SetActive(false);
                         parent->SetActive(true);
                         e.StepFrame();
                     },
                     {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.Start", "C.Start", "P.OnDisable",
                      "C.OnDisable", "P.OnEnable", "C.OnEnable"}},
        HookScenario{"destroyed during Update goes at the end of the frame",
                     [](Journal& j, Engine& e) {
                         auto go = WithProbe("A", j);
                         e.StepFrame();
                         // Set after the first frame so that the updates of that frame stay out of
                         // the journal. Destroy merely marks the object: the next frame still
                         // gives it Update and LateUpdate, then OnDisable and OnDestroy, and the
                         // last frame adds nothing.
                         go->GetComponent<Probe>()->recordUpdates = true;
                         Destroy(go);
                         j.push_back("requested");
                         e.StepFrame();
                         e.StepFrame();
                     },
                     {"A.Awake", "A.OnEnable", "A.Start", "requested", "A.Update", "A.LateUpdate", "A.OnDisable",
                      "A.OnDestroy"}},
        HookScenario{"never-active object destroyed hears nothing",
                     [](Journal& j, Engine& e) {
                         auto go = GameObject::Create("A");
                         // The probe never gets an Awake, so its destruction sends neither
                         // OnDisable nor OnDestroy.
                         go->SetActive(false);
                         go->AddComponent<Probe>("A", &j);
                         Destroy(go);
                         e.StepFrame();
                     },
                     {}},
        HookScenario{"disabled behaviour skips OnEnable and Start until enabled",
                     [](Journal& j, Engine& e) {
                         auto go = GameObject::Create("A");
                         {
                             // Without the scope, AddComponent would call OnEnable before
                             // SetEnabled(false) could take effect. Awake still runs for a
                             // disabled behaviour, since the object itself is active.
                             Engine::BuildScope scope;
                             auto p = go->AddComponent<Probe>("A", &j);
                             p->SetEnabled(false);
                         }
                         e.StepFrame();
                         j.push_back("enable");
                         go->GetComponent<Probe>()->SetEnabled(true);
                         e.StepFrame();
                     },
                     {"A.Awake", "enable", "A.OnEnable", "A.Start"}},
        HookScenario{"background and return",
                     [](Journal& j, Engine& e) {
                         WithProbe("A", j);
                         e.StepFrame();
                         // Both calls reach the components directly, with no frame in between, and
                         // in both directions Pause comes before Focus.
                         e.EnterBackground();
                         e.EnterForeground();
                     },
                     {"A.Awake", "A.OnEnable", "A.Start", "A.Pause(true)", "A.Focus(false)", "A.Pause(false)",
                      "A.Focus(true)"}}),
    [](const ::testing::TestParamInfo<HookScenario>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "created active"
        // becomes "created_active". Two scenario names that differ only in punctuation would
        // collide.
        std::string n;
        for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST_F(EngineTest, RefTurnsFalseOnlyWhenTheObjectIsGone) {
    auto go = GameObject::Create("A");
    Destroy(go);
    EXPECT_TRUE(go) << "destroy requested: still there this frame";
    EXPECT_TRUE(go->IsDestroyRequested());
    engine().StepFrame();
    EXPECT_FALSE(go) << "gone after the frame's destruction stage";
}

TEST_F(EngineTest, RefToAReusedSlotStaysFalse) {
    auto first = GameObject::Create("first");
    // The number is kept apart from the ref, so it can still be compared after the object is gone.
    const auto slot = first.Slot();
    Destroy(first);
    engine().StepFrame();
    // The next objects take the freed slots; the old ref must not resolve to any of them.
    std::vector<Ref<GameObject>> later;
    for (int i = 0; i < 4; ++i) later.push_back(GameObject::Create("later"));
    bool reused = false;
    // An object and its transform each occupy a slot, so the freed one may have gone to either.
    // Unless some new object really took it, the two checks on first would prove nothing.
    for (auto& r : later) reused |= r.Slot() == slot || r->transformRef().Slot() == slot;
    EXPECT_TRUE(reused);
    EXPECT_FALSE(first);
    EXPECT_TRUE(first == nullptr);
}

TEST_F(EngineTest, RefFromAnEarlierEngineDoesNotResolveInALaterOne) {
    auto old = GameObject::Create("old");
    Restart();
    auto fresh = GameObject::Create("fresh");
    // The first object of each engine lands in the same slot, so the slot number alone can't tell
    // the old ref from the new one.
    EXPECT_EQ(old.Slot(), fresh.Slot());
    EXPECT_FALSE(old);
}

// alive counts the instances across all engines, and copying is deleted so that every instance
// passes through the counting constructor.
struct CountedStatic {
    static inline int alive = 0;
    int value = 0;
    CountedStatic() { ++alive; }
    ~CountedStatic() { --alive; }
    CountedStatic(const CountedStatic&) = delete;
    CountedStatic& operator=(const CountedStatic&) = delete;
};
// Reaches for another static while the statics are being freed.
struct ReachesBack {
    // Runs while the engine is freeing its statics, so Engine::Current() must still resolve and
    // Static must still answer at that point.
    ~ReachesBack() { Engine::Current().Static<CountedStatic>().value = 1; }
};

// Engines nest: the inner one is current while it lives, then the outer one is again, with its
// own objects and statics as it left them.
TEST(EngineNesting, EachEngineKeepsItsOwnStaticsAndRefs) {
    {
        Engine outer;
        outer.Static<CountedStatic>().value = 7;
        const auto kept = GameObject::Create("kept");
        {
            Engine inner;
            // Refs resolve against the current engine. The object still exists in outer, yet its
            // ref reads false until inner is gone.
            EXPECT_FALSE(kept);
            EXPECT_EQ(inner.Static<CountedStatic>().value, 0);
            EXPECT_EQ(CountedStatic::alive, 2);
        }
        EXPECT_EQ(CountedStatic::alive, 1);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->name(), "kept");
        EXPECT_EQ(outer.Static<CountedStatic>().value, 7);
        // Created last, just before outer goes. However the request from its destructor is served,
        // the count of CountedStatic must end at 0, so an instance made or reached that late may
        // not be left behind.
        outer.Static<ReachesBack>();
    }
    EXPECT_EQ(CountedStatic::alive, 0);
}

TEST_F(EngineTest, DestroyingAParentTakesItsChildrenAndTheirComponents) {
    auto parent = WithProbe("P", j);
    auto child = WithProbe("C", j, parent);
    // Taken before the destruction so that the component's ref can be checked by itself, not just
    // through the child. An object count of 0 then shows that nothing of the tree remains.
    auto probe = child->GetComponent<Probe>();
    Destroy(parent);
    engine().StepFrame();
    EXPECT_FALSE(child);
    EXPECT_FALSE(probe);
    EXPECT_EQ(engine().ObjectCount(), 0u);
}

TEST_F(EngineTest, DestroyingAComponentKeepsTheObject) {
    auto go = WithProbe("A", j);
    auto probe = go->GetComponent<Probe>();
    // The ref names the component, so the object stays. The lookup through GetComponent has to
    // fail as well as the old ref, meaning that the object has dropped the component from its own
    // list.
    Destroy(Ref<Component>(probe));
    engine().StepFrame();
    EXPECT_TRUE(go);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(go->GetComponent<Probe>());
    EXPECT_EQ(j.back(), "A.OnDestroy");
}

TEST_F(EngineTest, AddComponentOnAnActiveObjectWakesAtOnce) {
    auto go = GameObject::Create("A");
    go->AddComponent<Probe>("A", &j);
    // No frame has been stepped, hence no Start.
    EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable"}));
}

TEST_F(EngineTest, FindObjectOfTypeSkipsInactiveObjects) {
    auto hidden = WithProbe("hidden", j);
    hidden->SetActive(false);
    EXPECT_FALSE(FindObjectOfType<Probe>());
    auto shown = WithProbe("shown", j);
    EXPECT_EQ(FindObjectOfType<Probe>(), shown->GetComponent<Probe>());
    // hidden was created before shown but activated after it. Finding hidden first therefore shows
    // that the time of activation plays no part.
    hidden->SetActive(true);
    EXPECT_EQ(FindObjectOfType<Probe>(), hidden->GetComponent<Probe>()) << "creation order decides";
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u);
}

// Spawner creates its object in the middle of the first frame's Update walk. The object wakes
// there and then, but its Start, Update and LateUpdate all belong to the second frame. Recording
// is already on during the first frame, so an update given too early would show up as an
// additional entry.
TEST_F(EngineTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Behaviour {
        Journal* journal = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            auto go = GameObject::Create("late");
            go->AddComponent<Probe>("late", journal)->recordUpdates = true;
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>()->journal = &j;
    engine().StepFrame();
    engine().StepFrame();
    EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("T")->AddComponent<Thrower>();
    // A is created after the throwing object, so finding its Update in the journal shows that the
    // walk went past the exception.
    WithProbe("A", j)->GetComponent<Probe>()->recordUpdates = true;
    engine().StepFrame();
    EXPECT_TRUE(LogContains("T: exception in Update: boom"));
    EXPECT_NE(std::find(j.begin(), j.end(), "A.Update"), j.end());
}

TEST_F(EngineTest, MainThreadQueueRunsInPostingOrderAtTheFrameStage) {
    std::vector<int> order;
    // The first action posts another while the queue is being run. That one waits for the next
    // frame, so frame one gives 1, 2 and frame two adds 3; an action that reposts itself can't
    // hold up the frame for good.
    MainThread::Post([&] { order.push_back(1); MainThread::Post([&] { order.push_back(3); }); });
    MainThread::Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    engine().StepFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    engine().StepFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineTest, AFloodOfQueuedActionsLogsALikelyLoop) {
    // The <= is deliberate: it posts kLikelyLoop + 1 actions, one past the limit.
    for (std::size_t i = 0; i <= MainThreadQueue::kLikelyLoop; ++i) MainThread::Post([] {});
    engine().StepFrame();
    EXPECT_TRUE(LogContains("probably posts itself in a loop"));
}

// The Update walk keeps the entries that ran while nothing became runnable; what an Update
// switches on later in the list still runs in the same frame, what it switches on earlier in the
// next, and what it switches off does not run.
TEST_F(EngineTest, UpdatesSwitchedOnOrOffDuringTheWalkRunAsTheListStands) {
    struct Counter : Behaviour {
        Journal* j = nullptr;
        void Update() override { j->push_back(name() + ".Update"); }
        void LateUpdate() override { j->push_back(name() + ".Late"); }
    };
    struct Switcher : Behaviour {
        std::function<void()> onUpdate;
        void Update() override {
            // The exchange empties onUpdate before the call, so each assigned function runs in one
            // frame only.
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
    };
    auto early = GameObject::Create("early")->AddComponent<Counter>();
    auto switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
    auto later = GameObject::Create("later")->AddComponent<Counter>();
    auto off = GameObject::Create("off")->AddComponent<Counter>();
    // Must be done before the first frame, because both Counter hooks write through j without a
    // null check.
    for (auto* c : {early.Get(), later.Get(), off.Get()}) c->j = &j;
    engine().StepFrame();  // starts them all
    early->GetGameObject().SetActive(false);
    later->SetEnabled(false);
    engine().StepFrame();
    engine().StepFrame();  // two quiet frames: the walk now holds only what runs
    // off was created last, so its LateUpdate closes the frame.
    EXPECT_EQ(j.back(), "off.Late");
    j.clear();
    switcher->onUpdate = [&] {
        early->GetGameObject().SetActive(true);
        later->SetEnabled(true);
        off->GetGameObject().SetActive(false);
    };
    engine().StepFrame();
    // early stands before switcher, so the Update walk had passed it when it was switched on; the
    // LateUpdate walk comes afterwards and does include it. later stands behind switcher and gets
    // both calls, while off gets neither. In the next frame early is back at its old place, ahead
    // of later.
    EXPECT_EQ(j, (Journal{"later.Update", "early.Late", "later.Late"}));
    j.clear();
    engine().StepFrame();
    EXPECT_EQ(j, (Journal{"early.Update", "later.Update", "early.Late", "later.Late"}));
}

// Stage hooks run in the order they were added, each in its own stage. One removed during a walk
// does not run in it; one added during a walk runs from the next.
TEST_F(EngineTest, StageHooksTakeRemovalAndAdditionDuringAWalk) {
    // The hooks capture both ids by reference, because an id is known only once AddStageHook has
    // returned, after the lambda was made.
    std::uint64_t second = 0;
    std::uint64_t self = 0;
    const std::string longText(64, 'x');  // held on the heap: freed early, ASan sees the read
    engine().AddStageHook(Stage::Tweens, [&] { j.push_back("tweens"); });
    engine().AddStageHook(Stage::EarlyUpdate, [&] {
        j.push_back("first");
        engine().RemoveStageHook(second);
    });
    second = engine().AddStageHook(Stage::EarlyUpdate, [&] { j.push_back("second"); });
    // This hook removes itself and then reads its captured text, so its closure has to stay alive
    // until the call returns, even though the list has dropped it and may have moved.
    self = engine().AddStageHook(Stage::EarlyUpdate, [&, text = longText] {
        engine().RemoveStageHook(self);
        // Enough new hooks to move the list while this one runs.
        for (int i = 0; i < 32; ++i) engine().AddStageHook(Stage::EarlyUpdate, [&, i] { if (i == 0) j.push_back("added"); });
        j.push_back(text.substr(0, 4));
    });
    engine().AddStageHook(Stage::EarlyUpdate, [] { throw std::runtime_error("hook boom"); });
    engine().AddStageHook(Stage::EarlyUpdate, [&] { j.push_back("last"); });
    engine().StepFrame();
    // "second" is missing because "first" removed it before its turn. "tweens" was registered
    // first and still comes last, since its stage runs after EarlyUpdate.
    EXPECT_EQ(j, (Journal{"first", "xxxx", "last", "tweens"}));
    EXPECT_TRUE(LogContains("stage hook: hook boom"));
    j.clear();
    engine().StepFrame();
    // The self-removing hook is gone, and the additions run behind "last". "first" has by now
    // removed the same id twice, which must leave the other hooks alone.
    EXPECT_EQ(j, (Journal{"first", "last", "added", "tweens"}));
}

// --- templates and Instantiate --------------------------------------------------------------------

// Per-frame hooks inherited from a class between the component and Behaviour still run, in
// the component and in its copies; a class with neither hook is simply left out.
struct Counting : Behaviour {
    int updates = 0;
    int lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};
struct InheritsCounting : Counting {};
struct Still : Behaviour {};

TEST_F(EngineTest, InheritedFrameHooksRunInTheComponentAndItsCopies) {
    auto object = GameObject::Create("Counter");
    auto counter = object->AddComponent<InheritsCounting>();
    object->AddComponent<Still>();
    // The copy is made before any frame, so both counters start at 0 and reach 3 together. After
    // the original component is destroyed, two more frames bring the copy to 3 + 2 = 5.
    auto copy = Instantiate(object)->GetComponent<InheritsCounting>();
    Frames(3);
    for (const auto& c : {counter, copy}) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->updates, 3);
        EXPECT_EQ(c->lateUpdates, 3);
    }
    Destroy(counter);
    Frames(2);
    EXPECT_EQ(copy->updates, 5) << "a destroyed neighbour leaves the walk whole";
}

// Holds one case of each kind for copying: a ref into the copied tree, a ref out of it, and plain
// data.
struct Holder : Behaviour {
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    int value = 0;
};

TEST_F(EngineTest, InstantiateATemplateUnderAParent) {
    // The builder attaches a Probe that writes to the journal, yet the test expects a single Awake
    // and OnEnable. These belong to the instance; building the template must stay silent.
    Resources::Register("UI/Popup", [this] {
        auto root = GameObject::Create("Popup");
        root->AddComponent<Probe>("Popup", &j);
        GameObject::Create("Button", root);
        return root;
    });
    auto parent = GameObject::Create("Canvas");
    auto made = Instantiate(Resources::Load("UI/Popup"), parent->transformRef());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent(), parent);
    EXPECT_TRUE(made->FindChild("Button"));
    EXPECT_EQ(j, (Journal{"Popup.Awake", "Popup.OnEnable"}));
    EXPECT_FALSE(Resources::Load("UI/Missing"));
    // An unknown path gives an empty ref, and instantiating that logs a message and returns
    // another empty ref, so a caller has to test the result.
    EXPECT_FALSE(Instantiate(Resources::Load("UI/Missing")));
    EXPECT_TRUE(LogContains("Instantiate: the template is empty"));
}

TEST_F(EngineTest, InstantiateAnObjectPointsInnerRefsAtTheCopy) {
    auto other = GameObject::Create("Other");
    auto original = GameObject::Create("Original");
    auto child = GameObject::Create("Child", original);
    // Makes the child's own active flag differ from the default, so that the copy can be seen to
    // carry it over.
    child->SetActive(false);
    auto holder = original->AddComponent<Holder>();
    holder->inside = child;
    holder->outside = other;
    holder->value = 7;

    auto copy = Instantiate(original);
    ASSERT_TRUE(copy);
    auto copied = copy->GetComponent<Holder>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->value, 7);
    // A ref to an object inside the copied tree is redirected to its counterpart in the copy,
    // while one that leads outside is kept as it is.
    EXPECT_EQ(copied->inside, copy->FindChild("Child"));
    EXPECT_NE(copied->inside, child);
    EXPECT_EQ(copied->outside, other);
    EXPECT_FALSE(copied->inside->activeSelf());
    EXPECT_EQ(holder->inside, child) << "the original keeps its refs";
}

TEST_F(EngineTest, RefsSurviveTheQueueOfAPendingActionOnlyWhileTheObjectLives) {
    auto go = GameObject::Create("A");
    bool ran = false;
    // The action captures the ref by value, and holding it does not keep the object alive.
    MainThread::Post([go, &ran] { ran = static_cast<bool>(go); });
    Destroy(go);
    engine().StepFrame();  // queue runs before destruction: still there
    EXPECT_TRUE(ran);
    // ran is true at this point, so finding it false afterwards also proves that the action was
    // run.
    MainThread::Post([go, &ran] { ran = static_cast<bool>(go); });
    engine().StepFrame();
    EXPECT_FALSE(ran);
}

TEST_F(EngineTest, ReparentingUnderAnInactiveParentDisables) {
    auto hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto go = WithProbe("A", j);
    // OnDisable comes straight from the change of parent, with no frame stepped. An empty parent
    // makes the object a root again and enables it just as directly.
    go->SetParent(hidden);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(j.back(), "A.OnDisable");
    go->transform().SetParent({});
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(j.back(), "A.OnEnable");
}

TEST_F(EngineTest, TransformPathsAndSiblingOrder) {
    auto root = GameObject::Create("Canvas");
    auto a = GameObject::Create("A", root);
    auto b = GameObject::Create("B", root);
    auto deep = GameObject::Create("Deep", b);
    EXPECT_EQ(root->FindChild("B/Deep"), deep);
    EXPECT_FALSE(root->FindChild("B/Missing"));
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    // Moving B to the front pushes A from index 0 to 1.
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0)->gameObject(), b);
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    root->transform().localScale = {2.f, 2.f, 1.f};
    root->transform().localPosition = {10.f, 10.f, 0.f};
    deep->transform().localPosition = {1.f, 0.f, 0.f};
    // The parent's scale applies to the child's offset before the parent's position is added: 10 +
    // 2 * 1 = 12. B lies between the two with its default transform and changes nothing.
    EXPECT_FLOAT_EQ(deep->transform().position().x, 12.f);
}

}  // namespace

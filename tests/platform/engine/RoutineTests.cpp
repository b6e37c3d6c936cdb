/*
 * Checks how coroutines start, wait, nest, fail and stop when a behaviour owns them, and how a
 * detached one runs without an owner. A test starts a routine, moves simulated time with Frames or
 * Seconds from the fixture, and then reads what the routine left behind. Runner's routines push a
 * string around their co_await points, so the list shows how far each one got. The parameterised
 * suite runs one started wait through several ways of stopping it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class RoutineTest : public Testing::EngineFixture {};

struct Runner : Behaviour {
    std::vector<std::string> steps;

    // The entries bracket the wait: a list of size 1 means the routine is still suspended, and
    // "end" as the last entry means it resumed.
    Routine Timed(double seconds) {
        steps.push_back("begin");
        co_await WaitForSeconds(seconds);
        steps.push_back("end");
    }
    Routine Real(double seconds) {
        co_await WaitForSecondsRealtime(seconds);
        steps.push_back("real");
    }
    Routine Frames() {
        steps.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        steps.push_back("f" + std::to_string(Time::frameCount()));
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        steps.push_back("eof" + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        steps.push_back("inner begin");
        co_await NextFrame{};
        steps.push_back("inner end");
    }
    Routine Outer() {
        steps.push_back("outer begin");
        // The inner routine is awaited directly, without a StartCoroutine of its own, so its end
        // has to resume this one.
        co_await Inner();
        steps.push_back("outer end");
    }
    Routine Failing() {
        // Suspending first makes the throw happen in a later frame, out of the scheduler, and not
        // inside the StartCoroutine call.
        co_await NextFrame{};
        throw std::runtime_error("broken step");
    }
    Routine CatchesNested() {
        try {
            co_await Failing();
        } catch (const std::exception& e) {
            steps.push_back(std::string("caught ") + e.what());
        }
    }
    bool flag = false;
    Routine Until() {
        // The lambda reads flag through this on each test, so a change made by the test between
        // frames is seen.
        co_await WaitUntil([this] { return flag; });
        steps.push_back("until");
    }
};

Ref<Runner> MakeRunner() { return GameObject::Create("R")->AddComponent<Runner>(); }

TEST_F(RoutineTest, FirstStepRunsInsideStartCoroutine) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Timed(1.0));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZero) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Timed(2.0));
    Seconds(1.0);
    Time::SetTimeScale(0.f);
    // Half of the 2.0 s wait is used up by now. These 30 s would finish it many times over if the
    // wait counted unscaled time.
    Seconds(30.0);
    EXPECT_EQ(r->steps.size(), 1u) << "no scaled time passed while the scale was 0";
    Time::SetTimeScale(1.f);
    // Scaled time reaches 1.0 + 0.9 = 1.9 s here, just short of 2.0, and the next 0.2 s carries it
    // to 2.1 s.
    Seconds(0.9);
    EXPECT_EQ(r->steps.size(), 1u);
    Seconds(0.2);
    EXPECT_EQ(r->steps.back(), "end");
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScaleAndCountsTheBackground) {
    auto r = MakeRunner();
    Time::SetTimeScale(0.f);
    r->StartCoroutine(r->Real(5.0));
    engine().EnterBackground();
    // Ten real seconds exceed the 5 s wait, yet nothing resumes during the background stay or on
    // return: the routine continues in the next frame that runs.
    engine().AdvanceRealTime(10.0);
    engine().EnterForeground();
    EXPECT_TRUE(r->steps.empty());
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"real"}));
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Frames());
    r->StartCoroutine(r->EndOfFrame());
    Frames(2);
    // Both routines start while the frame count is 0. The first frame resumes NextFrame and later,
    // at its end, the other routine, hence "f1" before "eof1"; the second frame adds nothing.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"f0", "f1", "eof1"}));
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentWhenItEnds) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer begin", "inner begin"}));
    // A single frame is enough for both: the parent continues in the same frame in which the inner
    // routine ends.
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineWithALogLineOrReachTheAwaitingParent) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Failing());
    // The same failure is awaited here, so it surfaces at the co_await inside the try block, while
    // the routine started on the line before has no parent and ends up in the log.
    r->StartCoroutine(r->CatchesNested());
    Frames(2);
    EXPECT_TRUE(LogContains("Routine: broken step"));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"caught broken step"}));
    // A routine that threw must also leave the scheduler, not just stop making progress.
    EXPECT_EQ(engine().routines().Running(), 0u);
}

TEST_F(RoutineTest, ConditionIsTestedEachFrame) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Until());
    Frames(3);
    EXPECT_TRUE(r->steps.empty());
    r->flag = true;
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"until"}));
}

// One way of stopping a routine. objectSurvives says whether the runner may still be read after
// the stop.
struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; what they need comes in as
    // arguments.
    void (*stop)(Ref<Runner>, RoutineHandle);
    bool objectSurvives;
};

class RoutineStops : public Testing::EngineFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, StoppedRoutineNeverResumes) {
    auto r = MakeRunner();
    auto handle = r->StartCoroutine(r->Timed(1.0));
    GetParam().stop(r, handle);
    // Twice the 1.0 s wait, so a routine that was still alive would have added "end" by now.
    Seconds(2.0);
    EXPECT_FALSE(engine().routines().IsRunning(handle));
    // Once the object is destroyed, r must not be dereferenced, so its steps are compared just for
    // the cases that keep it.
    if (GetParam().objectSurvives) {
        EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStops,
    ::testing::Values(StopCase{"by_handle", [](Ref<Runner> r, RoutineHandle h) { r->StopCoroutine(h); }, true},
                      StopCase{"stop_all", [](Ref<Runner> r, RoutineHandle) { r->StopAllCoroutines(); }, true},
                      StopCase{"object_deactivated", [](Ref<Runner> r, RoutineHandle) { r->gameObject()->SetActive(false); }, true},
                      StopCase{"parent_deactivated",
                               [](Ref<Runner> r, RoutineHandle) {
                                   // The runner's own object is not deactivated here. It becomes
                                   // inactive through its parent, which is attached after the
                                   // routine has started.
                                   auto parent = GameObject::Create("P");
                                   r->gameObject()->SetParent(parent);
                                   parent->SetActive(false);
                               },
                               true},
                      StopCase{"object_destroyed", [](Ref<Runner> r, RoutineHandle) { Destroy(r->gameObject()); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, StartingOnAnInactiveObjectStartsNothing) {
    auto r = MakeRunner();
    r->gameObject()->SetActive(false);
    // Calling Timed only creates the Routine; its body waits to be started. The empty step list
    // proves that a refused start does not run even the part before the first co_await.
    EXPECT_FALSE(r->StartCoroutine(r->Timed(1.0)));
    EXPECT_TRUE(r->steps.empty());
    EXPECT_TRUE(LogContains("Coroutine couldn't be started"));
}

TEST_F(RoutineTest, DisablingTheBehaviourDoesNotStopItsRoutines) {
    auto r = MakeRunner();
    r->StartCoroutine(r->Timed(0.5));
    // Disabling the component differs from deactivating its object: the object stays active, so
    // the 0.5 s wait still completes.
    r->SetEnabled(false);
    Seconds(1.0);
    EXPECT_EQ(r->steps.back(), "end");
}

// The Ref is taken by value so that it lives in the coroutine frame across the wait; a reference
// parameter could dangle. The two flags are raw pointers and must outlive the routine.
Routine Detached(Ref<GameObject> target, bool* touched, bool* finished) {
    co_await WaitForSecondsRealtime(1.0);
    if (target) *touched = true;  // the object may be gone by now
    *finished = true;
}

TEST_F(RoutineTest, DetachedDelayOutlivesItsTargetAndTestsIt) {
    auto go = GameObject::Create("A");
    bool touched = false;
    bool finished = false;
    engine().RunDetached(Detached(go, &touched, &finished));
    // The target goes before the 1.0 s delay ends, so the routine finishes but finds its Ref empty
    // and leaves touched false.
    Destroy(go);
    Seconds(1.5);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(touched);
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    struct SelfStop : Behaviour {
        RoutineHandle handle;
        int steps = 0;
        Routine Run() {
            ++steps;
            // The first step runs inside StartCoroutine, before its result is stored in handle.
            // This wait lets the assignment happen before StopCoroutine uses it.
            co_await NextFrame{};
            ++steps;
            // Stopping does not cut off code that is already running. The body goes on to the next
            // co_await and is not resumed from there, so steps stays at 2.
            StopCoroutine(handle);
            co_await NextFrame{};
            ++steps;
        }
    };
    auto s = GameObject::Create("S")->AddComponent<SelfStop>();
    s->handle = s->StartCoroutine(s->Run());
    Frames(3);
    EXPECT_EQ(s->steps, 2);
}

}  // namespace

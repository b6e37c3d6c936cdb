/*
 * Checks the Timer component, whose static functions schedule callbacks on the one live instance.
 * The fixture starts a scene and adds that instance; the tests then let simulated time pass and
 * watch when callbacks run. Delays count scaled time, so a time scale of 0 holds them. Without an
 * instance the calls return an empty handle and schedule nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TevoSDK/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Platform;
using Tevo::Timer;

namespace {

class TimerTest : public Testing::EngineFixture {
protected:
    // The build list has to exist before Start, which loads "Loading" from it, and the timer is
    // added to the running engine after that.
    TimerTest() {
        SceneManager::SetBuildList({{"Loading", [] {}}, {"Home", [] {}}});
        engine().Start("Loading");
        timer = GameObject::Create("TevoTimer")->AddComponent<Timer>();
    }
    Ref<Timer> timer;
};

TEST_F(TimerTest, ADelayFiresOnceItsScaledSecondsHavePassed) {
    double firedAt = -1;
    int calls = 0;
    const double start = Time::time();
    auto handle = Timer::Delay(1.f, [&] {
        firedAt = Time::time();
        ++calls;
    });
    EXPECT_TRUE(handle);
    Seconds(0.95);
    EXPECT_EQ(calls, 0);
    Seconds(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(firedAt - start, 1.0);
    Seconds(2);
    EXPECT_EQ(calls, 1);
}

// The consent form holds the time scale at 0; delays must stand still meanwhile.
TEST_F(TimerTest, ADelayStandsStillWhileTheTimeScaleIsZero) {
    bool fired = false;
    double scaledAtFire = -1;
    const double start = Time::time();
    Timer::Delay(2.f, [&] {
        fired = true;
        scaledAtFire = Time::time();
    });
    // One frame at normal speed gets the delay under way before time is stopped.
    Frames(1);
    Time::SetTimeScale(0.f);
    Seconds(30);
    EXPECT_FALSE(fired);
    Time::SetTimeScale(1.f);
    Seconds(1.9);
    EXPECT_FALSE(fired);
    Seconds(0.2);
    EXPECT_TRUE(fired);
    // A delay ends on a frame, not between frames, so it may be up to 1/30 s late.
    EXPECT_NEAR(scaledAtFire - start, 2.0, 1.0 / 30);
    EXPECT_GT(Time::realtimeSinceStartup(), 30.0);
}

TEST_F(TimerTest, AStoppedDelayNeverCallsBack) {
    bool stopped = false;
    bool other = false;
    auto handle = Timer::Delay(0.5f, [&] { stopped = true; });
    Timer::Delay(0.5f, [&] { other = true; });
    // The delay is already running when it is stopped, so this covers more than cancelling before
    // the first frame.
    Frames(3);
    Timer::Stop(handle);
    Timer::Stop({});  // an empty handle is ignored
    Seconds(2);
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(other);
    Timer::Stop(handle);  // a stopped handle too
}

TEST_F(TimerTest, ADelayWithoutCallbackOrWithZeroSecondsIsHarmless) {
    bool fired = false;
    // The handle is valid even without a callback; the last line of the test lets the 0.1 s run
    // out to show that the end does no harm either.
    EXPECT_TRUE(Timer::Delay(0.1f, nullptr));
    Timer::Delay(0.f, [&] { fired = true; });
    EXPECT_FALSE(fired);  // never inside the call
    Frames(1);
    EXPECT_TRUE(fired);
    Seconds(1);
}

// Writes the order of one frame into the journal. Update asks for the DelayFrame callback once,
// and the journal, owned by the test, must outlive this component.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
    void Update() override {
        if (asked) return;
        asked = true;
        journal_->push_back("Update");
        // The journal pointer is copied into the lambda, so the callback does not reach back into
        // this component.
        Timer::DelayFrame([j = journal_] { j->push_back("DelayFrame callback"); });
    }
    void LateUpdate() override {
        // Size 1 means that only Update has written, so LateUpdate adds itself once and stays
        // quiet in later frames.
        if (journal_->size() == 1) journal_->push_back("LateUpdate");
    }
    bool asked = false;

private:
    std::vector<std::string>* journal_;
};

TEST_F(TimerTest, DelayFrameRunsAtTheEndOfTheCurrentFrame) {
    std::vector<std::string> journal;
    GameObject::Create("R")->AddComponent<Recorder>(&journal);
    Frames(1);  // Start
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "LateUpdate", "DelayFrame callback"}));
}

TEST_F(TimerTest, TheFirstTimerSurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
    bool fired = false;
    Timer::Delay(1.f, [&] { fired = true; });
    auto second = GameObject::Create("TevoTimer")->AddComponent<Timer>();
    ASSERT_TRUE(second);
    // Destruction is only requested here; the reference stays valid until the frames below have
    // run, and then tests false.
    EXPECT_TRUE(second->gameObject()->IsDestroyRequested());
    SceneManager::LoadScene("Home");
    Frames(2);
    EXPECT_FALSE(second);
    ASSERT_TRUE(timer);
    EXPECT_EQ(Timer::Instance(), timer);
    EXPECT_EQ(timer->gameObject()->SceneHandle(), 0);
    Seconds(1);
    EXPECT_TRUE(fired);  // the pending delay went on across the load
}

class NoTimerTest : public Testing::EngineFixture {};

TEST_F(NoTimerTest, WithoutAnInstanceNothingIsScheduled) {
    bool fired = false;
    EXPECT_FALSE(Timer::Delay(0.1f, [&] { fired = true; }));
    EXPECT_FALSE(Timer::DelayFrame([&] { fired = true; }));
    Seconds(1);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(Timer::Instance());
}

}  // namespace

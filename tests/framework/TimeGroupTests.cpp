/*
 * Checks two time-driven systems by stepping the engine by known amounts: time groups, whose
 * scales multiply along a chain of parents, and tween timelines, which a runner advances and drops
 * once they stop. The group tests register groups with the keeper, then read the delta of a group
 * or of an element that names its group by index. The timeline tests build a one-track fade and
 * count arrivals at both ends. Deltas belong to the frame just run, so a test has to step the
 * engine before it reads one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/TimeGroups.h"
#include "framework/TweenAsset.h"
#include "platform/assets/SerializableAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace VexaEngine::Timer;
using namespace VexaEngine::Tween;

namespace {

class TimeGroupFixture : public Testing::EngineFixture {
protected:
    // A group on its own object, registered with the keeper.
    Ref<TimeController> AddGroup(const std::string& name, int parent, float scale) {
        auto group = GameObject::Create(name)->AddComponent<TimeController>();
        group->nameGroup = name;
        // Index 0 is the root, and groups count from 1 in the order they were added. The order of
        // AddGroup calls therefore decides which number names a group, and a parent may be named
        // before it exists.
        group->_parent = parent;
        group->timScale = scale;
        TimeKeeper::Instance()->addTimerGroup(group);
        return group;
    }
    // The engine's scaled delta of the frame just run.
    void Frame(double seconds) { engine().Step(seconds); }
};

TEST_F(TimeGroupFixture, ChainDeltaIsTheEngineDeltaTimesEveryScaleUpToTheRoot) {
    // The chain runs from C to B to A to the root. With a frame of 0.1, A gets 0.05, B gets 0.05 x
    // 2 = 0.1 and C gets 0.1 x 3 = 0.3.
    auto a = AddGroup("A", 0, 0.5f);
    auto b = AddGroup("B", 1, 2.f);
    auto c = AddGroup("C", 2, 3.f);
    Frame(0.1);
    EXPECT_NEAR(a->getDeltaTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(b->getDeltaTime(), 0.1f * 0.5f * 2.f, 1e-6f);
    EXPECT_NEAR(c->getDeltaTime(), 0.1f * 0.5f * 2.f * 3.f, 1e-6f);
    EXPECT_NEAR(TimeController::deltaTime(), 0.1f, 1e-6f) << "without any group scale";
    Time::SetTimeScale(0.5f);
    Frame(0.1);
    // The three scales multiply to 3, so the halved engine delta of 0.05 gives 0.15.
    EXPECT_NEAR(c->getDeltaTime(), 0.05f * 3.f, 1e-6f) << "built on the scaled delta";
}

TEST_F(TimeGroupFixture, ParentIndexNamingNoGroupEndsTheChain) {
    // Only one group exists, so 42 leads nowhere. The chain ends there as if at the root, and only
    // the group's own scale counts: 0.1 x 4 = 0.4.
    auto lone = AddGroup("Lone", 42, 4.f);
    Frame(0.1);
    EXPECT_NEAR(lone->getDeltaTime(), 0.4f, 1e-6f);
}

TEST_F(TimeGroupFixture, ACycleOfParentsStopsWhereItLoopsWithOneErrorLine) {
    auto a = AddGroup("A", 2, 0.5f);  // A -> B -> A
    auto b = AddGroup("B", 1, 3.f);
    // The third group added, so parent 3 is the group itself. Its scale counts once: 0.1 x 2 =
    // 0.2. A and B likewise each count once in their loop, which gives 0.15 for both.
    auto self = AddGroup("Self", 3, 2.f);
    Frame(0.1);
    EXPECT_NEAR(a->getDeltaTime(), 0.1f * 0.5f * 3.f, 1e-6f);
    EXPECT_NEAR(b->getDeltaTime(), 0.1f * 3.f * 0.5f, 1e-6f);
    EXPECT_NEAR(self->getDeltaTime(), 0.2f, 1e-6f);
    // Asks a second time, so the count of 1 below shows that the error is logged once for A and
    // not on each call.
    a->getDeltaTime();
    EXPECT_EQ(engine().log().Count("\"A\": the parent chain loops back"), 1u);
}

TEST_F(TimeGroupFixture, UnknownGroupNameYieldsTheFirstGroup) {
    AddGroup("Global", 0, 1.f);
    AddGroup("UI", 0, 1.f);
    auto keeper = TimeKeeper::Instance();
    EXPECT_EQ(keeper->getTimeLineIndex("UI"), 2);
    EXPECT_EQ(keeper->getTimeLineIndex("Nope"), 1) << "not 0, the root";
    // The lookup by object gives nothing for an unknown name, while the lookup by index above
    // falls back to the first group. Callers cannot treat the two alike.
    EXPECT_FALSE(keeper->getTimer("Nope"));
    EXPECT_EQ(keeper->getTimer("UI")->nameGroup, "UI");
    // The root has no controller object, so index 0 yields nothing, just like 3, which is one past
    // the two groups.
    EXPECT_FALSE(keeper->getTimeController(0));
    EXPECT_FALSE(keeper->getTimeController(3));
    // The root's name comes first, so the position of a name in this list equals the index of its
    // group.
    EXPECT_EQ(keeper->getAllTimerName(), (std::vector<std::string>{"Root", "Global", "UI"}));
    EXPECT_EQ(TimeController::customParent(7, "parent"), 2);
}

TEST_F(TimeGroupFixture, KeeperAddsAGroupOnceAndRemovesIt) {
    auto a = AddGroup("A", 0, 1.f);
    auto keeper = TimeKeeper::Instance();
    // AddGroup has already registered this group, so this is the repeated add that must leave the
    // list at one entry.
    keeper->addTimerGroup(a);
    EXPECT_EQ(keeper->timerGroup.size(), 1u);
    keeper->removeTimerGroup(a);
    EXPECT_TRUE(keeper->timerGroup.empty());
}

TEST_F(TimeGroupFixture, ElementWithAParentUsesTheTopmostElementsGroupAndScale) {
    AddGroup("Slow", 0, 0.5f);
    auto parent = GameObject::Create("Parent")->AddComponent<TimeControllerElement>();
    parent->_groupName = 1;
    parent->timeScale = 3.f;
    auto child = GameObject::Create("Child")->AddComponent<TimeControllerElement>();
    child->_groupName = 0;
    // The child's own group and scale are ignored while it has a parent. If its 0.5 counted as
    // well, the result would be 0.075 instead of 0.1 x 0.5 x 3 = 0.15.
    child->timeScale = 0.5f;
    child->timeLineParent = parent;
    Frame(0.1);
    EXPECT_NEAR(child->deltaTime(), 0.1f * 0.5f * 3.f, 1e-6f) << "x 3 from the parent, not x 1.5";

    // The walk from the child reaches the parent and would then return to the child, so it stops
    // at the parent and the result is still 0.15.
    parent->timeLineParent = child;  // a loop of elements
    EXPECT_NEAR(child->deltaTime(), 0.15f, 1e-6f) << "stops at the last element before the loop";
    EXPECT_TRUE(LogContains("the parent chain loops back"));
}

TEST_F(TimeGroupFixture, ElementWithoutAKeeperGroupUsesTheEngineDelta) {
    auto element = GameObject::Create("E")->AddComponent<TimeControllerElement>();
    // No group is registered in this test, so index 5 names nothing. The element's own scale still
    // applies to the engine delta: 0.1 x 2 = 0.2.
    element->_groupName = 5;
    element->timeScale = 2.f;
    Frame(0.1);
    EXPECT_NEAR(element->deltaTime(), 0.2f, 1e-6f);
}

// Waits on its element and records the frame it finished in.
class Waiter : public Behaviour {
public:
    Ref<TimeControllerElement> element;
    float seconds = 0.f;
    // -1 means that the wait has not finished. Frame counts cannot be mistaken for it.
    long finishedFrame = -1;
    Routine Run() {
        co_await element->WaitForSeconds(seconds);
        finishedFrame = Time::frameCount();
    }
    Routine RunCustom() {
        // A local of the coroutine, so it stays alive in the coroutine's frame while the wait is
        // suspended.
        TimeControllerElement::WaitCustom wait{element};
        co_await wait.WaitForSeconds(seconds);
        finishedFrame = Time::frameCount();
    }
};

TEST_F(TimeGroupFixture, WaitForSecondsCountsTheElementsDeltaAtTheEndOfEachFrame) {
    auto object = GameObject::Create("W");
    auto element = object->AddComponent<TimeControllerElement>();
    auto waiter = object->AddComponent<Waiter>();
    waiter->element = element;
    waiter->seconds = 0.1f;
    // Leaves a delta of 0.05 behind before the wait starts. If that were counted, the wait for 0.1
    // would end after one frame instead of two.
    Frame(0.05);
    const long start = Time::frameCount();
    waiter->StartCoroutine(waiter->Run());
    Frame(0.05);
    EXPECT_EQ(waiter->finishedFrame, -1);
    Frame(0.05);
    EXPECT_EQ(waiter->finishedFrame, start + 2) << "ends after two frames";

    waiter->finishedFrame = -1;
    waiter->seconds = 0.f;
    waiter->StartCoroutine(waiter->RunCustom());
    // No frame has run since StartCoroutine, so the coroutine went through to its end inside that
    // call and recorded the current frame.
    EXPECT_EQ(waiter->finishedFrame, start + 2) << "ends at once for 0";
}

class Feedback : public TimeControlBehavior {};

TEST_F(TimeGroupFixture, TimeControlBehaviorFindsOrAddsItsElement) {
    // Registered ahead of Global, so the expected index 2 shows that the group is looked up by
    // name and not simply taken as the first.
    AddGroup("UI", 0, 1.f);
    AddGroup("Global", 0, 1.f);
    auto object = GameObject::Create("Fx");
    auto fx = object->AddComponent<Feedback>();
    auto element = fx->time();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->_groupName, 2) << "the Global group";
    EXPECT_EQ(fx->time(), element);
    EXPECT_EQ(object->GetComponents<TimeControllerElement>().size(), 1u);

    auto other = GameObject::Create("Other");
    auto existing = other->AddComponent<TimeControllerElement>();
    // The element already on the object is used, and no second one is added.
    EXPECT_EQ(other->AddComponent<Feedback>()->time(), existing);
    auto raw = GameObject::Create("Raw")->AddComponent<Feedback>()->timeRaw();
    EXPECT_EQ(raw->_groupName, 0);
}

// --- timelines --------------------------------------------------------------------------------

class TimelineFixture : public Testing::EngineFixture {
protected:
    // Hands the animated object back through root and the timeline as the result. The CanvasGroup
    // is there because the fade track changes its alpha. The listeners capture the fixture, so the
    // two counters add up over all timelines made in one test.
    std::shared_ptr<AnimationInfo> MakeTimeline(Ref<GameObject>& root) {
        root = GameObject::Create("Root");
        root->AddComponent<CanvasGroup>();
        auto info = std::make_shared<AnimationInfo>();
        auto& fade = info->AddAnimation<TweenCanvasGroupAlpha>();
        fade.from = 0.f;
        fade.to = 1.f;
        info->onForwardArrived().AddListener([this] { ++forward; });
        info->onBackArrived().AddListener([this] { ++back; });
        return info;
    }
    int forward = 0;
    int back = 0;
};

TEST_F(TimelineFixture, PushedTimelinePlaysOnItsRootAndIsRemovedAtItsEnd) {
    Ref<GameObject> root;
    auto info = MakeTimeline(root);
    auto runner = TweenBehavior::Instance();
    runner->pushAnimation(info, root, PlayDirection::Forward);
    // No duration was set, and half a second brings alpha to 0.5, so a timeline lasts one second
    // by default.
    engine().Step(0.5);
    EXPECT_NEAR(root->GetComponent<CanvasGroup>()->alpha, 0.5f, 1e-5f);
    // The total is now 1.25 s, past the end. Alpha must stop at exactly 1 and the arrival must be
    // heard once.
    engine().Step(0.75);
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha, 1.f);
    EXPECT_EQ(forward, 1);
    EXPECT_TRUE(runner->runningAnimations.empty());
    EXPECT_FALSE(info->enabled);
}

TEST_F(TimelineFixture, TimelineAtOneSamplesFiresAndGoesOnTheNextFrame) {
    Ref<GameObject> root;
    auto info = MakeTimeline(root);
    info->SetNormalizedTime(1.f);
    // Differs from the end value, so the check for 1 fails if the timeline is removed without
    // being sampled.
    root->GetComponent<CanvasGroup>()->alpha = 0.3f;
    TweenBehavior::Instance()->pushAnimation(info, root, PlayDirection::Forward);
    engine().Step(0.016);
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha, 1.f);
    EXPECT_EQ(forward, 1);
    EXPECT_TRUE(TweenBehavior::Instance()->runningAnimations.empty());
}

TEST_F(TimelineFixture, LoopingTimelineStaysWhileTimeIsLeftOverAfterAnArrival) {
    Ref<GameObject> root;
    auto info = MakeTimeline(root);
    info->wrapMode = WrapMode::Loop;
    info->arrivedAction = ArrivedAction::KeepPlaying;
    auto runner = TweenBehavior::Instance();
    runner->pushAnimation(info, root, PlayDirection::Forward);
    // Passes the end at 1 s and at 2 s, so two arrivals are heard in a single step, and 0.25 s is
    // left to play into the next round.
    engine().Step(2.25);
    EXPECT_EQ(forward, 2);
    EXPECT_EQ(runner->runningAnimations.size(), 1u);
    // 0.25 + 0.75 reaches the end with nothing left over. In that case the timeline leaves the
    // list even though its action is KeepPlaying.
    engine().Step(0.75);  // uses the frame up exactly at the end
    EXPECT_EQ(forward, 3);
    EXPECT_TRUE(runner->runningAnimations.empty());
}

struct PingPongCase {
    const char* name;
    ArrivedAction action;
    PlayDirection direction;
    // Counted for one timeline. The test plays 20 of them on shared counters and multiplies by
    // that number.
    int forward;  // arrivals heard until it stops
    int back;
};
void PrintTo(const PingPongCase& c, std::ostream* os) { *os << c.name; }

class StoppedPingPong : public TimelineFixture, public ::testing::WithParamInterface<PingPongCase> {};

TEST_P(StoppedPingPong, LeavesTheRunningListOnceItStops) {
    const PingPongCase& c = GetParam();
    Ref<GameObject> root;
    auto runner = TweenBehavior::Instance();
    // Many timelines, many frames: a stopped one left behind would pile up.
    std::vector<std::shared_ptr<AnimationInfo>> timelines;
    for (int i = 0; i < 20; ++i) {
        auto info = MakeTimeline(root);
        info->SetDuration(0.25f);
        info->wrapMode = WrapMode::PingPong;
        info->arrivedAction = c.action;
        // Playing back has to begin at the end. From 0 the timeline would have no way to go before
        // its back arrival.
        if (c.direction == PlayDirection::Back) info->SetNormalizedTime(1.f);
        runner->pushAnimation(info, root, c.direction);
        timelines.push_back(info);
    }
    Frames(300);
    EXPECT_TRUE(runner->runningAnimations.empty()) << runner->runningAnimations.size() << " left";
    EXPECT_EQ(forward, 20 * c.forward);
    EXPECT_EQ(back, 20 * c.back);
    for (const auto& info : timelines) EXPECT_FALSE(info->enabled);
}

// StopOnForwardFromTheEnd starts at 1 and plays back. The arrival at 0 does not stop it, so it
// turns, reaches 1 and stops there: one arrival each way. StopOnBackAfterTurning is the mirror
// image, starting at 0.
INSTANTIATE_TEST_SUITE_P(
    Actions, StoppedPingPong,
    ::testing::Values(PingPongCase{"AlwaysStopForward", ArrivedAction::AlwaysStopOnArrived, PlayDirection::Forward, 1, 0},
                      PingPongCase{"AlwaysStopBack", ArrivedAction::AlwaysStopOnArrived, PlayDirection::Back, 0, 1},
                      PingPongCase{"StopOnForwardFromTheEnd", ArrivedAction::StopOnForwardArrived, PlayDirection::Back, 1, 1},
                      PingPongCase{"StopOnBackAfterTurning", ArrivedAction::StopOnBackArrived, PlayDirection::Forward, 1, 1}),
    [](const ::testing::TestParamInfo<PingPongCase>& info) { return std::string(info.param.name); });

// Turning at an end is not stopping: with KeepPlaying the runner must hold on to the timeline
// through all its arrivals.
TEST_F(TimelineFixture, PingPongThatKeepsPlayingStaysInTheRunningList) {
    Ref<GameObject> root;
    auto info = MakeTimeline(root);
    info->SetDuration(0.25f);
    info->wrapMode = WrapMode::PingPong;
    info->arrivedAction = ArrivedAction::KeepPlaying;
    auto runner = TweenBehavior::Instance();
    runner->pushAnimation(info, root, PlayDirection::Forward);
    Frames(300);
    EXPECT_EQ(runner->runningAnimations.size(), 1u);
    EXPECT_TRUE(info->enabled);
    EXPECT_GT(forward, 5);
    EXPECT_GT(back, 5);
}

// Zero and negative durations are expected to play alike, so each is paired with both wrap modes
// and checked against the same number of arrivals.
struct DurationCase {
    float duration;
    WrapMode wrap;
};

class ZeroDurationTimeline : public TimelineFixture, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(ZeroDurationTimeline, LoopsEndInsteadOfSpinningForever) {
    Ref<GameObject> root;
    auto info = MakeTimeline(root);
    info->SetDuration(GetParam().duration);
    info->wrapMode = GetParam().wrap;
    info->arrivedAction = ArrivedAction::KeepPlaying;
    // Started directly and not through the runner, so the single OnUpdate below is the only one
    // that plays this timeline.
    info->OnStart(root);
    engine().Step(0.01);
    info->OnUpdate();  // 0.01 s over the floored 0.1 ms: about 100 ends
    // The sum is used because PingPong splits its arrivals between the two ends while Loop hears
    // them at one. 0.01 / 0.0001 = 100, with 1 allowed for rounding.
    EXPECT_NEAR(forward + back, 100, 1);
    EXPECT_TRUE(info->enabled);
    EXPECT_FLOAT_EQ(info->duration(), GetParam().duration) << "the stored duration is left as authored";
}

INSTANTIATE_TEST_SUITE_P(ZeroAndNegative, ZeroDurationTimeline,
                         ::testing::Values(DurationCase{0.f, WrapMode::Loop}, DurationCase{0.f, WrapMode::PingPong},
                                           DurationCase{-2.f, WrapMode::Loop}, DurationCase{-2.f, WrapMode::PingPong}));

TEST_F(TimelineFixture, SampleAtZeroKeepsTheTracksCachedSample) {
    Ref<GameObject> root;
    auto info = MakeTimeline(root);
    // Leaves 0.6 in the cache first, so the 0 read below must have been recorded by the second
    // sample and cannot be a starting value.
    info->Sample(0.6f);
    info->Sample(0.f);
    EXPECT_FLOAT_EQ(info->GetAnimation(0)->cacheSample, 0.f) << "the track's own sample records 0";
    info->GetAnimation(0)->SetMinNormalizedTime(0.5f);
    // Lies before the track's start at 0.5, yet the cache still records the sampled time itself.
    info->Sample(0.3f);
    EXPECT_FLOAT_EQ(info->GetAnimation(0)->cacheSample, 0.3f);
}

TEST_F(TimelineFixture, TweenAssetReadsItsTimelineAndRefusesBadEnums) {
    auto asset = LoadAsset<TweenAsset>(nlohmann::json::parse(
        R"({"_animation": {"_id": "pop", "_duration": 0.4, "wrapMode": 2, "arrivedAction": 9, "timeMode": 0}})"), "Pop");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->_animation->_id, "pop");
    EXPECT_FLOAT_EQ(asset->_animation->duration(), 0.4f);
    EXPECT_EQ(asset->_animation->wrapMode, WrapMode::PingPong);
    EXPECT_EQ(asset->_animation->timeMode, TimeMode::Normal);
    // 9 names no action, so the field holds AlwaysStopOnArrived and an error is logged. One bad
    // value does not make the load fail, and the other fields are still read.
    EXPECT_EQ(asset->_animation->arrivedAction, ArrivedAction::AlwaysStopOnArrived);
    EXPECT_TRUE(LogContains("\"arrivedAction\" is not a known value"));
}

}  // namespace

/*
 * Checks tween playback from the bottom up: first the easing formulas, then single tracks that map
 * a normalized time onto a value, then the player that advances that time and drives its tracks.
 * ProbeTrack keeps the last value written to it, so a test can compare what was shown with the
 * player's own time. The player tests start a player and push it along with engine().Step, whose
 * argument is that frame's length in seconds. With the default duration of 1 s, unscaled seconds
 * and normalized time are the same number, so a step of 0.25 moves the player by 0.25.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "framework/TweenPlayer.h"
#include "platform/assets/Reflection.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace VexaEngine::Tween;
using Type = Interpolator::Type;

namespace {

// --- easing -----------------------------------------------------------------------------------

struct EaseCase {
    Type type;
    // Shape parameter of the curve. The table mostly uses its two ends, 0 and 1, where the
    // formulas reduce to simple polynomials.
    float k;
    float f;
    float expected;
};

// GoogleTest finds this operator through the argument's type and uses it to print a failing case.
// Without it the report would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const EaseCase& c) {
    return os << ToString(c.type) << " k=" << c.k << " f=" << c.f;
}

class EasingTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingTable, CurveValue) {
    const EaseCase& c = GetParam();
    CustomizableInterpolator ease{c.type, c.k, {}};
    EXPECT_NEAR(ease(c.f), c.expected, 1e-4f);
    // The same inputs go through the plain Interpolator, so the two callable forms cannot drift
    // apart.
    EXPECT_NEAR((Interpolator{c.type, c.k})(c.f), c.expected, 1e-4f);
}

// Expected values are worked out from the formulas by hand and not read back from the code. For
// Accelerate with k 0 and f 0.5, 0.25 * (2 - 0.5) gives 0.375; with k 1 it is 0.5 cubed, 0.125.
// The first Bounce row lies on the opening parabola, (0.25 * 1.834)^2 or about 0.210, and the
// second on a later one that is shifted by 1.3 and raised by 0.91, about 0.950.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingTable,
    ::testing::Values(EaseCase{Type::Linear, 0.f, 0.3f, 0.3f},
                      EaseCase{Type::Accelerate, 0.f, 0.5f, 0.375f},      // f^2 (2 - f)
                      EaseCase{Type::Accelerate, 1.f, 0.5f, 0.125f},      // f^3
                      EaseCase{Type::Decelerate, 0.f, 0.5f, 0.625f},      // 1 - u^2 (2 - u)
                      EaseCase{Type::Decelerate, 1.f, 0.5f, 0.875f},      // 1 - u^3
                      EaseCase{Type::AccelerateDecelerate, 0.f, 0.25f, 0.0625f * (6.f - 3.5f + 0.9375f - 0.09375f)},
                      EaseCase{Type::AccelerateDecelerate, 1.f, 0.25f, 0.0625f * (2.5f - 0.9375f + 0.09375f)},
                      EaseCase{Type::Anticipate, 0.f, 0.5f, 0.f},
                      EaseCase{Type::Anticipate, 1.f, 0.25f, -0.125f},    // dips below 0 first
                      EaseCase{Type::Overshoot, 0.f, 0.5f, 1.f},
                      EaseCase{Type::Overshoot, 1.f, 0.75f, 1.125f},      // passes 1 before settling
                      EaseCase{Type::AnticipateOvershoot, 0.f, 0.5f, 0.5f},
                      EaseCase{Type::Bounce, 0.f, 0.25f, 0.25f * 0.25f * 1.834f * 1.834f},
                      EaseCase{Type::Bounce, 0.f, 0.6f, (0.6f * 1.834f - 1.3f) * (0.6f * 1.834f - 1.3f) + 0.91f},
                      EaseCase{Type::Parabolic, 0.7f, 0.5f, 1.f},        // ignores k
                      EaseCase{Type::Parabolic, 0.f, 1.f, 0.f},
                      EaseCase{Type::Sine, 0.f, 0.25f, 0.5f},
                      EaseCase{Type::Sine, 0.3f, 0.5f, 1.f},
                      EaseCase{Type::Sine, 0.f, 1.f, 0.f}));

// Parabolic and Sine are left out because they peak at 1 halfway and are back at 0 when f is 1. A
// curve in this list that missed either end would make a track jump when it starts or finishes.
TEST(Easing, EveryCurveButParabolicAndSineRunsFromZeroToOne) {
    for (Type type : {Type::Linear, Type::Accelerate, Type::Decelerate, Type::AccelerateDecelerate, Type::Anticipate,
                      Type::Overshoot, Type::AnticipateOvershoot, Type::Bounce}) {
        for (float k : {0.f, 0.5f, 1.f}) {
            // Adds the curve and k to a failure message, which would otherwise not tell which pass
            // of the loops went wrong.
            SCOPED_TRACE(std::string(ToString(type)) + " k=" + std::to_string(k));
            EXPECT_NEAR(Interpolator::Evaluate(type, k, 0.f), 0.f, 1e-5f);
            EXPECT_NEAR(Interpolator::Evaluate(type, k, 1.f), 1.f, 1e-5f);
        }
    }
}

// The weak and strong forms must equal the k 0 and k 1 ends of the adjustable curve. The inputs
// stay off 0 and 1, where these curves all meet and a mix-up would go unnoticed.
TEST(Easing, FixedFormsMatchTheCustomizableEnds) {
    for (float f : {0.1f, 0.35f, 0.8f}) {
        EXPECT_NEAR(Interpolator::AccelerateWeakly(f), Interpolator::Evaluate(Type::Accelerate, 0.f, f), 1e-6f);
        EXPECT_NEAR(Interpolator::AccelerateStrongly(f), Interpolator::Evaluate(Type::Accelerate, 1.f, f), 1e-6f);
        EXPECT_NEAR(Interpolator::DecelerateWeakly(f), Interpolator::Evaluate(Type::Decelerate, 0.f, f), 1e-6f);
        EXPECT_NEAR(Interpolator::DecelerateStrongly(f), Interpolator::Evaluate(Type::Decelerate, 1.f, f), 1e-6f);
        EXPECT_NEAR(Interpolator::AccelerateDecelerateStrongly(f), Interpolator::Evaluate(Type::AccelerateDecelerate, 1.f, f), 1e-6f);
        // The plain form lies midway between the two ends: f^2 (2 - f) and f^3 add up to 2 f^2,
        // half of which is f^2.
        EXPECT_NEAR(Interpolator::Accelerate(f), f * f, 1e-6f);
        EXPECT_NEAR(Interpolator::Decelerate(f), (2.f - f) * f, 1e-6f);
        EXPECT_NEAR(Interpolator::AccelerateDecelerate(f), (3.f - 2.f * f) * f * f, 1e-6f);
    }
}

TEST(Easing, CustomCurveUsesTheAuthoredCurveAndFallsBackToLinear) {
    CustomizableInterpolator curve{Type::CustomCurve, 0.f, [](float f) { return f * 0.5f; }};
    EXPECT_FLOAT_EQ(curve(0.8f), 0.4f);
    // With no curve supplied the input comes back unchanged, so 0.8 stays 0.8 and the tween still
    // reaches its end.
    CustomizableInterpolator missing{Type::CustomCurve, 0.f, {}};
    EXPECT_FLOAT_EQ(missing(0.8f), 0.8f);
}

// --- tracks -----------------------------------------------------------------------------------

// A track that records what it was asked to show.
class ProbeTrack final : public VexaEngine::Tween::detail::ClonedAs<ProbeTrack, TweenFromTo<float>> {
public:
    // Starts at -1, outside the 0 to 1 range most tests use, so a track that was never sampled can
    // be told from one that was sampled at 0.
    float value = -1.f;
    int enters = 0;
    float current() const override { return value; }
    void SetCurrent(const float& v) override { value = v; }
    // Counts entries, then calls the base so that the inherited entry handling still runs.
    void onEnterAnimation() override {
        ++enters;
        TweenFromTo<float>::onEnterAnimation();
    }
};

// The window is 0.5 to 1, so time is rescaled inside it: 0.75 becomes (0.75 - 0.5) / 0.5 = 0.5,
// which gives 15 between 10 and 20. Samples before the window show the start value through the
// hold but do not count as entering; that happens at 0.5, and later samples inside the window do
// not repeat it.
TEST(TweenTrack, WindowWithHoldsShowsStartBeforeAndEndAfterAndEntersOnce) {
    ProbeTrack track;
    track.from = 10.f;
    track.to = 20.f;
    track.SetMinNormalizedTime(0.5f);
    track.Sample(0.f);
    EXPECT_FLOAT_EQ(track.value, 10.f);
    EXPECT_EQ(track.enters, 0);
    track.Sample(0.25f);
    EXPECT_FLOAT_EQ(track.value, 10.f);
    track.Sample(0.5f);
    EXPECT_EQ(track.enters, 1);
    EXPECT_FLOAT_EQ(track.value, 10.f);
    track.Sample(0.75f);
    EXPECT_FLOAT_EQ(track.value, 15.f);
    EXPECT_EQ(track.enters, 1);
    track.Sample(1.f);
    EXPECT_FLOAT_EQ(track.value, 20.f);

    track.SetHoldBeforeStart(false);
    // Puts the marker back, so any write by the next sample would show.
    track.value = -1.f;
    track.Sample(0.2f);
    EXPECT_FLOAT_EQ(track.value, -1.f) << "without the hold nothing is shown before the window";
}

TEST(TweenTrack, WindowSettersKeepMinBelowMax) {
    ProbeTrack track;
    track.SetMaxNormalizedTime(0.4f);
    track.SetMinNormalizedTime(0.7f);
    EXPECT_FLOAT_EQ(track.minNormalizedTime(), 0.7f);
    EXPECT_FLOAT_EQ(track.maxNormalizedTime(), 0.7f);
    track.SetMaxNormalizedTime(0.2f);
    EXPECT_FLOAT_EQ(track.minNormalizedTime(), 0.2f);
    track.SetMinNormalizedTime(-3.f);
    track.SetMaxNormalizedTime(5.f);
    EXPECT_FLOAT_EQ(track.minNormalizedTime(), 0.f);
    EXPECT_FLOAT_EQ(track.maxNormalizedTime(), 1.f);
    // An empty window jumps straight to its end value.
    track.SetMinNormalizedTime(0.5f);
    // Both bounds are now 0.5. The window has zero width, so the usual rescaling would divide by
    // zero.
    track.SetMaxNormalizedTime(0.5f);
    track.to = 3.f;
    track.from = 1.f;
    track.Sample(0.5f);
    EXPECT_FLOAT_EQ(track.value, 3.f);
}

// On entry the track takes its start from the value on show and keeps the authored start in
// cacheFrom. A relative destination is an offset from that start, so the end is 4 + 2 = 6 and not
// 2.
TEST(TweenTrack, RuntimeFromAndRelativeDestination) {
    ProbeTrack track;
    track.value = 4.f;
    track.runtimeFrom = true;
    track.relative = true;
    track.from = 0.f;
    track.to = 2.f;
    track.Sample(0.f);  // enters: from becomes the current 4
    EXPECT_FLOAT_EQ(track.from, 4.f);
    EXPECT_FLOAT_EQ(track.cacheFrom, 0.f);
    track.Sample(1.f);
    EXPECT_FLOAT_EQ(track.value, 6.f);
}

class TrackFixture : public Testing::EngineFixture {};

TEST_F(TrackFixture, ReflectionTrackSkipsAGoneMemberButStillWritesTheExtras) {
    // The track looks the member up by this name, so it has to be registered before the first
    // sample.
    Reflection::Register("alpha", &CanvasGroup::alpha);
    auto a = GameObject::Create("A")->AddComponent<CanvasGroup>();
    auto b = GameObject::Create("B")->AddComponent<CanvasGroup>();
    FloatReflectionTween track;
    track.valueFloat = {a, "alpha"};
    track.extraValue = {{b, "alpha"}};
    track.from = 0.f;
    track.to = 1.f;
    track.Sample(0.5f);
    EXPECT_FLOAT_EQ(a->alpha, 0.5f);
    EXPECT_FLOAT_EQ(b->alpha, 0.5f);

    // The frame that follows lets the destruction take effect before the track touches its member
    // again.
    Destroy(a->gameObject());
    Frames(1);
    EXPECT_FLOAT_EQ(track.current(), 0.f) << "a gone member reads zero";
    // One dead target must not end the write early: the extra target still gets 0.25.
    track.Sample(0.25f);
    EXPECT_FLOAT_EQ(b->alpha, 0.25f);
    EXPECT_FALSE(LogContains("alpha")) << "a gone component is not an error";
}

TEST_F(TrackFixture, ComponentTracksFindTheirTargetOnTheRoot) {
    auto object = GameObject::Create("Panel");
    auto group = object->AddComponent<CanvasGroup>();
    TweenCanvasGroupAlpha alpha;
    alpha.from = 0.f;
    alpha.to = 1.f;
    TweenScale scale;
    scale.from = {0.5f, 0.5f, 1.f};
    scale.to = {1.f, 1.f, 1.f};
    // The tracks are given the whole object, and the alpha track has to find the CanvasGroup on it
    // by itself.
    alpha.setTarget(object);
    scale.setTarget(object);
    alpha.Sample(0.5f);
    scale.Sample(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(object->transform().localScale.x, 0.75f);
}

// --- the player's step ------------------------------------------------------------------------

struct StepCase {
    // Also becomes the last part of the test's name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    WrapMode wrap;
    ArrivedAction action;
    PlayDirection start;
    std::vector<double> deltas;  // one frame each, real seconds (the player runs on unscaled time)
    // Normalized time after the last step. It is also the value expected on the track, which runs
    // from 0 to 1.
    float finalTime;
    PlayDirection finalDirection;
    int forwardEvents;
    int backEvents;
    bool playing;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

// Takes the parameter through WithParamInterface because the engine fixture already brings the
// GoogleTest base class; TestWithParam would add it a second time.
class TweenStepTable : public Testing::EngineFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TweenStepTable, FinalTimeEventsAndPlaying) {
    const StepCase& c = GetParam();
    auto player = GameObject::Create("Player")->AddComponent<TweenPlayer>();
    auto& track = player->AddAnimation<ProbeTrack>();
    track.from = 0.f;
    track.to = 1.f;
    player->wrapMode = c.wrap;
    player->arrivedAction = c.action;
    int forward = 0;
    int back = 0;
    // Both listeners are attached before playback starts, so arrivals inside the very first step
    // are counted too.
    player->onForwardArrived().AddListener([&] { ++forward; });
    player->onBackArrived().AddListener([&] { ++back; });
    if (c.start == PlayDirection::Forward) {
        player->Play();
    } else {
        // Called on an idle player this starts at normalized time 1 and runs towards 0.
        player->ForcePlayBackRuntime();
    }
    for (double d : c.deltas) engine().Step(d);

    EXPECT_NEAR(player->normalizedTime(), c.finalTime, 1e-4f);
    EXPECT_NEAR(track.value, c.finalTime, 1e-4f) << "the tracks show the final time";
    EXPECT_EQ(player->direction, c.finalDirection);
    EXPECT_EQ(forward, c.forwardEvents);
    EXPECT_EQ(back, c.backEvents);
    EXPECT_EQ(player->IsEnable(), c.playing);
}

using WM = WrapMode;
using AA = ArrivedAction;
using PD = PlayDirection;

// One long step can cross several ends, and each crossing must fire its event. In
// PingPongKeepPlayingManyEnds, 5.25 s reaches 1, 0, 1, 0, 1 and then has 0.25 left going back:
// three forward events, two back events, time 0.75. When an arrival stops the player the rest of
// the step is dropped, so a 2.5 s step ends exactly on 1 or 0. A ping-pong player turns around
// even at the end where it stops, which is why PingPongAlwaysStopAtFirstEnd finishes at 1 facing
// Back.
INSTANTIATE_TEST_SUITE_P(
    WrapByArrival, TweenStepTable,
    ::testing::Values(
        StepCase{"ClampStopsAtTheEnd", WM::Clamp, AA::AlwaysStopOnArrived, PD::Forward, {0.25, 0.5}, 0.75f, PD::Forward, 0, 0, true},
        StepCase{"ClampArrives", WM::Clamp, AA::AlwaysStopOnArrived, PD::Forward, {2.5}, 1.f, PD::Forward, 1, 0, false},
        StepCase{"ClampKeepPlayingFiresOnce", WM::Clamp, AA::KeepPlaying, PD::Forward, {2.5, 2.5, 0.1}, 1.f, PD::Forward, 1, 0, true},
        StepCase{"ClampBack", WM::Clamp, AA::AlwaysStopOnArrived, PD::Back, {0.25, 3.0}, 0.f, PD::Back, 0, 1, false},
        StepCase{"LoopKeepPlayingWraps", WM::Loop, AA::KeepPlaying, PD::Forward, {2.5}, 0.5f, PD::Forward, 2, 0, true},
        StepCase{"LoopStopsAtFirstArrival", WM::Loop, AA::AlwaysStopOnArrived, PD::Forward, {2.5}, 1.f, PD::Forward, 1, 0, false},
        StepCase{"LoopBackKeepPlaying", WM::Loop, AA::KeepPlaying, PD::Back, {2.5}, 0.5f, PD::Back, 0, 2, true},
        StepCase{"LoopStopOnBackOnlyGoesOnForward", WM::Loop, AA::StopOnBackArrived, PD::Forward, {3.25}, 0.25f, PD::Forward, 3, 0, true},
        StepCase{"PingPongKeepPlaying", WM::PingPong, AA::KeepPlaying, PD::Forward, {2.5}, 0.5f, PD::Forward, 1, 1, true},
        StepCase{"PingPongKeepPlayingManyEnds", WM::PingPong, AA::KeepPlaying, PD::Forward, {5.25}, 0.75f, PD::Back, 3, 2, true},
        StepCase{"PingPongAlwaysStopAtFirstEnd", WM::PingPong, AA::AlwaysStopOnArrived, PD::Forward, {2.5}, 1.f, PD::Back, 1, 0, false},
        StepCase{"PingPongStopOnBack", WM::PingPong, AA::StopOnBackArrived, PD::Forward, {2.5}, 0.f, PD::Forward, 1, 1, false},
        StepCase{"PingPongStopOnForwardFromBack", WM::PingPong, AA::StopOnForwardArrived, PD::Back, {2.5}, 1.f, PD::Back, 1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

class TweenPlayerFixture : public Testing::EngineFixture {
protected:
    // Builds a player with one 0-to-1 probe track and leaves it idle. The optional out pointer
    // refers to the track held by the player, so it must not be used after that track is removed.
    Ref<TweenPlayer> MakePlayer(ProbeTrack** track = nullptr) {
        auto player = GameObject::Create("Player")->AddComponent<TweenPlayer>();
        auto& t = player->AddAnimation<ProbeTrack>();
        t.from = 0.f;
        t.to = 1.f;
        if (track) *track = &t;
        return player;
    }
};

TEST_F(TweenPlayerFixture, DefaultsAreUnscaledOneSecondClampStopOnEveryArrival) {
    auto player = MakePlayer();
    EXPECT_EQ(player->timeMode, TimeMode::Unscaled);
    EXPECT_FLOAT_EQ(player->duration(), 1.f);
    EXPECT_EQ(player->wrapMode, WrapMode::Clamp);
    EXPECT_EQ(player->arrivedAction, ArrivedAction::AlwaysStopOnArrived);
    EXPECT_FALSE(player->IsEnable());
}

// Both players get the same frame at time scale 0. Only the one on unscaled time moves, which lets
// menus animate while the game is paused.
TEST_F(TweenPlayerFixture, UnscaledPlayerGoesOnAtTimeScaleZeroAndANormalOneWaits) {
    auto unscaled = MakePlayer();
    auto scaled = MakePlayer();
    scaled->timeMode = TimeMode::Normal;
    Time::SetTimeScale(0.f);
    unscaled->Play();
    scaled->Play();
    engine().Step(0.25);
    EXPECT_NEAR(unscaled->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(scaled->normalizedTime(), 0.f);
}

TEST_F(TweenPlayerFixture, ZeroDurationIsFlooredSoLoopsEndEveryFrame) {
    auto player = MakePlayer();
    player->SetDuration(0.f);
    EXPECT_FLOAT_EQ(player->duration(), TweenPlayer::_minDuration);
    player->SetDuration(-5.f);
    EXPECT_FLOAT_EQ(player->duration(), TweenPlayer::_minDuration);
    player->wrapMode = WrapMode::PingPong;
    player->arrivedAction = ArrivedAction::KeepPlaying;
    int arrivals = 0;
    // Both kinds of arrival go into one counter because ping-pong alternates between them. The
    // tolerance of 1 leaves room for rounding in the many small subtractions.
    player->onForwardArrived().AddListener([&] { ++arrivals; });
    player->onBackArrived().AddListener([&] { ++arrivals; });
    player->Play();
    engine().Step(0.05);  // 500 ends of 0.1 ms each
    EXPECT_NEAR(arrivals, 500, 1);
    EXPECT_TRUE(player->IsEnable());
}

TEST_F(TweenPlayerFixture, AnAbsurdNumberOfLapsInOneFrameIsCutWithAWarning) {
    auto player = MakePlayer();
    player->SetDuration(0.f);
    player->wrapMode = WrapMode::Loop;
    player->arrivedAction = ArrivedAction::KeepPlaying;
    player->Play();
    // An hour at the minimum duration would be about 36 million laps. The player has to cut this
    // short, yet stay enabled so that it goes on in later frames.
    engine().Step(3600.0);
    EXPECT_TRUE(LogContains("laps in one frame"));
    EXPECT_TRUE(player->IsEnable());
}

TEST_F(TweenPlayerFixture, ForcePlayOnAPlayerGoingBackOnlyTurnsItAround) {
    ProbeTrack* track = nullptr;
    auto player = MakePlayer(&track);
    player->ForcePlayBackRuntime();
    engine().Step(0.25);
    ASSERT_NEAR(player->normalizedTime(), 0.75f, 1e-5f);
    // A marker that sampling could not produce, to show that turning around writes nothing to the
    // track.
    track->value = -7.f;
    player->ForcePlayRuntime();
    EXPECT_EQ(player->direction, PlayDirection::Forward);
    EXPECT_NEAR(player->normalizedTime(), 0.75f, 1e-5f) << "no restart";
    EXPECT_FLOAT_EQ(track->value, -7.f) << "no sample";
    engine().Step(0.125);
    EXPECT_NEAR(player->normalizedTime(), 0.875f, 1e-5f);
}

// Stop resets the time to 0 but shows the end value, so time and pose differ on purpose here.
// Starting again leaves that pose alone until the next step, which samples at 0.5.
TEST_F(TweenPlayerFixture, StopLeavesTheEndPoseAndForcePlayStartsFromZeroWithoutSampling) {
    ProbeTrack* track = nullptr;
    auto player = MakePlayer(&track);
    player->Play();
    engine().Step(0.25);
    player->Stop();
    EXPECT_FLOAT_EQ(player->normalizedTime(), 0.f);
    EXPECT_FLOAT_EQ(track->value, 1.f);
    player->ForcePlayRuntime();
    EXPECT_FLOAT_EQ(track->value, 1.f) << "the end pose stays until the next step";
    engine().Step(0.5);
    EXPECT_NEAR(track->value, 0.5f, 1e-5f);
}

// The player must be disabled before its listeners run; if it were disabled afterwards, a restart
// made by a listener would be undone. The 0.5 s left over from the 1.5 s step is not given to the
// new run, which therefore still stands at 1.
TEST_F(TweenPlayerFixture, AListenerSeesThePlayerStoppedAndMayRestartIt) {
    auto player = MakePlayer();
    int arrivals = 0;
    player->onForwardArrived().AddListener([&] {
        ++arrivals;
        EXPECT_FALSE(player->IsEnable());
        if (arrivals == 1) player->ForcePlayBackRuntime();
    });
    player->Play();
    engine().Step(1.5);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(player->IsEnable());
    EXPECT_EQ(player->direction, PlayDirection::Back);
    EXPECT_FLOAT_EQ(player->normalizedTime(), 1.f) << "the restart waits for the next frame";
}

TEST_F(TweenPlayerFixture, DeactivatedPlayerResumesWhereItWas) {
    auto player = MakePlayer();
    player->Play();
    engine().Step(0.25);
    player->GetGameObject().SetActive(false);
    engine().Step(0.5);
    EXPECT_NEAR(player->normalizedTime(), 0.25f, 1e-5f);
    player->GetGameObject().SetActive(true);
    engine().Step(0.25);
    EXPECT_NEAR(player->normalizedTime(), 0.5f, 1e-5f);
}

// The object is made inactive before the component is added, so runOnEnable is already set when
// the first enable happens. The second enable discards the 0.5 reached so far.
TEST_F(TweenPlayerFixture, RunOnEnableRestartsFromZeroOnEveryEnable) {
    auto object = GameObject::Create("Cover");
    object->SetActive(false);
    auto player = object->AddComponent<TweenPlayer>();
    player->runOnEnable = true;
    object->SetActive(true);
    EXPECT_TRUE(player->IsEnable());
    engine().Step(0.5);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FLOAT_EQ(player->normalizedTime(), 0.f);
}

TEST_F(TweenPlayerFixture, UpdateModesStepInTheirPhaseAndMoveWithTheSetting) {
    auto player = MakePlayer();
    player->SetUpdateMode(UpdateMode::EndOfFrame);
    player->Play();
    engine().Step(0.25);
    EXPECT_NEAR(player->normalizedTime(), 0.25f, 1e-5f);
    // The mode changes while the player runs. If it stayed in the old phase as well, the next
    // frame would advance it twice, to 0.75.
    player->SetUpdateMode(UpdateMode::LateUpdate);
    engine().Step(0.25);
    EXPECT_NEAR(player->normalizedTime(), 0.5f, 1e-5f) << "stepped once, in its new phase only";
}

// Playing the copy must not move the original. A shared track would fail the pointer check and
// would also lose the original's untouched -1. The casts rely on the copied track still being a
// ProbeTrack.
TEST_F(TweenPlayerFixture, CopiesOwnTheirOwnTracks) {
    auto player = MakePlayer();
    auto copy = Instantiate(player);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->animationCount(), 1);
    EXPECT_NE(copy->GetAnimation(0), player->GetAnimation(0));
    copy->Play();
    engine().Step(0.5);
    EXPECT_NEAR(static_cast<ProbeTrack*>(copy->GetAnimation(0))->value, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(static_cast<ProbeTrack*>(player->GetAnimation(0))->value, -1.f) << "the original is untouched";
}

TEST_F(TweenPlayerFixture, TrackListOperations) {
    auto player = GameObject::Create("P")->AddComponent<TweenPlayer>();
    auto& a = player->AddAnimation<ProbeTrack>();
    player->AddAnimation<TweenScale>();
    EXPECT_EQ(player->animationCount(), 2);
    EXPECT_EQ(player->GetAnimation(5), nullptr);
    EXPECT_TRUE(player->RemoveAnimation(&a));
    EXPECT_FALSE(player->RemoveAnimation(&a));
    // This removes by index: with the first track gone, the scale track has moved up to 0.
    player->RemoveAnimation(0);
    EXPECT_EQ(player->animationCount(), 0);
    player->Sample(0.5f);  // nothing to sample
}

}  // namespace

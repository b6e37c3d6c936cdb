/*
 * Runs tweens inside a real engine and checks what they do to their targets, handles, callbacks
 * and the log. A test makes a tween through Tweens, advances the engine with Frames or Seconds,
 * and then reads the animated value; nothing moves between those calls unless a tween method
 * applies a value at once. Expected numbers follow from the 60 frames per second, and mostly from
 * a linear ease where a value is read midway. Many callbacks capture locals of the test by
 * reference, so those locals must live as long as the tween can still step. Makers, loop types and
 * kinds of id are covered by tables, the rest by single tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Frames run at 60 per second, so 30 frames are half a second.
class TweenTest : public Testing::EngineFixture {
protected:
    // The tests count on a new transform standing at 0 on every axis; the name only tells several
    // objects apart.
    Ref<Transform> MakeTransform(const char* name = "Mover") { return GameObject::Create(name)->transformRef(); }
};

// --- makers -------------------------------------------------------------------------------------

struct MakerCase {
    // Also becomes the last part of the test name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Makes the tween on a fresh object and returns a reading of the animated value.
    std::function<Tween(Ref<GameObject>)> make;
    // Reads a single number, so a tween over a vector or colour is checked through one component:
    // Move goes to (10, 20, 0) and is read at y.
    std::function<float(Ref<GameObject>)> read;
    // What a freshly made component holds before anything sets it: 0 for positions, 1 for scale,
    // fill, colour and alpha.
    float start;
    float end;
};

class Makers : public Testing::EngineFixture, public ::testing::WithParamInterface<MakerCase> {};

TEST_P(Makers, RunFromTheCurrentValueToTheEndOverTheDuration) {
    auto object = GameObject::Create("Target");
    // Both components are added for every case, so that whichever maker the case calls finds its
    // target.
    object->AddComponent<Image>();
    object->AddComponent<CanvasGroup>();
    const MakerCase& c = GetParam();
    // Linear makes half the time half the distance; the default ease would already be at three
    // quarters.
    Tween tween = c.make(object).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(c.read(object), c.start) << "nothing moves before the first step";
    // All cases last 0.5 s, which is 30 frames, so 15 frames are the middle. LocalMoveX, from 0 to
    // 30, must then read 15.
    Frames(15);
    EXPECT_NEAR(c.read(object), c.start + (c.end - c.start) * 0.5f, 1e-3f) << "half way at half the time";
    // 15 and 14 make 29 frames, one short of the end: the tween must still be alive here and
    // finish on exactly the next frame.
    Frames(14);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_FLOAT_EQ(c.read(object), c.end);
    EXPECT_FALSE(tween.IsActive()) << "killed once complete";
}

// A new maker needs a duration of 0.5 s to fit the frame counts in the test. Several cases end
// below their start, so running downwards is covered as well.
INSTANTIATE_TEST_SUITE_P(
    EachKind, Makers,
    ::testing::Values(
        MakerCase{"Move", [](Ref<GameObject> o) { return Tweens::Move(o->transformRef(), {10.f, 20.f, 0.f}, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().position().y; }, 0.f, 20.f},
        MakerCase{"MoveX", [](Ref<GameObject> o) { return Tweens::MoveX(o->transformRef(), -40.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().position().x; }, 0.f, -40.f},
        MakerCase{"MoveY", [](Ref<GameObject> o) { return Tweens::MoveY(o->transformRef(), 8.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().position().y; }, 0.f, 8.f},
        MakerCase{"LocalMove",
                  [](Ref<GameObject> o) { return Tweens::LocalMove(o->transformRef(), {0.f, 0.f, 6.f}, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().localPosition.z; }, 0.f, 6.f},
        MakerCase{"LocalMoveX", [](Ref<GameObject> o) { return Tweens::LocalMoveX(o->transformRef(), 30.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().localPosition.x; }, 0.f, 30.f},
        MakerCase{"LocalMoveY", [](Ref<GameObject> o) { return Tweens::LocalMoveY(o->transformRef(), 100.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().localPosition.y; }, 0.f, 100.f},
        MakerCase{"AnchorPos",
                  [](Ref<GameObject> o) { return Tweens::AnchorPos(o->transformRef(), {-12.f, 50.f}, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().anchoredPosition().y; }, 0.f, 50.f},
        MakerCase{"Scale", [](Ref<GameObject> o) { return Tweens::Scale(o->transformRef(), {3.f, 1.f, 1.f}, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().localScale.x; }, 1.f, 3.f},
        MakerCase{"ScaleUniform", [](Ref<GameObject> o) { return Tweens::Scale(o->transformRef(), 0.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->transform().localScale.z; }, 1.f, 0.f},
        MakerCase{"Fill", [](Ref<GameObject> o) { return Tweens::Fill(o->GetComponent<Image>(), 0.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->GetComponent<Image>()->fillAmount; }, 1.f, 0.f},
        MakerCase{"Tint",
                  [](Ref<GameObject> o) {
                      return Tweens::Tint(o->GetComponent<Image>(), Color{0.f, 0.5f, 1.f, 1.f}, 0.5f);
                  },
                  [](Ref<GameObject> o) { return o->GetComponent<Image>()->color.r; }, 1.f, 0.f},
        MakerCase{"FadeGraphic",
                  [](Ref<GameObject> o) { return Tweens::Fade(o->GetComponent<Image>(), 0.2f, 0.5f); },
                  [](Ref<GameObject> o) { return o->GetComponent<Image>()->color.a; }, 1.f, 0.2f},
        MakerCase{"FadeCanvasGroup",
                  [](Ref<GameObject> o) { return Tweens::Fade(o->GetComponent<CanvasGroup>(), 0.f, 0.5f); },
                  [](Ref<GameObject> o) { return o->GetComponent<CanvasGroup>()->alpha; }, 1.f, 0.f},
        MakerCase{"FloatValue",
                  [](Ref<GameObject> o) {
                      auto image = o->GetComponent<Image>();
                      // FloatValue sees only a getter and a setter; SetTarget is what ties the
                      // tween to the image that they use.
                      return Tweens::FloatValue([image] { return image->fillAmount; },
                                                [image](float v) { image->fillAmount = v; }, 0.5f, 0.5f)
                          .SetTarget(image);
                  },
                  [](Ref<GameObject> o) { return o->GetComponent<Image>()->fillAmount; }, 1.f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    auto t = MakeTransform();
    Tweens::LocalMoveY(t, 100.f, 0.5f);
    Frames(15);
    // Out-quad is 1 - (1 - t)^2, which at half time gives 1 - 0.25 = 0.75, so 75 of 100.
    EXPECT_NEAR(t->localPosition.y, 75.f, 1e-3f);
}

TEST_F(TweenTest, TheStartIsReadAtTheFirstStepNotAtCreation) {
    auto t = MakeTransform();
    Tweens::LocalMoveY(t, 100.f, 1.f).SetEase(Ease::Linear);
    t->localPosition.y = 50.f;  // moved after the tween was made, before it stepped
    Seconds(0.5);
    // From 50 to 100, half way is 75. Had the start been read when the tween was made, this would
    // be 50.
    EXPECT_NEAR(t->localPosition.y, 75.f, 1e-3f);
}

TEST_F(TweenTest, AxisMovesLeaveTheOtherAxesFree) {
    auto t = MakeTransform();
    Tweens::LocalMoveY(t, 100.f, 0.5f);
    Frames(10);
    // Written by the test while the tween runs. A tween that stored the whole position on each
    // step would put x back to 0.
    t->localPosition.x = 7.f;
    Frames(30);
    EXPECT_EQ(t->localPosition.x, 7.f);
    EXPECT_EQ(t->localPosition.y, 100.f);
}

TEST_F(TweenTest, AMakerWithoutATargetLogsOnceAndGivesAnInertHandle) {
    Tween tween = Tweens::LocalMoveY(Ref<Transform>(), 1.f, 1.f);
    EXPECT_EQ(engine().log().Count("Tweens::LocalMoveY: the target is missing"), 1u);
    EXPECT_FALSE(tween.IsActive());
    // The handle still accepts the whole chain of calls. FAIL in the callback would fail the test
    // if the inert tween ever completed, by itself or through the Complete below.
    tween.SetLoops(3).OnComplete([] { FAIL(); }).Play();
    tween.Complete();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// --- time ---------------------------------------------------------------------------------------

TEST_F(TweenTest, ADelayHoldsTheStartThenTheRunFollows) {
    auto t = MakeTransform();
    int updates = 0;
    Tweens::LocalMoveX(t, 10.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++updates; });
    // One frame short of the 0.5 s delay, during which OnUpdate must not run either.
    Frames(29);
    EXPECT_EQ(t->localPosition.x, 0.f);
    EXPECT_EQ(updates, 0);
    // 29 and 16 make 45 frames. Less the 30 of the delay, that leaves 15 of the 30 in the run, so
    // half of 10.
    Frames(16);  // 0.75 s
    EXPECT_NEAR(t->localPosition.x, 5.f, 1e-3f);
    Frames(15);
    EXPECT_EQ(t->localPosition.x, 10.f);
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesGoOn) {
    auto scaled = MakeTransform("Scaled");
    auto unscaled = MakeTransform("Unscaled");
    Tweens::LocalMoveX(scaled, 10.f, 0.5f);
    Tweens::LocalMoveX(unscaled, 10.f, 0.5f).SetUnscaledTime();
    Time::SetTimeScale(0.f);
    // Frames go on at time scale 0, which is why the unscaled tween can finish here.
    Seconds(1.0);
    EXPECT_EQ(scaled->localPosition.x, 0.f);
    EXPECT_EQ(unscaled->localPosition.x, 10.f);
    Time::SetTimeScale(1.f);
    // The scaled tween needs its full 0.5 s from here, as none of the stopped time counted towards
    // it.
    Seconds(0.5);
    EXPECT_EQ(scaled->localPosition.x, 10.f);
}

TEST_F(TweenTest, AZeroDurationFinishesAtTheFirstStep) {
    auto t = MakeTransform();
    int completes = 0;
    // Endless loops of no length would never get past the first step, so a zero duration has to
    // end the tween whatever the loop count is.
    Tweens::LocalMoveX(t, 4.f, 0.f).SetLoops(-1).OnComplete([&] { ++completes; });
    Frames(3);
    EXPECT_EQ(t->localPosition.x, 4.f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// --- loops --------------------------------------------------------------------------------------

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // A loop in this test lasts 1 s, so 60 frames are one loop.
    int frames;
    float expected;
    // Loops finished by then, the last one included: three full loops give 3.
    int stepCompletes;
};

class Loops : public Testing::EngineFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, PlaceTheValueByLoopType) {
    const LoopCase& c = GetParam();
    auto t = GameObject::Create("Looper")->transformRef();
    int steps = 0;
    Tweens::LocalMoveX(t, 10.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    Frames(c.frames);
    EXPECT_NEAR(t->localPosition.x, c.expected, 1e-3f);
    EXPECT_EQ(steps, c.stepCompletes);
}

// 75 frames are 1.25 s, a quarter into the second loop. Restart is then at 2.5, Yoyo on its way
// back at 10 - 2.5 = 7.5, and Incremental at 10 + 2.5 = 12.5. 200 frames are more than three loops
// need, so those rows show the resting value. 615 frames are 10.25 s: ten loops done and a quarter
// of the next.
INSTANTIATE_TEST_SUITE_P(
    Table, Loops,
    ::testing::Values(LoopCase{"RestartSecondLoop", LoopType::Restart, 3, 75, 2.5f, 1},
                      LoopCase{"YoyoOnTheWayBack", LoopType::Yoyo, 3, 75, 7.5f, 1},
                      LoopCase{"IncrementalSecondLoop", LoopType::Incremental, 3, 75, 12.5f, 1},
                      LoopCase{"RestartEndsAtTheEnd", LoopType::Restart, 3, 200, 10.f, 3},
                      LoopCase{"YoyoOfTwoEndsAtTheStart", LoopType::Yoyo, 2, 200, 0.f, 2},
                      LoopCase{"YoyoOfThreeEndsAtTheEnd", LoopType::Yoyo, 3, 200, 10.f, 3},
                      LoopCase{"IncrementalEndsThreeRunsOn", LoopType::Incremental, 3, 200, 30.f, 3},
                      LoopCase{"EndlessKeepsLooping", LoopType::Restart, -1, 615, 2.5f, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, AnEndlessTweenStaysUntilKilledAndCompleteEndsItsCurrentLoop) {
    auto t = MakeTransform();
    bool completed = false;
    Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f).SetLoops(-1).OnComplete([&] { completed = true; });
    // Stops in the middle of the eleventh loop, so Complete has a part of a loop left to jump
    // over.
    Seconds(10.5);
    EXPECT_TRUE(tween.IsPlaying());
    // With endless loops OnComplete would not run by itself; Complete calls it, puts the value at
    // the end and lets auto-kill remove the tween.
    tween.Complete();
    EXPECT_TRUE(completed);
    EXPECT_EQ(t->localPosition.x, 10.f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, AWholeNumberLoopRestartsWithoutEnd) {
    // The loading dots: 0 to 3 over 1.5 s, restarting, tagged with an object.
    auto label = GameObject::Create("Loading");
    // A value the tween never produces, so the first entry in the list must come from the tween.
    int dots = -1;
    std::vector<int> seen;
    // The getter always answers 0, so the count starts there whatever the dots show.
    Tweens::IntValue([&] { return 0; }, [&](int v) { dots = v; }, 3, 1.5f)
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .SetId(label)
        .OnUpdate([&] {
            // Many frames show the same whole number; only changes are kept.
            if (seen.empty() || seen.back() != dots) seen.push_back(dots);
        });
    Seconds(3.0);
    // 3.0 s are two loops of 1.5 s, and the last 0 already belongs to the third.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(Tweens::Kill(TweenId(label)), 1);
    Frames(1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// --- ids and targets ----------------------------------------------------------------------------

struct IdCase {
    const char* name;
    // Called anew for each use, so equal ids must match by what they hold and not by being the
    // same TweenId object.
    std::function<TweenId(Ref<GameObject>)> tag;
    std::function<TweenId(Ref<GameObject>)> other;
};

class KillById : public Testing::EngineFixture, public ::testing::WithParamInterface<IdCase> {};

TEST_P(KillById, KillsOnlyTheTweensWithThatId) {
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    const IdCase& c = GetParam();
    Tween tagged1 = Tweens::LocalMoveX(a->transformRef(), 1.f, 1.f).SetId(c.tag(a));
    // Animates b but carries the id made for a: killing goes by id, not by target.
    Tween tagged2 = Tweens::LocalMoveY(b->transformRef(), 1.f, 1.f).SetId(c.tag(a));
    Tween other = Tweens::LocalMoveX(b->transformRef(), 1.f, 1.f).SetId(c.other(b));
    // In the Object case the id killed below is the very object whose transform this tween scales.
    // It must survive, because a target does not count as an id.
    Tween untagged = Tweens::Scale(a->transformRef(), 2.f, 1.f);
    EXPECT_EQ(Tweens::Kill(c.tag(a)), 2);
    EXPECT_FALSE(tagged1.IsActive());
    EXPECT_FALSE(tagged2.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_TRUE(untagged.IsActive());
    // The untagged tween is still running, so an empty id must not be taken to mean tweens without
    // one.
    EXPECT_EQ(Tweens::Kill(TweenId()), 0) << "the empty id matches nothing";
}

// "dot" is the beginning of "dots", so a match on part of the text would show. In the Object case
// both functions are alike, and the ids differ because the test passes a to one and b to the
// other.
INSTANTIATE_TEST_SUITE_P(
    EachKind, KillById,
    ::testing::Values(IdCase{"Text", [](Ref<GameObject>) { return TweenId("dots"); },
                             [](Ref<GameObject>) { return TweenId("dot"); }},
                      IdCase{"Number", [](Ref<GameObject>) { return TweenId(7); },
                             [](Ref<GameObject>) { return TweenId(8); }},
                      IdCase{"Object", [](Ref<GameObject> o) { return TweenId(o); },
                             [](Ref<GameObject> o) { return TweenId(o); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    auto t = MakeTransform();
    auto u = MakeTransform("Other");
    std::vector<std::string> journal;
    Tweens::LocalMoveX(t, 10.f, 1.f).OnComplete([&] { journal.push_back("x done"); });
    Tweens::LocalMoveY(t, 10.f, 1.f).OnComplete([&] { journal.push_back("y done"); });
    Tweens::LocalMoveX(u, 10.f, 1.f).OnComplete([&] { journal.push_back("other done"); });
    Frames(6);
    const float x = t->localPosition.x;
    // Two tweens on different axes share the target t; the one on u is not counted and goes on.
    EXPECT_EQ(Tweens::KillTarget(t), 2);
    Frames(6);
    EXPECT_EQ(t->localPosition.x, x) << "killed without completing: the value stays";
    EXPECT_TRUE(journal.empty());

    // Completing happens inside the call: the value and the callback are checked without another
    // frame.
    EXPECT_EQ(Tweens::KillTarget(u, /*complete=*/true), 1);
    EXPECT_EQ(u->localPosition.x, 10.f);
    EXPECT_EQ(journal, std::vector<std::string>{"other done"});
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsQuietly) {
    auto object = GameObject::Create("Doomed");
    auto image = object->AddComponent<Image>();
    int updates = 0;
    int completes = 0;
    Tween move = Tweens::LocalMoveY(object->transformRef(), 100.f, 1.f).OnComplete([&] { ++completes; });
    // The engine cannot see that the setter uses the image. SetTarget names it, and that is what
    // stops the calls once the image is destroyed.
    Tween value = Tweens::FloatValue([] { return 0.f; },
                                     [image, &updates](float v) {
                                         ++updates;
                                         image->fillAmount = v;  // would fault once the image is freed
                                     },
                                     1.f, 1.f)
                      .SetTarget(image);
    Frames(10);
    // The total after everything may be only one higher, for the step in the frame that destroys
    // the object.
    const int before = updates;
    Destroy(object);
    Frames(1);  // destruction runs at the end of this frame; the tweens still step in it
    EXPECT_FALSE(image);
    EXPECT_FALSE(move.IsActive()) << "counts as gone as soon as its target is";
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    move.Complete();  // a call on it now does nothing
    // Longer than the 1 s duration, so a tween that had survived would have updated and completed
    // by now.
    Frames(100);
    EXPECT_EQ(updates, before + 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(engine().log().Lines().size(), 0u) << "no error line for a target that went away";
}

TEST_F(TweenTest, TweensGoWithTheirEngine) {
    Tween tween = Tweens::LocalMoveX(MakeTransform(), 1.f, 10.f);
    EXPECT_TRUE(tween.IsActive());
    // The handle lives on after the engine that ran its tween is replaced, and must then answer as
    // inactive.
    Restart();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// --- values and reuse ---------------------------------------------------------------------------

TEST_F(TweenTest, ChangingTheEndMidwayRunsAgainFromTheStartToTheNewEnd) {
    auto t = MakeTransform();
    Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    // Takes effect without a frame and gives the run its full second again: from 0 to 20, so 10
    // after half a second and 20 after one.
    tween.ChangeEndValue(20.f);
    EXPECT_EQ(t->localPosition.x, 0.f) << "rewound to the start, shown at once";
    Seconds(0.5);
    EXPECT_NEAR(t->localPosition.x, 10.f, 1e-3f);
    Seconds(0.5);
    EXPECT_EQ(t->localPosition.x, 20.f);
}

TEST_F(TweenTest, ChangingTheEndWithSnapStartsFromWhereTheTargetIs) {
    auto t = MakeTransform();
    Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    // Snapping makes the current 5 the new start. Half way from 5 to -5 is 0.
    tween.ChangeEndValue(-5.f, /*snapStartValue=*/true);
    EXPECT_NEAR(t->localPosition.x, 5.f, 1e-3f);
    Seconds(0.5);
    EXPECT_NEAR(t->localPosition.x, 0.f, 1e-3f);
}

TEST_F(TweenTest, AValueOfTheWrongKindIsRefusedWithOneLine) {
    auto t = MakeTransform();
    Tween tween = Tweens::LocalMove(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    tween.ChangeEndValue(3.f);
    // Refused as a whole: the start is a Vector3 and would fit, but the end is a Color. Together
    // with the call above that makes two log lines.
    tween.ChangeValues(Vector3{}, Color{});
    EXPECT_EQ(engine().log().Count("refused, this tween takes a Vector3; nothing changed"), 2u);
    Seconds(0.5);
    EXPECT_EQ(t->localPosition.x, 10.f) << "the run went on untouched";
}

TEST_F(TweenTest, AReusableCounterCountsFromWhatItShowsToEachNewAmount) {
    // The coin counter: one whole-number tween kept alive, its start and end moved per call.
    int shown = 0;
    std::vector<int> texts;
    Tween counter;
    // Keeps one tween for all amounts. It is made on the first call, when the empty handle is not
    // active, and without auto-kill it is still there for the next.
    auto setGold = [&](int amount) {
        if (!counter.IsActive()) {
            counter = Tweens::IntValue([&] { return shown; },
                                       [&](int v) {
                                           shown = v;
                                           // Ten times the count, so the text list cannot be
                                           // mistaken for the counter itself.
                                           texts.push_back(v * 10);
                                       },
                                       amount, 0.25f)
                          .SetAutoKill(false);
        }
        // The start moves to what is shown and the end to the new amount, and only then does it
        // play. Changing the values takes the tween back to its start; Play alone would leave a
        // finished tween at its end.
        counter.ChangeStartValue(shown);
        counter.ChangeEndValue(amount);
        counter.Play();
    };
    setGold(50);
    Seconds(0.5);
    EXPECT_EQ(shown, 50);
    EXPECT_TRUE(counter.IsActive()) << "kept after completing";
    EXPECT_TRUE(counter.IsComplete());

    setGold(80);
    // 5 of the 15 frames in 0.25 s, a third of the time. The default ease is then about 5/9 of the
    // way, near 67 between 50 and 80.
    Frames(5);
    EXPECT_GT(shown, 50);
    EXPECT_LT(shown, 80);
    setGold(20);  // while still moving: counts from the amount shown now
    // Read after the call and before a frame, so the check below shows that the count goes down
    // from the amount on screen.
    const int from = shown;
    Frames(1);
    EXPECT_LE(shown, from);
    Seconds(0.5);
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(texts.back(), 200);
    // Three amounts, still one tween.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, WithoutAutoKillATweenCanBeRestartedRewoundAndPlayedBothWays) {
    auto t = MakeTransform();
    int completes = 0;
    // Auto-kill would remove the tween at its first end and leave the later calls nothing to act
    // on.
    Tween tween = Tweens::LocalMoveX(t, 10.f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
    Seconds(1.0);
    EXPECT_EQ(t->localPosition.x, 10.f);
    EXPECT_TRUE(tween.IsComplete());
    tween.Play();
    Frames(5);
    EXPECT_EQ(completes, 1) << "Play leaves a tween at its end where it is";

    // Picks up from the end, where the tween rested. The wait of 1 s is twice the duration, enough
    // to reach the start and stop.
    tween.PlayBackwards();
    EXPECT_TRUE(tween.IsBackwards());
    Seconds(1.0);
    EXPECT_EQ(t->localPosition.x, 0.f);
    EXPECT_FALSE(tween.IsPlaying()) << "stops at the start";
    EXPECT_EQ(completes, 1) << "running back does not complete";

    // Reaching the end again counts as another completion, so the callback is not limited to one
    // call per tween.
    tween.PlayForward();
    Seconds(1.0);
    EXPECT_EQ(t->localPosition.x, 10.f);
    EXPECT_EQ(completes, 2);

    // Shows the start at once, before a frame has run, and then plays; Rewind below also shows the
    // start but stays there.
    tween.Restart();
    EXPECT_EQ(t->localPosition.x, 0.f);
    Seconds(1.0);
    EXPECT_EQ(completes, 3);

    tween.Rewind();
    EXPECT_EQ(t->localPosition.x, 0.f);
    Seconds(1.0);
    EXPECT_EQ(t->localPosition.x, 0.f) << "rewound means paused";
    EXPECT_TRUE(tween.IsActive());
    // Without auto-kill the tween stays in the engine until something kills it.
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, PauseHoldsTheTweenWhereItIs) {
    auto t = MakeTransform();
    Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f).SetEase(Ease::Linear);
    Seconds(0.5);
    tween.Pause();
    Seconds(1.0);
    EXPECT_NEAR(t->localPosition.x, 5.f, 1e-3f);
    // The paused second does not count as elapsed, so the rest of the run takes the other half
    // second.
    EXPECT_NEAR(tween.Elapsed(), 0.5f, 1e-3f);
    tween.Play();
    Seconds(0.5);
    EXPECT_EQ(t->localPosition.x, 10.f);
}

// --- callbacks ----------------------------------------------------------------------------------

TEST_F(TweenTest, CallbacksRunUpdateThenStepThenComplete) {
    auto t = MakeTransform();
    std::vector<std::string> journal;
    Tweens::LocalMoveX(t, 1.f, 0.1f)
        .SetLoops(2)
        .OnUpdate([&] { journal.push_back("update"); })
        .OnStepComplete([&] { journal.push_back("step"); })
        .OnComplete([&] { journal.push_back("complete"); });
    Seconds(1.0);
    ASSERT_GE(journal.size(), 3u);
    // The closing frame ends both the loop and the tween, so all three callbacks run in it, in
    // this order.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
              (std::vector<std::string>{"update", "step", "complete"}));
    // The last loop reports its step as well as the completion.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "step"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "complete"), 1);
    // Two loops of 0.1 s are 12 frames at 60 per second.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update"), 12) << "one per frame over 0.2 s";
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensWhileTheStageWalks) {
    auto a = MakeTransform("A");
    auto b = MakeTransform("B");
    auto c = MakeTransform("C");
    int bUpdates = 0;
    Tween made;
    // With no duration it completes in the first frame. It was made before the tween on b, so its
    // callback runs before b has stepped.
    Tweens::LocalMoveX(a, 1.f, 0.f).OnComplete([&] {
        Tweens::KillTarget(b);                           // later in the walk: must not step again
        made = Tweens::LocalMoveX(c, 10.f, 1.f);         // made inside the walk: steps next frame
    });
    Tweens::LocalMoveX(b, 1.f, 1.f).OnUpdate([&] { ++bUpdates; });
    // One frame holds the whole scene: a completes, b is killed before its turn, and the tween on
    // c is made but not stepped.
    Frames(1);
    EXPECT_EQ(bUpdates, 0);
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(c->localPosition.x, 0.f);
    Frames(1);
    EXPECT_GT(c->localPosition.x, 0.f);
    // Only the tween on c is left: a finished and b was killed.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

// Enough tweens made inside one callback to move the list while the tween that made them steps.
TEST_F(TweenTest, ATweenGoesOnWhenItsCallbackMakesManyTweens) {
    auto a = MakeTransform("A");
    std::vector<Ref<Transform>> targets;
    for (int i = 0; i < 64; ++i) targets.push_back(MakeTransform(("T" + std::to_string(i)).c_str()));
    int completes = 0;
    bool made = false;
    Tweens::LocalMoveX(a, 1.f, 0.1f)
        .OnUpdate([&] {
            // exchange returns the old flag, so the first update makes the tweens and later ones
            // return at once.
            if (std::exchange(made, true)) return;
            for (auto& t : targets) Tweens::LocalMoveX(t, 2.f, 0.1f);
        })
        .OnComplete([&] { ++completes; });
    Frames(1);
    // The new tweens wait for the next frame, even the last of the 64.
    EXPECT_EQ(targets.back()->localPosition.x, 0.f);
    Seconds(0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(a->localPosition.x, 1.f);
    EXPECT_EQ(targets.back()->localPosition.x, 2.f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ACallbackMayKillEverythingAndRestartItself) {
    auto a = MakeTransform("A");
    auto b = MakeTransform("B");
    int laps = 0;
    Tween self;
    // The callback holds self by reference and runs only in a later frame, when the assignment is
    // done; a copy taken here would be an empty handle.
    self = Tweens::LocalMoveX(a, 1.f, 0.1f).OnComplete([&] {
        // Laps 1 and 2 restart. The third does not, so auto-kill takes the tween then.
        if (++laps < 3) self.Restart();  // auto-kill spares a tween restarted by its own callback
    });
    Tweens::LocalMoveX(b, 1.f, 5.f).OnUpdate([&] {
        // Called from an update of b's own tween, which lasts 5 s, so within the second below only
        // KillAll can have ended it.
        if (laps == 3) Tweens::KillAll();
    });
    Seconds(1.0);
    EXPECT_EQ(laps, 3);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheOthersGoOn) {
    auto a = MakeTransform("A");
    auto b = MakeTransform("B");
    // Throws on every update, yet the tween must still reach its end and the one on b must not
    // notice.
    Tweens::LocalMoveX(a, 1.f, 0.1f).OnUpdate([] { throw std::runtime_error("boom"); });
    Tweens::LocalMoveX(b, 1.f, 0.1f);
    Seconds(0.5);
    // The line names the maker, the callback and the text of the exception.
    EXPECT_TRUE(LogContains("Tween LocalMoveX: exception in OnUpdate: boom"));
    EXPECT_EQ(a->localPosition.x, 1.f);
    EXPECT_EQ(b->localPosition.x, 1.f);
}

}  // namespace

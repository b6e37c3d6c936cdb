/*
 * Checks how AnimationState plays, queues, replaces and clears entries on numbered tracks. The
 * fixture listens to the state's onComplete and collects "track:name" strings, while Run feeds the
 * state in steps of a sixtieth of a second without going through engine frames. Most expectations
 * follow from the clip lengths in the small test skeleton: Wing 0.5 s, open 1 s, idle 1.5 s and
 * dance 2 s. Run times usually stop a little past a clip end, so that rounding in the summed steps
 * cannot move an event to the other side of a check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestData.h"
#include "platform/skeleton/AnimationState.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

constexpr float kFrame = 1.f / 60.f;

class AnimationStateTest : public Testing::EngineFixture {
protected:
    AnimationState state{Testing::SmallMonster()};
    std::vector<std::string> completes;

    AnimationStateTest() {
        // One listener on the state hears the completions of all tracks, so the vector also shows
        // the order in which they came.
        state.onComplete.AddListener([this](const TrackEntry& e) {
            completes.push_back(std::to_string(e.trackIndex()) + ":" + e.animationName());
        });
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame. Without it a product such as 2.05 * 60, if it
        // came out just under 123, would be cut to 122 frames.
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) state.Update(kFrame);
    }
};

TEST_F(AnimationStateTest, ALoopCompletesAtEveryLoopEnd) {
    auto entry = state.SetAnimation(0, "idle", true);
    ASSERT_TRUE(entry);
    Run(1.4f);
    // 1.4 s is just short of the first 1.5 s loop end.
    EXPECT_TRUE(completes.empty());
    EXPECT_FALSE(entry->IsComplete());
    Run(3.2f);  // 4.6 s in all: three loop ends
    EXPECT_EQ(completes, (std::vector<std::string>{"0:idle", "0:idle", "0:idle"}));
    EXPECT_TRUE(entry->IsComplete());
    // 4.6 s less three loops of 1.5 s leaves 0.1 s. The animation time wraps at the loop end,
    // while IsComplete stays true once the first loop has ended.
    EXPECT_NEAR(entry->animationTime(), 0.1f, 1e-3f);
    EXPECT_EQ(state.GetCurrent(0), entry);
}

TEST_F(AnimationStateTest, ASingleRunCompletesOnceAndHoldsItsLastPose) {
    auto entry = state.SetAnimation(0, "open", false);
    int own = 0;
    // The entry has its own onComplete next to the one on the state; both have to fire exactly
    // once for this run.
    entry->onComplete.AddListener([&](const TrackEntry&) { ++own; });
    Run(3.f);
    EXPECT_EQ(completes, std::vector<std::string>{"0:open"});
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(entry->IsComplete());
    // The animation time stops at the clip's length of 1 s, while the track time keeps counting to
    // 3 s.
    EXPECT_FLOAT_EQ(entry->animationTime(), 1.f);
    EXPECT_NEAR(entry->trackTime(), 3.f, 1e-3f);
    EXPECT_EQ(state.GetCurrent(0), entry) << "stays current until replaced or cleared";
}

// One row of the table: the two scales, the time to run and the number of loop ends expected from
// a looping Wing.
struct ScaleCase {
    const char* name;
    float stateScale;
    float entryScale;
    float seconds;
    int completes;
};

class TimeScales : public AnimationStateTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScales, MultiplyTheStateAndTheEntry) {
    const ScaleCase& c = GetParam();
    state.SetTimeScale(c.stateScale);
    // The entry's scale can be set only after SetAnimation has returned the entry; the state's
    // scale is set before and applies to it as well.
    state.SetAnimation(1, "Wing", true)->SetTimeScale(c.entryScale);
    Run(c.seconds);
    EXPECT_EQ(static_cast<int>(completes.size()), c.completes);
}

// The loop ends are the run time times both scales, divided by Wing's 0.5 s and rounded down.
// Plain gives 2.05 / 0.5 = 4.1, so 4; StateDouble gives 4.1 / 0.5 = 8.2, so 8; EntryHalf gives
// 1.025 / 0.5 = 2.05, so 2.
INSTANTIATE_TEST_SUITE_P(Table, TimeScales,
                         ::testing::Values(ScaleCase{"Plain", 1.f, 1.f, 2.05f, 4},
                                           ScaleCase{"StateDouble", 2.f, 1.f, 2.05f, 8},
                                           ScaleCase{"EntryHalf", 1.f, 0.5f, 2.05f, 2},
                                           ScaleCase{"BothCancel", 2.f, 0.5f, 2.05f, 4},
                                           ScaleCase{"StateStopped", 0.f, 1.f, 2.05f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationStateTest, TracksPlayIndependently) {
    state.SetAnimation(0, "dance", true);
    state.SetAnimation(1, "Wing", true);
    Run(2.05f);
    EXPECT_EQ(std::count(completes.begin(), completes.end(), "1:Wing"), 4);
    EXPECT_EQ(std::count(completes.begin(), completes.end(), "0:dance"), 1);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "dance");
    EXPECT_EQ(state.GetCurrent(1)->animationName(), "Wing");
    // A track with nothing on it and a negative index both answer null, so a caller can ask
    // without checking the range first.
    EXPECT_EQ(state.GetCurrent(2), nullptr);
    EXPECT_EQ(state.GetCurrent(-1), nullptr);
}

TEST_F(AnimationStateTest, SettingReplacesAndDetachesTheOldEntry) {
    auto first = state.SetAnimation(0, "idle", true);
    Run(0.5f);
    auto second = state.SetAnimation(0, "dance", false);
    // The caller's handle to the replaced entry stays usable, and IsOnTrack is how it learns that
    // the entry no longer plays.
    EXPECT_FALSE(first->IsOnTrack());
    EXPECT_TRUE(second->IsOnTrack());
    EXPECT_EQ(second->trackTime(), 0.f);
    EXPECT_EQ(state.GetCurrent(0), second);
}

TEST_F(AnimationStateTest, AnUnknownNameOrTrackLogsOnceAndChangesNothing) {
    auto entry = state.SetAnimation(0, "idle", true);
    EXPECT_EQ(state.SetAnimation(0, "fly", true), nullptr);
    // Counted before the AddAnimation call below, so that a line from that call cannot disturb the
    // number.
    EXPECT_EQ(engine().log().Count("Skeleton small: no animation named \"fly\"; nothing changed"), 1u);
    EXPECT_EQ(state.AddAnimation(0, "fly", true, 0.f), nullptr);
    // kMaxTracks is the first index past the end: the valid tracks are 0..15. This call and the
    // one with -1 make up the two lines counted below.
    EXPECT_EQ(state.SetAnimation(AnimationState::kMaxTracks, "idle", true), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "idle", true), nullptr);
    EXPECT_EQ(engine().log().Count("is outside 0..15; nothing changed"), 2u);
    EXPECT_EQ(state.GetCurrent(0), entry);
    EXPECT_TRUE(entry->IsOnTrack());

    // A state built without skeleton data refuses to play and says so in a line of its own,
    // different from the one for an unknown name.
    AnimationState noData;
    EXPECT_EQ(noData.SetAnimation(0, "idle", true), nullptr);
    EXPECT_TRUE(LogContains("AnimationState.SetAnimation: no skeleton data; animation \"idle\" not played"));
}

TEST_F(AnimationStateTest, AQueuedEntryFollowsWhenTheOneBeforeEnds) {
    state.SetAnimation(0, "open", false);               // 1 s
    auto next = state.AddAnimation(0, "idle", true, 0.f);
    // A delay of 0 is resolved when the entry is queued: it becomes the length of the entry
    // before, here 1 s.
    EXPECT_FLOAT_EQ(next->delay(), 1.f);
    Run(0.9f);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "open");
    Run(0.2f);
    EXPECT_EQ(state.GetCurrent(0), next);
    // 0.9 s and 0.2 s make 1.1 s, so 0.1 s falls past the hand-over at 1 s and goes to the new
    // entry.
    EXPECT_NEAR(next->trackTime(), 0.1f, 2e-3f) << "the time past the hand-over carries on";
    EXPECT_EQ(completes, std::vector<std::string>{"0:open"});
}

TEST_F(AnimationStateTest, QueuedDelaysCountFromTheStartOrTheEnd) {
    auto looping = state.SetAnimation(0, "idle", true);  // 1.5 s loops
    Run(2.f);
    // After 2 s the 1.5 s loop is in its second round, so its next end is at 3 s, counted from the
    // start of the looping entry.
    auto atLoopEnd = state.AddAnimation(0, "dance", false, 0.f);
    EXPECT_FLOAT_EQ(atLoopEnd->delay(), 3.f) << "a looping entry hands over at its next loop end";
    auto early = state.AddAnimation(0, "Wing", false, -0.5f);
    EXPECT_FLOAT_EQ(early->delay(), 1.5f) << "the queued dance's length, less half a second";
    // A positive delay is taken as it stands, counted from the start of the entry before, whatever
    // that entry's length is.
    auto fixed = state.AddAnimation(0, "open", false, 0.25f);
    EXPECT_FLOAT_EQ(fixed->delay(), 0.25f);
    // The hand-overs fall at 3 s, 3 + 1.5 = 4.5 s and 4.5 + 0.25 = 4.75 s. The runs stop at 3.05
    // s, 4.55 s and 4.8 s, each 0.05 s past one of them.
    Run(1.05f);
    EXPECT_EQ(state.GetCurrent(0), atLoopEnd);
    EXPECT_FALSE(looping->IsOnTrack());
    Run(1.5f);
    EXPECT_EQ(state.GetCurrent(0), early);
    Run(0.25f);
    EXPECT_EQ(state.GetCurrent(0), fixed);
}

TEST_F(AnimationStateTest, AddingToAnEmptyTrackStartsAfterTheDelay) {
    auto entry = state.AddAnimation(2, "Wing", false, 0.5f);
    // The entry is current at once, even while its delay is still running; only its track time
    // waits at 0.
    EXPECT_EQ(state.GetCurrent(2), entry);
    Run(0.5f);
    EXPECT_NEAR(entry->trackTime(), 0.f, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(entry->trackTime(), 0.5f, 1e-3f);
    EXPECT_EQ(completes, std::vector<std::string>{"2:Wing"});
}

TEST_F(AnimationStateTest, ClearingEmptiesTracksAndDetachesTheirEntries) {
    auto a = state.SetAnimation(0, "idle", true);
    auto queued = state.AddAnimation(0, "dance", true, 0.f);
    auto b = state.SetAnimation(1, "Wing", true);
    state.ClearTrack(0);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_FALSE(a->IsOnTrack());
    // Clearing a track also detaches what was queued on it, not just the current entry.
    EXPECT_FALSE(queued->IsOnTrack());
    EXPECT_EQ(state.GetCurrent(1), b);
    state.ClearTracks();
    EXPECT_EQ(state.GetCurrent(1), nullptr);
    EXPECT_FALSE(b->IsOnTrack());
    Run(3.f);
    EXPECT_TRUE(completes.empty());
    state.ClearTrack(9);  // nothing there: nothing happens
}

TEST_F(AnimationStateTest, ACompleteListenerMayChangeTheTracks) {
    state.SetAnimation(0, "Wing", false);
    state.SetAnimation(1, "Wing", true);
    // Both Wings end in the same frame, track 0 first. Its listener puts idle on track 0, then the
    // completion on track 1 clears everything, that new idle included, so no track is left. The
    // run stops at 0.55 s, before a second Wing loop could end.
    state.onComplete.AddListener([this](const TrackEntry& e) {
        if (e.trackIndex() == 0 && e.animationName() == "Wing") state.SetAnimation(0, "idle", true);
        if (e.trackIndex() == 1) state.ClearTracks();
    });
    Run(0.55f);
    EXPECT_EQ(completes, (std::vector<std::string>{"0:Wing", "1:Wing"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.trackCount(), 0);
}

TEST_F(AnimationStateTest, ACopyHasItsOwnEntries) {
    auto original = state.SetAnimation(0, "idle", true);
    Run(0.5f);
    AnimationState copy(state);
    auto copied = copy.GetCurrent(0);
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, original);
    EXPECT_NEAR(copied->trackTime(), 0.5f, 1e-3f);
    // This takes the copy to about 1.5 s, the end of idle's first loop, while the original stays
    // at 0.5 s.
    copy.Update(1.f);
    EXPECT_NEAR(original->trackTime(), 0.5f, 1e-3f);
    EXPECT_TRUE(completes.empty()) << "listeners stay with the original";
}

}  // namespace

/*
 * Checks that the logo plays its appear animation once and then loops idle, with the switch timed
 * by game time and not by playback speed. Make builds the logo, frames are run, and Current shows
 * what plays on track 0.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/screens/AnimatedLogo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "support/EngineFixture.h"

namespace {

using namespace Platform;
using namespace Plumvale;

class Logo : public Testing::EngineFixture {
protected:
    Ref<AnimatedLogo> Make(bool withGraphic) {
        // Holds back waking until the graphic, clip names and speeds are all set.
        Engine::BuildScope scope;
        auto go = GameObject::Create("Logo");
        if (withGraphic) {
            graphic = go->AddComponent<SkeletonGraphic>();
            graphic->skeletonData = std::make_shared<const SkeletonData>(
                "logo", std::vector<std::string>{}, std::vector<Skin>{},
                std::vector<SkeletonData::Animation>{{"appear", 2.f}, {"idle", 1.f}});
        }
        auto logo = go->AddComponent<AnimatedLogo>();
        logo->appearAnimation = "appear";
        logo->idleAnimation = "idle";
        logo->appearSpeed = 2.f;
        logo->idleSpeed = 0.5f;
        return logo;
    }
    // Usable only after Make(true), as the graphic is otherwise unset.
    std::shared_ptr<TrackEntry> Current() { return graphic->animationState().GetCurrent(0); }

    Ref<SkeletonGraphic> graphic;
};

TEST_F(Logo, AppearsOnceForTheAuthoredLengthThenLoopsIdle) {
    Make(true);
    Frames(1);
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->animationName(), "appear");
    EXPECT_FALSE(Current()->loop());
    EXPECT_FLOAT_EQ(Current()->timeScale(), 2.f);
    Seconds(1.9);  // done playing at double speed after 1 s, yet the wait is the authored 2 s
    EXPECT_EQ(Current()->animationName(), "appear");
    Seconds(0.2);
    EXPECT_EQ(Current()->animationName(), "idle");
    EXPECT_TRUE(Current()->loop());
    EXPECT_FLOAT_EQ(Current()->timeScale(), 0.5f);
}

TEST_F(Logo, TheAppearWaitIsGameTime) {
    Make(true);
    Frames(1);
    // Five seconds at scale zero would outlast the two-second wait if it counted real time.
    Time::SetTimeScale(0.f);
    Seconds(5);
    EXPECT_EQ(Current()->animationName(), "appear");
    Time::SetTimeScale(1.f);
    Seconds(2.1);
    EXPECT_EQ(Current()->animationName(), "idle");
}

TEST_F(Logo, WithoutAGraphicItSaysSoOnceAndDoesNothing) {
    Make(false);
    // Many frames pass here, so a count of one also shows that the message isn't repeated on each
    // of them.
    Seconds(3);
    EXPECT_EQ(engine().log().Count("AnimatedLogo: no skeleton graphic on Logo"), 1u);
}

}  // namespace

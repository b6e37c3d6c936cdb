#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Resources.h"
#include "platform/media/Audio.h"
#include "platform/media/AudioSettings.h"
#include "platform/media/ObjectPool.h"
#include "platform/media/Particles.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

using MediaTest = Testing::EngineFixture;

TEST_F(MediaTest, SoundsGroupsAndPlaylistsPlayByNameAndStopAll) {
    SoundLibrary::RegisterSound("coin", AudioClip{"Audio/coin"});
    SoundLibrary::RegisterGroup("click", {AudioClip{"Audio/click_1"}, AudioClip{"Audio/click_2"}});
    SoundLibrary::RegisterPlaylist("intro", {AudioClip{"Audio/a"}, AudioClip{"Audio/b"}});
    EXPECT_TRUE(SoundLibrary::PlaySound("coin"));
    EXPECT_TRUE(SoundLibrary::PlayGroup("click"));
    EXPECT_TRUE(SoundLibrary::PlayPlaylist("intro"));
    const auto& history = SoundLibrary::History();
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], "Audio/coin");
    EXPECT_TRUE(history[1] == "Audio/click_1" || history[1] == "Audio/click_2");
    EXPECT_EQ(history[2], "Audio/a");
    EXPECT_EQ(history[3], "Audio/b");
    EXPECT_EQ(SoundLibrary::Playing().size(), 4u);
    SoundLibrary::StopAll();
    EXPECT_TRUE(SoundLibrary::Playing().empty());
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(MediaTest, UnknownNamesLogOneLineEachAndMutedEffectsAreDropped) {
    EXPECT_FALSE(SoundLibrary::PlaySound("nope"));
    SoundLibrary::RegisterGroup("empty", {});
    EXPECT_FALSE(SoundLibrary::PlayGroup("empty"));
    EXPECT_FALSE(SoundLibrary::PlayPlaylist("nope"));
    EXPECT_EQ(engine().log().Lines().size(), 3u);
    SoundLibrary::RegisterSound("coin", AudioClip{"Audio/coin"});
    AudioSettings::SetEffectsMuted(true);
    EXPECT_TRUE(SoundLibrary::PlaySound("coin"));
    EXPECT_TRUE(SoundLibrary::History().empty());
    AudioSettings::SetEffectsMuted(false);
    SoundLibrary::PlaySound("coin");
    EXPECT_EQ(SoundLibrary::History().size(), 1u);
}

TEST_F(MediaTest, TheMusicSourcePlaysItsClipFromTheStart) {
    auto source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->Play();
    EXPECT_FALSE(source->isPlaying());  // no clip
    source->clip = AudioClip{"Audio/win"};
    source->pitch = 1.5f;
    source->Play();
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->PlayedClips().size(), 2u);
    EXPECT_EQ(source->Describe(), "music Audio/win");
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MediaTest, AParticleSystemEmitsAtItsRateScaledByTheSimulationSpeed) {
    auto ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->emissionRate = 30.f;
    ps->simulationSpeed = 2.f;
    ps->Play();
    Seconds(1.0);
    EXPECT_NEAR(ps->time(), 2.f, 0.05f);
    EXPECT_NEAR(ps->emitted(), 60, 2);
    ps->Stop();
    const int emitted = ps->emitted();
    Seconds(0.5);
    EXPECT_EQ(ps->emitted(), emitted);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(MediaTest, TheUiParticleEffectReportsFirstArrivalThenStopped) {
    auto target = GameObject::Create("Counter");
    auto fx = GameObject::Create("Coins")->AddComponent<UIParticleEffect>();
    fx->target = target->transformRef();
    fx->count = 5;
    fx->interval = 0.1f;
    fx->flightTime = 0.5f;
    std::vector<std::string> events;
    fx->onFirstArrived.AddListener([&] { events.push_back("first"); });
    fx->onStopped.AddListener([&] { events.push_back("stopped"); });
    fx->Play();
    Seconds(0.45);
    EXPECT_TRUE(events.empty());
    Seconds(0.15);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    Seconds(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "stopped"}));
    EXPECT_EQ(fx->arrived(), 5);
    // Stopping in flight reports stopped once; stopping again does nothing.
    fx->Play();
    fx->Stop();
    fx->Stop();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(MediaTest, ThePoolReusesHandedBackInstancesAndRefusesStrangers) {
    int built = 0;
    ObjectPool::Register("coin", Template("FX/coin", [&built] {
        ++built;
        return GameObject::Create("Coin");
    }));
    auto a = ObjectPool::Spawn("coin");
    ASSERT_TRUE(a);
    ObjectPool::Despawn(a);
    ObjectPool::Despawn(a);  // twice: kept once
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(ObjectPool::Waiting("coin"), 1);
    auto b = ObjectPool::Spawn("coin");
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(built, 1);
    ObjectPool::Despawn(b);
    Destroy(b);
    Frames(1);
    EXPECT_EQ(ObjectPool::Waiting("coin"), 0);
    EXPECT_TRUE(ObjectPool::Spawn("coin"));
    EXPECT_EQ(built, 2);

    EXPECT_FALSE(ObjectPool::Spawn("missing"));
    EXPECT_TRUE(LogContains("ObjectPool: no pool named \"missing\""));
    auto stranger = GameObject::Create("Stranger");
    ObjectPool::Despawn(stranger);
    EXPECT_TRUE(LogContains("was not made by a pool"));
    Frames(1);
    EXPECT_FALSE(stranger);
}

// A level's instances go with its scene; over many levels the pool forgets them instead of
// remembering every instance it ever made, and what it still holds keeps working.
TEST_F(MediaTest, ThePoolForgetsInstancesThatAreGone) {
    ObjectPool::Register("coin", Template("FX/coin", [] { return GameObject::Create("Coin"); }));
    auto kept = ObjectPool::Spawn("coin");
    for (int level = 0; level < 50; ++level) {
        std::vector<Ref<GameObject>> made;
        for (int i = 0; i < 20; ++i) made.push_back(ObjectPool::Spawn("coin"));
        for (int i = 0; i < 5; ++i) ObjectPool::Despawn(made[static_cast<std::size_t>(i)]);
        for (auto& instance : made) Destroy(instance);
        Frames(1);
    }
    EXPECT_LT(ObjectPool::Remembered(), 200u);
    EXPECT_EQ(ObjectPool::Waiting("coin"), 0);
    ObjectPool::Despawn(kept);
    EXPECT_EQ(ObjectPool::Waiting("coin"), 1);
    EXPECT_FALSE(LogContains("was not made by a pool"));
    EXPECT_EQ(ObjectPool::Spawn("coin"), kept);
}

}  // namespace

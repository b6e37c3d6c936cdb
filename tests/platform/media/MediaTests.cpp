/*
 * Covers the media layer: sounds played by name, the music source, particle effects and the object
 * pool. The sound and pool tests go through static calls, checking return values, the recorded
 * history or pool sizes, and the lines left in the engine's log. The particle tests advance engine
 * time and compare what was emitted or reported with the configured rates. The pool tests count
 * how often a template's factory runs, which tells a reused instance from a newly built one.
 */
#include <gtest/gtest.h>

#include <string>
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
    // The sound and the group add one clip each and the playlist adds both of its clips, giving
    // four.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], "Audio/coin");
    // A group plays one of its clips, and either choice is accepted so the test does not depend on
    // which.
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
    // A group that exists but has no clips fails like an unknown name, with its own log line.
    SoundLibrary::RegisterGroup("empty", {});
    EXPECT_FALSE(SoundLibrary::PlayGroup("empty"));
    EXPECT_FALSE(SoundLibrary::PlayPlaylist("nope"));
    EXPECT_EQ(engine().log().Lines().size(), 3u);
    SoundLibrary::RegisterSound("coin", AudioClip{"Audio/coin"});
    AudioSettings::SetEffectsMuted(true);
    // Muting is not a failure: the call still returns true, but nothing reaches the history.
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
    // Playing again while already playing counts as a new start, so the clip is recorded twice.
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
    // One second at speed 2 advances the system's own clock by 2, and 30 per second over those 2
    // seconds gives 60. The tolerances absorb frame rounding.
    EXPECT_NEAR(ps->time(), 2.f, 0.05f);
    EXPECT_NEAR(ps->emitted(), 60, 2);
    ps->Stop();
    // Taken after Stop, so the half second that follows must add nothing.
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
    // No arrival can come before the 0.5 flight time. If the first particle leaves at once it
    // lands at 0.5, inside the next step, and the fifth leaves at 0.4 and lands at 0.9, before the
    // 1.1 reached at the end.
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
    // The third event is the stopped from the interrupted run; no first is added because nothing
    // had arrived.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(MediaTest, ThePoolReusesHandedBackInstancesAndRefusesStrangers) {
    int built = 0;
    // The factory refers to the local counter, so the counter has to stay alive for as long as the
    // pool may build.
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
    // Destroyed while waiting in the pool. After the frame it no longer counts as waiting, and the
    // next Spawn has to build a second instance instead of returning a dead one.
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
    // An object the pool does not know is destroyed, not kept, so handing one in ends its life.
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
        // Five of the twenty are destroyed while waiting in the pool and fifteen while still out,
        // so both kinds have to be forgotten.
        for (int i = 0; i < 5; ++i) ObjectPool::Despawn(made[static_cast<std::size_t>(i)]);
        for (auto& instance : made) Destroy(instance);
        Frames(1);
    }
    // The loop makes up to 1000 instances, so staying under 200 requires dropping dead ones along
    // the way.
    EXPECT_LT(ObjectPool::Remembered(), 200u);
    EXPECT_EQ(ObjectPool::Waiting("coin"), 0);
    // Spawned before all the others and still alive, so it must be recognised as the pool's own
    // after the clearing out.
    ObjectPool::Despawn(kept);
    EXPECT_EQ(ObjectPool::Waiting("coin"), 1);
    EXPECT_FALSE(LogContains("was not made by a pool"));
    EXPECT_EQ(ObjectPool::Spawn("coin"), kept);
}

// A template that counts what it builds and puts its object off the origin, turned, so that the
// pool's own placement shows.
struct Counted {
    int built = 0;
    Template Make(const std::string& path) {
        // The factory captures this, so the Counted object must outlive its templates and stay at
        // the same address.
        return Template(path, [this, path] {
            ++built;
            auto object = GameObject::Create(path);
            object->transform().localPosition = {1.f, 2.f, 0.f};
            object->transform().localEulerZ = 30.f;
            return object;
        });
    }
};

TEST_F(MediaTest, APoolIsFilledToASizePerTemplateAndOnlyEverRaised) {
    Counted counted;
    const Template coin = counted.Make("FX/coin");
    const Template star = counted.Make("FX/star");
    auto holder = GameObject::Create("Holder");

    // Instances are built up front, inactive and under the given parent.
    ASSERT_TRUE(ObjectPool::Fill("fx", coin, 3, holder->transformRef()));
    EXPECT_TRUE(ObjectPool::Has("fx"));
    EXPECT_EQ(ObjectPool::Size("fx", coin), 3);
    EXPECT_EQ(ObjectPool::Waiting("fx"), 3);
    ASSERT_EQ(holder->children().size(), 3u);
    for (const auto& child : holder->children()) EXPECT_FALSE(child->activeSelf());

    EXPECT_TRUE(ObjectPool::Fill("fx", coin, 5, holder->transformRef()));  // raised
    // The size is a target, not an amount to add: 3, then 5, then 2 leaves 5 coins. With one star
    // that makes 6 built.
    EXPECT_TRUE(ObjectPool::Fill("fx", coin, 2, holder->transformRef()));  // never lowered
    EXPECT_TRUE(ObjectPool::Fill("fx", star, 1));                          // a second template
    EXPECT_EQ(ObjectPool::Size("fx", coin), 5);
    EXPECT_EQ(ObjectPool::Size("fx", star), 1);
    EXPECT_EQ(ObjectPool::Waiting("fx"), 6);
    EXPECT_EQ(counted.built, 6);

    // Each template's instances come back to it, not to another of the pool.
    auto s = ObjectPool::Spawn("fx", star);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name(), "FX/star");
    ObjectPool::Despawn(s);
    EXPECT_EQ(ObjectPool::Spawn("fx", star), s);
    EXPECT_EQ(ObjectPool::Spawn("fx", coin)->name(), "FX/coin");
    EXPECT_EQ(counted.built, 6);

    // Instances gone with their scene drop out of the size; the next fill makes them again.
    for (const auto& child : std::vector<Ref<GameObject>>(holder->children())) Destroy(child);
    Frames(1);
    EXPECT_EQ(ObjectPool::Size("fx", coin), 1);  // the one spawned, not under the holder
    EXPECT_TRUE(ObjectPool::Fill("fx", coin, 5));
    EXPECT_EQ(ObjectPool::Size("fx", coin), 5);
    // Four of the five coins were under the holder and went, so the fill makes four more: 6 + 4 =
    // 10.
    EXPECT_EQ(counted.built, 10);
    EXPECT_TRUE(engine().log().Lines().empty());
}

TEST_F(MediaTest, ASpawnFromAnExhaustedPoolGrowsItByOneAndSaysSo) {
    Counted counted;
    const Template coin = counted.Make("FX/coin");
    std::vector<std::string> told;
    // Listeners get the pool's name and the path of the template that had to grow.
    ObjectPool::Expanded().AddListener([&told](const std::string& pool, const std::string& path) {
        told.push_back(pool + " " + path);
    });
    // Size 0 is valid: it introduces the template to the pool without building anything, so the
    // first Spawn already has to grow it.
    ASSERT_TRUE(ObjectPool::Fill("fx", coin, 0));  // the template, no instance yet
    EXPECT_EQ(ObjectPool::Size("fx", coin), 0);
    auto parent = GameObject::Create("Parent");
    auto a = ObjectPool::Spawn("fx", coin, parent->transformRef());
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->parent(), parent);
    auto b = ObjectPool::Spawn("fx", coin);
    EXPECT_NE(a, b);
    EXPECT_EQ(ObjectPool::Size("fx", coin), 2);
    EXPECT_EQ(told, (std::vector<std::string>{"fx FX/coin", "fx FX/coin"}));

    // A handed-back instance is reused as the template placed it, not where it was left.
    a->transform().localPosition = {9.f, 9.f, 9.f};
    a->transform().localEulerZ = 90.f;
    a->transform().localScale = {2.f, 2.f, 2.f};
    ObjectPool::Despawn(a);
    auto again = ObjectPool::Spawn("fx", coin);
    EXPECT_EQ(again, a);
    // No parent was passed this time, so the instance must have left the one from its first spawn.
    EXPECT_EQ(again->parent(), Ref<GameObject>());
    EXPECT_EQ(again->transform().localPosition, (Vector3{1.f, 2.f, 0.f}));
    EXPECT_EQ(again->transform().localEulerZ, 30.f);
    // The template never sets a scale, so the value to restore is the default of one.
    EXPECT_EQ(again->transform().localScale, Vector3::One());
    // Reuse is silent: the listener was called for the two instances built and not for this spawn.
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(counted.built, 2);
}

TEST_F(MediaTest, ASizedPoolRefusesBadInputWithOneLineAndKeepsWhatItHas) {
    Counted counted;
    const Template coin = counted.Make("FX/coin");
    ASSERT_TRUE(ObjectPool::Fill("fx", coin, 2));
    const struct {
        const char* name;
        Template original;
        int size;
        const char* line;
    } cases[] = {
        {"", coin, 1, "ObjectPool: a pool needs a name"},
        {"fx", Template(), 4, "ObjectPool: pool \"fx\" was given an empty template"},
        {"fx", Template("", [] { return GameObject::Create(); }), 4, "was given a template with no path"},
        {"fx", coin, -1, "ObjectPool: size -1 for pool \"fx\" is outside 0 to 10000"},
        {"fx", coin, ObjectPool::kMaxSize + 1, "size 10001 for pool \"fx\""},
        {"other", coin, -5, "size -5 for pool \"other\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case so that the single line counted below belongs to this call.
        engine().log().Clear();
        EXPECT_FALSE(ObjectPool::Fill(c.name, c.original, c.size));
        EXPECT_EQ(engine().log().Lines().size(), 1u);
        EXPECT_TRUE(LogContains(c.line));
    }
    EXPECT_FALSE(ObjectPool::Has(""));
    // A refused size must not leave an empty pool behind under the new name.
    EXPECT_FALSE(ObjectPool::Has("other"));
    EXPECT_EQ(ObjectPool::Size("fx", coin), 2);
    EXPECT_EQ(ObjectPool::Waiting("fx"), 2);
    EXPECT_EQ(counted.built, 2);

    EXPECT_FALSE(ObjectPool::Spawn("nowhere", coin));
    EXPECT_TRUE(LogContains("ObjectPool: no pool named \"nowhere\""));
    EXPECT_FALSE(ObjectPool::Spawn("fx", counted.Make("FX/star")));
    EXPECT_TRUE(LogContains("ObjectPool: pool \"fx\" holds no template \"FX/star\""));
    // Asking for the size of a template the pool does not hold gives 0.
    EXPECT_EQ(ObjectPool::Size("fx", Template()), 0);

    // The factory runs but returns an empty Ref, which makes the fill fail instead of storing an
    // empty instance.
    EXPECT_FALSE(ObjectPool::Fill("fx", Template("FX/none", [] { return Ref<GameObject>(); }), 1));
    EXPECT_TRUE(LogContains("ObjectPool: template \"FX/none\" made nothing for pool \"fx\""));
}

// A pool registered by name and then filled with the same template is one pool: spawning by
// name takes the filled instances.
TEST_F(MediaTest, FillingARegisteredPoolFillsItsTemplate) {
    Counted counted;
    const Template coin = counted.Make("FX/coin");
    // Registering builds nothing, as the two waiting after the fill show.
    ObjectPool::Register("coin", coin);
    ASSERT_TRUE(ObjectPool::Fill("coin", coin, 2));
    EXPECT_EQ(ObjectPool::Waiting("coin"), 2);
    auto a = ObjectPool::Spawn("coin");
    auto b = ObjectPool::Spawn("coin");
    ASSERT_TRUE(a && b);
    // Still 2 after both spawns by name, so they took the filled instances and built none.
    EXPECT_EQ(counted.built, 2);
    EXPECT_EQ(ObjectPool::Size("coin", coin), 2);
    ObjectPool::Despawn(a);
    // Handed back after a spawn by name, the instance is found again through the template, so both
    // ways draw on the same stock.
    EXPECT_EQ(ObjectPool::Spawn("coin", coin), a);
}

}  // namespace

/*
 * Exercises the music manager on a real audio source and reads the result from the source: the
 * clips it has played, its current clip, its pitch and whether it is playing. The mute setting
 * lives in the game data, not in the manager, and the tests switch it between calls to see which
 * calls still reach the source.
 */
#include <gtest/gtest.h>

#include "game/common/AudioManager.h"
#include "game/data/GameData.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::AudioClip;
using Platform::AudioSource;

namespace {

class AudioManagerTest : public Testing::EngineFixture {
protected:
    // Source and manager sit on one object, but the manager uses the source through its field, so
    // the last test can take it away while still watching it.
    AudioManagerTest() {
        auto object = Platform::GameObject::Create("AudioManager");
        source = object->AddComponent<AudioSource>();
        manager = object->AddComponent<AudioManager>();
        manager->audioSource = source;
        manager->winClip = {AudioClip{"Audio/Win/win_1"}, AudioClip{"Audio/Win/win_2"}};
    }
    Platform::Ref<AudioSource> source;
    Platform::Ref<AudioManager> manager;
};

TEST_F(AudioManagerTest, IsTheScenesInstance) { EXPECT_EQ(AudioManager::Instance(), manager); }

TEST_F(AudioManagerTest, WinAudioDrawsOneOfTheWinClipsAndPlaysItFromTheStart) {
    // With 20 even draws from two clips, the chance of missing one is about 2 in a million, so
    // both should turn up.
    for (int i = 0; i < 20; ++i) manager->PlayWinAudio(i % 2 == 0);
    ASSERT_EQ(source->PlayedClips().size(), 20u);
    bool sawFirst = false, sawSecond = false;
    for (const auto& clip : source->PlayedClips()) {
        sawFirst |= clip == "Audio/Win/win_1";
        sawSecond |= clip == "Audio/Win/win_2";
    }
    EXPECT_TRUE(sawFirst && sawSecond);
    manager->SetPitchWinAudioClip(1.4f);
    // Stopping also puts the pitch back from 1.4 to 1.
    manager->StopWinAudio();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->pitch, 1.f);
    manager->PlayPatyAudio(AudioClip{"Audio/Party/party_sound_2"});
    EXPECT_EQ(source->clip.name, "Audio/Party/party_sound_2");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioManagerTest, WhileMusicIsMutedOnlyThePitchChanges) {
    manager->PlayPatyAudio(AudioClip{"Audio/Party/party_sound_1"});
    // Set to something other than 1, so that a reset by the ignored stop would show.
    source->pitch = 1.2f;
    GameData::SetMutedMusic(true);

    manager->PlayWinAudio(false);
    manager->PlayPatyAudio(AudioClip{"Audio/Party/party_sound_3"});
    manager->StopWinAudio();
    EXPECT_EQ(source->PlayedClips().size(), 1u);
    EXPECT_EQ(source->clip.name, "Audio/Party/party_sound_1");
    EXPECT_TRUE(source->isPlaying());  // the stop was ignored too
    EXPECT_EQ(source->pitch, 1.2f);    // and did not reset the pitch

    manager->SetPitchWinAudioClip(0.8f);
    EXPECT_EQ(source->pitch, 0.8f);

    GameData::SetMutedMusic(false);
    manager->PlayWinAudio(false);
    // One clip from before the mute and one after it; the two attempts in between left no trace.
    EXPECT_EQ(source->PlayedClips().size(), 2u);
}

TEST_F(AudioManagerTest, WithoutWinClipsOrASourceItLogsAndPlaysNothing) {
    manager->winClip.clear();
    manager->PlayWinAudio(false);
    EXPECT_TRUE(source->PlayedClips().empty());
    EXPECT_TRUE(LogContains("AudioManager: no music source or no win clip"));
    manager->audioSource = nullptr;
    manager->PlayPatyAudio(AudioClip{"x"});
    manager->StopWinAudio();
    manager->SetPitchWinAudioClip(2.f);
    // The test still holds the source, and its pitch of 1 shows that the 2 went nowhere once the
    // manager had lost its reference.
    EXPECT_EQ(source->pitch, 1.f);
}

}  // namespace

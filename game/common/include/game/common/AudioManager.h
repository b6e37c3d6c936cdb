#pragma once
// The scene's music player: the end-of-level win music and the party music, on one source.
// While music is muted (GameData::MutedMusic) every operation but the pitch does nothing.

#include <vector>

#include "framework/Singleton.h"
#include "platform/media/Audio.h"

namespace Plumvale {

class AudioManager : public VexaEngine::Core::Singleton<AudioManager> {
public:
    Platform::Ref<Platform::AudioSource> audioSource;
    std::vector<Platform::AudioClip> winClip;
    Platform::AudioClip cacheClip;  // nothing fills it

    // Plays a win clip drawn at random from the start. The flag would ask for the clip played
    // before the party screen, which is never kept, so a new clip is drawn either way.
    void PlayWinAudio(bool fromCache = false);
    // Pitch back to 1, then stop.
    void StopWinAudio();
    // Also while muted.
    void SetPitchWinAudioClip(float value);
    void PlayPatyAudio(const Platform::AudioClip& clip);
};

}  // namespace Plumvale

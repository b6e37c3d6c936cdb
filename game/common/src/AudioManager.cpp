/*
 * Plays a randomly picked win clip, or a clip handed in by the caller, through one shared audio
 * source, so starting either replaces the other's clip. While music is muted nothing is started or
 * stopped, but the pitch can still be set.
 */
#include "game/common/AudioManager.h"

#include "game/data/GameData.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace Plumvale {

void AudioManager::PlayWinAudio(bool /*fromCache*/) {
    if (GameData::MutedMusic()) return;
    if (!audioSource || winClip.empty()) {
        Platform::Debug::LogError("AudioManager: no music source or no win clip to play");
        return;
    }
    audioSource->clip = winClip[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(winClip.size())))];
    audioSource->Play();
}

void AudioManager::StopWinAudio() {
    if (GameData::MutedMusic() || !audioSource) return;
    // Undoes SetPitchWinAudioClip, since the source keeps its pitch and the next clip would
    // inherit it.
    audioSource->pitch = 1.f;
    audioSource->Stop();
}

void AudioManager::SetPitchWinAudioClip(float value) {
    if (audioSource) audioSource->pitch = value;
}

void AudioManager::PlayPatyAudio(const Platform::AudioClip& clip) {
    if (GameData::MutedMusic() || !audioSource) return;
    audioSource->clip = clip;
    audioSource->Play();
}

}  // namespace Plumvale

#include "platform/media/AudioSettings.h"

#include <algorithm>

#include "platform/store/PlayerPrefs.h"

namespace Platform {
namespace {

// The preference store has no truth values: 1 is muted, anything else is not.
bool ReadMuted(const char* key) { return PlayerPrefs::GetInt(key, 0) == 1; }
void WriteMuted(const char* key, bool muted) { PlayerPrefs::SetInt(key, muted ? 1 : 0); }

// A stored volume outside 0..1 (an edited file) is read clamped, like a written one.
float ReadVolume(const char* key) { return std::clamp(PlayerPrefs::GetFloat(key, 1.f), 0.f, 1.f); }
// NaN passes clamp untouched, and the store refuses it with its own error line.
void WriteVolume(const char* key, float volume) { PlayerPrefs::SetFloat(key, std::clamp(volume, 0.f, 1.f)); }

}  // namespace

bool AudioSettings::EffectsMuted() { return ReadMuted(kEffectsMutedKey); }
void AudioSettings::SetEffectsMuted(bool muted) { WriteMuted(kEffectsMutedKey, muted); }
float AudioSettings::EffectsVolume() { return ReadVolume(kEffectsVolumeKey); }
void AudioSettings::SetEffectsVolume(float volume) { WriteVolume(kEffectsVolumeKey, volume); }

bool AudioSettings::MusicMuted() { return ReadMuted(kMusicMutedKey); }
void AudioSettings::SetMusicMuted(bool muted) { WriteMuted(kMusicMutedKey, muted); }
float AudioSettings::MusicVolume() { return ReadVolume(kMusicVolumeKey); }
void AudioSettings::SetMusicVolume(float volume) { WriteVolume(kMusicVolumeKey, volume); }

}  // namespace Platform

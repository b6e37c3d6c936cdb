#pragma once
// The audio library's persisted settings: effects and music, each with a mute switch and a
// volume in 0..1. They live in the preference store, so they hold across runs; a fresh install
// is unmuted at full volume.

namespace Platform {

class AudioSettings {
public:
    static bool EffectsMuted();
    static void SetEffectsMuted(bool muted);
    static float EffectsVolume();
    // Clamped into 0..1; NaN is refused (one error line) and the old volume kept.
    static void SetEffectsVolume(float volume);

    static bool MusicMuted();
    static void SetMusicMuted(bool muted);
    static float MusicVolume();
    static void SetMusicVolume(float volume);

    // Preference keys.
    static constexpr const char* kEffectsMutedKey = "audio.effects_muted";
    static constexpr const char* kEffectsVolumeKey = "audio.effects_volume";
    static constexpr const char* kMusicMutedKey = "audio.music_muted";
    static constexpr const char* kMusicVolumeKey = "audio.music_volume";
};

}  // namespace Platform
